// The spring dimension record: filing and moving its dimension line.
#include "summary/SpringDimensionRecord.h"

#include "core/PositionalDxf.h"

void SpringDimensionRecord::transformBy(const AcGeMatrix3d& matrix) {
    firstPoint.transformBy(matrix);
    secondPoint.transformBy(matrix);
    dimensionLinePoint.transformBy(matrix);
    textOffset.transformBy(matrix);
}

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
    filer->writePoint3d(AcDb::kDxfXCoord, firstPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, secondPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, dimensionLinePoint);
    filer->writeVector3d(AcDb::kDxfNormalX, textOffset);
    return filer->filerStatus();
}

Acad::ErrorStatus SpringDimensionRecord::dxfInFields(AcDbDxfFiler* filer) {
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
    const AcGeVector3d along = (record->dimensionLinePoint - record->firstPoint).normal();
    record->dimensionLinePoint =
        record->firstPoint + along * (point - record->firstPoint).dotProduct(along);
}

void pushDimensionLine(SpringDimensionRecord* record, const AcGeVector3d& offset) {
    const AcGeVector3d along = (record->dimensionLinePoint - record->firstPoint).normal();
    record->dimensionLinePoint += along * along.dotProduct(offset);
}
