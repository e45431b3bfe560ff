// The extraction command: set-up with the extension dialog, the loop of
// selection and drag, and the tidy-up.
#include "modules/korvane/ExtractBar.h"

#include "modules/korvane/CrossingSelection.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "modules/korvane/KorvaneUtilities.h"
#include "modules/korvane/SchemeCommon.h"
#include "modules/korvane/SchemeDrag.h"
#include "modules/korvane/SchemeGrouping.h"
#include "modules/korvane/SummarySettings.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/DictionaryUtilities.h"
#include "core/VxDataItemingBar.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"
#include "host/win/WinWindow.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include <array>
#include <memory>
#include <string>

namespace {

// These numbers are ids of resource texts. The five prompts are loaded together by ConcreteTexts
// in ExtractBar, while kItemsUnreadable and kDialogError are shown in a message box through
// messageByResource.
constexpr Adesk::Int32 kFirstSelectionPrompt = 5900;
constexpr Adesk::Int32 kSummaryDragPrompt = 5901;
constexpr Adesk::Int32 kDescriptionPointPrompt = 5902;
constexpr Adesk::Int32 kNextSelectionPrompt = 5909;
constexpr Adesk::Int32 kDescriptionAnglePrompt = 5932;
constexpr Adesk::Int32 kItemsUnreadable = 5551;
constexpr Adesk::Int32 kDialogError = 0;

// Both ways to a bar go through this one dictionary: collectExtractItems walks its entries for the
// dialog, and takeTypedItem looks a typed item up in it by key.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";
// Handed to selectByCrossing as its keyword and compared again, case included, with the text that
// comes back. An item filed under this very name could therefore not be reached by typing it.
constexpr const ACHAR* kParameterKeyword = L"DBOX";

/// The selection goes on (a drag placed its summary, or nothing was picked).
constexpr Adesk::Int32 kContinue = 0;
/// Anything else ends the loop.
constexpr Adesk::Int32 kEndLoop = 180;

/// A text of the 300-unit buffers: terminated, cut to 299 units.
using TextBuffer = std::array<ACHAR, kCrossingTextUnits>;

// The class descriptor is tested first because isKindOf must not be handed a null class; without a
// descriptor the answer is false. The object itself is not tested, so callers pass an open,
// non-null one.
template <class Object> bool isKind(const AcDbObject* object) {
    return Object::desc() != nullptr && object->isKindOf(Object::desc());
}

/// Whether one of the definition's summaries was made from parameters.
bool hasParameterSummary(const OmRcBarDefinition& definition) {
    // A null list means the same as an empty one: no summary was made yet, so the definition can
    // still be offered.
    const AcDbObjectIdArray* summaries = definition.getSummaryIds();
    if (summaries == nullptr)
        return false;
    for (const AcDbObjectId id : *summaries) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
        if (summary.openStatus() == Acad::eOk &&
            summary->madeFrom() == Korvane::kMadeFromParameters)
            return true;
    }
    return false;
}

/// Calls `each` with every bar placement id of every formwork cut that
/// owns the definition, owner by owner, until it answers true.
template <class Visit> void visitOwnerPlacements(AcDbObjectId definitionId, Visit each) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    AcDbObjectId ownerId;
    // The owner count is never asked for; the first index that getOwnerIdAt refuses ends the walk.
    // An owner that does not open as a formwork cut is merely stepped over, so the owners behind
    // it are still visited.
    for (int index = 0; definition->getOwnerIdAt(index, &ownerId) == Acad::eOk; ++index) {
        AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForRead);
        if (owner.openStatus() != Acad::eOk)
            continue;
        // Made afresh for each owner, so the visitor sees the placements of one formwork cut at a
        // time and its answer is taken between owners, not between placements.
        AcDbObjectIdArray references;
        owner->getBarReferences(&references);
        if (each(references))
            return;
    }
}

/// Whether `placementId` is a bar placement of `definitionId`.
bool placesDefinition(AcDbObjectId placementId, AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    return placement.openStatus() == Acad::eOk && placement->getDefinitionId() == definitionId;
}

/// Whether a formwork cut owning the definition places it.
bool isPlacedInFormworkCut(AcDbObjectId definitionId) {
    bool isPlaced = false;
    visitOwnerPlacements(definitionId, [&](const AcDbObjectIdArray& references) {
        // A hit does not leave this inner loop, which is harmless as the flag is never reset; the
        // answer given after it then stops the walk before the next owner.
        for (const AcDbObjectId reference : references)
            if (placesDefinition(reference, definitionId))
                isPlaced = true;
        return isPlaced;
    });
    return isPlaced;
}

/// The ids whose placements offer a candidate: a base definition's linked
/// definitions, else the candidate itself.
AcDbObjectIdArray placedIdsOf(AcDbObjectId candidate) {
    AcDbObjectIdArray ids;
    AcDbObjectPointer<OmRcBarBaseDefinition> base(candidate, AcDb::kForRead);
    // The open fails for a definition of any other class, and that failure is what tells an
    // ordinary bar from a base definition. An id that does not open at all comes back as itself
    // too, and later finds no owners.
    if (base.openStatus() != Acad::eOk) {
        ids.append(candidate);
        return ids;
    }
    // Null links are left out. A base definition without a valid link gives an empty list, and
    // both callers then count it as not placed.
    for (const YardLink& link : base->getLinks())
        if (link.id.isValid())
            ids.append(link.id);
    return ids;
}

/// The loaded functions of the dialog library; all five must be there.
struct ExtensionDialog {
    ShowDlgItemExtFunction show = nullptr;
    HideDlgItemExtFunction hide = nullptr;
    ShowDlgParamExtFunction showParameters = nullptr;
    DeleteBarItemFunction deleteItem = nullptr;
    EnableDlgParametersFunction enableParameters = nullptr;

    // Looks the functions up by their exported names. The pointers lead into the loaded library
    // and are good only until FreeLibrary; on false the library is still loaded and the caller has
    // to free it.
    bool resolve(HMODULE library) {
        show = reinterpret_cast<ShowDlgItemExtFunction>(GetProcAddress(library, "showDlgItemExt"));
        hide = reinterpret_cast<HideDlgItemExtFunction>(GetProcAddress(library, "hideDlgItemExt"));
        showParameters =
            reinterpret_cast<ShowDlgParamExtFunction>(GetProcAddress(library, "showDlgParamExt"));
        deleteItem =
            reinterpret_cast<DeleteBarItemFunction>(GetProcAddress(library, "deleteBarItem"));
        enableParameters = reinterpret_cast<EnableDlgParametersFunction>(
            GetProcAddress(library, "enableDlgParameters"));
        return show != nullptr && hide != nullptr && showParameters != nullptr &&
               deleteItem != nullptr && enableParameters != nullptr;
    }
};

/// The run of one command: the records the dialogs and the jig share.
struct Extraction {
    ExtensionDialog dialog;
    SummaryDialogLists lists;
    SummaryParameters parameters;
    VxDataItemingBar itemSettings;
    // The parameters keep bare pointers to these texts, set in ExtractBar. The strings must not be
    // changed or moved afterwards, and they have to live as long as the parameters do.
    std::u16string prompts[3];

    /// The parameter dialog; confirmed settings are saved into the drawing.
    void editParameters() {
        // Only an answer of 1 counts as confirmed. The item settings are shown as well but are not
        // handed on for saving.
        if (dialog.showParameters(&lists, &parameters, &itemSettings) == 1)
            saveSummarySettings(parameters);
    }
};

std::u16string utf16Of(const std::wstring& text) {
    // A character outside the basic plane takes two UTF-16 units, so there is room for two per
    // character and the terminator: a text of 10 characters gets 21 units. The surplus is cut off
    // below at the first zero.
    std::u16string units(text.size() * 2 + 1, u'\0');
    copyBounded(text, std::span<char16_t>(units));
    units.resize(std::char_traits<char16_t>::length(units.c_str()));
    return units;
}

/// The pre-selected bar cuts and cut summaries.
AcDbObjectIdArray impliedCuts() {
    return impliedSelection([](const AcDbObject* object) {
        return isKind<KorvaneCut>(object) || isKind<OmRcBarCut>(object);
    });
}

/// The picked cut (or the bar cut a cut summary stands for)
/// into the group; the item text into `text`.
void takePickedCut(AcDbObjectId picked, const AcGePoint3d& pickPoint, SchemeGroup* group,
                   bool* firstVertex, TextBuffer* text) {
    // A picked bar cut does not open as a KorvaneCut, so its own id stands; a picked cut summary
    // is swapped for the bar cut it was made from. The inner block closes the summary before the
    // bar cut is opened.
    AcDbObjectId cutId = picked;
    {
        AcDbObjectPointer<KorvaneCut> summary(picked, AcDb::kForRead);
        if (summary.openStatus() == Acad::eOk)
            cutId = summary->sourceId;
    }
    // Set even when the bar cut then fails to open. In that case definitionId stays null, the
    // definition below does not open either, and runLoop ends because the group has no definition.
    group->secondId = cutId;
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk) {
            group->definitionId = cut->barDefinitionId();
            const AcDbObjectId placement = cut->getPlacementId();
            group->addIds(placement, &placement);
            cutDrawMatrix(cut.object(), &group->matrix);
            *firstVertex = nearerBarEnd(cut.object(), pickPoint);
        }
    }
    AcDbObjectPointer<OmRcBarDefinition> definition(group->definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    // The text is taken while the picked bar's own definition is open, before a yard bar gives way
    // to its base definition below. For a yard bar the group therefore names the base, while the
    // text keeps the yard bar's item, which runLoop uses in its refusal and for deleteItem.
    copyBounded(std::wstring_view(definition->getItem() != nullptr ? definition->getItem() : L""),
                std::span<ACHAR>(*text));
    if (const auto* yard = OmRcBarYardDefinition::cast(definition.object()))
        group->definitionId = yard->getBaseDefinition();
}

/// The typed item into the group; false ends the loop. A text that names no
/// filed bar (a word, the next command's name) or a yard bar is refused in
/// words, for no summary can be made of it.
bool takeTypedItem(const TextBuffer& text, SchemeGroup* group) {
    const std::wstring item(text.data());
    if (getDictionaryEntry(text.data(), &group->definitionId, kBarDictionary) != Acad::eOk) {
        // runLoop judges the group by this id, so whatever the failed lookup may have left in it
        // is cleared.
        group->definitionId = AcDbObjectId();
        refuseAnswer(L"No bar is filed under the item " + item + L"; no summary is made");
        return false;
    }
    AcDbObjectId placement;
    // Finding no placement is no refusal here: the group just goes without one. A base definition
    // can be in this position, since its bars are placed through its linked definitions, and
    // isPlacedInFormwork looks at those afterwards.
    if (findExtractSource(group->definitionId, &placement) == Acad::eOk)
        group->addIds(placement, &placement);
    AcDbObjectPointer<OmRcBarDefinition> definition(group->definitionId, AcDb::kForRead);
    // The entry is of another kind or cannot be opened. The loop may go on, because
    // isPlacedInFormwork cannot open it either, answers false and has the item refused there.
    if (definition.openStatus() != Acad::eOk)
        return true;
    if (OmRcBarYardDefinition::cast(definition.object()) != nullptr) {
        group->definitionId = AcDbObjectId();
        refuseAnswer(L"The item " + item +
                     L" is a yard bar, which has no summary of its own; no summary is made");
        return false;
    }
    // A typed item has no cut to take a matrix from, unlike a picked one, so the definition's own
    // placement matrix serves.
    group->matrix = definition->placementMatrix();
    return true;
}

/// Whether a bar placement of the definition (or of a base definition's
/// linked ones) lies in a cut of one of `formworks`, the elements whose bars
/// a summary counts. A summary that counts none erases itself when it is
/// first drawn, so one made of it would leave nothing but its layers and
/// linetype behind.
bool isPlacedInFormwork(AcDbObjectId definitionId, const AcDbObjectIdArray& formworks) {
    bool isPlaced = false;
    for (const AcDbObjectId placedId : placedIdsOf(definitionId)) {
        visitOwnerPlacements(placedId, [&](const AcDbObjectIdArray& references) {
            for (const AcDbObjectId reference : references) {
                AcDbObjectPointer<OmRcBarReference> placement(reference, AcDb::kForRead);
                if (placement.openStatus() != Acad::eOk || placement->getDefinitionId() != placedId)
                    continue;
                // Starts null, so a placement that yields no formwork is not counted. With
                // formworks A and B, a placement in C leaves the flag false and a later one in A
                // sets it. An empty formwork list makes the answer false for any bar.
                AcDbObjectId formworkId;
                placement->getFormworkId(&formworkId);
                isPlaced = isPlaced || (!formworkId.isNull() && formworks.contains(formworkId));
            }
            return isPlaced;
        });
        if (isPlaced)
            break;
    }
    return isPlaced;
}

// Run after a finished drag. The null definitionId is what sends runLoop back to its selection
// step, and the emptied lists keep the last bar's placements out of the next summary.
void emptyGroup(SchemeGroup* group) {
    group->summaryId = group->definitionId = group->secondId = AcDbObjectId();
    group->referenceIds.setLogicalLength(0);
    group->countedIds.setLogicalLength(0);
    group->matrix = AcGeMatrix3d::kIdentity;
}

// Each round has two steps: fill the group by selection, then drag its summary. The first is
// skipped while the group still has a definition, which is how a drag interrupted by the parameter
// dialog resumes with the same bar. A refused item, a selection that yields neither a cut nor a
// text, or any other drag answer ends the loop.
void runLoop(Extraction& run, const std::wstring& firstPrompt, const std::wstring& nextPrompt) {
    AcDbObjectIdArray picked = impliedCuts();
    // One summary is dragged per round, so just the first of several pre-selected cuts is used.
    if (picked.length() > 1)
        picked.setLogicalLength(1);
    AcArray<AcRxClass*> classes;
    classes.append(KorvaneCut::desc());
    acutPrintf(L"\n");

    // Declared before the jig, which points to it: locals are destroyed in reverse order, so the
    // group outlives the jig.
    SchemeGroup group;
    VxDragScheme jig;
    jig.group = &group;
    jig.parameters = &run.parameters;
    jig.itemSettings = &run.itemSettings;
    // Turned off only after a drag. Opening the parameter dialog from the first selection
    // therefore brings the first prompt up again, not the next one.
    bool isFirstSelection = true;
    bool firstVertex = true;
    AcGePoint3d pickPoint;
    TextBuffer text{};

    Adesk::Int32 result = kContinue;
    do {
        if (jig.summary == nullptr && group.definitionId.isNull()) {
            if (picked.isEmpty()) {
                text.fill(L'\0');
                // Stays 1 while the parameter dialog is opened from the selection and drops to 0
                // once a cut or an item has been answered, so a dialog opened from the drag finds
                // it at 0.
                run.parameters.selectionActive = 1;
                acutPrintf(L"\n");
                result = selectByCrossing((isFirstSelection ? firstPrompt : nextPrompt).c_str(),
                                          &picked, &pickPoint, OmRcBarCut::desc(), classes,
                                          kParameterKeyword, text.data());
                acutPrintf(L"\n");
                if (result != kCrossingSelected && result != kCrossingTyped)
                    break;
                if (result == kCrossingTyped &&
                    std::wstring_view(text.data()) == kParameterKeyword) {
                    run.editParameters();
                    // In a do-while loop this jumps to the condition, not to the top. The loop
                    // goes on because result is still kCrossingTyped, and the group is still
                    // empty, so the selection is asked again.
                    continue;
                }
                run.parameters.selectionActive = 0;
            } else {
                result = kCrossingSelected;
            }
            // The typed branch does its work inside the condition: takeTypedItem fills the group,
            // and only its refusal leads to the break. An empty pick or an empty text matches
            // neither branch, and the missing definition ends the loop further down.
            if (!picked.isEmpty() && result == kCrossingSelected)
                takePickedCut(picked.first(), pickPoint, &group, &firstVertex, &text);
            else if (text[0] != L'\0' && result == kCrossingTyped && !takeTypedItem(text, &group))
                break;
            // Checked before the drag, while there is no summary to undo yet. A group without a
            // definition is passed on without a message.
            if (group.definitionId.isValid() &&
                !isPlacedInFormwork(group.definitionId, run.parameters.formworkFilter)) {
                refuseAnswer(L"The item " + std::wstring(text.data()) +
                             L" is placed in no formwork element, so a summary of it counts no "
                             L"bar; no summary is made");
                break;
            }
            jig.startAtFirstVertex = firstVertex;
            // Without this the next round would take the same cut again instead of asking for a
            // new one.
            picked.setLogicalLength(0);
        }
        if (!group.definitionId.isValid())
            break;
        const int dragged = dragExtractedScheme(&jig);
        isFirstSelection = false;
        if (dragged == 0) {
            // The bar now has its summary, so its item is taken off the dialog's list. The text
            // buffer still holds that item, as it is cleared only ahead of the next selection.
            run.dialog.deleteItem(text.data());
            emptyGroup(&group);
            result = kContinue;
        } else if (dragged == AcEdJig::kKW1) {
            run.editParameters();
            // No text was typed here; the value just satisfies the loop condition. The group is
            // left filled, so the next round goes straight back to dragging the same bar with the
            // edited parameters.
            result = kCrossingTyped;
        } else {
            result = kEndLoop;
        }
    } while (result == kContinue || result == kCrossingTyped);
    // A summary the jig still holds (its description failed) goes with the jig.
}

} // namespace

// The order matters: the library and its functions first, then prompts and settings, which the
// dialog shows, and the selection loop only after the dialog is confirmed. From the load on, each
// way out has to free the library.
void ExtractBar() {
    const HMODULE library = LoadLibraryW(kSummaryDialogLibrary);
    if (library == nullptr) {
        messageByResource(static_cast<Adesk::Int32>(kMissingLibraryText), MB_ICONERROR,
                          kSummaryDialogLibrary);
        return;
    }
    // On the heap and never moved, since the parameters point at the prompt strings inside this
    // same object.
    auto run = std::make_unique<Extraction>();
    if (!run->dialog.resolve(library)) {
        FreeLibrary(library);
        return;
    }

    ConcreteTexts texts;
    texts.load({kFirstSelectionPrompt, kNextSelectionPrompt, kSummaryDragPrompt,
                kDescriptionPointPrompt, kDescriptionAnglePrompt});
    // The selection prompts get a line break in front to start on a fresh command line; the drag
    // prompts below are passed without one.
    const std::wstring firstPrompt = L"\n" + texts.text(kFirstSelectionPrompt);
    const std::wstring nextPrompt = L"\n" + texts.text(kNextSelectionPrompt);
    run->prompts[0] = utf16Of(texts.text(kSummaryDragPrompt));
    run->prompts[1] = utf16Of(texts.text(kDescriptionPointPrompt));
    run->prompts[2] = utf16Of(texts.text(kDescriptionAnglePrompt));
    run->parameters.summaryDragPrompt = run->prompts[0].c_str();
    run->parameters.descriptionPointPrompt = run->prompts[1].c_str();
    run->parameters.descriptionAnglePrompt = run->prompts[2].c_str();

    initItemingSettings(&run->itemSettings);
    loadSummarySettings(&run->parameters);

    AcDbObjectIdArray definitions;
    AcDbObjectIdArray offered;
    if (collectExtractItems(&definitions, &offered) != Acad::eOk) {
        messageByResource(kItemsUnreadable, MB_ICONERROR, /*suffix=*/nullptr);
        FreeLibrary(library);
        return;
    }
    run->lists.ownerWindow = adsw_acadDocWnd();
    const Adesk::Int32 shown =
        run->dialog.show(&run->lists, &run->parameters, &run->itemSettings, &offered);
    // 1 is the confirmed dialog. Any other answer ends the command, and only -2 is reported with a
    // message.
    if (shown != 1) {
        if (shown == -2)
            messageByResource(kDialogError, MB_ICONERROR, /*suffix=*/nullptr);
        FreeLibrary(library);
        return;
    }

    applyItemingTextStyle(&run->itemSettings);
    // Keeps the user from switching drawings while the loop works in this one. The call must be
    // matched by the enabling one after runLoop, so an exit added in between has to enable
    // activation too.
    acDocManager->disableDocumentActivation();
    AcDbObjectIdArray formworks;
    collectFormworks(&formworks);
    // Replaces whatever filter the saved settings or the dialog left. The loop checks bars against
    // this same list, so a bar is refused exactly when none of the collected formworks holds it.
    run->parameters.formworkFilter = formworks;
    runLoop(*run, firstPrompt, nextPrompt);

    acDocManager->enableDocumentActivation();
    // Has to come before FreeLibrary, because the function lives in that library.
    run->dialog.hide();
    FreeLibrary(library);
}

// Works in two passes: the first gathers the ids of all bar definitions in the dictionary, the
// second offers those that have no summary made from parameters and are placed in a formwork cut.
// On an error status neither list has been touched.
Acad::ErrorStatus collectExtractItems(AcDbObjectIdArray* definitions, AcDbObjectIdArray* offered) {
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbObject* entry = nullptr;
    {
        AcDbObjectPointer<AcDbDictionary> named(database->namedObjectsDictionaryId(),
                                                AcDb::kForRead);
        if (named.openStatus() != Acad::eOk)
            return named.openStatus();
        // Opens the entry itself, which outlives the block that closes the named objects
        // dictionary and must be closed by hand below. An entry that is no dictionary gives two
        // empty lists and eOk.
        const Acad::ErrorStatus status = named->getAt(kBarDictionary, entry, AcDb::kForRead);
        if (status != Acad::eOk)
            return status;
    }
    definitions->setLogicalLength(0);
    if (const auto* bars = AcDbDictionary::cast(entry)) {
        const std::unique_ptr<AcDbDictionaryIterator> each(bars->newIterator());
        for (; !each->done(); each->next()) {
            AcDbObject* definition = nullptr;
            if (each->getObject(definition, AcDb::kForRead) != Acad::eOk)
                continue;
            if (isKind<OmRcBarDefinition>(definition))
                definitions->append(definition->objectId());
            // getObject opened the entry, so it is closed whatever its kind; entries of other
            // classes are just not collected.
            definition->close();
        }
    }
    entry->close();

    offered->setLogicalLength(0);
    for (const AcDbObjectId id : *definitions) {
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
            if (definition.openStatus() != Acad::eOk || hasParameterSummary(*definition.object()))
                continue;
        }
        for (const AcDbObjectId placed : placedIdsOf(id)) {
            if (isPlacedInFormworkCut(placed)) {
                // Offered under its own id, not that of the linked definition, and once only: for
                // a base definition with two placed links the break stops after the first.
                offered->append(id);
                break;
            }
        }
    }
    return Acad::eOk;
}

// Gives the first matching placement in owner order. The null id set at the start doubles as the
// sign of failure, so `placement` must point to an id even when only the status is wanted.
Acad::ErrorStatus findExtractSource(AcDbObjectId definitionId, AcDbObjectId* placement) {
    *placement = AcDbObjectId();
    visitOwnerPlacements(definitionId, [&](const AcDbObjectIdArray& references) {
        for (const AcDbObjectId reference : references) {
            if (placesDefinition(reference, definitionId)) {
                *placement = reference;
                return true;
            }
        }
        return false;
    });
    return placement->isNull() ? Acad::eNullObjectId : Acad::eOk;
}

// True stands for the first vertex, which is also the answer for row cuts and cuts without
// vertices, where there are no two ends to compare. `cut` must not be null.
bool nearerBarEnd(const OmRcBarCut* cut, const AcGePoint3d& point) {
    if (OmRcBarRowCut::cast(cut) != nullptr || cut->drawVertices == nullptr ||
        cut->drawVertices->isEmpty())
        return true;
    const AcGePoint3d first = cut->drawVertices->firstVertex()->point;
    const AcGePoint3d last = cut->drawVertices->lastVertex()->point;
    // Written as "not nearer to the last" so that a tie goes to the first vertex: distances of 5
    // and 5 give true, 2 to the last and 7 to the first give false.
    return !(point.distanceTo(last) < point.distanceTo(first));
}
