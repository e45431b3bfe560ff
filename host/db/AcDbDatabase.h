// A drawing's database: it owns its objects and hands out their ids and
// handles. Callers can rely on: every object added stays at its address until
// the database is destroyed, erased or not, but for one erased for good (an
// object a command added, once U took the command back and a later change
// ended its redo: its id stays, erased, and an open that takes erased
// objects answers eWasPermanentlyErased); handles come from the handle
// seed, one per object, and are never reused; the named-object dictionary
// exists from construction; destroying the database deletes every object it
// holds (open or not), after which its ids answer isValid() false. A default
// drawing also has its symbol tables with layer "0", text style "STANDARD",
// linetypes "ByBlock", "ByLayer" and "Continuous", the blocks
// "*Model_Space" and "*Paper_Space" and the viewport "*Active"; layer "0"
// and "STANDARD" are current.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/StubIndex.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxObject.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AcDbDatabaseReactor;
class AcDbDictionary;
class AcDbIdMapping;
class AcDbObject;
struct DxfKeptData;

class AcDbDatabase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDatabase);

    /// Without `buildDefaultDrawing` the database has no symbol tables (their
    /// ids are null) until a drawing is read into it.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    /// The highest handle seed. A database whose seed has reached it has
    /// handed out its last handle (one below) and refuses new objects, so
    /// the seed never wraps round to a handle in use. The drawing readers
    /// refuse a handle at or above it and a seed above it.
    static constexpr Adesk::UInt64 kHandseedLimit = 0xFFFFFFFFFFFFFFFEull;

    /// Adds an object that is in no database yet, with the next handle. The
    /// object stays open for write; its creator closes it. eAlreadyInDb when
    /// it belongs to a database already, eInvalidInput for null,
    /// eOutOfHandles (nothing added) when the seed has reached its limit.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    Acad::ErrorStatus addAcDbObject(AcDbObject* object);

    /// The id of `handle`. Without createIfNotFound an unknown handle answers
    /// eUnknownHandle and the null id; with it, an id without an object is
    /// made for the handle (for references met before their object), and the
    /// handle seed moves past it; eInvalidInput for a handle at or above the
    /// seed's limit, which no object can have.
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                      const AcDbHandle& handle, Adesk::UInt32 xRefId = 0);

    /// The handle the next object will get.
    AcDbHandle handseed() const { return nextHandle; }

    AcDbObjectId namedObjectsDictionaryId() const { return namedObjects; }
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode);

    AcDbObjectId blockTableId() const { return blockTable; }
    AcDbObjectId layerTableId() const { return layerTable; }
    AcDbObjectId linetypeTableId() const { return linetypeTable; }
    AcDbObjectId textStyleTableId() const { return textStyleTable; }
    AcDbObjectId viewportTableId() const { return viewportTable; }
    /// The registered applications; null until the first is registered
    /// (acdbRegApp), so a new drawing's handles do not depend on it, and
    /// null again once the command that made the table is undone.
    AcDbObjectId regAppTableId() const;
    /// Makes the registered-application table, with "ACAD", for a drawing
    /// that has none (or only an undone one); eOk and nothing made when it
    /// has one.
    Acad::ErrorStatus addRegAppTable();

    /// The current layer and text style, which new entities and texts take.
    AcDbObjectId clayer() const { return currentLayer; }
    /// eInvalidInput unless `layerId` is a live layer of this database.
    Acad::ErrorStatus setClayer(AcDbObjectId layerId);
    AcDbObjectId textstyle() const { return currentTextStyle; }
    /// eInvalidInput unless `styleId` is a live text style of this database.
    Acad::ErrorStatus setTextstyle(AcDbObjectId styleId);

    // Header values. A new database has tile mode on (model space shown
    // alone), English measurement, 4 isolines and the world as its UCS.

    bool tilemode() const { return tileMode; }
    Acad::ErrorStatus setTilemode(bool mode);
    /// Ortho mode: points picked are kept to the UCS axes from the base
    /// point. Off in a new database; saved with the drawing, as SETVAR sets
    /// it and U takes it back.
    bool orthomode() const { return orthoMode; }
    Acad::ErrorStatus setOrthomode(bool mode);
    AcDb::MeasurementValue measurement() const { return measurementValue; }
    /// eInvalidInput for a value other than kEnglish and kMetric.
    Acad::ErrorStatus setMeasurement(AcDb::MeasurementValue value);
    /// The unit of the drawing's lengths (INSUNITS). Until one is set, a new
    /// drawing's follows its measurement: millimetres when metric, inches
    /// when English. A drawing read from a file has the file's unit, and
    /// kUnitsUndefined when the file names none.
    AcDb::UnitsValue insunits() const;
    /// Sets the unit, which the drawing's files then name; the unit a
    /// drawing that follows its measurement has already changes nothing.
    /// eInvalidInput outside kUnitsUndefined to kUnitsMax.
    Acad::ErrorStatus setInsunits(AcDb::UnitsValue value);
    /// How the drawing has its unit: from its measurement (a new drawing),
    /// set (by a command or by its file), or none (its file named none,
    /// and a save names none either).
    enum class UnitsNaming : Adesk::UInt8 { byMeasurement = 0, set = 1, none = 2 };
    UnitsNaming insunitsNaming() const { return unitsNaming; }
    Adesk::Int16 isolines() const { return isolineCount; }
    /// eInvalidInput outside 0 to 2047.
    Acad::ErrorStatus setIsolines(Adesk::Int16 count);
    AcGePoint3d ucsorg() const { return ucsOrigin; }
    AcGeVector3d ucsxdir() const { return ucsXAxis; }
    AcGeVector3d ucsydir() const { return ucsYAxis; }
    /// Sets the current UCS; the axes are kept as unit vectors. eInvalidInput
    /// when the origin or an axis is beyond the drawing's reach, an axis has
    /// no length or the two are not perpendicular. The setters of the
    /// header values refuse what their statement (AcDbDatabaseValues.h)
    /// refuses.
    Acad::ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                             const AcGeVector3d& yAxis);

    // Deep clone (AcDbDatabaseClone.cpp).

    /// Clones the objects of `objectIds` (of this database) as primary
    /// objects into `owner` (a block table record, or another object of this
    /// database) with `idMap`, whose context (copy, explode, insert) the
    /// caller sets; the map's databases become this one. Each source is
    /// opened for read, deep-cloned, and its clone closed at once, its ids
    /// still in flux. Then, unless `deferXlation`, every clone's ids are
    /// translated through the map (an id the map does not hold stays as it
    /// was) and the in-flux mark cleared: each clone is open for write
    /// meanwhile (on a locked layer too), so every class reads its ids as
    /// from any filer; the clones, added in the command, are recorded for
    /// undo as added only. A failed clone ends the call with its status,
    /// and so does a translation that fails; what was cloned stays,
    /// translated, in the map, for the caller to erase.
    Acad::ErrorStatus deepCloneObjects(AcDbObjectIdArray& objectIds, AcDbObjectId owner,
                                       AcDbIdMapping& idMap, bool deferXlation = false);

    // Drawing files (AcDbDatabaseFiles.cpp). A save writes a temporary file
    // beside the target and renames it over the target, so a failed save
    // leaves the old file as it was. A read replaces the whole content of the
    // database, whose ids from before are dead afterwards. A damaged file
    // answers a status (eBadDwgHeader, eDwgCRCError, eDxfError, eEndOfFile...)
    // and leaves the database as it was, since the whole file is checked
    // first; an object whose own reader fails leaves the database with only
    // an empty named-object dictionary; an object open in the database makes
    // the read answer eWasOpenForRead or eWasOpenForWrite. Erased objects are
    // not saved. lastFileMessage() says what was wrong with the last file
    // read or written, without the file's name ("" after a success, but for
    // a read that dropped links to objects the file lacks: a line each).

    /// Saves the drawing in the host's binary container of DWG streams.
    Acad::ErrorStatus saveAs(const ACHAR* fileName);
    /// Reads a binary container, whatever the file's extension. The sharing
    /// mode, code-page conversion and password are accepted and ignored: the
    /// file is read whole, and always under the code page it records.
    Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shareMode = 0x20,
                                  bool allowCPConversion = false,
                                  const wchar_t* password = nullptr);
    /// Saves the drawing as a DXF file (AC1015, texts in the host's ANSI code
    /// page with "\U+" escapes for the characters outside it). The records
    /// the format asks for and the drawing lacks (the VIEW, UCS, APPID and
    /// DIMSTYLE tables, the applications of its extended data, BLOCK and
    /// ENDBLK) are made for the file alone; the drawing does not change.
    Acad::ErrorStatus dxfOut(const ACHAR* fileName);
    /// Reads an ASCII DXF file of version AC1015, written by dxfOut or by
    /// another program; what the host does not use of it is kept for the
    /// next dxfOut. Another version or a binary DXF file is eDxfError.
    Acad::ErrorStatus dxfIn(const ACHAR* fileName);
    const std::wstring& lastFileMessage() const { return fileMessage; }

    // Reactors (AcDbDatabaseReactor.cpp). The database tells them, in the
    // order added, of every object added, modified (at the close of the
    // write open) and erased or unerased.

    /// eInvalidInput for null or a reactor attached already.
    Acad::ErrorStatus addReactor(AcDbDatabaseReactor* reactor);
    /// eInvalidInput when `reactor` is not attached.
    Acad::ErrorStatus removeReactor(AcDbDatabaseReactor* reactor);
    const std::vector<AcDbDatabaseReactor*>& reactors() const { return databaseReactors; }
    /// Tells each attached reactor through `notify`.
    void tellReactors(const std::function<void(AcDbDatabaseReactor*)>& notify);

private:
    friend class DrawingFileAccess;

    /// A new stub filed under `handle`; null, and nothing filed, when the
    /// handle has a stub already.
    AcDbStub* makeStub(AcDbHandle handle);
    /// What setUcs takes: an origin and axes within reach, the axes with
    /// length and perpendicular.
    static bool isValidUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                           const AcGeVector3d& yAxis);
    /// Deletes every object, with its undo history; the stubs stay.
    void deleteObjects();
    /// Gives every stub back to the pool (dead from then on) and forgets them.
    void releaseStubs();
    /// Creates the symbol tables with the records every drawing has.
    void buildDefaultTables();
    /// Translates the ids of every copy `idMap` holds, each open for write,
    /// then clears their in-flux marks (AcDbDatabaseClone.cpp).
    static Acad::ErrorStatus translateClones(const AcDbIdMapping& idMap);

    std::vector<AcDbStub*> stubs; // from the stub pool, released with the database
    StubIndex stubsByHandle;
    AcDbHandle nextHandle{1};
    AcDbObjectId namedObjects;
    AcDbObjectId blockTable;
    AcDbObjectId layerTable;
    AcDbObjectId linetypeTable;
    AcDbObjectId textStyleTable;
    AcDbObjectId viewportTable;
    AcDbObjectId regAppTable;
    AcDbObjectId currentLayer;
    AcDbObjectId currentTextStyle;
    bool tileMode = true;
    bool orthoMode = false;
    AcDb::MeasurementValue measurementValue = AcDb::kEnglish;
    UnitsNaming unitsNaming = UnitsNaming::byMeasurement;
    AcDb::UnitsValue unitsValue = AcDb::kUnitsUndefined; // when set
    Adesk::Int16 isolineCount = 4;
    AcGePoint3d ucsOrigin{0.0, 0.0, 0.0};
    AcGeVector3d ucsXAxis{1.0, 0.0, 0.0};
    AcGeVector3d ucsYAxis{0.0, 1.0, 0.0};
    std::unique_ptr<DxfKeptData> keptDxf; // null until a DXF file is read
    std::wstring fileMessage;
    std::vector<AcDbDatabaseReactor*> databaseReactors; // not owned
};
