// The exports the cut dialogs call back while they are open. GenCutView makes
// a cut view from formwork cuts that the caller names by id; Get3DCuts lets
// the user pick formwork cuts and SetFormworkCuts chooses them by name.
#include "modules/miradex/CutDialogCallbacks.h"

#include "core/DatabaseUtilities.h"
#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "cutview/CutViewCreation.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/DepthJig.h"
#include "cutview/MiradexRegeneration.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "modules/miradex/MakeCutView.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"

#include <string>
#include <type_traits>

namespace {

/// The texts of the formwork cut pick.
enum : Adesk::UInt32 {
    // Used by both the second point prompt and the depth drag, since a keyword steps back one
    // input in either.
    kCutLineKeywordsText = 1,
    kPickKeywordsText = 6,
    kAddingKeywordText = 7,
    kRemovingKeywordText = 8,
    kFirstAddPromptText = 5476,
    kAddedFormatText = 5477,
    kAlreadyChosenFormatText = 5478,
    kRemovePromptText = 5480,
    kRemovedFormatText = 5481,
    kNextAddPromptText = 5488,
    kFirstPointPromptText = 5468,
    kSecondPointPromptText = 5469,
    kDepthPromptText = 5484,
};

/// The information icon of the product's message box.
constexpr UINT kInformationIcon = 64;

std::wstring concreteText(Adesk::UInt32 id) {
    return loadConcreteString(id);
}

// A missing name becomes an empty text, so neither the message formats nor the dialog's receiver
// is handed a null pointer. Callers use the result while the cut is still open.
const ACHAR* nameOf(const OmRcFormworkCut& cut) {
    return cut.getName() != nullptr ? cut.getName() : L"";
}

/// A point answer in the UCS, with z set to 0.
AcGePoint3d flatPoint(const ads_point point) {
    return AcGePoint3d(point[0], point[1], 0.0);
}

/// Where the cut line's input goes next.
enum class CutLineStep { firstPoint, secondPoint, depth };

} // namespace

OM_EXPORT void GenCutView(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                          AcGePoint3d* position) {
    // A missing list is taken as an empty one rather than read through.
    if (settings == nullptr || formworkCuts == nullptr || formworkCuts->isEmpty())
        return;
    // One view shows cuts of one plane's direction: other cuts would leave it
    // without a cut plane, so it is not made, and the user hears why.
    for (const AcDbObjectId id : *formworkCuts) {
        if (!areParallelFormworkCuts(formworkCuts->first(), id)) {
            acutPrintf(L"\n%ls\n", concreteText(kNotParallelCutText).c_str());
            return;
        }
    }
    // Settings, cuts and mode are shared state that must be in place before the creation starts,
    // as the call below passes just the position. They are written after the direction test, so a
    // refused call leaves the previous values standing.
    currentCutViewSettings = settings;
    cutViewFormworkCuts = *formworkCuts;
    cutViewCreationMode = 3;
    createCutViewOfCommand(position);
}

// Callers reach the export by name through a cast, which the compiler cannot check, so the
// signature is compared with the shared type here.
static_assert(std::is_same_v<decltype(&GenCutView), GenCutViewFunction>);

// Runs as a small state machine: first point, second point, depth. A keyword goes back one step, a
// cancel leaves with 0, and the settings are touched only after the depth drag has succeeded.
OM_EXPORT int GetCutPlane() {
    // The plane is written into the settings of the creation under way.
    if (currentCutViewSettings == nullptr)
        return 0;
    // `first` and `second` are in the UCS, the other three in world coordinates: the jig takes
    // world points, while the plane is computed from UCS ones.
    AcGePoint3d first, second, firstWorld, secondWorld, depthWorld;
    // Any value but RTNORM starts the loop. Just the depth step changes it, so the loop cannot end
    // before both points are known.
    int dragStatus = RTNONE;
    CutLineStep step = CutLineStep::firstPoint;
    while (dragStatus != RTNORM) {
        if (step == CutLineStep::firstPoint) {
            ads_point answer = {};
            if (acedGetPoint(/*basePoint=*/nullptr, concreteText(kFirstPointPromptText).c_str(),
                             answer) != RTNORM)
                return 0;
            first = flatPoint(answer);
            firstWorld = ucsToWorld(first);
            step = CutLineStep::secondPoint;
        } else if (step == CutLineStep::secondPoint) {
            // The keyword list holds for the next input call only, so it is set again on each
            // pass.
            acedInitGet(/*flags=*/0, concreteText(kCutLineKeywordsText).c_str());
            const ads_point base = {first.x, first.y, first.z};
            ads_point answer = {};
            const int status =
                acedGetPoint(base, concreteText(kSecondPointPromptText).c_str(), answer);
            // The keyword's text is not read: whichever one is entered, the first point is asked
            // for again.
            if (status == RTKWORD) {
                step = CutLineStep::firstPoint;
            } else if (status != RTNORM) {
                return 0;
            } else if (!flatPoint(answer).isEqualTo(first)) {
                // A second point equal to the first is passed over and asked for again, because a
                // line of no length gives the plane no direction.
                second = flatPoint(answer);
                secondWorld = ucsToWorld(second);
                step = CutLineStep::depth;
            }
        } else {
            DepthJig jig(firstWorld, secondWorld);
            jig.setKeywordList(concreteText(kCutLineKeywordsText).c_str());
            // RTNORM ends the loop, a keyword returns to the second point, and a status not
            // handled below starts the drag again with the same two points.
            dragStatus = jig.drag(concreteText(kDepthPromptText).c_str(), depthWorld);
            if (dragStatus == RTCAN)
                return 0;
            if (dragStatus == RTKWORD)
                step = CutLineStep::secondPoint;
        }
    }
    // The midpoint of the cut line in the UCS: (2,0,0) and (6,4,0) give (4,2,0).
    const AcGePoint3d middle = first + (second - first) / 2.0;

    CutViewSettings& settings = *currentCutViewSettings;
    settings.elementId = getActualFormwork();
    AcDbObjectPointer<OmRcFormwork> formwork(settings.elementId, AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return formwork.openStatus();
    settings.definingCutId = formwork->actualCutId();
    // The formwork is needed for its cut id alone and is closed before the plane is computed.
    formwork.close();
    // A drawn line replaces cuts chosen earlier, so none of them may stay in the list for this
    // creation.
    cutViewFormworkCuts.setLogicalLength(0);
    // The depth point goes back to the UCS to match the other points. `dragStatus` is RTNORM here,
    // the one value that ends the loop.
    computeCutPlane(first, second, worldToUcs(depthWorld), middle, dragStatus,
                    AcGeMatrix3d::kIdentity);
    cutViewCreationMode = 0;
    return 1;
}

// Works directly on the shared list of chosen cuts: picks add to it or remove from it until the
// user ends the input, then the names go out and the list is emptied.
OM_EXPORT bool Get3DCuts(CutNameReceiver receiver) {
    for (const AcDbObjectId id : cutViewFormworkCuts)
        setHighlighted(id, /*highlighted=*/true);

    const std::wstring addKeyword = concreteText(kAddingKeywordText);
    const std::wstring removeKeyword = concreteText(kRemovingKeywordText);
    bool adding = true;
    // Selects between the first and the later add prompt. It stays true once a cut was added, even
    // if that cut is removed again.
    bool added = false;
    for (;;) {
        acedInitGet(/*flags=*/0, concreteText(kPickKeywordsText).c_str());
        const Adesk::UInt32 prompt = !adding ? kRemovePromptText
                                     : added ? kNextAddPromptText
                                             : kFirstAddPromptText;
        ads_name picked = {};
        ads_point point = {};
        const int answer = acedEntSel(concreteText(prompt).c_str(), picked, point);
        // A cancel leaves ahead of the hand-over below, so the creation mode keeps its earlier
        // value.
        if (answer == RTCAN) {
            cutViewFormworkCuts.setLogicalLength(0);
            return true;
        }
        if (answer == RTKWORD) {
            ACHAR keyword[512] = {};
            acedGetInput(keyword);
            // The comparison is exact, and a keyword for the mode already active changes nothing.
            if (!adding && addKeyword == keyword)
                adding = true;
            else if (adding && removeKeyword == keyword)
                adding = false;
            continue;
        }
        // Any other answer ends the picking and hands over what has been chosen so far.
        if (answer != RTNORM)
            break;

        AcDbObjectId pickedId;
        acdbGetObjectId(pickedId, picked);
        // Opened as a plain entity because the user can pick anything. The cast below sorts out
        // what is not a formwork cut, and the prompt comes again.
        AcDbObjectPointer<AcDbEntity> entity(pickedId, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            return false;
        const auto* cut = OmRcFormworkCut::cast(entity.object());
        if (cut == nullptr)
            continue;
        // Four cases follow: adding a chosen cut just reports it, removing a chosen cut drops it,
        // adding a new one tests its direction first, and removing one that was not chosen does
        // nothing.
        const bool chosen = cutViewFormworkCuts.contains(pickedId);
        if (chosen && adding) {
            acutPrintf(concreteText(kAlreadyChosenFormatText).c_str(), nameOf(*cut));
        } else if (chosen) {
            cutViewFormworkCuts.remove(pickedId);
            entity->unhighlight();
            acutPrintf(concreteText(kRemovedFormatText).c_str(), nameOf(*cut));
        } else if (adding) {
            // Comparing with the first cut is enough to keep the whole list parallel. The empty
            // test comes first because an empty list has no first cut.
            if (!cutViewFormworkCuts.isEmpty() &&
                !areParallelFormworkCuts(cutViewFormworkCuts.first(), pickedId)) {
                // Closed first so that the entity is not held open while the message box waits;
                // `cut` must not be used after this.
                entity.close();
                showMessage(concreteText(kNotParallelCutText).c_str(), kInformationIcon);
                continue;
            }
            cutViewFormworkCuts.append(pickedId);
            entity->highlight();
            added = true;
            acutPrintf(concreteText(kAddedFormatText).c_str(), nameOf(*cut));
        }
    }

    for (const AcDbObjectId id : cutViewFormworkCuts) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        if (receiver != nullptr)
            receiver(nameOf(*cut.object()));
        cut->unhighlight();
    }
    // SetFormworkCuts appends without looking for duplicates, so a cut left here would be in the
    // list twice once the dialog names it.
    cutViewFormworkCuts.setLogicalLength(0);
    cutViewCreationMode = 1;
    return true;
}

// Does not empty the list, so the dialog can call it once per name and gather cuts over several
// calls. The mode is set even when the element cannot be opened.
OM_EXPORT int SetFormworkCuts(const ACHAR* name) {
    cutViewCreationMode = 1;
    AcDbObjectPointer<OmRcFormwork> formwork(getActualFormwork(), AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return formwork.openStatus();
    // A null name is searched as an empty one, which matches cuts with an empty name but not cuts
    // without a name.
    const std::wstring wanted = name != nullptr ? name : L"";
    for (int i = 0; i < formwork->formworkCutCount(); ++i) {
        const AcDbObjectId id = formwork->formworkCutAt(i);
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk && cut->getName() != nullptr && wanted == cut->getName())
            cutViewFormworkCuts.append(id);
    }
    // Closed by hand rather than by the destructor, so that the closing status can be returned.
    return formwork.close();
}

static_assert(std::is_same_v<decltype(&GetCutPlane), GetCutPlaneFunction>);
static_assert(std::is_same_v<decltype(&Get3DCuts), Get3DCutsFunction>);
static_assert(std::is_same_v<decltype(&SetFormworkCuts), SetFormworkCutsFunction>);
