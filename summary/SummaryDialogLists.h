// The lists, options and placement frame of one summary command, as the
// summary dialogs read and change them.
#pragma once

#include "core/AngleUtilities.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <string_view>
#include <type_traits>

/// The second record the summary commands hand to the summary dialogs beside
/// SummaryParameters: the formworks and layer keywords on offer with their
/// choices, the rows the summaries are placed in, and the command's options.
/// The command owns the record; the dialog library changes values in place
/// but never the lengths of the lists. formworkIds, formworkNames,
/// formworkFlags and elementCounts run parallel, as do layerKeywords and
/// layerChecks.
///
/// The record owns the texts of formworkNames and layerKeywords: add them
/// with appendText, and let freeTexts or the destructor free them.
struct SummaryDialogLists {
    SummaryDialogLists();
    ~SummaryDialogLists();
    SummaryDialogLists(const SummaryDialogLists&) = delete;
    SummaryDialogLists& operator=(const SummaryDialogLists&) = delete;

    /// Appends an owned, terminated UTF-16 copy of `text` to `texts`.
    static void appendText(AcArray<char16_t*>* texts, std::wstring_view text);
    /// Frees the texts of formworkNames and layerKeywords and empties both.
    void freeTexts();

    [[maybe_unused]] Adesk::Int32 reserved = 0;
    /// The host document's window for the dialog.
    HWND ownerWindow = nullptr;
    /// Direction of the first summary row in the UCS XY plane, radians.
    double rowAngle = kThreeQuarterTurns;
    /// Largest angle between a bar and the first row for which its summary
    /// may go to the second row.
    double crossRowLimit = kEighthTurn;
    double firstRowStart[3] = {0.0, 0.0, 0.0};
    double secondRowStart[3] = {0.0, 0.0, 0.0};
    Adesk::Int32 useSecondRow = 0;
    /// Non-zero merges in-plane cut items of one position number under
    /// different matrices into one group.
    Adesk::Int32 mergeOrientations = 1;
    Adesk::Int32 inPlaneOnly = 0;
    /// 2: only the bar cuts of the selected cut views; 0 and 1: those and
    /// every bar definition placed in the chosen formworks.
    Adesk::Int32 scope = 2;
    /// 1: cut-view items of one formwork were selected; 2: nothing was.
    Adesk::Int32 selectionState = 0;
    /// The angle typed at the prompt, radians.
    double definitionAngle = 0.0;
    /// Set by the dialog: apply formworkFlags and elementCounts.
    Adesk::Int32 formworkChoice = 0;
    /// Set by the dialog: apply layerChecks.
    Adesk::Int32 layerChoice = 0;
    AcDbObjectIdArray formworkIds;
    AcArray<char16_t*> formworkNames;
    /// Layer keywords of layer group 2.
    AcArray<char16_t*> layerKeywords;
    AcArray<Adesk::Int32> formworkFlags;
    AcArray<Adesk::Int32> layerChecks;
    AcArray<double> elementCounts;
};

static_assert(std::is_standard_layout_v<SummaryDialogLists>);
static_assert(sizeof(SummaryDialogLists) == 264);
static_assert(offsetof(SummaryDialogLists, reserved) == 0);
static_assert(offsetof(SummaryDialogLists, ownerWindow) == 8);
static_assert(offsetof(SummaryDialogLists, rowAngle) == 16);
static_assert(offsetof(SummaryDialogLists, crossRowLimit) == 24);
static_assert(offsetof(SummaryDialogLists, firstRowStart) == 32);
static_assert(offsetof(SummaryDialogLists, secondRowStart) == 56);
static_assert(offsetof(SummaryDialogLists, useSecondRow) == 80);
static_assert(offsetof(SummaryDialogLists, mergeOrientations) == 84);
static_assert(offsetof(SummaryDialogLists, inPlaneOnly) == 88);
static_assert(offsetof(SummaryDialogLists, scope) == 92);
static_assert(offsetof(SummaryDialogLists, selectionState) == 96);
static_assert(offsetof(SummaryDialogLists, definitionAngle) == 104);
static_assert(offsetof(SummaryDialogLists, formworkChoice) == 112);
static_assert(offsetof(SummaryDialogLists, layerChoice) == 116);
static_assert(offsetof(SummaryDialogLists, formworkIds) == 120);
static_assert(offsetof(SummaryDialogLists, formworkNames) == 144);
static_assert(offsetof(SummaryDialogLists, layerKeywords) == 168);
static_assert(offsetof(SummaryDialogLists, formworkFlags) == 192);
static_assert(offsetof(SummaryDialogLists, layerChecks) == 216);
static_assert(offsetof(SummaryDialogLists, elementCounts) == 240);
