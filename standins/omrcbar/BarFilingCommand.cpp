// The bar module's filing commands: their prompts and the filing.
#include "standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/insertion/BarLibrary.h"
#include "bar/insertion/DefinitionInsertion.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/AngleUtilities.h"
#include "core/ProductSettings.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataBar.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/TypedGeometry.h"
#include "standins/CommandRefusals.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr const ACHAR* kGroup = L"OMRCBAR";
/// Left for filing to settle from the points: open unless the chain closes.
constexpr Adesk::Int32 kOpenOrFoundClosure = -1;
/// A ring's closure, as filing sets it.
constexpr Adesk::Int32 kRingClosure = 1;
/// The characters an item text may take, its end included.
constexpr size_t kItemSize = 64;

using standin::refuseAnswer;

/// The factor that carries a definition's metres into drawing units: what
/// the user types and picks is divided by it before it is filed.
double drawingUnitsPerMetre() {
    return UnitsAndInputs().sizeFactor();
}

/// A diameter as typed, in drawing units; nothing for a cancelled prompt or
/// a text that is not a positive finite number as a whole, which is refused,
/// as is one beyond the drawing's reach in drawing units or in metres
/// (`perMetre` drawing units): the bar's outline and stroke would leave the
/// finite numbers.
std::optional<double> askDiameter(double perMetre, const ACHAR* prompt = L"\nDiameter: ") {
    constexpr const ACHAR* kInvalid = L"Invalid diameter";
    const std::optional<double> diameter = standin::askNumber(prompt, kInvalid);
    if (diameter && !(*diameter > 0.0)) {
        refuseAnswer(kInvalid);
        return std::nullopt;
    }
    if (diameter && (!standin::isSizeWithinReach(*diameter, L"diameter") ||
                     !standin::isSizeWithinReach(*diameter / perMetre, L"diameter")))
        return std::nullopt;
    return diameter;
}

/// The item typed at the prompt: a whole number from 1 up, which the item
/// registers take; false for a cancelled prompt or a refused answer.
bool askItem(ACHAR (&item)[kItemSize]) {
    // A text that does not fit is refused at the prompt.
    if (acedGetString(/*cronly=*/0, L"\nItem: ", item, kItemSize) != RTNORM)
        return false;
    if (item[0] == L'\0') {
        refuseAnswer(L"Invalid item: an item number is needed");
        return false;
    }
    ACHAR* end = nullptr;
    std::wcstol(item, &end, 10);
    if (end == item || *end != L'\0') {
        refuseAnswer(L"Invalid item: not a whole number");
        return false;
    }
    if (!standin::wholeNumberOf(item, /*least=*/1, std::numeric_limits<Adesk::Int32>::max())) {
        refuseAnswer(L"Invalid item: items are numbered from 1 to 2147483647");
        return false;
    }
    return true;
}

/// The current bar settings into `settings`; the defaults stay when the base
/// module has none.
void loadBarSettings(VxDataBar& settings) {
    if (const VxDataBar* current = currentDataBar())
        settings = *current;
}

/// A message's sentence as a clause after a colon: its first letter small
/// and its full stop dropped.
std::wstring asClause(std::wstring sentence) {
    if (!sentence.empty())
        sentence.front() = static_cast<wchar_t>(std::towlower(sentence.front()));
    if (sentence.ends_with(L'.'))
        sentence.pop_back();
    return sentence;
}

/// Says how filing ended, with the insertion workflow's state beside it: the
/// item the bar now has, or why it has none. A bar that a check refused (a
/// shape the drawing cannot file, after its message) or that filing failed
/// to file was made of the answers: they are refused, and the script stops
/// there rather than go on without the bar. An answer of the user's that
/// gave the bar up (No to a long bar, a clash kept) is only reported.
void reportFiling(const ACHAR* item, int state, Adesk::Int32 filedAs) {
    if (state == 0 && !lastInsertionRefusal().empty()) {
        refuseAnswer(L"Item " + std::wstring(item) + L" is not filed: " +
                     asClause(lastInsertionRefusal()));
        return;
    }
    if (state < 0) {
        const std::wstring& reason = lastInsertionRefusal();
        refuseAnswer(L"Item " + std::wstring(item) + L" is not filed: " +
                     (reason.empty() ? L"filing failed" : reason) + L" (state " +
                     std::to_wstring(state) + L")");
        return;
    }
    switch (state) {
    case 1:
        acutPrintf(L"\nItem %s filed as item %d (state 1: a new bar)\n", item, filedAs);
        return;
    case 2:
        acutPrintf(L"\nItem %s is the same bar as item %d, which serves it: nothing new is "
                   L"filed; place item %d (state 2)\n",
                   item, filedAs, filedAs);
        return;
    case 0:
        acutPrintf(L"\nItem %s is not filed: given up by the answer above (state 0)\n", item);
        return;
    default:
        return;
    }
}

/// Files `definition` through the insertion workflow, which settles a taken
/// item or a failed check with the user, and reports it once: the
/// workflow's own line of a filed bar is left out, as the report says the
/// same and the item the bar took.
void fileAndReport(std::unique_ptr<OmRcBarDefinition> definition, const ACHAR* item) {
    const auto number = static_cast<Adesk::Int32>(std::wcstol(item, nullptr, 10));
    Adesk::Int32 filedAs = number;
    const int state = insertDefinition(definition.release(), number, &filedAs,
                                       /*answerTooLong=*/nullptr,
                                       /*answerSegmentTooShort=*/nullptr,
                                       /*answerRingTooSmall=*/nullptr, /*outMatrix=*/nullptr,
                                       /*quiet=*/true, /*retryAsOpenShape=*/false,
                                       /*reuseExisting=*/false);
    reportFiling(item, state, filedAs);
}

/// The picked points until Enter, in metres; nothing for a cancelled prompt
/// or a refused answer: a point beyond the drawing's reach (the bar's
/// lengths and drawing would leave the finite numbers), the point before it
/// again (a leg of no length), or Enter before two points (a bar of no leg).
std::unique_ptr<OmRcBarVertexArray> askPoints(double perMetre) {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (;;) {
        ads_point picked = {};
        const int answer = acedGetPoint(/*basePoint=*/nullptr, L"\nPoint: ", picked);
        if (answer == RTNONE && chain->length() < 2) {
            refuseAnswer(L"Invalid bar: a bar needs two points or more, and has " +
                         std::to_wstring(chain->length()));
            return nullptr;
        }
        // Enter after two points or more ends a bar it holds whole, whatever
        // filing then makes of it.
        if (answer == RTNONE) {
            hostScriptedAnswers().takeLastEnterAsAnswer();
            return chain;
        }
        if (answer != RTNORM)
            return nullptr;
        const AcGePoint3d typed(picked[0], picked[1], picked[2]);
        const AcGePoint3d inMetres(typed.x / perMetre, typed.y / perMetre, typed.z / perMetre);
        if (!ge::isWithinReach(typed) || !ge::isWithinReach(inMetres)) {
            refuseAnswer(std::wstring(L"Invalid point: ") + ge::kBeyondReach);
            return nullptr;
        }
        if (!chain->isEmpty() && chain->lastVertex()->point == inMetres) {
            refuseAnswer(L"Invalid point: it is the point before it again, and a leg needs a "
                         L"length");
            return nullptr;
        }
        chain->append(new OmRcBarVertex(inMetres));
    }
}

/// The bar diameter in metres and the item text every filing command opens
/// with; nothing for a cancelled or refused answer.
std::optional<double> askDiameterAndItem(ACHAR (&item)[kItemSize], double perMetre) {
    const std::optional<double> diameter = askDiameter(perMetre);
    if (!diameter || !askItem(item))
        return std::nullopt;
    return *diameter / perMetre;
}

void fileBarCommand() {
    const double perMetre = drawingUnitsPerMetre();
    ACHAR item[kItemSize] = {};
    const std::optional<double> diameter = askDiameterAndItem(item, perMetre);
    if (!diameter)
        return;
    const std::unique_ptr<OmRcBarVertexArray> chain = askPoints(perMetre);
    if (chain == nullptr)
        return;
    // Filing drops an end leg no longer than the diameter: a bar of none
    // longer would be filed as no bar at all.
    if (OmRcBarVertexArray simplified(*chain); !simplifyVertexChain(simplified, *diameter)) {
        refuseAnswer(L"Invalid bar: no leg of it is longer than its diameter, and filing drops "
                     L"such a leg at an end, which leaves it none");
        return;
    }

    // The bar library's factory makes the bar from the picked points and the
    // bar settings, and files it through the insertion workflow.
    VxDataBar settings;
    loadBarSettings(settings);
    const Adesk::Int32 endRoundingMode = settings.endRoundingFlag1 != 0   ? 0
                                         : settings.endRoundingFlag2 != 0 ? 2
                                                                          : 1;
    BarShapeParameters shape;
    shape.chain = chain.get();
    shape.diameter = *diameter;
    shape.totalStep = &settings.totalStep;
    shape.segmentStep = &settings.segmentStep;
    shape.arcStep = &settings.arcStep;
    shape.shapeType = kShapeCodeNone;
    shape.closure = kOpenOrFoundClosure;
    shape.measuredOnAxis = settings.measureOffAxis == 0 ? 1 : 0;
    shape.minBendFactorSmall = settings.values[VxDataBar::kMinBendFactorSmall];
    shape.minBendFactorLarge = settings.values[VxDataBar::kMinBendFactorLarge];
    shape.firstRoundingMode = &settings.segmentRoundingMode;
    shape.secondRoundingMode = &endRoundingMode;
    const auto number = static_cast<Adesk::Int32>(std::wcstol(item, nullptr, 10));
    Adesk::Int32 filedAs = number;
    const int state = createDefinitionByType(number, &filedAs, shape, /*yard=*/false,
                                             /*name=*/nullptr, /*answerTooLong=*/nullptr,
                                             /*answerSegmentTooShort=*/nullptr,
                                             /*quiet=*/true, // reported once, below
                                             /*variable=*/false, /*reuseExisting=*/false);
    reportFiling(item, state, filedAs);
}

void fileRingCommand() {
    const double perMetre = drawingUnitsPerMetre();
    ACHAR item[kItemSize] = {};
    const std::optional<double> diameter = askDiameterAndItem(item, perMetre);
    if (!diameter)
        return;
    std::optional<double> ringDiameter = askDiameter(perMetre, L"\nRing diameter: ");
    if (!ringDiameter)
        return;
    *ringDiameter /= perMetre;
    VxDataBar settings;
    loadBarSettings(settings);
    auto ring = std::make_unique<OmRcBarDefinitionRing>(
        *ringDiameter, /*placement=*/AcGeMatrix3d::kIdentity, /*startAngle=*/0.0,
        /*sweepAngle=*/kTwoPi, /*auxFlag=*/0, /*adjustDiameter=*/0, /*auxValue2=*/0.0,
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
    registerBarVariableRowCommand(kGroup);
    registerSummaryModuleCommands(kGroup);
}

void removeBarFilingCommand() {
    acedRegCmds->removeGroup(kGroup);
}
