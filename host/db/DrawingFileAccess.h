// What the drawing files need of a database and its objects beyond the
// public interface (host-internal): every object in handle order, objects
// placed under the handles a file gives them, record and entity lists rebuilt
// from a file, and access to an object's data outside the open model, so a
// save or a read neither runs a class's open and close handlers nor records
// undo or sends notifications.
#pragma once

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "host/db/OwnedDxfItem.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbSymbolTable;
class AcDbSymbolTableRecord;
struct DxfKeptData;

/// The ids a drawing file records apart from its objects.
struct DrawingRoots {
    AcDbObjectId namedObjects;
    AcDbObjectId blockTable;
    AcDbObjectId layerTable;
    AcDbObjectId linetypeTable;
    AcDbObjectId textStyleTable;
    AcDbObjectId viewportTable;
    AcDbObjectId regAppTable;
};

class DrawingFileAccess {
public:
    /// Every object the database holds and that is not erased, in
    /// ascending handle order.
    static std::vector<AcDbObject*> savedObjects(const AcDbDatabase& db);

    /// Whether `test` answers true for an object `db` holds, erased ones
    /// too (undo may bring them back).
    static bool anyObject(const AcDbDatabase& db,
                          const std::function<bool(const AcDbObject&)>& test);

    static DrawingRoots rootsOf(const AcDbDatabase& db);

    /// The id of `handle` in `db`; the null id for a handle the drawing
    /// does not have.
    static AcDbObjectId idOf(AcDbDatabase& db, AcDbHandle handle);
    /// The stub of `handle` in `db`, or null for a handle the drawing does
    /// not have: idOf without a call, for the filers, which look up every id
    /// they read.
    static AcDbStub* stubOf(const AcDbDatabase& db, Adesk::UInt64 handle) {
        return db.stubsByHandle.find(handle);
    }
    /// The stubs of the handles below the end of `db`'s table of them, as
    /// StubIndex::tabled gives them.
    static std::span<AcDbStub* const> tabledStubsOf(const AcDbDatabase& db) {
        return db.stubsByHandle.tabled();
    }

    /// The DWG fields of the AcDbObject level (its owner), filed on the
    /// filer a fileDwgFields lambda is given: what AcDbObject::dwgOutFields
    /// and dwgInFields file, for them and for a class level that files them
    /// itself rather than calling them. Reading answers whether the filer
    /// is still sound after them, which a call of dwgInFields answers too.
    template <class Filer> static void writeObjectFields(const AcDbObject& object, Filer& out) {
        out.writeSoftPointerId(object.owner);
    }
    /// The owner those file, for a class level that files it in a run of
    /// its own values.
    static void setOwnerRead(AcDbObject& object, AcDbObjectId owner) { object.owner = owner; }
    template <class Filer> static bool readObjectFields(AcDbObject& object, Filer& in) {
        AcDbSoftPointerId readOwner;
        in.readSoftPointerId(&readOwner);
        object.owner = readOwner;
        return in.filerStatus() == Acad::eOk;
    }
    /// The ids of `handles` in `db`, leaving out those the drawing does not
    /// have.
    static std::vector<AcDbObjectId> idsOf(AcDbDatabase& db,
                                           const std::vector<AcDbHandle>& handles);

    /// Deletes every object and forgets every handle: ids handed out before
    /// are dead afterwards. The handle seed starts again at 1 and the roots
    /// are null. eWasOpenForWrite or eWasOpenForRead, deleting nothing, while an
    /// object is open.
    static Acad::ErrorStatus clear(AcDbDatabase& db);

    /// Clears the database and gives it a new empty named-object dictionary:
    /// what a database holds after a failed read.
    static void resetToEmpty(AcDbDatabase& db);

    /// Room for `count` more objects, so that a reader placing that many
    /// does not copy the database's list of stubs as it grows.
    static void expectObjects(AcDbDatabase& db, size_t count);

    /// Puts a new object (one that belongs to no database) under `handle`,
    /// closed. eDuplicateKey when the handle has an object already,
    /// eInvalidInput for the null handle and for one no object can have.
    static Acad::ErrorStatus place(AcDbDatabase& db, AcDbHandle handle, AcDbObject* object);

    /// Puts `replacement` (a new object that belongs to no database) under
    /// the handle of the placed object `placed`, closed, and deletes
    /// `placed`: the ids handed out for it lead to the replacement.
    static void replace(AcDbObject* placed, AcDbObject* replacement);
    /// What is wrong with the handle a file gives an object, or with its
    /// handle seed, for a message; "" when a database can take it. Handles
    /// stop below the seed's limit, so reading never wraps the seed.
    static std::wstring handleFault(AcDbHandle handle);
    static std::wstring handseedFault(AcDbHandle handseed);

    /// Sets the roots and the handle seed; the seed never goes below a
    /// handle in use.
    static void setRoots(AcDbDatabase& db, const DrawingRoots& roots, AcDbHandle handseed);

    /// Sets the UCS as saved, without making unit axes unit vectors again
    /// (that would change their last bits at every round trip); an axis of
    /// another length is made one once. False, and nothing set, for what
    /// AcDbDatabase::setUcs refuses.
    static bool setUcs(AcDbDatabase& db, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                       const AcGeVector3d& yAxis);

    /// Sets how the drawing has its unit and, when set, the unit (ignored
    /// otherwise). False, and nothing set, for a naming or a unit the
    /// database does not know.
    static bool setInsunits(AcDbDatabase& db, AcDbDatabase::UnitsNaming naming, Adesk::Int16 units);
    /// How the drawing's files say its unit: a unit set to the one its
    /// measurement names anyway is saved as following the measurement, for
    /// a DXF file cannot tell the two apart, and both forms must read back
    /// as each other.
    static AcDbDatabase::UnitsNaming savedUnitsNaming(const AcDbDatabase& db);

    /// What the last DXF file read kept aside (empty for any other drawing);
    /// the DXF reader fills it, clear() empties it.
    static DxfKeptData& keptDxfOf(AcDbDatabase& db);

    /// Runs `file` with the object readable (the DWG and DXF writers). A
    /// template, as every object of every save passes through it.
    template <class File>
    static Acad::ErrorStatus withReadAccess(const AcDbObject* object, File&& file) {
        auto* target = const_cast<AcDbObject*>(object);
        const bool opened = !target->isReadEnabled();
        if (opened)
            target->opens.push_back({AcDb::kForRead, false});
        const Acad::ErrorStatus es = file();
        if (opened)
            target->opens.pop_back();
        return es;
    }
    /// Runs `file` with the object writable, without undo recording or
    /// modification notices (the readers); the object is closed again after.
    template <class File> static Acad::ErrorStatus withLoadAccess(AcDbObject* object, File&& file) {
        object->opens.push_back({AcDb::kForWrite, false});
        object->undoRecorded = true;
        const Acad::ErrorStatus es = file();
        object->opens.pop_back();
        object->undoRecorded = false;
        object->modified = false;
        return es;
    }

    /// The persistent reactors and extended data as stored.
    static const std::vector<AcDbObjectId>& reactorsOf(const AcDbObject* object) {
        return object->attachmentsOrNone().reactorIds;
    }
    /// The persistent reactors a file of `db` lists: those it holds
    /// (AcDbStub::filedHandleOf), in their order.
    static std::vector<AcDbObjectId> filedReactorsOf(const AcDbObject* object,
                                                     const AcDbDatabase* db);
    static const std::vector<OwnedDxfItem>& xdataOf(const AcDbObject* object) {
        return object->attachmentsOrNone().xdata;
    }
    /// Whether the object keeps a record of attachments (for the tests: one
    /// that never had any keeps none).
    static bool hasAttachmentRecord(const AcDbObject* object) {
        return object->attached != nullptr;
    }
    /// Takes the attachments read from a file, unchecked; the transient
    /// reactors stay.
    static void attach(AcDbObject* object, AcDbObjectId extensionDictionary,
                       std::vector<AcDbObjectId> reactors, std::vector<OwnedDxfItem> xdata);

    /// The class of a table's records.
    static const AcRxClass* recordClassOf(const AcDbSymbolTable* table);
    /// A record's name as stored, NUL characters included.
    static const std::wstring& nameOf(const AcDbSymbolTableRecord* record);

    /// The records of a table and the entities of a block, erased ones too.
    static const std::vector<AcDbObjectId>& recordsOf(const AcDbSymbolTable* table);
    static const std::vector<AcDbObjectId>& entitiesOf(const AcDbBlockTableRecord* block);
    /// Lists a record or an entity that a file names the table or block as
    /// owner of, in file order.
    static void appendRecord(AcDbSymbolTable* table, AcDbObjectId recordId);
    static void appendEntity(AcDbBlockTableRecord* block, AcDbObjectId entityId);
};
