// The bar summary command: the typed angle and the selection of cut views,
// the summary dialog and what it changes in the formworks, then grouping and
// making the summaries.
#include "modules/korvane/BarScheme.h"

#include "core/AngleUtilities.h"
#include "modules/korvane/KorvaneUtilities.h"
#include "modules/korvane/SchemeCommon.h"
#include "modules/korvane/SchemeCreation.h"
#include "modules/korvane/SchemeGrouping.h"
#include "modules/korvane/SummarySettings.h"

#include "core/DatabaseUtilities.h"
#include "core/VxConcreteLayer.h"
#include "core/VxDataItemingBar.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "summary/BarCensus.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// resourceText turns this number into the selection prompt; the next two are the numbers
// messageByResource shows when the dialog library does not load and when the selected views share
// no formwork.
constexpr Adesk::Int32 kAnglePrompt = 5643;
constexpr Adesk::Int32 kLibraryMissing = 5640;
constexpr Adesk::Int32 kNoCommonFormwork = 5644;
constexpr Adesk::Int32 kErrorIcon = 16;
constexpr Adesk::Int32 kWarningIcon = 48;
// listLayerKeywords lists the keywords of this group and rebuildFilters makes layers from them
// with the same number. The two uses must agree, or a ticked keyword would be looked up in a
// different group.
constexpr Adesk::Int16 kCountedBarLayers = 2;
/// Element counts closer than this to the offered value are not written.
constexpr double kElementCountStep = 0.001;

using ShowSummaryDlgFunction = Adesk::Int32 (*)(SummaryDialogLists*, SummaryParameters*,
                                                VxDataItemingBar*);

/// Selection states of the prompt loop.
enum SelectionState : Adesk::Int32 {
    // The one state at which BarScheme stops before the dialog; kNothingSelected goes on, with no
    // cut views to group.
    kEnded = -1,
    kAskAgain = 0,
    kCutViewsOfOneFormwork = 1,
    kNothingSelected = 2,
};

/// Asks for the angle while selecting, until cut views of one formwork are
/// selected (their views and formwork written out), nothing is selected, or
/// the selection is cancelled.
SelectionState selectCutViews(const std::wstring& prompt, double* angle,
                              AcDbObjectIdArray* cutViews, AcDbObjectId* commonFormwork) {
    for (;;) {
        // The angle is held as a share of kHalfTurn and shown in degrees: a quarter of kHalfTurn
        // prints as 45.000. Formatting inside the loop makes an angle typed in one round the value
        // offered in the next.
        wchar_t degrees[64] = {};
        std::swprintf(degrees, 64, L"%.3f", *angle / kHalfTurn * 180.0);
        acutPrintf(L"%ls <%ls>:\n", prompt.c_str(), degrees);
        // The callback finds the angle through this shared pointer, so it is set before the
        // callback is installed. Both are reset as soon as the selection returns; otherwise a
        // later selection could write through a pointer to a local of a finished command.
        typedAngleTarget() = angle;
        acedSSSetOtherCallbackPtr(&typedAngleCallback);
        ads_name selection = {0, 0};
        const int result = acedSSGet(L":?", nullptr, nullptr, /*filter=*/nullptr, selection);
        acedSSSetOtherCallbackPtr(nullptr);
        typedAngleTarget() = nullptr;
        AcDbObjectIdArray selected;
        // Only RTNORM hands over a selection set. Its ids are copied out first, because the set is
        // freed at once.
        if (result == RTNORM) {
            selectionToIds(selection, &selected);
            acedSSFree(selection);
        }
        // RTERROR counts as an empty selection and lets the command continue; any other code
        // except RTNORM, such as a cancel, ends it.
        if (result == RTERROR)
            return kNothingSelected;
        if (result != RTNORM)
            return kEnded;
        findSchemeSelection(selected, cutViews);
        getCommonFormwork(*cutViews, commonFormwork);
        if (commonFormwork->isValid())
            return kCutViewsOfOneFormwork;
        messageByResource(kNoCommonFormwork, kWarningIcon, /*suffix=*/nullptr);
        // findSchemeSelection appends, so rejected views left here would be judged again together
        // with the next selection.
        cutViews->setLogicalLength(0);
    }
}

/// Offers the named formworks of formworkIds: fills the parallel lists.
void offerFormworks(SummaryDialogLists* lists) {
    // Works from a copy because the list itself is emptied and refilled. A formwork that does not
    // open or has no name drops out, and the others enter all four lists together, so one index
    // means one formwork: of three ids with the second unnamed, the third ends at index 1. Counts,
    // names and flags must be empty on entry, as they are not cleared here.
    const AcDbObjectIdArray candidates = lists->formworkIds;
    lists->formworkIds.setLogicalLength(0);
    for (AcDbObjectId id : candidates) {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk || !formwork->hasName() ||
            formwork->getName().empty())
            continue;
        lists->elementCounts.append(formwork->elementCount());
        SummaryDialogLists::appendText(&lists->formworkNames, formwork->getName());
        lists->formworkFlags.append(formwork->summaryFlag());
        lists->formworkIds.append(id);
    }
}

/// The layer keywords of the counted bars' layer group, as the layer manager
/// lists them; false when it cannot list them.
bool listLayerKeywords(VxConcreteLayer* layers, std::vector<std::wstring>* keywords) {
    LayerKeywordList copies;
    // The collecting callback reaches the local list through this shared pointer, which must not
    // outlive the call.
    layerKeywordTarget() = &copies;
    const bool listed = layers->GetKeyWordLayers(&collectLayerKeyword, kCountedBarLayers);
    layerKeywordTarget() = nullptr;
    // The collected strings belong to this function and are released with free, also when the
    // listing failed.
    for (ACHAR* copy : copies) {
        keywords->emplace_back(copy);
        free(copy);
    }
    return listed;
}

Adesk::Int32 callDialog(SummaryDialogLists* lists, SummaryParameters* parameters,
                        VxDataItemingBar* settings, const char* functionName) {
    const HMODULE library = LoadLibraryW(L"Korvane.dll");
    if (library == nullptr) {
        messageByResource(kLibraryMissing, kErrorIcon, L"Korvane.dll");
        return 0;
    }
    Adesk::Int32 answer = 0;
    // The function is looked up by name; if it is missing, the answer stays 0 and no message
    // appears, unlike the missing library above.
    if (const auto show =
            reinterpret_cast<ShowSummaryDlgFunction>(GetProcAddress(library, functionName)))
        answer = show(lists, parameters, settings);
    // Unloads only after the dialog has returned, since `show` points into the library.
    FreeLibrary(library);
    return answer;
}

/// Writes what the dialog changed of the offered formworks back into them.
/// The dialog may hand back shorter lists than it was given: every index is
/// bounded by the lists it reads.
void writeFormworkChanges(const SummaryDialogLists& lists, const AcArray<double>& keptCounts,
                          const AcArray<Adesk::Int32>& keptFlags) {
    for (int i = 0; i < lists.formworkIds.length(); ++i) {
        // An offered count of 4.0 that comes back as 4.0005 is left alone, while 5.0 is written.
        // Zero and negative counts are ignored, whatever was offered.
        const bool countChanged =
            i < lists.elementCounts.length() && i < keptCounts.length() &&
            std::fabs(keptCounts[i] - lists.elementCounts[i]) >= kElementCountStep &&
            lists.elementCounts[i] > 0.0;
        const bool flagChanged = i < lists.formworkFlags.length() && i < keptFlags.length() &&
                                 lists.formworkFlags[i] != keptFlags[i];
        // Unchanged formworks are never opened for writing.
        if (!countChanged && !flagChanged)
            continue;
        AcDbObjectPointer<OmRcFormwork> formwork(lists.formworkIds[i], AcDb::kForWrite);
        if (formwork.openStatus() != Acad::eOk)
            continue;
        if (countChanged)
            formwork->setElementCount(lists.elementCounts[i]);
        if (flagChanged)
            formwork->setSummaryFlag(lists.formworkFlags[i] != 0 ? 1 : 0);
    }
}

void rebuildFilters(const SummaryDialogLists& lists, const std::vector<std::wstring>& keywords,
                    VxConcreteLayer* layers, SummaryParameters* parameters) {
    // An empty filter is what a choice of 0 leaves behind; otherwise the formworks whose flag is
    // set go in, changed or not.
    parameters->formworkFilter.setLogicalLength(0);
    if (lists.formworkChoice != 0)
        for (int i = 0; i < lists.formworkIds.length() && i < lists.formworkFlags.length(); ++i)
            if (lists.formworkFlags[i] != 0)
                parameters->formworkFilter.append(lists.formworkIds[i]);
    parameters->layerFilter.setLogicalLength(0);
    if (lists.layerChoice == 0)
        return;
    // layerChecks was filled in the order of `keywords`, so index i ties a tick to its keyword.
    // The bound on both lengths covers a list handed back shorter.
    for (int i = 0; i < static_cast<int>(keywords.size()) && i < lists.layerChecks.length(); ++i) {
        if (lists.layerChecks[i] == 0)
            continue;
        const AcDbObjectId layer =
            layers->makeConcreteLayer(keywords[static_cast<size_t>(i)].c_str(), kCountedBarLayers,
                                      /*value=*/0, /*extra=*/nullptr);
        if (layer.isValid())
            parameters->layerFilter.append(layer);
    }
}

} // namespace

// Objects that do not open are passed over and the loop goes on, so an error followed by a good
// open is answered as eOk. Callers should judge the result by `cutViews`, as selectCutViews does.
Acad::ErrorStatus findSchemeSelection(const AcDbObjectIdArray& selected,
                                      AcDbObjectIdArray* cutViews) {
    Acad::ErrorStatus status = Acad::eOk;
    for (AcDbObjectId id : selected) {
        AcDbEntityPointer entity(id, AcDb::kForRead);
        status = entity.openStatus();
        if (status != Acad::eOk)
            continue;
        AcDbObjectId view;
        if (Miradex::cast(entity.object()) != nullptr)
            view = id;
        else if (const OmRcBarCut* cut = OmRcBarCut::cast(entity.object()))
            view = cut->getCutViewId();
        else if (const OmRcFormworkCut2d* cut2d = OmRcFormworkCut2d::cast(entity.object()))
            view = cut2d->cutViewId();
        // Objects of other classes leave the id null and add nothing. Two bar cuts of the same
        // view add that view once.
        if (!view.isNull() && !cutViews->contains(view))
            cutViews->append(view);
    }
    return status;
}

Adesk::Int32 showSummaryDialog(SummaryDialogLists* lists, SummaryParameters* parameters,
                               VxDataItemingBar* settings, const char* functionName) {
    offerFormworks(lists);
    // Copies of the offered values, taken before the dialog can edit the lists;
    // writeFormworkChanges compares against them.
    const AcArray<double> keptCounts = lists->elementCounts;
    const AcArray<Adesk::Int32> keptFlags = lists->formworkFlags;
    VxConcreteLayer layers;
    std::vector<std::wstring> keywords;
    const bool listed = listLayerKeywords(&layers, &keywords);
    for (const std::wstring& keyword : keywords)
        SummaryDialogLists::appendText(&lists->layerKeywords, keyword);
    // All keywords start ticked, one entry per keyword.
    lists->layerChecks.setLogicalLength(0);
    for (size_t i = 0; i < keywords.size(); ++i)
        lists->layerChecks.append(1);

    const Adesk::Int32 answer = listed ? callDialog(lists, parameters, settings, functionName) : 0;
    if (answer == IDOK) {
        // The write-back depends on formworkChoice, but both filters are rebuilt after any
        // confirmed dialog. It must come before the clearing below, which empties the flags and
        // counts it reads.
        if (lists->formworkChoice != 0)
            writeFormworkChanges(*lists, keptCounts, keptFlags);
        rebuildFilters(*lists, keywords, &layers, parameters);
    }
    // Runs for a cancelled dialog too, so the lists can be offered again without old entries
    // piling up.
    lists->formworkFlags.setLogicalLength(0);
    lists->elementCounts.setLogicalLength(0);
    lists->freeTexts();
    lists->layerChecks.setLogicalLength(0);
    return answer;
}

void BarScheme() {
    SummaryParameters parameters;
    SummaryDialogLists lists;
    VxDataItemingBar settings;
    AcDbObjectIdArray cutViews;
    AcDbObjectId commonFormwork;

    const std::wstring prompt = resourceText(kAnglePrompt);
    acutPrintf(L"\n");
    const SelectionState state =
        selectCutViews(prompt, &lists.definitionAngle, &cutViews, &commonFormwork);
    if (state == kEnded)
        return;
    // Set before the dialog opens, because `lists` is what the dialog function receives.
    lists.selectionState = state;
    collectFormworks(&lists.formworkIds);
    initItemingSettings(&settings);
    loadSummarySettings(&parameters);
    if (showSummaryDialog(&lists, &parameters, &settings, "showSummaryDlg") != 1)
        return;
    // Settings are saved only after a confirmed dialog, and before scope 2 appends the common
    // formwork to the filter further down.
    saveSummarySettings(parameters);
    applyItemingTextStyle(&settings);

    // Building the schedule reads the placements and changes none: every
    // summary's count comes from one reading of each formwork.
    BarCensus census;
    // Declared after the census, so these lists are destroyed before it.
    SchemeGroupArray inPlane, edgeOn, oblique, definitions;
    // Without cut views the three shape lists stay empty.
    if (state == kCutViewsOfOneFormwork) {
        AcDbObjectIdArray barCuts;
        collectCutViewItems(lists.scope, cutViews, &barCuts);
        groupSchemeItems(barCuts, lists, parameters, &inPlane, &edgeOn, &oblique);
    }
    // Scopes 0 and 1 also collect groups of bar definitions, with the shape groups already built
    // as input; this must therefore follow groupSchemeItems.
    if (lists.scope == 0 || lists.scope == 1)
        collectGroupsOfDefinitions(inPlane, edgeOn, oblique, lists, parameters, &definitions);
    else if (lists.scope == 2)
        parameters.formworkFilter.append(commonFormwork);
    createSummaries(&inPlane, &edgeOn, &oblique, &definitions, &lists, &parameters, &settings);
    // The four lists own their groups and free them here.
}
