// The database's header values: tile mode, measurement, isolines and the UCS.
#include "host/db/AcDbDatabase.h"

Acad::ErrorStatus AcDbDatabase::setTilemode(bool mode) {
    tileMode = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value) {
    if (value != AcDb::kEnglish && value != AcDb::kMetric)
        return Acad::eInvalidInput;
    measurementValue = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setIsolines(Adesk::Int16 count) {
    constexpr Adesk::Int16 kMostIsolines = 2047;
    if (count < 0 || count > kMostIsolines)
        return Acad::eInvalidInput;
    isolineCount = count;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                       const AcGeVector3d& yAxis) {
    if (xAxis.isZeroLength() || yAxis.isZeroLength() || !xAxis.isPerpendicularTo(yAxis))
        return Acad::eInvalidInput;
    ucsOrigin = origin;
    ucsXAxis = xAxis.normal();
    ucsYAxis = yAxis.normal();
    return Acad::eOk;
}
