// The spring dimension record: filing and moving its dimension line.
#include "summary/SpringDimensionRecord.h"

#include "core/PositionalDxf.h"
#include "host/db/AcDbAlignedDimension.h"
#include "host/db/HeldValues.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <memory>

namespace {

// Overwrites the geometry of the caller's dimension, so one dimension object can serve several
// records in turn. A layout must follow before its text position is read.
void setPoints(const SpringDimensionRecord& record, AcDbAlignedDimension* dimension) {
    dimension->setXLine1Point(record.firstPoint);
    dimension->setXLine2Point(record.secondPoint);
    dimension->setDimLinePoint(record.dimensionLinePoint);
}

/// The default text position of the dimension laid out for the record.
AcGePoint3d defaultTextPosition(const SpringDimensionRecord& record,
                                AcDbAlignedDimension* dimension) {
    setPoints(record, dimension);
    // Drops a text position set earlier, for instance by alignedDimensionTextPoint; otherwise the
    // layout would keep that one and the offset would be added to the wrong base.
    dimension->useDefaultTextPosition();
    dimension->generateLayout();
    return dimension->textPosition();
}

} // namespace

void SpringDimensionRecord::transformBy(const AcGeMatrix3d& matrix) {
    firstPoint.transformBy(matrix);
    secondPoint.transformBy(matrix);
    dimensionLinePoint.transformBy(matrix);
    // The offset is a vector, so a translation moves the three points but leaves it as it is,
    // while rotation and scale affect it too.
    textOffset.transformBy(matrix);
}

void SpringDimensionRecord::stateHeldValues(HeldValues& held) const {
    held.point(L"dimension's first point", firstPoint)
        .point(L"dimension's second point", secondPoint)
        .point(L"dimension's line point", dimensionLinePoint)
        .vector(L"dimension's text offset", textOffset);
}

// The values are filed without tags or a count, so their order is the format. It must stay the
// same as in dwgInFields, or existing drawings would be read wrongly.
Acad::ErrorStatus SpringDimensionRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writePoint3d(firstPoint);
    filer->writePoint3d(secondPoint);
    filer->writePoint3d(dimensionLinePoint);
    return filer->writeVector3d(textOffset);
}

Acad::ErrorStatus SpringDimensionRecord::dwgInFields(AcDbDwgFiler* filer) {
    filer->readPoint3d(&firstPoint);
    filer->readPoint3d(&secondPoint);
    filer->readPoint3d(&dimensionLinePoint);
    return filer->readVector3d(&textOffset);
}

Acad::ErrorStatus SpringDimensionRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    // All three points go out under the same group code, so a reader can tell them apart by order
    // alone.
    filer->writePoint3d(AcDb::kDxfXCoord, firstPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, secondPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, dimensionLinePoint);
    filer->writeVector3d(AcDb::kDxfNormalX, textOffset);
    return filer->filerStatus();
}

Acad::ErrorStatus SpringDimensionRecord::dxfInFields(AcDbDxfFiler* filer) {
    // The addresses are listed in the order dxfOutFields writes the points. Reading stops at the
    // first failure, and points read before it keep their new values.
    for (AcGePoint3d* point : {&firstPoint, &secondPoint, &dimensionLinePoint})
        if (Acad::ErrorStatus es = readPositional(filer, AcDb::kDxfXCoord, point); es != Acad::eOk)
            return es;
    if (Acad::ErrorStatus es = readPositional(filer, AcDb::kDxfNormalX, &textOffset);
        es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

AcGePoint3d dimensionLinePointOf(const SpringDimensionRecord& record) {
    return record.dimensionLinePoint;
}

void moveDimensionLineTo(SpringDimensionRecord* record, const AcGePoint3d& point) {
    // The direction is taken from the line's present place, so the line point must lie apart from
    // the first point.
    const AcGeVector3d along = (record->dimensionLinePoint - record->firstPoint).normal();
    // The target is projected onto the ray from the first point, so the line slides without
    // changing direction. With the first point at (0, 0) and the line point at (0, 10), a target
    // of (7, 25) gives (0, 25).
    record->dimensionLinePoint =
        record->firstPoint + along * (point - record->firstPoint).dotProduct(along);
}

void pushDimensionLine(SpringDimensionRecord* record, const AcGeVector3d& offset) {
    const AcGeVector3d along = (record->dimensionLinePoint - record->firstPoint).normal();
    // Just the part of the offset along that direction counts: pushing by (3, 4) along (0, 1)
    // moves the line by 4 and ignores the 3.
    record->dimensionLinePoint += along * along.dotProduct(offset);
}

Adesk::Boolean alignedDimensionTextPoint(const SpringDimensionRecord& record,
                                         AcGiWorldDraw* worldDraw,
                                         AcDbAlignedDimension* dimension) {
    // The default position is worked out first, which lays the dimension out and leaves it in
    // default mode; the call after this one makes the dimension use the position set here.
    dimension->setTextPosition(defaultTextPosition(record, dimension) + record.textOffset);
    dimension->useSetTextPosition();
    return dimension->worldDraw(worldDraw);
}

void drawExplodedDimension(const SpringDimensionRecord& record, AcGiWorldDraw* worldDraw,
                           AcDbAlignedDimension* dimension) {
    // Laid out first, so that the parts are made from this record's points and not from what the
    // dimension held before.
    layoutDimension(record, dimension);
    AcDbVoidPtrArray parts;
    dimension->explode(parts);
    for (void* pointer : parts) {
        // Exploding hands over newly made entities that belong to the caller. Each is freed once
        // drawn, and none is added to a drawing.
        std::unique_ptr<AcDbEntity> part(static_cast<AcDbEntity*>(pointer));
        worldDraw->geometry().draw(part.get());
    }
}

void layoutDimension(const SpringDimensionRecord& record, AcDbAlignedDimension* dimension) {
    setPoints(record, dimension);
    // Forced, so that the dimension's block is rebuilt for the new points before the layout is
    // generated.
    dimension->recomputeDimBlock(/*forceUpdate=*/true);
    dimension->generateLayout();
}

void dimensionTextPosition(const SpringDimensionRecord& record, AcDbAlignedDimension* dimension,
                           AcGePoint3d* position, AcGeVector3d* direction) {
    // Unlike defaultTextPosition, this does not go back to the default placement, so a text
    // position already set on the dimension stays in effect. The direction runs from the first
    // point to the second.
    setPoints(record, dimension);
    dimension->generateLayout();
    *position = dimension->textPosition();
    *direction = (record.secondPoint - record.firstPoint).normal();
}

// Gives the place where alignedDimensionTextPoint would put the text, without drawing. The
// dimension is left laid out with its text at the default position.
void alignedDimensionTextOffset(const SpringDimensionRecord& record, AcGePoint3d* position,
                                AcDbAlignedDimension* dimension) {
    *position = defaultTextPosition(record, dimension) + record.textOffset;
}

void alignedDimensionOffsetOf(SpringDimensionRecord* record, AcDbAlignedDimension* dimension,
                              const AcGePoint3d& position) {
    // The inverse of alignedDimensionTextOffset: with a default of (10, 5), a position of (12, 9)
    // stores (2, 4), and adding that to the same default gives the position back. Storing the
    // difference lets the text follow when the dimension moves.
    record->textOffset = position - defaultTextPosition(*record, dimension);
}
