// The drawing's settings, an Xrecord under "VX_UNIT_SETTINGS" in the
// named-object dictionary: group 40 the drawing units per metre, group 41
// the drawing scale, and group 330, when one is current, the current
// formwork element, so that it is current again when the drawing is opened.
#include "standins/omvxbase/DrawingUnits.h"

#include "core/DictionaryUtilities.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbXrecord.h"
#include "host/db/ResultBuffers.h"

namespace {

constexpr const ACHAR* kRecordKey = L"VX_UNIT_SETTINGS";
constexpr short kUnitsPerMetreCode = 40;
constexpr short kDrawingScaleCode = 41;
constexpr short kActualFormworkCode = 330;

/// A value that cannot scale (not above 0, or not a number) counts as 1.
double usable(double factor) {
    return factor > 0.0 ? factor : 1.0;
}

AcDbDictionary* openNamedObjects(AcDb::OpenMode mode) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* named = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(named, mode) != Acad::eOk)
        return nullptr;
    return named;
}

/// What the drawing's record holds; a drawing without the record has 1, 1
/// and no current element.
struct DrawingRecord {
    double unitsPerMetre = 1.0;
    double drawingScale = 1.0;
    AcDbObjectId actualFormwork;
};

/// Reads the working drawing's record; false without a working drawing, or
/// while its named-object dictionary or the record cannot be read.
bool readDrawingRecord(DrawingRecord* record) {
    AcDbDictionary* named = openNamedObjects(AcDb::kForRead);
    if (named == nullptr)
        return false;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus found = named->getAt(kRecordKey, object, AcDb::kForRead);
    named->close();
    *record = DrawingRecord();
    if (found == Acad::eKeyNotFound)
        return true;
    if (found != Acad::eOk)
        return false;
    // Read in place: the record is read at every draw that scales.
    if (const auto* xrecord = AcDbXrecord::cast(object)) {
        AcDbXrecordIterator items(xrecord);
        for (items.start(); !items.done(); items.next()) {
            resbuf item;
            items.getCurResbuf(item);
            if (item.restype == kUnitsPerMetreCode)
                record->unitsPerMetre = usable(item.resval.rreal);
            else if (item.restype == kDrawingScaleCode)
                record->drawingScale = usable(item.resval.rreal);
            else if (item.restype == kActualFormworkCode)
                acdbGetObjectId(record->actualFormwork, item.resval.rlname);
        }
    }
    object->close();
    return true;
}

/// Files the whole record in the working drawing, made when it is missing.
Acad::ErrorStatus writeDrawingRecord(const DrawingRecord& record) {
    AcDbDictionary* named = openNamedObjects(AcDb::kForWrite);
    if (named == nullptr)
        return Acad::eNoDatabase;
    AcDbObject* object = nullptr;
    Acad::ErrorStatus es = openOrFileEntryForWrite(
        named, kRecordKey, object, []() -> AcDbObject* { return new AcDbXrecord(); });
    named->close();
    if (es != Acad::eOk)
        return es;
    if (auto* xrecord = AcDbXrecord::cast(object)) {
        resbuf* chain = acutBuildList(kUnitsPerMetreCode, usable(record.unitsPerMetre),
                                      kDrawingScaleCode, usable(record.drawingScale), 0);
        if (chain != nullptr && !record.actualFormwork.isNull()) {
            resbuf* formwork = acutNewRb(kActualFormworkCode);
            if (formwork != nullptr)
                acdbGetAdsName(formwork->resval.rlname, record.actualFormwork);
            chain->rbnext->rbnext = formwork;
        }
        es = chain != nullptr ? xrecord->setFromRbChain(*chain) : Acad::eOutOfMemory;
        acutRelRb(chain);
    } else {
        es = Acad::eWrongObjectType;
    }
    object->close();
    return es;
}

} // namespace

void readDrawingUnits(UnitSettings* record) {
    DrawingRecord read;
    if (!readDrawingRecord(&read))
        return;
    record->unitsPerMetre = read.unitsPerMetre;
    record->sizeFactor = read.unitsPerMetre;
    record->drawingScale = read.drawingScale;
}

Acad::ErrorStatus writeDrawingUnits(double unitsPerMetre, double drawingScale) {
    DrawingRecord record;
    if (!readDrawingRecord(&record))
        return Acad::eNoDatabase;
    record.unitsPerMetre = unitsPerMetre;
    record.drawingScale = drawingScale;
    return writeDrawingRecord(record);
}

std::optional<AcDbObjectId> readActualFormwork() {
    DrawingRecord record;
    if (!readDrawingRecord(&record))
        return std::nullopt;
    return record.actualFormwork;
}

Acad::ErrorStatus writeActualFormwork(AcDbObjectId formworkId) {
    DrawingRecord record;
    if (!readDrawingRecord(&record))
        return Acad::eNoDatabase;
    if (record.actualFormwork == formworkId)
        return Acad::eOk;
    record.actualFormwork = formworkId;
    return writeDrawingRecord(record);
}
