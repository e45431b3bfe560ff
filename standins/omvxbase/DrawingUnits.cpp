// The drawing's unit settings, an Xrecord under "VX_UNIT_SETTINGS" in the
// named-object dictionary: group 40 the drawing units per metre, group 41
// the drawing scale.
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

} // namespace

void readDrawingUnits(UnitSettings* record) {
    AcDbDictionary* named = openNamedObjects(AcDb::kForRead);
    if (named == nullptr)
        return;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus found = named->getAt(kRecordKey, object, AcDb::kForRead);
    named->close();
    double unitsPerMetre = 1.0;
    double drawingScale = 1.0;
    if (found == Acad::eOk) {
        resbuf* chain = nullptr;
        if (auto* xrecord = AcDbXrecord::cast(object);
            xrecord != nullptr && xrecord->rbChain(&chain) == Acad::eOk) {
            for (const resbuf* item = chain; item != nullptr; item = item->rbnext) {
                if (item->restype == kUnitsPerMetreCode)
                    unitsPerMetre = usable(item->resval.rreal);
                else if (item->restype == kDrawingScaleCode)
                    drawingScale = usable(item->resval.rreal);
            }
            acutRelRb(chain);
        }
        object->close();
    } else if (found != Acad::eKeyNotFound) {
        return;
    }
    record->unitsPerMetre = unitsPerMetre;
    record->sizeFactor = unitsPerMetre;
    record->drawingScale = drawingScale;
}

Acad::ErrorStatus writeDrawingUnits(double unitsPerMetre, double drawingScale) {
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
        resbuf* chain = acutBuildList(kUnitsPerMetreCode, usable(unitsPerMetre), kDrawingScaleCode,
                                      usable(drawingScale), 0);
        es = chain != nullptr ? xrecord->setFromRbChain(*chain) : Acad::eOutOfMemory;
        acutRelRb(chain);
    } else {
        es = Acad::eWrongObjectType;
    }
    object->close();
    return es;
}
