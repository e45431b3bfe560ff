// The item relaying command and the three callbacks of its dialog.
#include "modules/korvane/ItemRelaying.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/BoundedText.h"
#include "core/DictionaryUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinUser.h"
#include "modules/korvane/CrossingSelection.h"
#include "modules/korvane/Relinking.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Text ids passed to ConcreteTexts::load. An id that is shown without having been in the load list
// gives an empty text, so each function lists the ids it may need.
constexpr UINT kCrossingPrompt = 5938;
constexpr UINT kItemsPrompt = 5939;
constexpr UINT kVariableMessage = 5940;
constexpr UINT kYardOrBaseMessage = 5944;

// Read both by listRelayTargets and by the lookups of a typed item, so the offered targets and the
// accepted ones come from one dictionary.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

/// A relaying text in its buffer of kRelayTextUnits: cut to 199 units and
/// terminated, for item texts are the drawing's, outside input.
using RelayText = std::array<char16_t, kRelayTextUnits>;

/// The definition's placement matrix, flattened unless it is spatial.
AcGeMatrix3d relayMatrix(const OmRcBarDefinition& definition) {
    const AcGeMatrix3d placement = definition.placementMatrix();
    // A spatial definition keeps its tilt; for the others only the part of the matrix in the XY
    // plane and the translation take part in the relaying.
    return OmRcBarDefinitionSpatial::cast(&definition) != nullptr ? placement
                                                                  : flattenedPlacement(placement);
}

/// Shows text `id` with `flags`, the texts' library loaded for this.
void showText(UINT id, UINT flags) {
    // The dialog's callbacks are plain function pointers and cannot reach the texts loaded by the
    // command, so the text is loaded again for each message.
    ConcreteTexts texts;
    if (texts.load({id}))
        texts.show(id, flags);
}

/// The items of the implied selection (made before the command): bar
/// placements, bar cuts and cut summaries.
AcDbObjectIdArray impliedItems() {
    return impliedSelection([](const AcDbObject* object) {
        // isKindOf accepts derived classes too. The kinds match those resolveRelayItem can trace
        // to a placement.
        return object->isKindOf(OmRcBarReference::desc()) || object->isKindOf(OmRcBarCut::desc()) ||
               object->isKindOf(KorvaneCut::desc());
    });
}

/// The placements the user selects beside the first: those of `source`, each
/// once, appended to `placements`.
void selectFurtherPlacements(const std::wstring& prompt, AcDbObjectId source,
                             AcDbObjectIdArray* placements) {
    // In the ":$" mode the second argument of acedSSGet is a pair of prompts: one for adding
    // objects, one for removing them.
    const ACHAR* prompts[] = {prompt.c_str(), L"\n "};
    ads_name selection = {0, 0};
    // Enter or Esc leaves the list as it came, so the command goes on with the first placement
    // alone. No selection set exists then, and there is nothing to free.
    if (acedSSGet(L"_:$", prompts, nullptr, /*filter=*/nullptr, selection) != RTNORM)
        return;
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    for (const AcDbObjectId id : selected) {
        // With `first` false the definition is only compared, not written, so passing the address
        // of the local `source` is enough.
        const AcDbObjectId placement = resolveRelayItem(id, &source, /*first=*/false);
        // A placement and its cuts all resolve to the same id: picking placement P and two of its
        // cuts yields P three times, and it is appended once at most. P is also skipped when it
        // was the first item of the command.
        if (placement.isValid() && !placements->contains(placement))
            placements->append(placement);
    }
    // The host keeps a selection set until it is freed and allows only a limited number at a time.
    acedSSFree(selection);
}

} // namespace

// The XY block is not normalised, so a tilted matrix becomes a projection and not a rotation. A
// tilt of 60 degrees about X has (1,1) = 0.5 and (2,1) = 0.866; afterwards (1,1) is still 0.5 and
// (2,1) is 0, so lengths along Y are halved. A matrix turned only about Z comes out unchanged.
AcGeMatrix3d flattenedPlacement(AcGeMatrix3d matrix) {
    matrix(0, 2) = 0.0;
    matrix(1, 2) = 0.0;
    matrix(2, 0) = 0.0;
    matrix(2, 1) = 0.0;
    matrix(2, 2) = 1.0;
    return matrix;
}

// Works in two steps: the item gives the id of a placement, then that placement gives its
// definition. `definition` is output when `first` is true and input otherwise, so the first item
// has to be resolved before the further ones.
AcDbObjectId resolveRelayItem(AcDbObjectId item, AcDbObjectId* definition, bool first) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, item, AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectId placementId;
    if (object->isKindOf(OmRcBarReference::desc()))
        placementId = item;
    else if (const OmRcBarCut* cut = OmRcBarCut::cast(object))
        placementId = cut->getPlacementId();
    else if (const KorvaneCut* summary = KorvaneCut::cast(object))
        placementId = summary->barPlacementId();
    // Only the id is needed from here on. For an item that is itself a placement, the same object
    // is opened again below.
    object->close();

    AcDbObject* opened = nullptr;
    // The id is still null for an item of another kind, which ends here without an answer.
    if (placementId.isNull() || acdbOpenObject(opened, placementId, AcDb::kForRead) != Acad::eOk)
        return {};
    const OmRcBarReference* placement = OmRcBarReference::cast(opened);
    AcDbObjectId answer;
    if (placement != nullptr) {
        const AcDbObjectId placed = placement->getDefinitionId();
        // Written only once the placement has been opened and recognised; after a failure the
        // caller's id is as it was.
        if (first)
            *definition = placed;
        // If the first item set `*definition` to A, a later placement of A is answered with its id
        // and a placement of B with null.
        if (first || placed == *definition)
            answer = placementId;
    }
    opened->close();
    return answer;
}

// Unlike resolveRelayItem this asks the item itself for its definition and does not go through the
// placement. The result is null for an item that does not open or is of another kind, which
// isYardOrBaseDefinition then refuses.
AcDbObjectId definitionOfItem(AcDbObjectId item) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, item, AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectId definition;
    if (const OmRcBarReference* placement = OmRcBarReference::cast(object))
        definition = placement->getDefinitionId();
    else if (OmRcBarCut* cut = OmRcBarCut::cast(object))
        definition = cut->barDefinitionId();
    else if (const Korvane* summary = Korvane::cast(object))
        definition = summary->getDefinitionId();
    object->close();
    return definition;
}

bool isVariableDefinition(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    // Callers take true as a refusal, so a definition that cannot be opened is refused like a
    // variable one.
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return true;
    const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object);
    const bool isVariable = definition == nullptr || definition->isVariable();
    object->close();
    return isVariable;
}

bool isYardOrBaseDefinition(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return true;
    // The cast comes first because true also covers objects that are no bar definition; the
    // callers need no kind check of their own.
    const bool isYardOrBase = OmRcBarDefinition::cast(object) == nullptr ||
                              object->isKindOf(OmRcBarYardDefinition::desc()) ||
                              object->isKindOf(OmRcBarBaseDefinition::desc());
    object->close();
    return isYardOrBase;
}

bool listRelayTargets(RelayTargetOffer offer) {
    AcDbDictionary* named = nullptr;
    if (acdbHostApplicationServices()->workingDatabase() == nullptr ||
        acdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(
            named, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbObject* found = nullptr;
    const Acad::ErrorStatus opened = named->getAt(kBarDictionary, found, AcDb::kForRead);
    // The entry stays open on its own, so the named objects dictionary can be closed before the
    // outcome is examined.
    named->close();
    // Without the bar dictionary there is simply nothing to offer, which counts as success; false
    // is kept for reading that failed.
    if (opened != Acad::eOk)
        return true;
    AcDbDictionary* bars = AcDbDictionary::cast(found);
    if (bars == nullptr) {
        found->close();
        return true;
    }
    bool isLastOpened = true;
    AcDbDictionaryIterator* iterator = bars->newIterator();
    for (; !iterator->done(); iterator->next()) {
        AcDbObject* entry = nullptr;
        isLastOpened = iterator->getObject(entry, AcDb::kForRead) == Acad::eOk;
        // An entry that did not open has nothing to close; the loop still advances through
        // iterator->next().
        if (!isLastOpened)
            continue;
        const OmRcBarDefinition* definition = OmRcBarDefinition::cast(entry);
        // The same exclusions as in checkRelayTargetName, so the list does not offer a target
        // which that check would reject for its kind.
        if (definition != nullptr && !entry->isKindOf(OmRcBarYardDefinition::desc()) &&
            !entry->isKindOf(OmRcBarBaseDefinition::desc()) && !definition->isVariable()) {
            // The buffer lives for one pass of the loop, so the receiver must copy the text during
            // the call. An item of 250 units is offered as its first 199.
            RelayText item{};
            const ACHAR* text = definition->getItem();
            copyBounded(std::wstring_view(text != nullptr ? text : L""), std::span(item));
            offer(item.data(), nullptr, nullptr,
                  OmRcBarDefinitionSpatial::cast(definition) != nullptr);
        }
        entry->close();
    }
    // The iterator belongs to the caller and is deleted while its dictionary is still open.
    delete iterator;
    bars->close();
    return isLastOpened;
}

void pickRelayTarget(char16_t* itemText) {
    std::span<char16_t, kRelayTextUnits> buffer(itemText, kRelayTextUnits);
    // Emptied before anything can fail, so each early return below reads as nothing picked.
    buffer[0] = u'\0';
    ConcreteTexts texts;
    if (!texts.load({kCrossingPrompt, kYardOrBaseMessage}))
        return;
    AcDbObjectIdArray picked;
    AcArray<AcRxClass*> classes;
    classes.append(OmRcBarCut::desc());
    classes.append(Korvane::desc());
    if (selectItemsByCrossing(texts.text(kCrossingPrompt).c_str(), &picked,
                              OmRcBarReference::desc(), classes) != kCrossingSelected ||
        picked.isEmpty())
        return;
    const AcDbObjectId definition = definitionOfItem(picked.first());
    // Also true for a null id, so an item without a definition gets this message. A variable
    // definition passes here; checkRelayTargetName is what rejects it.
    if (isYardOrBaseDefinition(definition)) {
        texts.show(kYardOrBaseMessage, MB_ICONWARNING);
        return;
    }
    std::wstring item;
    // Required by readDefinitionItem but not used: the dialog receives only the item text.
    AcGeMatrix3d placement;
    if (readDefinitionItem(definition, &item, &placement))
        copyBounded(std::wstring_view(item), std::span<char16_t>(buffer));
}

bool checkRelayTargetName(const char16_t* itemText) {
    // The pointer is read as a field of kRelayTextUnits units, so the caller has to pass a buffer
    // of that size and not just a short string. Null counts as an empty item.
    const std::wstring item =
        itemText != nullptr ? textOfField(std::span(itemText, kRelayTextUnits)) : std::wstring();
    AcDbObjectId target;
    // An item that is not filed is rejected without a message; the two refusals below explain
    // themselves.
    if (getDictionaryEntry(item.c_str(), &target, kBarDictionary) != Acad::eOk)
        return true;
    if (isVariableDefinition(target)) {
        showText(kVariableMessage, MB_ICONWARNING);
        return true;
    }
    if (isYardOrBaseDefinition(target)) {
        showText(kYardOrBaseMessage, MB_ICONWARNING);
        return true;
    }
    return false;
}

namespace {

/// The relay's placements: the first item selected (or implied) and those
/// picked further of the same definition, whose id goes into `*source`;
/// empty when nothing fits or the definition is variable, a yard's or a
/// base's.
AcDbObjectIdArray selectRelayedPlacements(const ConcreteTexts& texts, AcDbObjectId* source) {
    AcArray<AcRxClass*> classes;
    classes.append(OmRcBarCut::desc());
    classes.append(KorvaneCut::desc());
    AcDbObjectIdArray items = impliedItems();
    // An implied selection replaces the prompt and is treated as a completed crossing selection.
    // With three objects selected beforehand no prompt appears, and only the first of them is
    // resolved.
    const Adesk::Int32 status =
        items.isEmpty() ? selectItemsByCrossing(texts.text(kCrossingPrompt).c_str(), &items,
                                                OmRcBarReference::desc(), classes)
                        : kCrossingSelected;
    AcDbObjectIdArray placements;
    if (status == kCrossingSelected && !items.isEmpty()) {
        // Only the first item counts; the others of this selection are not used.
        if (const AcDbObjectId first = resolveRelayItem(items.first(), source, /*first=*/true);
            first.isValid())
            placements.append(first);
    }
    // Picks that found no bar would relay nothing: they are refused in
    // words, and Enter says that nothing is relayed.
    if (placements.isEmpty() && status == kCrossingSelected)
        refuseAnswer(L"No bar is picked: a bar placement, a bar cut or a cut summary is needed; "
                     L"nothing is relayed");
    else if (placements.isEmpty() && status != kCrossingMissing && status != RTCAN)
        acutPrintf(L"\nNothing is relayed: no bar is picked\n");
    if (placements.isEmpty())
        return placements;
    // `*source` was set when the first item was resolved, so it is valid here. Both checks answer
    // true for a definition that does not open, and the relaying stops.
    if (isVariableDefinition(*source)) {
        texts.show(kVariableMessage, MB_ICONERROR);
        return {};
    }
    if (isYardOrBaseDefinition(*source)) {
        texts.show(kYardOrBaseMessage, MB_ICONERROR);
        return {};
    }
    return placements;
}

/// The item and relay matrix of the definition `id`; an empty item when it
/// does not open as a bar definition.
std::wstring definitionItemOf(AcDbObjectId id, AcGeMatrix3d* matrix) {
    std::wstring item;
    AcDbObject* object = nullptr;
    // On failure `*matrix` keeps its value and the item stays empty; ItemRelaying takes the empty
    // item as its signal to stop.
    if (acdbOpenObject(object, id, AcDb::kForRead) == Acad::eOk) {
        if (const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object)) {
            const ACHAR* text = definition->getItem();
            item = text != nullptr ? text : L"";
            *matrix = relayMatrix(*definition);
        }
        object->close();
    }
    return item;
}

/// The relay dialog for `sourceItem`: the target item typed or picked and
/// the matrix chosen in it; false unless the dialog is answered with OK.
bool askRelayTarget(const ConcreteTexts& texts, const std::wstring& sourceItem,
                    std::wstring* targetItem, AcGeMatrix3d* chosen) {
    // Stays -1 when the dialog function is not found, which then reads as not confirmed.
    Adesk::Int32 answer = -1;
    RelayText target{};
    {
        // The inner block frees the library as soon as the dialog has answered; the results are in
        // local buffers and outlive it.
        const SummaryDialogLibrary library(texts.text(kMissingLibraryText, kSummaryDialogLibrary),
                                           texts.text(kMissingFunctionText, kSummaryDialogLibrary));
        if (!library.isLoaded())
            return false;
        if (const auto relaying =
                library.function<ShowDlgItemRelayingFunction>("showDlgItemRelaying")) {
            RelayText sourceText{};
            copyBounded(std::wstring_view(sourceItem), std::span(sourceText));
            // The dialog function requires this buffer, but its content is not read afterwards.
            RelayText second{};
            // The callbacks run during this call, while the command waits. Afterwards the Z
            // translation of the chosen transform is cleared, so a shift of (50, 20, 7) becomes
            // (50, 20, 0).
            answer =
                relaying(adsw_acadMainWnd(), sourceText.data(), listRelayTargets, pickRelayTarget,
                         checkRelayTargetName, target.data(), second.data(), chosen);
            (*chosen)(2, 3) = 0.0;
        }
    }
    if (answer != 1)
        return false;
    *targetItem = textOfField(std::span(target));
    return true;
}

/// The definition filed under `targetItem` and its relay matrix; false,
/// said on the command line, when none is filed.
bool filedRelayTarget(const std::wstring& targetItem, AcDbObjectId* targetId,
                      AcGeMatrix3d* targetMatrix) {
    AcDbObject* object = nullptr;
    // An item that is not filed and one whose definition does not open are refused with the same
    // words.
    if (getDictionaryEntry(targetItem.c_str(), targetId, kBarDictionary) != Acad::eOk ||
        acdbOpenObject(object, *targetId, AcDb::kForRead) != Acad::eOk) {
        refuseAnswer(L"No bar is filed under the item " + targetItem + L"; nothing is relayed");
        return false;
    }
    if (const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object))
        *targetMatrix = relayMatrix(*definition);
    object->close();
    return true;
}

} // namespace

// All input is gathered and checked before relinkReferences is called, so each early return leaves
// the placements where they are.
void ItemRelaying() {
    ConcreteTexts texts;
    if (!texts.load({kCrossingPrompt, kItemsPrompt, kVariableMessage, kYardOrBaseMessage,
                     kMissingLibraryText, kMissingFunctionText}))
        return;
    AcDbObjectId source;
    AcDbObjectIdArray placements = selectRelayedPlacements(texts, &source);
    if (placements.isEmpty())
        return;
    AcGeMatrix3d sourceMatrix;
    const std::wstring sourceItem = definitionItemOf(source, &sourceMatrix);
    if (sourceItem.empty())
        return;
    // Comes after the checks on the source definition, so the user is not asked for more
    // placements of a definition that is refused anyway.
    selectFurtherPlacements(texts.text(kItemsPrompt), source, &placements);

    std::wstring targetItem;
    AcGeMatrix3d chosen;
    if (!askRelayTarget(texts, sourceItem, &targetItem, &chosen))
        return;
    // The dialog answers whatever item was typed: one that is not filed is
    // said so, rather than relaying nothing without a word.
    AcDbObjectId targetId;
    AcGeMatrix3d targetMatrix;
    if (!filedRelayTarget(targetItem, &targetId, &targetMatrix))
        return;
    // The product acts from right to left: the target's matrix, the chosen transform, then the
    // inverse of the source's matrix. With a source shifted by 100 along X, a target by 30 and an
    // identity transform, the result is a shift of -70; equal matrices and an identity transform
    // give the identity.
    if (relinkReferences(placements, sourceMatrix.inverse() * chosen * targetMatrix, &targetId,
                         &source) != Acad::eOk)
        sayRefusedSpacing();
}
