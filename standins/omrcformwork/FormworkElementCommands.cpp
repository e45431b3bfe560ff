// The formwork module's element commands.
#include "standins/omrcformwork/FormworkElementCommands.h"

#include "core/DatabaseUtilities.h"
#include "core/DllArray.h"
#include "core/OmRcException.h"
#include "core/ProductSettings.h"
#include "formwork/FormworkNames.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "standins/CommandRefusals.h"
#include "standins/ElementCuts.h"
#include "standins/omrcformwork/FormworkCutCommand.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/AcGePlane.h"
#include "host/rx/CountText.h"
#include "host/win/WinModule.h"

#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr const ACHAR* kGroup = L"OMRCFORMWORK";
constexpr size_t kNameSize = 256;
constexpr double kMostDepth = 1e6;

using SetActualFormworkFunction = void (*)(AcDbObjectId);

/// Makes the formwork current in the base modules of both host releases:
/// the host runs modules of both side by side, and each asks its own base
/// module for the current element. Both stay loaded (the module's cache
/// holds them), so neither forgets it.
void setActualFormwork(AcDbObjectId id) {
    for (const ACHAR* name : {L"OmVxBase18.dbx", L"OmVxBase17.dbx"}) {
        const HMODULE base = loadModule(name);
        const auto set = base != nullptr ? reinterpret_cast<SetActualFormworkFunction>(
                                               GetProcAddress(base, "SetActualFormwork"))
                                         : nullptr;
        if (set != nullptr)
            set(id);
    }
}

/// The name of the cut, empty when it has none or does not open.
std::wstring cutName(AcDbObjectId cutId) {
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    const ACHAR* name = cut.openStatus() == Acad::eOk ? cut->getName() : nullptr;
    return name != nullptr ? name : L"";
}

/// The cut's name and the name of the element that already shows one of the
/// picked cuts among its own; nothing when none does. A pick on an element
/// drawn over its cut picks the element, and so its cut. A cut an element
/// only keeps hidden (a section took its place there) may become an element
/// of its own.
std::optional<std::pair<std::wstring, std::wstring>> takenCut(const AcDbObjectIdArray& picked) {
    for (const AcDbObjectId id : picked) {
        AcDbObjectPointer<OmRcFormwork> element(id, AcDb::kForRead);
        if (element.openStatus() == Acad::eOk && element->formworkCutCount() > 0)
            return std::pair{cutName(element->formworkCutAt(0)), element->getName()};
    }
    const std::optional<standin::ShownCut> shown = standin::findElementShowingCut(picked);
    if (!shown)
        return std::nullopt;
    AcDbObjectPointer<OmRcFormwork> element(shown->elementId, AcDb::kForRead);
    if (element.openStatus() != Acad::eOk)
        return std::nullopt;
    return std::pair{cutName(shown->cutId), element->getName()};
}

/// True when one of the picked entities is a formwork cut, or an element
/// with a cut (a pick on it picks its cut, see takenCut).
bool holdsFormworkCut(const AcDbObjectIdArray& picked) {
    for (const AcDbObjectId id : picked) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            continue;
        if (OmRcFormworkCut::cast(entity.object()) != nullptr)
            return true;
        if (const auto* element = OmRcFormwork::cast(entity.object());
            element != nullptr && element->formworkCutCount() > 0)
            return true;
    }
    return false;
}

void formworkCommand() {
    ACHAR name[kNameSize] = {};
    constexpr const ACHAR* kInvalidDepth = L"Invalid depth: a length above 0 up to 1000000";
    const std::optional<double> depth = standin::askNumber(L"\nDepth: ", kInvalidDepth);
    if (!depth)
        return;
    // A depth beyond any drawing cannot be meant: its drawing and extents
    // would leave the finite numbers.
    if (!(*depth > 0.0 && *depth <= kMostDepth)) {
        standin::refuseAnswer(kInvalidDepth);
        return;
    }
    if (acedGetString(/*cronly=*/1, L"\nFormwork name: ", name, kNameSize) != RTNORM)
        return;
    if (name[0] == L'\0') {
        standin::refuseAnswer(L"Invalid formwork name: a name is needed");
        return;
    }
    const AcDbObjectIdArray cuts = selectEntities();
    if (!holdsFormworkCut(cuts)) {
        standin::refuseAnswer(L"No formwork cut is picked: a formwork needs one");
        return;
    }
    std::unique_ptr<OmRcFormwork> made;
    try {
        made = std::make_unique<OmRcFormwork>(*depth, name);
    } catch (const OmRcException& e) {
        standin::refuseAnswer(L"The formwork name \"" + std::wstring(name) +
                              L"\" is taken by another element (code " +
                              std::to_wstring(static_cast<int>(e.code)) +
                              L"): no formwork is made; give the element another name");
        return;
    }
    if (const auto taken = takenCut(cuts)) {
        unregisterFormworkName(name);
        standin::refuseAnswer(L"The formwork cut \"" + taken->first +
                              L"\" belongs to the element \"" + taken->second +
                              L"\"; no formwork is made");
        return;
    }
    AcDbObjectId id;
    if (appendToSpace(made.get(), &id, L"*Model_Space", /*closeEntity=*/false,
                      /*reuseOpenBlock=*/false) != Acad::eOk) {
        unregisterFormworkName(name);
        return;
    }
    OmRcFormwork* formwork = made.release();
    for (const AcDbObjectId cut : cuts)
        formwork->appendFormworkCutId(cut, /*hidden=*/false);
    if (formwork->formworkCutCount() > 0)
        formwork->setActualCut(formwork->formworkCutAt(0), /*mode=*/2);
    acutPrintf(L"\nFormwork \"%s\": %ls\n", name,
               countedText(formwork->formworkCutCount(), L"cut", L"cuts").c_str());
    formwork->close();
    setActualFormwork(id);
}

/// Makes the first formwork element picked current, as choosing an element
/// does in the product. A cut of an element picked makes its element
/// current and the cut its actual one, shown: the UCS and the view turn to
/// the cut, so that the points typed next lie in its plane. A pick of
/// neither leaves the current element.
void currentFormworkCommand() {
    for (const AcDbObjectId id : selectEntities()) {
        const bool isCut =
            OmRcFormworkCut::cast(AcDbObjectPointer<AcDbEntity>(id, AcDb::kForRead).object()) !=
            nullptr;
        AcDbObjectIdArray cut;
        cut.append(id);
        const std::optional<standin::ShownCut> shown =
            isCut ? standin::findElementShowingCut(cut) : std::nullopt;
        const AcDbObjectId elementId =
            isCut ? (shown ? shown->elementId : AcDbObjectId::kNull) : id;
        AcDbObjectPointer<OmRcFormwork> element(elementId, AcDb::kForWrite);
        if (element.openStatus() != Acad::eOk)
            continue;
        if (isCut) {
            element->setActualCut(id, /*mode=*/1);
            acutPrintf(L"\nFormwork \"%s\" is current; its cut \"%s\" is actual, the UCS and "
                       L"the view turned to it\n",
                       element->getName().c_str(), cutName(id).c_str());
        } else {
            acutPrintf(L"\nFormwork \"%s\" is current\n", element->getName().c_str());
        }
        setActualFormwork(elementId);
        return;
    }
    acutPrintf(L"\nNo formwork element is picked; the current one stays.\n");
}

/// True when the point lies in the plane, within a rounding of its
/// coordinates (a point typed in a turned UCS comes back a little off).
bool liesIn(const AcGePlane& plane, const AcGePoint3d& point) {
    constexpr double kRounding = 1e-9;
    return plane.distanceTo(point) <= kRounding * (1.0 + point.asVector().length());
}

/// Whether the section line from `from` to `to` lies in the actual cut of
/// the element, which the section is cut across: says which cut the line is
/// taken in, or refuses the line, in words, when it leaves that cut's plane
/// (typed in another cut's UCS, the section would be cut somewhere else).
bool isLineInActualCut(const OmRcFormwork& formwork, const AcGePoint3d& from,
                       const AcGePoint3d& to) {
    const AcDbObjectId cutId = formwork.actualCutId();
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return true;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    cut->getCoordSystem(&origin, &x, &y, &z);
    const AcGePlane plane(origin, x, y);
    const std::wstring name = cutName(cutId);
    if (liesIn(plane, from) && liesIn(plane, to)) {
        acutPrintf(L"\nThe line is taken in the cut \"%ls\" of \"%ls\"\n", name.c_str(),
                   formwork.getName().c_str());
        return true;
    }
    const std::wstring refusal =
        L"No section is made: the line does not lie in the cut \"" + name + L"\" of \"" +
        formwork.getName() +
        L"\", which the section is cut across; pick the cut to cut across with "
        L"OMRCCURRENTFORMWORK";
    standin::refuseAnswer(refusal.c_str());
    return false;
}

void sectionCommand() {
    ads_point first = {}, second = {};
    if (acedGetPoint(/*basePoint=*/nullptr, L"\nFirst point: ", first) != RTNORM ||
        acedGetPoint(first, L"\nSecond point: ", second) != RTNORM)
        return;
    // The points are typed in the UCS (the second prompt drags from the
    // first there); the section is cut through them where they lie.
    acdbUcs2Wcs(first, first, /*vec=*/false);
    acdbUcs2Wcs(second, second, /*vec=*/false);
    AcDbObjectPointer<OmRcFormwork> formwork(getActualFormwork(), AcDb::kForWrite);
    if (formwork.openStatus() != Acad::eOk) {
        acutPrintf(L"\nNo formwork is current.\n");
        return;
    }
    AcGePoint3d from(first[0], first[1], first[2]);
    AcGePoint3d to(second[0], second[1], second[2]);
    if (!isLineInActualCut(*formwork.object(), from, to))
        return;
    AcDbObjectId cutId;
    const Acad::ErrorStatus es =
        formwork->addSectionCut(from, to, cutId, AcDbObjectId::kNull, /*wholeSection=*/true,
                                /*useBox=*/true, /*keepName=*/false);
    if (es == Acad::eOk)
        acutPrintf(L"\nSection made: a cut of \"%s\" across the line\n",
                   formwork->getName().c_str());
    else
        // The line the answers gave cuts no section: the answer is refused.
        standin::refuseAnswer(L"No section is made: " + standin::statusInWords(es));
}

} // namespace

void registerFormworkElementCommands() {
    acedRegCmds->addCommand(kGroup, L"OMRCFORMWORK", L"OMRCFORMWORK", ACRX_CMD_MODAL,
                            formworkCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCCURRENTFORMWORK", L"OMRCCURRENTFORMWORK", ACRX_CMD_MODAL,
                            currentFormworkCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCSECTION", L"OMRCSECTION", ACRX_CMD_MODAL, sectionCommand);
}
