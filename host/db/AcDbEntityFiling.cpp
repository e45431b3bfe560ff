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
#include "host/db/DirectDwgFiler.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/HostFiling.h"

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbEntity";
constexpr const ACHAR* kDefaultLayerName = L"0";
constexpr const ACHAR* kDefaultLinetypeName = L"ByLayer";

/// The top bit of the DWG colour word: a true colour follows it. An index
/// alone never sets it, so entities without a true colour keep their bytes
/// and containers written before true colours read as they did.
constexpr Adesk::UInt16 kTrueColorFlag = 0x8000;

Adesk::UInt32 rgbOf(const AcCmColor& color) {
    return static_cast<Adesk::UInt32>(color.red()) << 16 |
           static_cast<Adesk::UInt32>(color.green()) << 8 | color.blue();
}

/// 0x00RRGGBB as a true colour; the top byte is not part of it.
AcCmColor trueColorOf(Adesk::UInt32 rgb) {
    AcCmColor color;
    color.setRGB(static_cast<Adesk::UInt8>(rgb >> 16), static_cast<Adesk::UInt8>(rgb >> 8),
                 static_cast<Adesk::UInt8>(rgb));
    return color;
}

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

// Every entity is filed through these, so they file the AcDbObject level's
// fields themselves, as a call of its dwgOutFields or dwgInFields would,
// without the fixed work of a level of its own; a filer that fails there
// ends the entity there, as that call's status would.
Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    return db::fileDwgFields(filer, [this](auto& out) {
        DrawingFileAccess::writeObjectFields(*this, out);
        if (out.filerStatus() != Acad::eOk)
            return;
        out.writeHardPointerId(layer);
        if (entityColor.isByColor()) {
            out.writeInt16(static_cast<Adesk::Int16>(kTrueColorFlag | entityColor.colorIndex()));
            out.writeUInt32(rgbOf(entityColor));
        } else {
            out.writeInt16(static_cast<Adesk::Int16>(entityColor.colorIndex()));
        }
        out.writeHardPointerId(linetype);
        out.writeDouble(scale);
        out.writeInt16(static_cast<Adesk::Int16>(weight));
        out.writeInt16(static_cast<Adesk::Int16>(visible));
    });
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    bool objectFieldsRead = false;
    AcDbHardPointerId readLayer;
    Adesk::Int16 readColor = 0;
    Adesk::UInt32 readRgb = 0;
    AcDbHardPointerId readLinetype;
    Adesk::Int16 readWeight = 0;
    Adesk::Int16 readVisibility = 0;
    double readScale = 0.0;
    const Acad::ErrorStatus es = db::fileDwgFields(filer, [&](auto& in) {
        objectFieldsRead = DrawingFileAccess::readObjectFields(*this, in);
        if (!objectFieldsRead)
            return;
        in.readHardPointerId(&readLayer);
        in.readInt16(&readColor);
        if ((static_cast<Adesk::UInt16>(readColor) & kTrueColorFlag) != 0)
            in.readUInt32(&readRgb);
        in.readHardPointerId(&readLinetype);
        in.readDouble(&readScale);
        in.readInt16(&readWeight);
        in.readInt16(&readVisibility);
    });
    if (!objectFieldsRead)
        return es;
    layer = readLayer;
    // A colour index or linetype scale no setter takes is passed over, as the
    // DXF reader passes it over, so that both forms read the same entity.
    if ((static_cast<Adesk::UInt16>(readColor) & kTrueColorFlag) != 0) {
        entityColor = trueColorOf(readRgb);
        entityColor.setTrueColorIndex(static_cast<Adesk::UInt16>(readColor) & ~kTrueColorFlag);
    } else if (readColor >= 0 && readColor <= kColorByLayer)
        entityColor.setColorIndex(static_cast<Adesk::UInt16>(readColor));
    if (readScale > 0.0)
        scale = readScale;
    linetype = readLinetype;
    weight = static_cast<AcDb::LineWeight>(readWeight);
    visible = readVisibility != 0 ? AcDb::kInvisible : AcDb::kVisible;
    return es;
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeString(AcDb::kDxfLayerName,
                       db::recordNameOr(layer, AcDbLayerTableRecord::desc(), kDefaultLayerName));
    const AcDbDatabase* drawing = filer->database() != nullptr ? filer->database() : database();
    filer->writeString(
        AcDb::kDxfLinetypeName,
        db::recordNameOr(linetype, AcDbLinetypeTableRecord::desc(), defaultLinetypeName(drawing)));
    filer->writeInt16(AcDb::kDxfColor, static_cast<Adesk::Int16>(entityColor.colorIndex()));
    if (entityColor.isByColor())
        filer->writeInt32(AcDb::kDxfColorRGB, static_cast<Adesk::Int32>(rgbOf(entityColor)));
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
        case AcDb::kDxfLayerName:
            if (AcDbObjectId found =
                    db::recordNamed(item.resval.rstring, &AcDbDatabase::layerTableId,
                                    filer->database(), database());
                !found.isNull())
                layer = found;
            return true;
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
            entityColor = trueColorOf(static_cast<Adesk::UInt32>(item.resval.rlong));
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
