// Editing how the bar cuts of a cut view are shown: the user picks a bar cut,
// selects more of its item in its view, and the modeless visibility dialog
// shows, hides or restyles the selection through the exports below. Every
// change is kept in an undo record of the block the module shares with the
// dialog.
#pragma once

#include "modules/miradex/CutDialogLibrary.h"

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"
#include "host/rx/AdsDefs.h"
#include "host/win/WinTypes.h"

#include <cstddef>

/// One bar cut of a record: its entity name and what an undo gives back.
struct VisibilityItem {
    ads_name entity = {0, 0};
    Adesk::Int32 barCutEndStyle = 0;
    Adesk::Int32 barCutOption = 0;
    Adesk::Int32 barCutDashed = 0;
    Adesk::Int32 barCutDrawMode = 0;
    Adesk::Int32 barCutWide = 0;
    /// Whether the cut was shown before a visibility change.
    Adesk::Int32 shown = 1;
};

/// A selection, or a change made to the selection before it.
struct VisibilityRecord {
    enum State : Adesk::Int32 { kSelection = 0, kStyleChange = 1, kVisibilityChange = 2 };
    Adesk::Int32 state = kSelection;
    AcArray<VisibilityItem> items;
};

/// The block the visibility dialog reads and writes by address; its layout
/// is fixed.
struct VisibilityDialogBlock {
    HWND mainWindow = nullptr;
    HWND documentWindow = nullptr;
    /// 2 while the user picks a bar cut, 0 when a selection is ready.
    Adesk::Int32 pickState = 0;
    /// The display style the dialog shows, and the one it sets before it
    /// asks for SetVisibilityUse.
    Adesk::Int32 barCutEndStyle = 0;
    Adesk::Int32 barCutOption = 0;
    Adesk::Int32 barCutDashed = 0;
    Adesk::Int32 barCutDrawMode = 0;
    Adesk::Int32 barCutWide = 0;
    /// A change after the current selection can be undone.
    Adesk::UInt8 undoAvailable = 0;
    /// Selections and change records, oldest first.
    AcArray<VisibilityRecord> records;
};

static_assert(sizeof(VisibilityItem) == 40);
static_assert(offsetof(VisibilityItem, entity) == 0);
static_assert(offsetof(VisibilityItem, barCutEndStyle) == 16);
static_assert(offsetof(VisibilityItem, barCutOption) == 20);
static_assert(offsetof(VisibilityItem, barCutDashed) == 24);
static_assert(offsetof(VisibilityItem, barCutDrawMode) == 28);
static_assert(offsetof(VisibilityItem, barCutWide) == 32);
static_assert(offsetof(VisibilityItem, shown) == 36);
static_assert(sizeof(VisibilityRecord) == 32);
static_assert(offsetof(VisibilityRecord, state) == 0);
static_assert(offsetof(VisibilityRecord, items) == 8);
static_assert(sizeof(VisibilityDialogBlock) == 72);
static_assert(offsetof(VisibilityDialogBlock, mainWindow) == 0);
static_assert(offsetof(VisibilityDialogBlock, documentWindow) == 8);
static_assert(offsetof(VisibilityDialogBlock, pickState) == 16);
static_assert(offsetof(VisibilityDialogBlock, barCutEndStyle) == 20);
static_assert(offsetof(VisibilityDialogBlock, barCutOption) == 24);
static_assert(offsetof(VisibilityDialogBlock, barCutDashed) == 28);
static_assert(offsetof(VisibilityDialogBlock, barCutDrawMode) == 32);
static_assert(offsetof(VisibilityDialogBlock, barCutWide) == 36);
static_assert(offsetof(VisibilityDialogBlock, undoAvailable) == 40);
static_assert(offsetof(VisibilityDialogBlock, records) == 48);

/// What the visibility edit shares while it runs: the block (null outside
/// the command) and the dialog functions found (null until found).
struct VisibilityEdit {
    VisibilityDialogBlock* block = nullptr;
    VisibilityInCutDlgFunction showDialog = nullptr;
    UpdateVisDlgFunction updateDialog = nullptr;
    EndCutDlgFunction endDialog = nullptr;
};
VisibilityEdit& visibilityEdit();

/// The result of a pick the user cancelled.
inline constexpr int kPickCancelled = 20079;

/// One pass of picking: a reference bar cut (the single pre-selected entity,
/// else picked), then a selection of which the bar cuts of the reference's
/// item in the reference's view, and always the reference, become a new
/// selection record. 0 with a selection; kPickCancelled when the user
/// cancelled.
int pickSelection();

/// The index and the bar cuts of the last selection record; false without one.
bool lastVisibilityRecord(int* index, AcDbObjectIdArray* barCutIds);

/// Gives the block the display style of the last selection and tells the
/// dialog to read the block again.
void showSelectionStyle();

/// The item of the bar definition as a number (a yard definition's that of
/// its base definition); `*item` is left as it is when it does not open.
void itemNumberOfDefinition(AcDbObjectId definitionId, int* item);

/// The command: the user picks and selects bar cuts until a pick is
/// cancelled; after the first selection the visibility dialog opens.
OM_EXPORT void EditCutViewDrawing();
/// Shows or hides the selection, or with `wholeView` the other bar cuts of
/// its view (every bar cut of it when showing).
OM_EXPORT void SetVisibility(bool shown, bool wholeView);
/// Gives the selection the block's display style.
OM_EXPORT void SetVisibilityUse();
/// Takes back the last change made after the last selection.
OM_EXPORT void SetVisibilityUndo();
/// Ends the command by cancelling its pending prompt.
OM_EXPORT void SetVisibilityExit();

using EditCutViewDrawingFunction = void (*)();
