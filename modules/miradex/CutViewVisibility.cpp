// The visibility edit of bar cuts. The block's records run oldest first: a
// selection record, then the change records made to that selection, which
// undo takes back last first; a new selection starts the next run.
#include "modules/miradex/CutViewVisibility.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexRegeneration.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"

#include <memory>
#include <string>

namespace {

/// The texts of the bar cut pick.
enum : Adesk::UInt32 {
    kItemFormatText = 5515,
    /// The pick's prompt, the selection's keywords and the cancel's line.
    kPickText = 6270,
};

/// The selection record's undo runs: the number of records after it.
int recordsAfter(const VisibilityDialogBlock& block, int selectionIndex) {
    // With five records and the selection at index 2, 5 - 1 - 2 = 2 changes can be undone. With
    // the selection last the result is 0.
    return block.records.length() - 1 - selectionIndex;
}

/// The block, when the command runs and its last selection holds bar cuts.
VisibilityDialogBlock* blockWithSelection(int* index, AcDbObjectIdArray* barCutIds) {
    VisibilityDialogBlock* block = visibilityEdit().block;
    if (block == nullptr || !lastVisibilityRecord(index, barCutIds) || barCutIds->isEmpty())
        return nullptr;
    return block;
}

// The function pointer is null until the dialog has been prepared, so updates during the command's
// first pick are dropped.
void updateDialog(Adesk::Int32 position) {
    if (const UpdateVisDlgFunction update = visibilityEdit().updateDialog)
        update(position);
}

/// Locks the current document for write for the span of a change; the
/// lock is given back only when it was taken, so that a refused lock never
/// ends the lock of the command that runs.
class DocumentWriteLock {
public:
    DocumentWriteLock() : document(acDocManager->curDocument()) {
        locked =
            document != nullptr && acDocManager->lockDocument(document, AcAp::kWrite) == Acad::eOk;
    }
    ~DocumentWriteLock() {
        if (locked)
            acDocManager->unlockDocument(document);
    }
    // A copy would give the same lock back twice.
    DocumentWriteLock(const DocumentWriteLock&) = delete;
    DocumentWriteLock& operator=(const DocumentWriteLock&) = delete;

private:
    AcApDocument* document;
    bool locked = false;
};

// An ads_name is an array and cannot be assigned, so the item's name is filled in place. The other
// fields keep their defaults until the caller saves the old state.
VisibilityItem itemOf(AcDbObjectId id) {
    VisibilityItem item;
    acdbGetAdsName(item.entity, id);
    return item;
}

/// Appends the change record and offers its undo.
void appendChange(VisibilityDialogBlock* block, VisibilityRecord record) {
    // A change always follows a selection record, so setting the flag to 1 agrees with what
    // recordsAfter would find.
    block->records.append(std::move(record));
    block->undoAvailable = 1;
}

/// The single pre-selected entity, or null; the pre-selection is emptied.
AcDbObjectId takePreselected() {
    // With no entity or more than one pre-selected the id stays null, which sends pickReference to
    // its prompt.
    AcDbObjectId id;
    ads_name preselected = {};
    if (acedSSGet(L"_I.", nullptr, nullptr, /*filter=*/nullptr, preselected) == RTNORM) {
        Adesk::Int32 length = 0;
        ads_name entity = {};
        if (acedSSLength(preselected, &length) == RTNORM && length == 1 &&
            acedSSName(preselected, 0, entity) == RTNORM)
            acdbGetObjectId(id, entity);
        acedSSFree(preselected);
    }
    // Emptied because pickSelection runs again and again: a pre-selection left standing would be
    // taken as the next reference too.
    acedSSSetFirst(/*pickfirst=*/nullptr, /*grips=*/nullptr);
    return id;
}

/// The reference bar cut: the single pre-selected entity, else picked until
/// a bar cut of an item from 1 up is found; left highlighted. False when the
/// user cancelled.
bool pickReference(AcDbObjectId* referenceId, AcDbObjectId* viewId, int* item) {
    VisibilityDialogBlock* block = visibilityEdit().block;
    *referenceId = takePreselected();
    for (;;) {
        // Skipped when a pre-selected entity is at hand. A pick that hits nothing leaves the id
        // null and prompts again; a cancel is the way out.
        while (referenceId->isNull()) {
            ads_name picked = {};
            ads_point point = {};
            const int answer = acedEntSel(loadConcreteString(kPickText), picked, point);
            if (answer == RTCAN) {
                acutPrintf(L"\n%s", std::wstring(loadConcreteString(kPickText)).c_str());
                return false;
            }
            if (answer == RTNORM)
                acdbGetObjectId(*referenceId, picked);
        }
        // State 2 lasts from a picked reference until pickSelection stores the finished selection
        // and sets 0. The position 0 sent below lies under the 1-based positions sent for a
        // selection.
        if (block != nullptr)
            block->pickState = 2;
        updateDialog(0);

        // The typed open also fails for an entity that is not a bar cut. Setting the id to null
        // then brings the prompt back.
        AcDbObjectPointer<OmRcBarCut> cut(*referenceId, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk) {
            referenceId->setNull();
            continue;
        }
        cut->highlight();
        *viewId = cut->cutViewId;
        // Read while the cut is open; the cut is closed before the definition is opened.
        const AcDbObjectId definitionId = cut->barDefinitionId();
        cut.close();
        *item = 0;
        // The item is set to 0 beforehand because this call leaves it untouched when a definition
        // cannot be opened. Such a cut then fails the test for 1 and up.
        itemNumberOfDefinition(definitionId, item);
        acutPrintf(loadConcreteString(kItemFormatText), std::to_wstring(*item).c_str());
        if (*item >= 1)
            return true;
        // A dropped reference is not left marked as picked.
        setHighlighted(*referenceId, /*highlighted=*/false);
        referenceId->setNull();
    }
}

/// Whether the selected entity is a bar cut of the item in the view.
bool isBarCutOf(AcDbObjectId id, AcDbObjectId viewId, int item) {
    // The view is compared first, which spares opening the definition for cuts of other views.
    AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk || cut->cutViewId != viewId)
        return false;
    const AcDbObjectId definitionId = cut->barDefinitionId();
    cut.close();
    // Stays 0 when the definition cannot be read, and so cannot equal the reference's item, which
    // is at least 1.
    int cutItem = 0;
    itemNumberOfDefinition(definitionId, &cutItem);
    return cutItem == item;
}

} // namespace

// One instance shared by the command and the exports, which the dialog calls without passing the
// block.
VisibilityEdit& visibilityEdit() {
    static VisibilityEdit edit;
    return edit;
}

// Writes `item` only on success, so callers must give it a starting value.
void itemNumberOfDefinition(AcDbObjectId definitionId, int* item) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    if (const auto* yard = OmRcBarYardDefinition::cast(definition.object())) {
        // A yard definition takes its number from its base definition. The base id is read before
        // closing, as `yard` points into the open object.
        const AcDbObjectId baseId = yard->getBaseDefinition();
        definition.close();
        AcDbObjectPointer<OmRcBarDefinition> base(baseId, AcDb::kForRead);
        if (base.openStatus() == Acad::eOk)
            *item = base->itemAsInt();
        return;
    }
    *item = definition->itemAsInt();
}

// Searches backwards, so the newest selection is found. True says that a selection record exists,
// not that its cuts can still be found: the id list may be empty. On false `index` is left unset.
bool lastVisibilityRecord(int* index, AcDbObjectIdArray* barCutIds) {
    barCutIds->setLogicalLength(0);
    const VisibilityDialogBlock* block = visibilityEdit().block;
    if (block == nullptr)
        return false;
    // For the records selection, change, change, selection, change the search passes index 4 and
    // stops at 3.
    for (int i = block->records.length() - 1; i >= 0; --i) {
        const VisibilityRecord& record = block->records[i];
        if (record.state != VisibilityRecord::kSelection)
            continue;
        *index = i;
        for (const VisibilityItem& item : record.items) {
            AcDbObjectId id;
            // A stored name whose entity can no longer be resolved is left out.
            if (acdbGetObjectId(id, item.entity) == Acad::eOk && id.isValid())
                barCutIds->append(id);
        }
        return true;
    }
    return false;
}

void showSelectionStyle() {
    int index = 0;
    AcDbObjectIdArray barCutIds;
    VisibilityDialogBlock* block = blockWithSelection(&index, &barCutIds);
    if (block == nullptr)
        return;
    bool first = true;
    for (const AcDbObjectId id : barCutIds) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        int mode = 0, ends = 0, option = 0, dashed = 0, wide = 0;
        cut->getDisplayStyle(&mode, &ends, &option, &dashed, &wide);
        // The dialog shows one style for the whole selection: the first readable cut's, replaced
        // by that of a later cut with mode 0. Modes 2, 0, 1 show the style of the second cut.
        if (first || mode == 0) {
            block->barCutDrawMode = mode;
            block->barCutEndStyle = ends;
            block->barCutOption = option;
            block->barCutDashed = dashed;
            block->barCutWide = wide;
        }
        first = false;
    }
    // Right after a new selection nothing follows it, so undo is off: changes made to an earlier
    // selection are out of reach.
    block->undoAvailable = recordsAfter(*block, index) > 0 ? 1 : 0;
    updateDialog(index + 1);
}

// The reference cut fixes the view and the item, and the window selection is then reduced to cuts
// that match both. The result becomes a new selection record, which ends the undo run of the one
// before.
int pickSelection() {
    AcDbObjectId referenceId;
    AcDbObjectId viewId;
    int item = 0;
    if (!pickReference(&referenceId, &viewId, &item))
        return kPickCancelled;

    acedInitGet(/*flags=*/0, loadConcreteString(kPickText));
    ads_name selection = {};
    const int answer = acedSSGet(/*mode=*/nullptr, nullptr, nullptr, /*filter=*/nullptr, selection);
    // Done before the answer is tested, so that a cancel does not leave the reference marked.
    setHighlighted(referenceId, /*highlighted=*/false);
    if (answer == RTCAN)
        return kPickCancelled;

    VisibilityRecord record;
    AcDbObjectIdArray taken;
    // Without a selection set, for example after an empty answer, the record holds the reference
    // alone.
    if (answer == RTNORM) {
        Adesk::Int32 length = 0;
        acedSSLength(selection, &length);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity = {};
            AcDbObjectId id;
            // The tests run in order: the name must be read before it can be turned into an id,
            // and the id is checked for duplicates before the cut is opened.
            if (acedSSName(selection, i, entity) != RTNORM ||
                acdbGetObjectId(id, entity) != Acad::eOk || taken.contains(id) ||
                !isBarCutOf(id, viewId, item))
                continue;
            taken.append(id);
            record.items.append(itemOf(id));
        }
        acedSSFree(selection);
    }
    // The reference belongs to the selection even when the user did not select it again, so the
    // record is not empty.
    if (!taken.contains(referenceId))
        record.items.append(itemOf(referenceId));

    VisibilityDialogBlock* block = visibilityEdit().block;
    if (block != nullptr) {
        // The state is left at its default, and lastVisibilityRecord finds this record only while
        // that default is kSelection.
        block->records.append(std::move(record));
        block->pickState = 0;
    }
    // Reads the record just appended, so it must come after it. It fills the block's style fields,
    // which also gives the dialog its starting values on the first pass.
    showSelectionStyle();
    return 0;
}

OM_EXPORT void SetVisibility(bool shown, bool wholeView) {
    int index = 0;
    AcDbObjectIdArray selected;
    VisibilityDialogBlock* block = blockWithSelection(&index, &selected);
    if (block == nullptr)
        return;
    const DocumentWriteLock lock;

    AcDbObjectIdArray targets;
    if (!wholeView) {
        targets = selected;
    } else {
        // pickSelection admits cuts of one view only, so the first selected cut that leads to a
        // view with bar cuts supplies the targets and the loop stops.
        for (const AcDbObjectId id : selected) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            AcDbObjectPointer<Miradex> view(cut->cutViewId, AcDb::kForRead);
            AcDbObjectIdArray viewCuts;
            if (view.openStatus() == Acad::eOk)
                view->getBarCutIds(&viewCuts);
            if (viewCuts.isEmpty())
                continue;
            // Showing takes in the whole view, hiding spares the selection. With cuts A, B, C, D
            // and B selected, hiding targets A, C and D, showing all four.
            for (const AcDbObjectId viewCut : viewCuts)
                if (viewCut.isValid() && (shown || !selected.contains(viewCut)))
                    targets.append(viewCut);
            break;
        }
    }

    VisibilityRecord record;
    record.state = VisibilityRecord::kVisibilityChange;
    for (const AcDbObjectId id : targets) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        VisibilityItem item = itemOf(id);
        // The old state must be saved before setShown, as undo writes it back. A cut that cannot
        // be opened is neither changed nor recorded.
        item.shown = cut->shown ? 1 : 0;
        record.items.append(item);
        cut->setShown(shown ? 1 : 0);
    }
    appendChange(block, std::move(record));
    updateDialog(index + 1);
}

// Gives the style now in the block to the selected cuts and keeps each cut's former style in one
// record, so a single undo reverts them all.
OM_EXPORT void SetVisibilityUse() {
    int index = 0;
    AcDbObjectIdArray selected;
    VisibilityDialogBlock* block = blockWithSelection(&index, &selected);
    if (block == nullptr)
        return;
    const DocumentWriteLock lock;
    VisibilityRecord record;
    record.state = VisibilityRecord::kStyleChange;
    for (const AcDbObjectId id : selected) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        VisibilityItem item = itemOf(id);
        // Must run before setDisplayStyle, or the record would hold the new style and undo would
        // change nothing.
        cut->getDisplayStyle(&item.barCutDrawMode, &item.barCutEndStyle, &item.barCutOption,
                             &item.barCutDashed, &item.barCutWide);
        record.items.append(item);
        cut->setDisplayStyle(block->barCutDrawMode, block->barCutEndStyle, block->barCutOption,
                             block->barCutDashed, block->barCutWide);
    }
    appendChange(block, std::move(record));
    updateDialog(index + 1);
}

OM_EXPORT void SetVisibilityUndo() {
    VisibilityDialogBlock* block = visibilityEdit().block;
    int index = 0;
    AcDbObjectIdArray selected;
    // With at least one record after the selection, the last record is sure to be a change, so a
    // selection is not removed by undo.
    if (block == nullptr || !lastVisibilityRecord(&index, &selected) ||
        recordsAfter(*block, index) == 0)
        return;
    const DocumentWriteLock lock;
    // A reference into the array: it must not be used once removeLast has run.
    const VisibilityRecord& last = block->records.last();
    for (const VisibilityItem& item : last.items) {
        AcDbObjectId id;
        if (acdbGetObjectId(id, item.entity) != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        // A record saves just the fields its kind of change touches, so the state decides which of
        // them are written back.
        if (last.state == VisibilityRecord::kStyleChange)
            cut->setDisplayStyle(item.barCutDrawMode, item.barCutEndStyle, item.barCutOption,
                                 item.barCutDashed, item.barCutWide);
        else if (last.state == VisibilityRecord::kVisibilityChange)
            cut->setShown(item.shown);
    }
    block->records.removeLast();
    // The index still holds, since the removed record lay behind the selection. With the selection
    // at 0 and two changes, the first undo leaves one and the flag at 1, the second sets it to 0.
    block->undoAvailable = recordsAfter(*block, index) > 0 ? 1 : 0;
    updateDialog(index + 1);
}

// Sends an Escape to the command line, so that the pick waiting there is cancelled and
// EditCutViewDrawing ends through its own cleanup.
OM_EXPORT void SetVisibilityExit() {
    if (AcApDocument* document = acDocManager->curDocument())
        acDocManager->sendStringToExecute(document, L"\x1b", /*activate=*/true,
                                          /*wrapUpInactiveDoc=*/false, /*echoString=*/true);
}

OM_EXPORT void EditCutViewDrawing() {
    VisibilityEdit& edit = visibilityEdit();
    edit.showDialog = nullptr;
    edit.updateDialog = nullptr;
    edit.endDialog = nullptr;
    // Declared before the block, so it is destroyed after it: the library stays loaded until the
    // dialog is closed and the function pointers are cleared.
    const CutDialogLibrary library;
    if (!library.isLoaded())
        return;
    auto block = std::make_unique<VisibilityDialogBlock>();
    block->mainWindow = adsw_acadMainWnd();
    block->documentWindow = adsw_acadDocWnd();
    // The shared state only borrows the block; the unique pointer owns it. The exports reach it
    // from here on.
    edit.block = block.get();

    bool first = true;
    // The first pick comes before the dialog is opened, so the dialog starts with a selection.
    // Later passes just pick again, and pickSelection keeps the open dialog up to date.
    while (pickSelection() == 0) {
        if (!first)
            continue;
        first = false;
        edit.showDialog = library.function<VisibilityInCutDlgFunction>("VisibilityInCutDlg");
        if (edit.showDialog == nullptr)
            break;
        edit.updateDialog = library.function<UpdateVisDlgFunction>("UpdateVisDlg");
        if (edit.updateDialog == nullptr)
            break;
        // Looked up before the dialog is shown, so that a dialog on screen can be closed again.
        edit.endDialog = library.function<EndCutDlgFunction>("EndCutDlg");
        if (edit.endDialog == nullptr)
            break;
        if (edit.showDialog(block.get()) != 1) {
            acutPrintf(L"\nDialog failed!");
            break;
        }
    }
    // Still null when the first pick was cancelled or a function was not found, as no dialog was
    // opened then.
    if (edit.endDialog != nullptr)
        edit.endDialog();
    // Clears the borrowed block and the library's functions before both go away. An export called
    // later finds no block and returns.
    edit = VisibilityEdit();
}

static_assert(std::is_same_v<decltype(&SetVisibility), SetVisibilityFunction>);
static_assert(std::is_same_v<decltype(&SetVisibilityUse), VisibilityActionFunction>);
static_assert(std::is_same_v<decltype(&SetVisibilityUndo), VisibilityActionFunction>);
static_assert(std::is_same_v<decltype(&SetVisibilityExit), VisibilityActionFunction>);
