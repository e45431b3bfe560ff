// The exports the cut dialogs call back while they are open. GenCutView makes
// a cut view from formwork cuts that the caller names by id; Get3DCuts lets
// the user pick formwork cuts and SetFormworkCuts chooses them by name.
#include "modules/miradex/CutDialogCallbacks.h"

#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "cutview/CutViewCreation.h"
#include "cutview/CutViewState.h"
#include "cutview/MiradexRegeneration.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/ge/AcGePoint3d.h"

#include <string>
#include <type_traits>

namespace {

/// The texts of the formwork cut pick.
enum : Adesk::UInt32 {
    kPickKeywordsText = 6,
    kAddingKeywordText = 7,
    kRemovingKeywordText = 8,
    kFirstAddPromptText = 5476,
    kAddedFormatText = 5477,
    kAlreadyChosenFormatText = 5478,
    kNotParallelText = 5479,
    kRemovePromptText = 5480,
    kRemovedFormatText = 5481,
    kNextAddPromptText = 5488,
};

/// The information icon of the product's message box.
constexpr UINT kInformationIcon = 64;

std::wstring concreteText(Adesk::UInt32 id) {
    return loadConcreteString(id);
}

/// Highlights or unhighlights the entity when it opens for read.
void setHighlighted(AcDbObjectId id, bool highlighted) {
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk)
        return;
    if (highlighted)
        entity->highlight();
    else
        entity->unhighlight();
}

/// The Z axis of the formwork cut; false when it is not one or does not open.
bool cutZAxis(AcDbObjectId id, AcGeVector3d* zAxis) {
    AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return false;
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    cut->getCoordSystem(&origin, &xAxis, &yAxis, zAxis);
    return true;
}

/// Whether both are formwork cuts whose Z axes point the same or the
/// opposite way.
bool areParallelCuts(AcDbObjectId first, AcDbObjectId second) {
    AcGeVector3d firstZ;
    AcGeVector3d secondZ;
    return cutZAxis(first, &firstZ) && cutZAxis(second, &secondZ) &&
           (firstZ.isCodirectionalTo(secondZ) || firstZ.isCodirectionalTo(-secondZ));
}

const ACHAR* nameOf(const OmRcFormworkCut& cut) {
    return cut.getName() != nullptr ? cut.getName() : L"";
}

} // namespace

OM_EXPORT void GenCutView(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                          AcGePoint3d* position) {
    // A missing list is taken as an empty one rather than read through.
    if (settings == nullptr || formworkCuts == nullptr || formworkCuts->isEmpty())
        return;
    currentCutViewSettings = settings;
    cutViewFormworkCuts = *formworkCuts;
    cutViewCreationMode = 3;
    createCutView(position, /*viewId=*/nullptr, /*fixedStartAngle=*/true);
}

static_assert(std::is_same_v<decltype(&GenCutView), GenCutViewFunction>);

OM_EXPORT bool Get3DCuts(CutNameReceiver receiver) {
    for (const AcDbObjectId id : cutViewFormworkCuts)
        setHighlighted(id, true);

    const std::wstring addKeyword = concreteText(kAddingKeywordText);
    const std::wstring removeKeyword = concreteText(kRemovingKeywordText);
    bool adding = true;
    bool added = false;
    for (;;) {
        acedInitGet(0, concreteText(kPickKeywordsText).c_str());
        const Adesk::UInt32 prompt = !adding ? kRemovePromptText
                                     : added ? kNextAddPromptText
                                             : kFirstAddPromptText;
        ads_name picked = {};
        ads_point point = {};
        const int answer = acedEntSel(concreteText(prompt).c_str(), picked, point);
        if (answer == RTCAN) {
            cutViewFormworkCuts.setLogicalLength(0);
            return true;
        }
        if (answer == RTKWORD) {
            ACHAR keyword[512] = {};
            acedGetInput(keyword);
            if (!adding && addKeyword == keyword)
                adding = true;
            else if (adding && removeKeyword == keyword)
                adding = false;
            continue;
        }
        if (answer != RTNORM)
            break;

        AcDbObjectId pickedId;
        acdbGetObjectId(pickedId, picked);
        AcDbObjectPointer<AcDbEntity> entity(pickedId, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            return false;
        const auto* cut = OmRcFormworkCut::cast(entity.object());
        if (cut == nullptr)
            continue;
        const bool chosen = cutViewFormworkCuts.contains(pickedId);
        if (chosen && adding) {
            acutPrintf(concreteText(kAlreadyChosenFormatText).c_str(), nameOf(*cut));
        } else if (chosen) {
            cutViewFormworkCuts.remove(pickedId);
            entity->unhighlight();
            acutPrintf(concreteText(kRemovedFormatText).c_str(), nameOf(*cut));
        } else if (adding) {
            if (!cutViewFormworkCuts.isEmpty() &&
                !areParallelCuts(cutViewFormworkCuts.first(), pickedId)) {
                entity.close();
                showMessage(concreteText(kNotParallelText).c_str(), kInformationIcon);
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
    cutViewFormworkCuts.setLogicalLength(0);
    cutViewCreationMode = 1;
    return true;
}

OM_EXPORT int SetFormworkCuts(const ACHAR* name) {
    cutViewCreationMode = 1;
    AcDbObjectPointer<OmRcFormwork> formwork(getActualFormwork(), AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return formwork.openStatus();
    const std::wstring wanted = name != nullptr ? name : L"";
    for (int i = 0; i < formwork->formworkCutCount(); ++i) {
        const AcDbObjectId id = formwork->formworkCutAt(i);
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk && cut->getName() != nullptr && wanted == cut->getName())
            cutViewFormworkCuts.append(id);
    }
    return formwork.close();
}

static_assert(std::is_same_v<decltype(&Get3DCuts), Get3DCutsFunction>);
static_assert(std::is_same_v<decltype(&SetFormworkCuts), SetFormworkCutsFunction>);
