// The database's header values: tile mode, ortho mode, measurement, units, isolines and the UCS.
#include "host/db/AcDbDatabase.h"

#include "host/ge/GeMath.h"

Acad::ErrorStatus AcDbDatabase::setTilemode(bool mode) {
    tileMode = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setOrthomode(bool mode) {
    orthoMode = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value) {
    if (value != AcDb::kEnglish && value != AcDb::kMetric)
        return Acad::eInvalidInput;
    measurementValue = value;
    return Acad::eOk;
}

AcDb::UnitsValue AcDbDatabase::insunits() const {
    switch (unitsNaming) {
    case UnitsNaming::byMeasurement:
        return measurementValue == AcDb::kMetric ? AcDb::kUnitsMillimeters : AcDb::kUnitsInches;
    case UnitsNaming::set:
        return unitsValue;
    case UnitsNaming::none:
        break;
    }
    return AcDb::kUnitsUndefined;
}

Acad::ErrorStatus AcDbDatabase::setInsunits(AcDb::UnitsValue value) {
    if (value < AcDb::kUnitsUndefined || value > AcDb::kUnitsMax)
        return Acad::eInvalidInput;
    unitsNaming = UnitsNaming::set;
    unitsValue = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setIsolines(Adesk::Int16 count) {
    constexpr Adesk::Int16 kMostIsolines = 2047;
    if (count < 0 || count > kMostIsolines)
        return Acad::eInvalidInput;
    isolineCount = count;
    return Acad::eOk;
}

bool AcDbDatabase::isValidUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                              const AcGeVector3d& yAxis) {
    // An origin that is not finite would move every point entered in the UCS
    // to NaN, and a drawing saved with such a point cannot be read again.
    return ge::isFinite(origin) && ge::isFinite(xAxis) && ge::isFinite(yAxis) &&
           !xAxis.isZeroLength() && !yAxis.isZeroLength() && xAxis.isPerpendicularTo(yAxis);
}

Acad::ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                       const AcGeVector3d& yAxis) {
    if (!isValidUcs(origin, xAxis, yAxis))
        return Acad::eInvalidInput;
    ucsOrigin = origin;
    ucsXAxis = xAxis.normal();
    ucsYAxis = yAxis.normal();
    return Acad::eOk;
}
