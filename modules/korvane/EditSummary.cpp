// The summaries' common settings read, shown in the edit dialog, and the
// confirmed record applied to each of them.
#include "modules/korvane/EditSummary.h"

#include "core/ValueTexts.h"
#include "core/VxConcreteLayer.h"
#include "core/VxDataItemingBar.h"
#include "formwork/OmRcFormwork.h"
#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/rx/Utf16Text.h"
#include "host/win/WinCrt.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "modules/korvane/KorvaneUtilities.h"
#include "modules/korvane/KorvaneUtilityExports.h"
#include "summary/Korvane.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace {

constexpr Adesk::UInt32 kListBits =
    SummaryParameters::kFormworkFilterBit | SummaryParameters::kLayerFilterBit;

/// The common settings of the summaries: after the first summary both masks
/// start again from 0, so that a set bit marks a setting the summaries
/// disagree on.
void readCommonSettings(const AcDbObjectIdArray& ids, SummaryParameters* parameters,
                        VxDataItemingBar* iteming, Adesk::Int32* itemMask) {
    bool first = true;
    for (const AcDbObjectId id : ids) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
        if (summary.openStatus() != Acad::eOk)
            continue;
        summary->getParameters(parameters);
        summary->getDescriptionSettings(iteming, itemMask);
        if (first) {
            parameters->changeMask = 0;
            *itemMask = 0;
            first = false;
        }
    }
}

/// The document's formworks with their names, element counts and flags:
/// with the formwork choice a formwork is flagged when the filter holds it,
/// without it every formwork is.
void offerFormworks(const SummaryParameters& parameters, SummaryDialogLists* lists) {
    AcDbObjectIdArray formworks;
    bool incomplete = false;
    getAllForms(acDocManager->document(acdbHostApplicationServices()->workingDatabase()),
                &formworks, &incomplete);
    for (const AcDbObjectId id : formworks) {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk || formwork->getName().empty())
            continue;
        lists->formworkIds.append(id);
        SummaryDialogLists::appendText(&lists->formworkNames, formwork->getName());
        lists->elementCounts.append(formwork->elementCount());
        lists->formworkFlags.append(
            lists->formworkChoice == 1 ? (parameters.formworkFilter.contains(id) ? 1 : 0) : 1);
    }
}

/// The keyword of a layer of the filter; empty when it does not open or the
/// layer manager gives none.
std::wstring keywordOfLayer(VxConcreteLayer& layers, AcDbObjectId layerId) {
    std::wstring name;
    {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
        if (layer.openStatus() != Acad::eOk)
            return {};
        const ACHAR* layerName = nullptr;
        if (layer->getName(layerName) != Acad::eOk || layerName == nullptr)
            return {};
        name = layerName;
    }
    std::array<ACHAR, kLayerKeywordSize> keyword{};
    if (!layers.GetKeyWordUser(name.c_str(), kBarLayerGroup, keyword.data()))
        return {};
    keyword.back() = L'\0';
    return keyword.data();
}

/// The layer keywords of group 2 with their checks: with the layer choice a
/// keyword is checked when a layer of the filter has it (case ignored),
/// without it every keyword is.
void offerLayers(VxConcreteLayer& layers, const SummaryParameters& parameters,
                 SummaryDialogLists* lists) {
    LayerKeywordList keywords;
    layerKeywordTarget() = &keywords;
    layers.GetKeyWordLayers(collectLayerKeyword, kBarLayerGroup);
    layerKeywordTarget() = nullptr;
    for (ACHAR* keyword : keywords) {
        SummaryDialogLists::appendText(&lists->layerKeywords, keyword);
        std::free(keyword);
    }

    std::vector<std::wstring> filtered;
    if (lists->layerChoice == 1)
        for (const AcDbObjectId layerId : parameters.layerFilter)
            if (std::wstring keyword = keywordOfLayer(layers, layerId); !keyword.empty())
                filtered.push_back(std::move(keyword));
    for (const char16_t* offered : lists->layerKeywords) {
        const std::wstring keyword = offered != nullptr ? fromUtf16(offered) : std::wstring();
        const bool checked = lists->layerChoice != 1 ||
                             std::ranges::any_of(filtered, [&keyword](const std::wstring& f) {
                                 return _wcsicmp(f.c_str(), keyword.c_str()) == 0;
                             });
        lists->layerChecks.append(checked ? 1 : 0);
    }
}

/// Both filters made again from the dialog's lists.
void rebuildFilters(VxConcreteLayer& layers, const SummaryDialogLists& lists,
                    SummaryParameters* parameters) {
    parameters->formworkFilter.setLogicalLength(0);
    if (lists.formworkChoice != 0) {
        const int count = std::min(lists.formworkIds.length(), lists.formworkFlags.length());
        for (int i = 0; i < count; ++i)
            if (lists.formworkFlags[i] != 0)
                parameters->formworkFilter.append(lists.formworkIds[i]);
    }
    parameters->layerFilter.setLogicalLength(0);
    if (lists.layerChoice != 0) {
        const int count = std::min(lists.layerKeywords.length(), lists.layerChecks.length());
        for (int i = 0; i < count; ++i) {
            const char16_t* offered = lists.layerKeywords[i];
            if (lists.layerChecks[i] == 0 || offered == nullptr)
                continue;
            const AcDbObjectId layerId = layers.makeConcreteLayer(
                fromUtf16(offered).c_str(), kBarLayerGroup, /*value=*/0, /*extra=*/nullptr);
            if (!layerId.isNull())
                parameters->layerFilter.append(layerId);
        }
    }
}

/// Text `id` followed by the dialog library's name; empty, so that nothing
/// is shown, when the text is not found.
std::wstring missingMessage(UINT id) {
    std::wstring text;
    if (readConcreteString(id, &text) <= 0)
        return {};
    return text + kSummaryDialogLibrary;
}

} // namespace

void EditSummary(AcDbObjectIdArray* summaryIds) {
    if (summaryIds == nullptr || summaryIds->isEmpty())
        return;
    const AcDbObjectIdArray& ids = *summaryIds;
    VxConcreteLayer layers;
    SummaryDialogLibrary library(missingMessage(kMissingLibraryText),
                                 missingMessage(kMissingFunctionText));
    if (!library.isLoaded())
        return;
    const auto editDialog = library.function<ShowDlgForEditFunction>("showDlgForEdit");
    if (editDialog == nullptr)
        return;

    SummaryParameters parameters;
    VxDataItemingBar iteming;
    Adesk::Int32 itemMask = 0;
    readCommonSettings(ids, &parameters, &iteming, &itemMask);

    SummaryDialogLists lists;
    lists.formworkChoice = (parameters.changeMask & SummaryParameters::kFormworkFilterBit) == 0 &&
                                   !parameters.formworkFilter.isEmpty()
                               ? 1
                               : 0;
    offerFormworks(parameters, &lists);
    lists.layerChoice = (parameters.changeMask & SummaryParameters::kLayerFilterBit) == 0 &&
                                !parameters.layerFilter.isEmpty()
                            ? 1
                            : 0;
    offerLayers(layers, parameters, &lists);
    parameters.changeMask |= kListBits;
    lists.ownerWindow = adsw_acadDocWnd();

    const Adesk::Int32 answer = editDialog(&lists, &parameters, &iteming, &itemMask);
    library.free();
    if (answer != 1)
        return;
    if ((parameters.changeMask & kListBits) == 0)
        rebuildFilters(layers, lists, &parameters);
    for (const AcDbObjectId id : ids) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        summary->setParameters(&parameters);
        summary->setDescriptionSettings(&iteming, itemMask);
    }
}
