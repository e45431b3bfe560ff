// The database's header values: the statement of what a drawing can hold,
// tile mode, ortho mode, measurement, units, isolines and the UCS, and the
// values a file gives.
#include "host/db/AcDbDatabaseValues.h"

#include "host/db/AcDbSymbolTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/HeldValues.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <iterator>

namespace {

using Naming = AcDbDatabase::UnitsNaming;

/// One variable of the statement: its name in a DXF file, what it holds
/// that no drawing can (empty when it holds), and how it takes what a new
/// drawing has.
struct HeldHeaderValue {
    HeaderVariable variable;
    const wchar_t* name;
    /// `db` is null for a value that names no record.
    std::wstring (*fault)(const AcDbDatabase* db, const DrawingHeaderValues& values);
    void (*renew)(DrawingHeaderValues& values, const DrawingHeaderValues& fresh);
};

/// A current record: one the file names must be a live record of its table.
std::wstring recordFault(AcDbObjectId tableId, AcDbObjectId recordId, const std::wstring& named) {
    return HeldValues()
        .holds(named.empty() || isLiveRecordOf(tableId, recordId),
               L"it names " + named + L", which the drawing lacks")
        .fault();
}

/// A mode that is on or off.
std::wstring switchFault(Adesk::Int64 value) {
    return HeldValues().count(L"value", value, 0, 1).fault();
}

// In the order a DXF file writes them.
const HeldHeaderValue kStatement[] = {
    {HeaderVariable::currentLayer, L"$CLAYER",
     [](const AcDbDatabase* db, const DrawingHeaderValues& v) {
         return recordFault(db->layerTableId(), v.currentLayer, v.layerNamed);
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.currentLayer = fresh.currentLayer;
         v.layerNamed = fresh.layerNamed;
     }},
    {HeaderVariable::currentTextStyle, L"$TEXTSTYLE",
     [](const AcDbDatabase* db, const DrawingHeaderValues& v) {
         return recordFault(db->textStyleTableId(), v.currentTextStyle, v.textStyleNamed);
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.currentTextStyle = fresh.currentTextStyle;
         v.textStyleNamed = fresh.textStyleNamed;
     }},
    {HeaderVariable::orthomode, L"$ORTHOMODE",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) { return switchFault(v.orthomode); },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.orthomode = fresh.orthomode;
     }},
    {HeaderVariable::tilemode, L"$TILEMODE",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) { return switchFault(v.tilemode); },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) { v.tilemode = fresh.tilemode; }},
    {HeaderVariable::measurement, L"$MEASUREMENT",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) {
         return HeldValues().count(L"value", v.measurement, AcDb::kEnglish, AcDb::kMetric).fault();
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.measurement = fresh.measurement;
     }},
    {HeaderVariable::isolines, L"$ISOLINES",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) {
         return HeldValues().count(L"count", v.isolines, 0, kMostIsolines).fault();
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) { v.isolines = fresh.isolines; }},
    {HeaderVariable::units, L"$INSUNITS",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) {
         HeldValues held;
         held.count(L"unit naming", v.unitsNaming, static_cast<Adesk::Int64>(Naming::byMeasurement),
                    static_cast<Adesk::Int64>(Naming::none));
         if (v.unitsNaming == static_cast<Adesk::Int64>(Naming::set))
             held.count(L"unit", v.units, AcDb::kUnitsUndefined, AcDb::kUnitsMax);
         return std::move(held).fault();
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.unitsNaming = fresh.unitsNaming;
         v.units = fresh.units;
     }},
    // An origin beyond the reach would move every point entered in the UCS
    // beyond it too.
    {HeaderVariable::ucsOrigin, L"$UCSORG",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) {
         return HeldValues().point(L"origin", v.ucsOrigin).fault();
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.ucsOrigin = fresh.ucsOrigin;
     }},
    {HeaderVariable::ucsAxes, L"$UCSXDIR and $UCSYDIR",
     [](const AcDbDatabase*, const DrawingHeaderValues& v) {
         return HeldValues()
             .direction(L"X axis", v.ucsXAxis)
             .direction(L"Y axis", v.ucsYAxis)
             .holds(v.ucsXAxis.isPerpendicularTo(v.ucsYAxis), L"its axes are not perpendicular")
             .fault();
     },
     [](DrawingHeaderValues& v, const DrawingHeaderValues& fresh) {
         v.ucsXAxis = fresh.ucsXAxis;
         v.ucsYAxis = fresh.ucsYAxis;
     }},
};

const HeldHeaderValue& statementOf(HeaderVariable variable) {
    return *std::find_if(std::begin(kStatement), std::end(kStatement),
                         [variable](const HeldHeaderValue& v) { return v.variable == variable; });
}

/// Whether `variable` holds with only `set` changed from a new drawing's
/// values: what a setter asks of the one value it sets, which names no
/// record.
template <class Set> bool holds(HeaderVariable variable, Set set) {
    DrawingHeaderValues values;
    set(values);
    return statementOf(variable).fault(/*db=*/nullptr, values).empty();
}

} // namespace

std::wstring headerValueFault(const AcDbDatabase& db, const DrawingHeaderValues& values,
                              HeaderVariable variable) {
    return statementOf(variable).fault(&db, values);
}

std::vector<std::wstring> takeFileHeaderValues(AcDbDatabase& db, DrawingHeaderValues values) {
    std::vector<std::wstring> renewed;
    const DrawingHeaderValues fresh;
    for (const HeldHeaderValue& held : kStatement)
        if (std::wstring fault = held.fault(&db, values); !fault.empty()) {
            held.renew(values, fresh);
            renewed.push_back(L"header " + std::wstring(held.name) + L": " + fault +
                              L"; the drawing opens with a new drawing's");
        }
    // Every value holds now, so every setter takes it.
    const auto current = [](AcDbObjectId named, AcDbObjectId tableId, const ACHAR* fallback) {
        return named.isNull() ? AcDbSymbolTable::lookUpRecord(tableId, fallback) : named;
    };
    if (const AcDbObjectId layer = current(values.currentLayer, db.layerTableId(), L"0");
        !layer.isNull())
        db.setClayer(layer);
    if (const AcDbObjectId style =
            current(values.currentTextStyle, db.textStyleTableId(), L"STANDARD");
        !style.isNull())
        db.setTextstyle(style);
    db.setTilemode(values.tilemode != 0);
    db.setOrthomode(values.orthomode != 0);
    db.setMeasurement(static_cast<AcDb::MeasurementValue>(values.measurement));
    db.setIsolines(static_cast<Adesk::Int16>(values.isolines));
    DrawingFileAccess::setInsunits(db, static_cast<Naming>(values.unitsNaming),
                                   static_cast<Adesk::Int16>(values.units));
    DrawingFileAccess::setUcs(db, values.ucsOrigin, values.ucsXAxis, values.ucsYAxis);
    return renewed;
}

Acad::ErrorStatus AcDbDatabase::setTilemode(bool mode) {
    tileMode = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setOrthomode(bool mode) {
    orthoMode = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setMeasurement(AcDb::MeasurementValue value) {
    if (!holds(HeaderVariable::measurement,
               [value](DrawingHeaderValues& v) { v.measurement = value; }))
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
    if (!holds(HeaderVariable::units, [value](DrawingHeaderValues& v) {
            v.unitsNaming = static_cast<Adesk::Int64>(UnitsNaming::set);
            v.units = value;
        }))
        return Acad::eInvalidInput;
    // The unit the drawing has already is no change: one that follows the
    // measurement keeps following it, as its files say anyway.
    if (unitsNaming == UnitsNaming::byMeasurement && value == insunits())
        return Acad::eOk;
    unitsNaming = UnitsNaming::set;
    unitsValue = value;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setIsolines(Adesk::Int16 count) {
    if (!holds(HeaderVariable::isolines, [count](DrawingHeaderValues& v) { v.isolines = count; }))
        return Acad::eInvalidInput;
    isolineCount = count;
    return Acad::eOk;
}

bool AcDbDatabase::isValidUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                              const AcGeVector3d& yAxis) {
    const auto set = [&](DrawingHeaderValues& v) {
        v.ucsOrigin = origin;
        v.ucsXAxis = xAxis;
        v.ucsYAxis = yAxis;
    };
    return holds(HeaderVariable::ucsOrigin, set) && holds(HeaderVariable::ucsAxes, set);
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
