// The bar module's filing commands: their prompts and the filing.
#include "host/standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/family/DefinitionInsertion.h"
#include "bar/family/OmRcBarDefinitionRing.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <numbers>
#include <optional>

namespace {

constexpr const ACHAR* kGroup = L"OMRCBAR";
/// Left for filing to settle from the points: open unless the chain closes.
constexpr Adesk::Int32 kOpenOrFoundClosure = -1;
/// A ring's closure, as filing sets it.
constexpr Adesk::Int32 kRingClosure = 1;
constexpr double kFullTurn = 2.0 * std::numbers::pi;
/// The characters an item text may take, its end included.
constexpr size_t kItemSize = 64;

/// Says that the answer just given is refused, as the user sees it and to a
/// running script, which stops there.
void refuseAnswer(const ACHAR* message) {
    acutPrintf(L"\n*%s*\n", message);
    hostScriptedAnswers().refuseLast(message);
}

/// Asks for a text that fits `text`; false when the prompt is cancelled or
/// the answer is refused as too long.
template <size_t size>
bool askText(const ACHAR* prompt, ACHAR (&text)[size], const ACHAR* refusal) {
    const int status = acedGetString(0, prompt, text, size);
    if (status == RTERROR)
        refuseAnswer(refusal);
    return status == RTNORM;
}

/// A diameter as typed; nothing for a cancelled prompt or a text that is
/// not a positive finite number as a whole, which is refused.
std::optional<double> askDiameter(const ACHAR* prompt = L"\nDiameter: ") {
    constexpr const ACHAR* kInvalid = L"Invalid diameter";
    ACHAR text[64] = {};
    if (!askText(prompt, text, kInvalid))
        return std::nullopt;
    ACHAR* end = nullptr;
    const double diameter = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !std::isfinite(diameter) || !(diameter > 0.0)) {
        refuseAnswer(kInvalid);
        return std::nullopt;
    }
    return diameter;
}

/// The current bar settings into `settings`; the defaults stay when the base
/// module has none.
void loadBarSettings(VxDataBar& settings) {
    if (const VxDataBar* current = currentDataBar())
        settings = *current;
}

/// Files `definition` through the insertion workflow, which settles a taken
/// item or a failed check with the user, and writes the state it ended in
/// and the item the bar now has.
void fileAndReport(std::unique_ptr<OmRcBarDefinition> definition, const ACHAR* item) {
    const auto number = static_cast<Adesk::Int32>(std::wcstol(item, nullptr, 10));
    Adesk::Int32 filedAs = number;
    const int state = insertDefinition(definition.release(), number, &filedAs,
                                       /*answerTooLong=*/nullptr,
                                       /*answerSegmentTooShort=*/nullptr,
                                       /*answerRingTooSmall=*/nullptr, /*outMatrix=*/nullptr,
                                       /*quiet=*/false, /*retryAsOpenShape=*/false,
                                       /*reuseExisting=*/false);
    acutPrintf(L"\nItem %s filed in state %d as item %d\n", item, state, filedAs);
}

/// The picked points until Enter; nothing for a cancelled prompt.
std::unique_ptr<OmRcBarVertexArray> askPoints() {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (;;) {
        ads_point picked = {};
        const int answer = acedGetPoint(nullptr, L"\nPoint: ", picked);
        if (answer == RTNONE)
            return chain;
        if (answer != RTNORM)
            return nullptr;
        chain->append(new OmRcBarVertex(AcGePoint3d(picked[0], picked[1], picked[2])));
    }
}

/// The bar diameter and the item text every filing command opens with;
/// nothing for a cancelled or refused answer.
std::optional<double> askDiameterAndItem(ACHAR (&item)[kItemSize]) {
    const std::optional<double> diameter = askDiameter();
    if (!diameter || !askText(L"\nItem: ", item, L"Invalid item"))
        return std::nullopt;
    return diameter;
}

void fileBarCommand() {
    ACHAR item[kItemSize] = {};
    const std::optional<double> diameter = askDiameterAndItem(item);
    if (!diameter)
        return;
    const std::unique_ptr<OmRcBarVertexArray> chain = askPoints();
    if (chain == nullptr)
        return;

    VxDataBar settings;
    loadBarSettings(settings);
    auto definition = std::make_unique<OmRcBarDefinition>(
        chain.get(), /*placement=*/AcGeMatrix3d::kIdentity, /*planePoint=*/AcGePoint3d::kOrigin,
        /*startVector=*/AcGeVector3d::kIdentity, /*endVector=*/AcGeVector3d::kIdentity,
        /*startEnd=*/nullptr, /*endEnd=*/nullptr, /*startValue=*/0.0, /*endValue=*/0.0, *diameter,
        /*combinedText=*/nullptr, item, /*shapeType=*/kShapeCodeNone,
        /*reservedId=*/AcDbObjectId::kNull, /*closure=*/kOpenOrFoundClosure, /*name=*/nullptr,
        settings);
    fileAndReport(std::move(definition), item);
}

void fileRingCommand() {
    ACHAR item[kItemSize] = {};
    const std::optional<double> diameter = askDiameterAndItem(item);
    if (!diameter)
        return;
    const std::optional<double> ringDiameter = askDiameter(L"\nRing diameter: ");
    if (!ringDiameter)
        return;
    VxDataBar settings;
    loadBarSettings(settings);
    auto ring = std::make_unique<OmRcBarDefinitionRing>(
        *ringDiameter, /*placement=*/AcGeMatrix3d::kIdentity, /*startAngle=*/0.0,
        /*sweepAngle=*/kFullTurn, /*auxFlag=*/0, /*adjustDiameter=*/0, /*auxValue2=*/0.0,
        /*auxValue1=*/0.0, *diameter, /*combinedText=*/nullptr, item,
        /*shapeType=*/kShapeCodeNone, /*reservedId=*/AcDbObjectId::kNull,
        /*closure=*/kRingClosure, /*name=*/nullptr, settings);
    fileAndReport(std::move(ring), item);
}

} // namespace

void registerBarFilingCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCBAR", L"OMRCBAR", ACRX_CMD_MODAL, fileBarCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCRING", L"OMRCRING", ACRX_CMD_MODAL, fileRingCommand);
    registerBarPlacingCommands(kGroup);
    registerBarRowCommand(kGroup);
}

void removeBarFilingCommand() {
    acedRegCmds->removeGroup(kGroup);
}
