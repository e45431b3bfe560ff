// Reads the host's binary container (see DwgContainerFormat.h) into a
// database, replacing what it held, whatever the file was named. Callers can
// rely on: a container written by DwgContainerWriter gives back the same
// database; the objects read their texts under the code page the container
// records; an object whose class is not registered comes back as a proxy
// that keeps its data; a damaged file gives a status and a message, never a
// crash: eBadDwgHeader for a file that is not a container or is
// inconsistent, eNewerDataVersion for a later format, eEndOfFile for a
// truncated file, eDwgCRCError for changed bytes.
//
// The whole file is checked before the database is touched. A failure after
// that comes from an object's own reader or from the drawing's structure (a
// required record missing or of another class, an owner that cannot own its
// object: eBadDwgHeader); the database then holds only an empty named-object
// dictionary.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/db/DrawingFileIo.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfKeptData.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/SavedClass.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <span>
#include <string>
#include <vector>

class AcDbDatabase;
class AcDbObject;
class DwgMemoryFiler;

class DwgContainerReader {
public:
    explicit DwgContainerReader(AcDbDatabase& database) : db(database) {}

    Acad::ErrorStatus read(std::span<const Adesk::UInt8> bytes, FilePages pages = FilePages::kept);
    /// What was wrong, or "" after a success.
    const std::wstring& message() const { return failure; }
    /// After a success, what the drawing lost of the file, a line for each
    /// link of an object to one the file lacks, dropped as the object was
    /// read: "object 2A (OmRcBarReference): it names object 13, which the
    /// file lacks". Empty for a sound file.
    const std::vector<std::wstring>& losses() const { return lost; }
    /// After eUndrawableFileValue: each object read that holds a value no
    /// drawing can hold. A read that leaves them out opens the rest.
    const std::vector<RefusedObject>& refusals() const { return refused; }
    /// The objects the next reads leave out, as though the file lacked them.
    void leaveOut(LeftOutHandles handles) { leftOut = std::move(handles); }

private:
    struct Record {
        AcDbHandle handle;
        Adesk::UInt32 classIndex = 0;
        bool dxfForm = false;
        AcDbHandle extensionDictionary;
        std::vector<AcDbHandle> reactors;
        std::vector<OwnedDxfItem> xdata;
        std::span<const Adesk::UInt8> data;
        std::span<const Adesk::UInt8> graphics;
        AcDbObject* object = nullptr;
    };

    Acad::ErrorStatus fail(Acad::ErrorStatus es, std::wstring what);
    /// Adds the content up to offset `end` to its checksum; a mapped
    /// file's pages summed are given back.
    void sumUpTo(size_t end);
    Acad::ErrorStatus parse(std::span<const Adesk::UInt8> content);
    /// The failure of damaged content: eEndOfFile when the filer ran out,
    /// else eBadDwgHeader, with `what` named.
    Acad::ErrorStatus damaged(const DwgMemoryFiler& filer, const std::wstring& what);
    /// The drawing's values: the handle seed, the roots and the settings;
    /// the UCS must be finite.
    Acad::ErrorStatus parseDrawingValues(DwgMemoryFiler& filer);
    Acad::ErrorStatus parseClasses(DwgMemoryFiler& filer);
    /// The object list, each record checked, its handle used once.
    Acad::ErrorStatus parseRecords(DwgMemoryFiler& filer, std::span<const Adesk::UInt8> content);
    /// Record `index`'s fields, its stream and (for an entity of a format
    /// that keeps them) its proxy graphics, as spans of `content`.
    Acad::ErrorStatus parseRecord(DwgMemoryFiler& filer, std::span<const Adesk::UInt8> content,
                                  Adesk::UInt32 index, Record* record);
    /// What is wrong with a record read whole, or "": a class it does not
    /// name, DXF data of a built-in class, extended data that does not
    /// start with its application's name.
    std::wstring recordFault(const Record& record) const;
    Acad::ErrorStatus load();
    /// Each record's object made (a proxy for a class the host lacks, with
    /// its graphics) and placed under its handle.
    void placeObjects();
    /// The drawing's root objects; refused without a named-object dictionary.
    Acad::ErrorStatus setDrawingRoots();
    /// Each object read from its stream, refused when its class fails, reads
    /// a real that is not finite or leaves bytes unread; its links the file
    /// lacks are noted, its extension dictionary, reactors and extended
    /// data attached.
    Acad::ErrorStatus readObjects();
    /// The current layer and text style (or "0" and "STANDARD"), the tile
    /// and ortho modes, measurement, unit, isolines and UCS; each one no
    /// drawing can hold taken as a new drawing has it and named in `lost`.
    void takeHeaderValues();
    /// Takes the drawing's unit from the kept $INSUNITS of a file of a
    /// format before the unit's own field.
    void takeKeptUnits();
    /// Adds to `lost` each handle of `unknown` and each reactor or extension
    /// dictionary of `record` the file lacks, once each.
    void noteMissingReferences(const Record& record, std::vector<Adesk::UInt64>& unknown);

    AcDbDatabase& db;
    /// The file's bytes, and what may be done with them once read.
    std::span<const Adesk::UInt8> fileBytes;
    FilePages bytePages = FilePages::kept;
    /// The CRC-32 of the content up to `summedTo`, summed as the parse goes,
    /// and where the pages the parse gave back end.
    Adesk::UInt32 contentSum = 0;
    size_t summedTo = 0;
    size_t parsedGivenBackEnd = 0;
    UINT codePage = 0;
    AcDbHandle handseed;
    Adesk::UInt32 version = 0;
    AcDbHandle roots[8];
    AcDbHandle regAppTable;
    Adesk::UInt8 tileMode = 1;
    Adesk::UInt8 orthoMode = 0;
    Adesk::Int16 measurement = 0;
    Adesk::Int16 isolines = 0;
    Adesk::UInt8 unitsNaming = 0; // AcDbDatabase::UnitsNaming
    Adesk::Int64 units = 0;
    double ucs[9] = {};
    std::vector<SavedClass> classes;
    std::vector<Record> records;
    DxfKeptData kept;
    std::wstring failure;
    std::vector<std::wstring> lost;
    std::vector<RefusedObject> refused;
    LeftOutHandles leftOut;
};
