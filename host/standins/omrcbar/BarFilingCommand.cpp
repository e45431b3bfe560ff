#include "host/standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cwchar>
#include <memory>
#include <optional>

namespace {

constexpr const ACHAR* kGroup = L"OMRCBAR";
/// Left for filing to settle from the points: open unless the chain closes.
constexpr Adesk::Int32 kOpenOrFoundClosure = -1;

/// The diameter as typed; nothing for a cancelled prompt or a text that is
/// not a positive number as a whole.
std::optional<double> askDiameter() {
    ACHAR text[64] = {};
    if (acedGetString(0, L"\nDiameter: ", text, std::size(text)) != RTNORM)
        return std::nullopt;
    ACHAR* end = nullptr;
    const double diameter = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !(diameter > 0.0))
        return std::nullopt;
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
    if (!diameter) {
        acutPrintf(L"\n*Invalid diameter*\n");
        return;
    }
    ACHAR item[64] = {};
    if (acedGetString(0, L"\nItem: ", item, std::size(item)) != RTNORM)
        return;
    const std::unique_ptr<OmRcBarVertexArray> chain = askPoints();
    if (chain == nullptr)
        return;

    VxDataBar settings;
    if (const VxDataBar* current = currentDataBar())
        settings = *current;
    auto definition = std::make_unique<OmRcBarDefinition>(
        chain.get(), AcGeMatrix3d::kIdentity, AcGePoint3d::kOrigin, AcGeVector3d::kIdentity,
        AcGeVector3d::kIdentity, nullptr, nullptr, 0.0, 0.0, *diameter, nullptr, item, 0,
        AcDbObjectId::kNull, kOpenOrFoundClosure, nullptr, settings);
    const Acad::ErrorStatus status =
        definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, true);
    // Once filed, the drawing owns the definition; until then it is ours.
    if (!definition->objectId().isNull())
        definition.release()->close();
    acutPrintf(L"\nItem %s filed with status %d\n", item, static_cast<int>(status));
}

} // namespace

void registerBarFilingCommand() {
    acedRegCmds->addCommand(kGroup, L"#OMRCBAR", L"OMRCBAR", ACRX_CMD_MODAL, fileBarCommand);
}

void removeBarFilingCommand() {
    acedRegCmds->removeGroup(kGroup);
}
