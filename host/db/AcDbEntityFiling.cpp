// Saving and loading of the entity's own properties, after the object's data.
//
// The DXF reader takes the property groups in any order and stops at the
// first group that is not one of them, so a subclass's data follows directly.
// Layer and linetype travel by name in DXF: an id that names no record is
// written as the default ("0", "ByLayer"), and a name read is looked up in
// the filer's database (else the entity's); a name found in neither leaves
// the id as it was.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLinetypeTableRecord.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbEntity";
constexpr const ACHAR* kDefaultLayerName = L"0";
constexpr const ACHAR* kDefaultLinetypeName = L"ByLayer";

/// The name written for an entity without a linetype record: the name of
/// the drawing's "ByLayer" record as the reader finds it (names compare
/// without regard to case), spelt as the drawing spells it, so that the
/// entity read back names the same record and writes the same name again.
const ACHAR* defaultLinetypeName(const AcDbDatabase* db) {
    if (db != nullptr)
        if (const ACHAR* name = AcDbSymbolTable::recordNameOf(
                AcDbSymbolTable::lookUpRecord(db->linetypeTableId(), kDefaultLinetypeName)))
            return name;
    return kDefaultLinetypeName;
}

} // namespace

AcDbObjectId db::entityFiling::defaultLinetypeOf(const AcDbDatabase* db) {
    return db != nullptr
               ? AcDbSymbolTable::lookUpRecord(db->linetypeTableId(), kDefaultLinetypeName)
               : AcDbObjectId();
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutWithEntityFields(filer, [](auto&) {});
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
    return dwgInWithEntityFields(filer, [](auto&) {});
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeString(AcDb::kDxfLayerName,
                       db::recordNameOr(layer, AcDbLayerTableRecord::desc(), kDefaultLayerName));
    // The default name is looked up only for an entity without a linetype.
    const ACHAR* linetypeName =
        db::recordNameOr(linetype, AcDbLinetypeTableRecord::desc(), /*defaultName=*/nullptr);
    if (linetypeName == nullptr)
        linetypeName =
            defaultLinetypeName(filer->database() != nullptr ? filer->database() : database());
    filer->writeString(AcDb::kDxfLinetypeName, linetypeName);
    filer->writeInt16(AcDb::kDxfColor, static_cast<Adesk::Int16>(entityColor.colorIndex()));
    if (entityColor.isByColor())
        filer->writeInt32(AcDb::kDxfColorRGB,
                          static_cast<Adesk::Int32>(db::entityFiling::rgbOf(entityColor)));
    filer->writeInt16(AcDb::kDxfLineWeight, static_cast<Adesk::Int16>(weight));
    filer->writeDouble(AcDb::kDxfLinetypeScale, scale);
    filer->writeInt16(AcDb::kDxfVisibility, static_cast<Adesk::Int16>(visible));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // A true colour stands whatever index comes with it, before or after;
    // the index stays with it, to be written back as it was read.
    bool trueColorRead = false;
    Adesk::Int16 indexRead = -1;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfLayerName: {
            // A layer the file lacks (another program erased its record)
            // gives way to layer 0, which a save names for an entity on no
            // layer: both forms then hold the same layer.
            AcDbObjectId found = db::recordNamed(item.resval.rstring, &AcDbDatabase::layerTableId,
                                                 filer->database(), database());
            if (found.isNull())
                found = db::recordNamed(kDefaultLayerName, &AcDbDatabase::layerTableId,
                                        filer->database(), database());
            if (!found.isNull())
                layer = found;
            return true;
        }
        case AcDb::kDxfLinetypeName:
            if (AcDbObjectId found =
                    db::recordNamed(item.resval.rstring, &AcDbDatabase::linetypeTableId,
                                    filer->database(), database());
                !found.isNull())
                linetype = found;
            return true;
        case AcDb::kDxfColor:
            if (item.resval.rint < 0 || item.resval.rint > kColorByLayer)
                return true;
            indexRead = item.resval.rint;
            if (!trueColorRead)
                entityColor.setColorIndex(static_cast<Adesk::UInt16>(indexRead));
            return true;
        case AcDb::kDxfColorRGB:
            entityColor =
                db::entityFiling::trueColorOf(static_cast<Adesk::UInt32>(item.resval.rlong));
            trueColorRead = true;
            return true;
        case AcDb::kDxfLineWeight:
            weight = static_cast<AcDb::LineWeight>(item.resval.rint);
            return true;
        case AcDb::kDxfLinetypeScale:
            if (item.resval.rreal > 0.0)
                scale = item.resval.rreal;
            return true;
        case AcDb::kDxfVisibility:
            visible = item.resval.rint != 0 ? AcDb::kInvisible : AcDb::kVisible;
            return true;
        default:
            return false;
        }
    });
    if (trueColorRead && indexRead >= 0)
        entityColor.setTrueColorIndex(static_cast<Adesk::UInt16>(indexRead));
    return es;
}
