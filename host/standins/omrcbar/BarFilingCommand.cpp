// The bar module's filing command: its prompts and the filing.
#include "host/standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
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
#include <optional>

namespace {

constexpr const ACHAR* kGroup = L"OMRCBAR";
/// Left for filing to settle from the points: open unless the chain closes.
constexpr Adesk::Int32 kOpenOrFoundClosure = -1;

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

/// The diameter as typed; nothing for a cancelled prompt or a text that is
/// not a positive finite number as a whole, which is refused.
std::optional<double> askDiameter() {
    constexpr const ACHAR* kInvalid = L"Invalid diameter";
    ACHAR text[64] = {};
    if (!askText(L"\nDiameter: ", text, kInvalid))
        return std::nullopt;
    ACHAR* end = nullptr;
    const double diameter = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !std::isfinite(diameter) || !(diameter > 0.0)) {
        refuseAnswer(kInvalid);
        return std::nullopt;
    }
    return diameter;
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

void fileBarCommand() {
    const std::optional<double> diameter = askDiameter();
    if (!diameter)
        return;
    ACHAR item[64] = {};
    if (!askText(L"\nItem: ", item, L"Invalid item"))
        return;
    const std::unique_ptr<OmRcBarVertexArray> chain = askPoints();
    if (chain == nullptr)
        return;

    VxDataBar settings;
    if (const VxDataBar* current = currentDataBar())
        settings = *current;
    auto definition = std::make_unique<OmRcBarDefinition>(
        chain.get(), /*placement=*/AcGeMatrix3d::kIdentity, /*planePoint=*/AcGePoint3d::kOrigin,
        /*startVector=*/AcGeVector3d::kIdentity, /*endVector=*/AcGeVector3d::kIdentity,
        /*startEnd=*/nullptr, /*endEnd=*/nullptr, /*startValue=*/0.0, /*endValue=*/0.0, *diameter,
        /*combinedText=*/nullptr, item, /*shapeType=*/kShapeCodeNone,
        /*reservedId=*/AcDbObjectId::kNull, /*closure=*/kOpenOrFoundClosure, /*name=*/nullptr,
        settings);
    const Acad::ErrorStatus status =
        definition->addToDictionary(/*itemBuffer=*/nullptr, /*equalId=*/nullptr,
                                    /*transform=*/nullptr, /*shift=*/nullptr, /*checkKey=*/true);
    // Once filed, the drawing owns the definition; until then it is ours.
    if (!definition->objectId().isNull())
        definition.release()->close();
    acutPrintf(L"\nItem %s filed with status %d\n", item, static_cast<int>(status));
}

} // namespace

void registerBarFilingCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCBAR", L"OMRCBAR", ACRX_CMD_MODAL, fileBarCommand);
}

void removeBarFilingCommand() {
    acedRegCmds->removeGroup(kGroup);
}
