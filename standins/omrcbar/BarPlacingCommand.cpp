// The bar module's placing command and its drawing-unit and scale commands.
#include "standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/DictionaryUtilities.h"
#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "core/ProductSettings.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "formwork/OmRcFormwork.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/win/WinModule.h"
#include "standins/CommandRefusals.h"
#include "standins/ElementCuts.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

/// A point asked for in the UCS, in world coordinates; nothing for a
/// cancelled prompt.
std::optional<AcGePoint3d> askWorldPoint(const ACHAR* prompt) {
    ads_point picked = {};
    if (acedGetPoint(/*basePoint=*/nullptr, prompt, picked) != RTNORM ||
        acdbUcs2Wcs(picked, picked, false) != RTNORM)
        return std::nullopt;
    return AcGePoint3d(picked[0], picked[1], picked[2]);
}

/// The Z axis of the current UCS in world coordinates.
AcGeVector3d ucsZAxis() {
    ads_point z = {0.0, 0.0, 1.0};
    acdbUcs2Wcs(z, z, true);
    return AcGeVector3d(z[0], z[1], z[2]).normal();
}

/// The actual cut of the current formwork element; null when the base
/// module reports no formwork element or it has no cut.
AcDbObjectId actualFormworkCut() {
    const AcDbObjectId formworkId = getActualFormwork();
    if (formworkId.isNull())
        return AcDbObjectId::kNull;
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
    return formwork.openStatus() == Acad::eOk ? formwork->actualCutId() : AcDbObjectId::kNull;
}

/// A placement's three axes.
struct Axes {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

/// The axes a placement of the definition takes in the placing frame (the
/// bar's X direction and the UCS's Y and Z): the frame turned by the
/// definition's typed turn, so that a bar typed turning right is placed
/// turning right, and a bar that turns left by the frame as given; nothing
/// when the definition cannot be read.
std::optional<Axes> placingAxes(AcDbObjectId definitionId, const Axes& frame) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return std::nullopt;
    const AcGeMatrix3d turn = typedTurn(definition->placementMatrix());
    if (turn == AcGeMatrix3d::kIdentity)
        return frame;
    AcGeMatrix3d turned;
    turned.setCoordSystem(AcGePoint3d::kOrigin, frame.x.normal(), frame.y.normal(),
                          frame.z.normal());
    turned *= turn;
    AcGePoint3d origin;
    Axes axes;
    turned.getCoordSystem(origin, axes.x, axes.y, axes.z);
    return axes;
}

/// Adds the new placement to its owner cut, or without one to the current
/// space; once added the drawing owns it.
Acad::ErrorStatus addPlacement(std::unique_ptr<OmRcBarReference> placement, AcDbObjectId cutId) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = cutId.isNull()
                                     ? appendToSpace(placement.get(), &id, /*blockName=*/nullptr,
                                                     /*closeEntity=*/true, /*reuseOpenBlock=*/false)
                                     : placement->addNewToOwner(placement.get(), &id);
    if (!placement->objectId().isNull())
        placement.release();
    return es;
}

void placeBarCommand() {
    int item = 0;
    if (acedGetInt(L"\nItem: ", &item) != RTNORM)
        return;
    const std::optional<AcGePoint3d> origin = askWorldPoint(L"\nOrigin: ");
    const std::optional<AcGePoint3d> onXAxis =
        origin ? askWorldPoint(L"\nPoint on the X axis: ") : std::nullopt;
    if (!onXAxis)
        return;
    const AcGeVector3d zAxis = ucsZAxis();
    const AcGeVector3d xAxis = (*onXAxis - *origin).orthoProject(zAxis);
    if (xAxis.isZeroLength()) {
        standin::refuseAnswer(L"Invalid point: it lies on the origin or straight along the UCS's "
                              L"Z axis from it, which gives the bar's first leg no direction in "
                              L"the UCS's XY plane");
        return;
    }
    // An item merged into another has left the register with its number:
    // neither is there anything to place.
    AcDbObjectId definitionId;
    if (getDefinitionIdByNumber(item, &definitionId, /*dictionaryName=*/nullptr) != Acad::eOk) {
        const std::wstring refusal = L"item " + std::to_wstring(item) + L" is not filed";
        standin::refuseAnswer(refusal.c_str());
        return;
    }
    const std::optional<Axes> axes =
        placingAxes(definitionId, {xAxis, zAxis.crossProduct(xAxis), zAxis});
    if (!axes) {
        const std::wstring refusal = L"item " + std::to_wstring(item) + L" cannot be read";
        standin::refuseAnswer(refusal.c_str());
        return;
    }
    const AcDbObjectId cutId = actualFormworkCut();
    const Acad::ErrorStatus es = addPlacement(
        std::make_unique<OmRcBarReference>(*origin, axes->x, axes->y, axes->z, cutId, definitionId,
                                           /*covers=*/nullptr, /*scale=*/1.0),
        cutId);
    if (es != Acad::eOk) {
        const std::wstring refusal =
            L"item " + std::to_wstring(item) + L" cannot be placed: " + standin::statusInWords(es);
        standin::refuseAnswer(refusal.c_str());
        return;
    }
    acutPrintf(L"\nItem %d placed\n", item);
    reportWhenInNoElement(L"The bar", cutId);
}

using SetDrawingUnitsFunction = Adesk::Int32 (*)(double unitsPerMetre, double drawingScale);

/// Asks for a factor from kLeastFactor up to kMostFactor and files it, the
/// other setting kept, in the drawing's unit settings through the base
/// module; anything else, or a base module that cannot file it, is refused
/// as the `refusal`. A factor beyond them cannot be meant: the sizes it
/// divides and multiplies would leave the finite numbers. True when filed,
/// which it says once, as `setTo` and the factor typed.
bool setUnitFactor(const ACHAR* prompt, double UnitSettings::*field, const ACHAR* refusal,
                   const ACHAR* setTo) {
    constexpr double kLeastFactor = 1e-6;
    constexpr double kMostFactor = 1e6;
    const std::wstring refused = std::wstring(refusal) + L": a factor from 0.000001 up to 1000000";
    std::wstring text;
    if (getWholeString(prompt, text) != RTNORM)
        return false;
    const std::optional<double> factor = standin::finiteNumberOf(text.c_str());
    UnitsAndInputs units;
    const UnitSettings* settings = units.getSettingPtr();
    const HMODULE base = loadModule(baseModuleFileName());
    const auto setDrawingUnits =
        base != nullptr
            ? reinterpret_cast<SetDrawingUnitsFunction>(GetProcAddress(base, "SetDrawingUnits"))
            : nullptr;
    bool filed = false;
    if (factor && *factor >= kLeastFactor && *factor <= kMostFactor && settings != nullptr &&
        setDrawingUnits != nullptr) {
        UnitSettings changed = *settings;
        changed.*field = *factor;
        filed = setDrawingUnits(changed.unitsPerMetre, changed.drawingScale) != 0;
    }
    if (!filed) {
        standin::refuseAnswer(refused);
        return false;
    }
    acutPrintf(L"\n%ls%ls\n", setTo, text.c_str());
    return true;
}

/// The host's INSUNITS code of a drawing unit given in units per metre:
/// millimetres, centimetres, decimetres, metres, inches or feet; 0
/// (unitless) for a unit that has no code.
Adesk::Int16 insunitsOf(double unitsPerMetre) {
    constexpr std::pair<double, Adesk::Int16> kCodes[] = {
        {1000.0, 4}, {100.0, 5}, {10.0, 14}, {1.0, 6}, {1.0 / 0.0254, 1}, {1.0 / 0.3048, 2}};
    for (const auto& [perMetre, code] : kCodes)
        if (std::abs(unitsPerMetre - perMetre) <= 1e-9 * perMetre)
            return code;
    return 0;
}

/// The count of bars filed in the working drawing.
Adesk::UInt32 filedBarCount() {
    AcDbDatabase* const database = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* named = nullptr;
    if (database == nullptr ||
        database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbObject* found = nullptr;
    const Acad::ErrorStatus opened = named->getAt(L"OMRC_BAR_DICT", found, AcDb::kForRead);
    named->close();
    if (opened != Acad::eOk)
        return 0;
    // The dictionary keeps records of its own beside the bar definitions.
    Adesk::UInt32 count = 0;
    if (const AcDbDictionary* bars = AcDbDictionary::cast(found)) {
        const std::unique_ptr<AcDbDictionaryIterator> each(bars->newIterator());
        for (; !each->done(); each->next()) {
            AcDbObject* entry = nullptr;
            if (each->getObject(entry, AcDb::kForRead) != Acad::eOk)
                continue;
            if (OmRcBarDefinition::cast(entry) != nullptr)
                ++count;
            entry->close();
        }
    }
    found->close();
    return count;
}

/// Says that the bars filed before the drawing units changed from
/// `perMetreBefore` now draw at the new factor: they keep their sizes in
/// metres, while the drawing's other entities keep their drawing units, so
/// placed bars grow or shrink against their concrete.
void reportBarsRescaled(double perMetreBefore) {
    const double perMetre = UnitsAndInputs().sizeFactor();
    const Adesk::UInt32 bars = filedBarCount();
    if (bars == 0 || perMetre == perMetreBefore)
        return;
    acutPrintf(
        L"\nBars keep their sizes in metres: the bars filed in this drawing (%u) now draw at "
        L"%g drawing units per metre, where they drew at %g, %g times as large against "
        L"the drawing's other entities, which keep their drawing units\n",
        static_cast<unsigned>(bars), perMetre, perMetreBefore, perMetre / perMetreBefore);
}

/// Files the drawing units and has the drawing name its unit, so that
/// other programs read its lengths in it.
void setDrawingUnitsCommand() {
    const double perMetreBefore = UnitsAndInputs().sizeFactor();
    if (!setUnitFactor(L"\nDrawing units per metre: ", &UnitSettings::unitsPerMetre,
                       L"Invalid units", L"Drawing units per metre set to "))
        return;
    reportBarsRescaled(perMetreBefore);
    UnitsAndInputs units;
    const UnitSettings* settings = units.getSettingPtr();
    resbuf code{};
    code.restype = RTSHORT;
    code.resval.rint = insunitsOf(settings != nullptr ? settings->unitsPerMetre : 1.0);
    acedSetVar(L"INSUNITS", &code);
}

/// The scale the drawing is plotted at, as its denominator: texts sized on
/// paper are drawn that much larger.
void setDrawingScaleCommand() {
    setUnitFactor(L"\nDrawing scale 1:", &UnitSettings::drawingScale, L"Invalid scale",
                  L"Drawing scale set to 1:");
}

} // namespace

void reportWhenInNoElement(const ACHAR* what, AcDbObjectId cutId) {
    AcDbObjectIdArray cut;
    cut.append(cutId);
    if (cutId.isNull() || !standin::findElementShowingCut(cut))
        acutPrintf(L"\n%ls is placed into no formwork element: no element's schedule counts "
                   L"it\n",
                   what);
}

void registerBarPlacingCommands(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCPLACE", L"OMRCPLACE", ACRX_CMD_MODAL, placeBarCommand);
    acedRegCmds->addCommand(group, L"OMRCUNITS", L"OMRCUNITS", ACRX_CMD_MODAL,
                            setDrawingUnitsCommand);
    acedRegCmds->addCommand(group, L"OMRCSCALE", L"OMRCSCALE", ACRX_CMD_MODAL,
                            setDrawingScaleCommand);
}
