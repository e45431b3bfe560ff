// The insertion workflow: booking passes, the clash dialogs, the messages and
// the final state of the new definition.
#include "bar/insertion/DefinitionInsertion.h"

#include "bar/definition/ConflictQuestion.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/insertion/GlobalStruct.h"
#include "bar/insertion/ProductModuleCalls.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/DictionaryUtilities.h"
#include "core/OmRcException.h"
#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "core/ResourceTexts.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTransactionManager.h"
#include "host/db/AcutPrintf.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinUser.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

// Booking statuses the workflow answers.
constexpr int kNumberTaken = Acad::eDuplicateKey;                     // 23
constexpr int kEqualExists = Acad::eEqualExists;                      // 26
constexpr int kEqualShapeOtherText = Acad::eEqualShapeOtherText;      // 39
constexpr int kClosureContradicts = Acad::eClosureContradictsChain;   // 292
constexpr int kTooLong = Acad::eAboveMaxBarLength;                    // 20093
constexpr int kSegmentTooShort = Acad::eBelowMinSegment;              // 20094
constexpr int kRingTooSmall = Acad::eRingBendCheck;                   // 20095
constexpr int kSegmentBelowTangents = Acad::eSegmentShorterThanBends; // 20110

// Resource texts.
constexpr int kFiled = 5324;
constexpr int kShorterThanTangents = 5336;
constexpr int kSameShapeOtherText = 5337;
constexpr int kClosureDoesNotFit = 6401;
constexpr int kCannotFile = 6402;

/// BarWarningDlg's answers; any other chosen answer (above 0) moves the
/// placed item to the first free number.
constexpr int kRenumberToNext = 1;
constexpr int kCancel = 17;

std::wstring numberText(int number) {
    return std::to_wstring(number);
}

/// True for an object that opens only as erased.
bool isErasedObject(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
        return false;
    const bool erased = object->isErased();
    object->close();
    return erased;
}

/// Shows the message `id` of a check that refuses the bar, and keeps it as
/// the insertion's refusal.
void refuseByCheck(int id) {
    const ACHAR* text = loadResourceString(static_cast<Adesk::UInt32>(id), /*flags=*/3);
    globalStruct.lastInsertionRefusal = text != nullptr ? text : L"";
    showMessage(text, MB_ICONEXCLAMATION);
}

/// One booking: the definition's addToDictionary behind `mayFile`, an
/// OmRcException reported to the user and any other exception swallowed;
/// nullopt after an exception.
std::optional<int> book(OmRcBarDefinition* definition, std::wstring* itemBuffer,
                        AcGeMatrix3d* matrix, bool checkKey,
                        const OmRcBarDefinition::FilingGate& mayFile) {
    try {
        return definition->addToDictionaryIf(itemBuffer, /*equalId=*/nullptr, matrix,
                                             /*shift=*/nullptr, checkKey, mayFile);
    } catch (OmRcException& exception) {
        exception.report();
    } catch (...) {
    }
    return std::nullopt;
}

/// The answer to a conflict question: the remembered one, or the user's,
/// which is then remembered. It is asked before the definition is filed, so
/// a definition given up has nothing to take back.
int settleConflict(int code, Adesk::Int32* remembered) {
    if (remembered == nullptr || *remembered == -1) {
        const int state = askConflictQuestion(/*definition=*/nullptr, code);
        if (remembered != nullptr)
            *remembered = state == kConflictGoOn ? 1 : 0;
        return state;
    }
    return *remembered == 0 ? 0 : 1;
}

} // namespace

namespace {

/// Where one insertion stands between its booking passes.
struct InsertionPass {
    /// 1 filed, 2 an equal definition answers, 0 given up, -1 failed.
    int state = 1;
    /// Book again: the clash was settled by freeing the number.
    bool retry = false;
    /// The taken number's definition (oldId) is replaced by the new one once
    /// the new one is filed.
    bool replacementPending = false;
    AcDbObjectId oldId;
    /// The item number the definition answers.
    Adesk::Int32 number = 0;
    /// The state the bar's length conflict was settled to, before the filing
    /// or before a clash's answer freed the number; asked once.
    int conflictState = 1;
    bool conflictSettled = false;
};

/// Ends the pass as failed, with why in the user's words (a clause: "the
/// next number 3 is taken too"), which the filing's report gives.
void failPass(InsertionPass* pass, std::wstring reason) {
    pass->state = -1;
    globalStruct.lastInsertionRefusal = std::move(reason);
}

/// Why the placed bars of `itemNumber` could not take the number after it.
std::wstring nextNumberRefusal(Adesk::Int32 itemNumber) {
    if (itemNumber == std::numeric_limits<Adesk::Int32>::max())
        return L"no number follows " + numberText(itemNumber) + L" for its placed bars";
    AcDbObjectId holder;
    if (getDefinitionIdByNumber(itemNumber + 1, &holder, kBarDictionary) == Acad::eOk)
        return L"the next number " + numberText(itemNumber + 1) + L" is taken too";
    return L"the placed bars of item " + numberText(itemNumber) + L" could not be renumbered to " +
           numberText(itemNumber + 1);
}

/// The definition booked, always with the duplicate-key test: without it
/// the booking would take a taken number's definition out of the
/// dictionary, where reusing means answering that number. A closure that
/// contradicts the chain is tried once more as an open shape when asked.
/// Nothing when the booking failed; its report has told the user.
std::optional<int> bookDefinition(OmRcBarDefinition* definition, std::wstring* itemBuffer,
                                  AcGeMatrix3d* matrix, bool retryAsOpenShape,
                                  const OmRcBarDefinition::FilingGate& mayFile) {
    std::optional<int> booked = book(definition, itemBuffer, matrix, /*checkKey=*/true, mayFile);
    if (booked && *booked == kClosureContradicts && retryAsOpenShape) {
        const Adesk::Int32 savedClosure = definition->closure;
        definition->setClosureDirect(-1);
        booked = book(definition, itemBuffer, matrix, /*checkKey=*/true, mayFile);
        definition->setClosureDirect(savedClosure);
    }
    return booked;
}

/// The limits the user settles, as each conflict's answer is remembered.
struct ConflictAnswers {
    Adesk::Int32* tooLong;
    Adesk::Int32* segmentTooShort;
    Adesk::Int32* ringTooSmall;

    /// True for a length conflict, which the user settles.
    static bool isConflict(int code) {
        return code == kTooLong || code == kSegmentTooShort || code == kRingTooSmall;
    }
    /// Where the answer to the conflict `code` is remembered; null when it
    /// is asked each time (or `code` is no length conflict).
    Adesk::Int32* rememberedFor(int code) const {
        switch (code) {
        case kTooLong:
            return tooLong;
        case kSegmentTooShort:
            return segmentTooShort;
        case kRingTooSmall:
            return ringTooSmall;
        default:
            return nullptr;
        }
    }
};

/// Settles the length conflict `code` once in an insertion: asked (or
/// remembered) the first time, the same answer after. True when the bar
/// goes on.
bool settleLength(int code, const ConflictAnswers& answers, InsertionPass* pass) {
    if (!pass->conflictSettled) {
        pass->conflictState = settleConflict(code, answers.rememberedFor(code));
        pass->conflictSettled = true;
    }
    return pass->conflictState == kConflictGoOn;
}

/// Settles the bar's length conflict, when it has one, before a clash's
/// answer frees its number (a look, the number's holder aside): a bar given
/// up there leaves the item that held the number as it was. True when the
/// bar goes on.
bool keepsBarOfItsLength(OmRcBarDefinition* definition, const ConflictAnswers& answers,
                         InsertionPass* pass) {
    const Acad::ErrorStatus found = definition->validateForDictionary(
        /*itemBuffer=*/nullptr, /*equalId=*/nullptr, /*transform=*/nullptr, /*checkKey=*/false);
    return !ConflictAnswers::isConflict(found) || settleLength(found, answers, pass);
}

/// The number is taken by placed bars: the user renumbers them to the next
/// number, gives up, or has them renumbered to the first free number and
/// replaced by the new definition once it is filed. Placed bars change
/// their number only at the user's word: a dialog closed without a choice
/// (0) or one that could not be shown (-1) gives up as a cancel does.
void settlePlacedNumber(OmRcBarDefinition* definition, Adesk::Int32 itemNumber,
                        const ConflictAnswers& answers, InsertionPass* pass) {
    const int answer = showBarWarningDlg(itemNumber);
    const bool givesUp = answer == kCancel || answer <= 0;
    if (!givesUp && !keepsBarOfItsLength(definition, answers, pass)) {
        pass->state = 0;
        return;
    }
    if (answer == kRenumberToNext) {
        if (itemNumber < std::numeric_limits<Adesk::Int32>::max() &&
            callRenameItem(itemNumber, itemNumber + 1))
            pass->retry = true;
        else
            failPass(pass, nextNumberRefusal(itemNumber));
        return;
    }
    if (givesUp) {
        definition->eraseDefinition(false);
        pass->state = 0;
        return;
    }
    int firstFree = 0;
    if (getDefinitionIdByNumber(itemNumber, &pass->oldId, kBarDictionary) != Acad::eOk) {
        failPass(pass, L"the bar filed as item " + numberText(itemNumber) + L" cannot be found");
    } else if (!callFirstFreeItem(&firstFree)) {
        failPass(pass,
                 L"no free number is left for the placed bars of item " + numberText(itemNumber));
    } else if (callRenameItem(itemNumber, firstFree)) {
        pass->retry = true;
        pass->replacementPending = true;
    } else {
        failPass(pass, L"the placed bars of item " + numberText(itemNumber) +
                           L" could not be renumbered to the free number " + numberText(firstFree));
    }
}

/// The number is taken by a definition no bar shows: the user has it
/// erased, freeing the number, or gives up.
void settleUnplacedNumber(OmRcBarDefinition* definition, Adesk::Int32 itemNumber,
                          const ConflictAnswers& answers, InsertionPass* pass) {
    const int answer = showWarningDlg(itemNumber);
    if (answer != IDYES && answer != IDOK) {
        definition->eraseDefinition(false);
        pass->state = 0;
        return;
    }
    if (!keepsBarOfItsLength(definition, answers, pass))
        pass->state = 0;
    else if (eraseItem(numberText(itemNumber < 1 ? 0 : itemNumber).c_str()))
        pass->retry = true;
    else
        failPass(pass, L"the unplaced bar filed as item " + numberText(itemNumber) +
                           L" cannot be erased to free its number");
}

/// Lets a filing stand only when it keeps the bar: a length conflict is
/// settled with the user first and the same shape under another text gives
/// the bar up, so that neither files a definition only to erase it again
/// (its number booked, its dictionary and register made, an undo step kept
/// for a drawing that ends as it was). The conflict's state goes to `pass`.
OmRcBarDefinition::FilingGate filingGate(const ConflictAnswers& answers, InsertionPass* pass) {
    return [&answers, pass](Acad::ErrorStatus found) {
        if (found == kEqualShapeOtherText)
            return false;
        if (!ConflictAnswers::isConflict(found))
            return true;
        return settleLength(found, answers, pass);
    };
}

/// What the booking's status makes of this pass: a clash settled with the
/// user, a conflict's answer (given before the filing) taken, an equal
/// definition's number answered, a refusal shown.
void settleBooking(OmRcBarDefinition* definition, int status, Adesk::Int32 itemNumber,
                   const std::wstring& itemBuffer, const ConflictAnswers& answers,
                   InsertionPass* pass) {
    switch (status) {
    case kNumberTaken:
        if (isItemPlaced(itemNumber))
            settlePlacedNumber(definition, itemNumber, answers, pass);
        else
            settleUnplacedNumber(definition, itemNumber, answers, pass);
        break;
    case kTooLong:
    case kSegmentTooShort:
    case kRingTooSmall:
        pass->state = pass->conflictState;
        break;
    case kEqualExists:
        pass->number = static_cast<Adesk::Int32>(std::wcstol(itemBuffer.c_str(), nullptr, 10));
        pass->state = 2;
        break;
    case kClosureContradicts:
        refuseByCheck(kClosureDoesNotFit);
        pass->state = 0;
        break;
    case kSegmentBelowTangents:
        refuseByCheck(kShorterThanTangents);
        pass->state = 0;
        break;
    case kEqualShapeOtherText:
        refuseByCheck(kSameShapeOtherText);
        pass->state = 0;
        break;
    case Acad::eOk:
        pass->state = 1;
        break;
    default:
        refuseByCheck(kCannotFile);
        pass->state = 0;
        break;
    }
}

/// A filed definition: a pending replacement carried out (the definition
/// closed and `*definition` null then, since the replacement opens both),
/// and the filing reported unless quiet.
void finishFiled(OmRcBarDefinition** definition, bool quiet, InsertionPass* pass) {
    if (pass->replacementPending) {
        // The member name is stored first, so nothing is left to do on this
        // definition after the replacement.
        std::wstring memberName;
        if (getCurrentMemberName(&memberName) && !memberName.empty())
            (*definition)->setMemberName(memberName.c_str());
        const AcDbObjectId newId = (*definition)->objectId();
        (*definition)->close();
        *definition = nullptr;
        callReplaceAllItems(newId, pass->oldId);
        if (newId.isNull())
            failPass(pass, L"the new bar is in no drawing, so it cannot take the place of the "
                           L"renumbered bars");
    } else if ((*definition)->objectId().isNull()) {
        failPass(pass, L"the bar was booked but is in no drawing");
    }
    if (pass->state == 1 && pass->number != 0 && !quiet) {
        const ACHAR* text = loadResourceString(kFiled, /*flags=*/3);
        acutPrintf(L"%s",
                   formatQuoted(text != nullptr ? text : L"", pass->number).value_or(L"").c_str());
    }
}

/// The definition left as the insertion ends: filed, it takes the current
/// member name and closes; failed, it is deleted (never filed) or erased;
/// otherwise it closes.
void releaseInserted(OmRcBarDefinition* definition, int state) {
    if (state == 1) {
        std::wstring memberName;
        if (getCurrentMemberName(&memberName) && !memberName.empty())
            definition->setMemberName(memberName.c_str());
        definition->close();
    } else if (state == -1) {
        if (definition->objectId().isNull()) {
            delete definition;
        } else {
            if (definition->isWriteEnabled())
                definition->erase();
            definition->close();
        }
    } else {
        definition->close();
    }
}

} // namespace

int insertDefinition(OmRcBarDefinition* definition, Adesk::Int32 itemNumber,
                     Adesk::Int32* outItemNumber, Adesk::Int32* answerTooLong,
                     Adesk::Int32* answerSegmentTooShort, Adesk::Int32* answerRingTooSmall,
                     AcGeMatrix3d* outMatrix, bool quiet, bool retryAsOpenShape,
                     bool reuseExisting) {
    InsertionPass pass;
    pass.number = itemNumber;
    globalStruct.lastInsertionRefusal.clear();
    const ConflictAnswers answers{answerTooLong, answerSegmentTooShort, answerRingTooSmall};
    AcGeMatrix3d matrix = AcGeMatrix3d::kIdentity;
    do {
        pass.retry = false;
        std::wstring itemBuffer;
        const std::optional<int> booked = bookDefinition(
            definition, &itemBuffer, &matrix, retryAsOpenShape, filingGate(answers, &pass));
        if (!booked) {
            failPass(&pass, L"filing stopped at an internal error");
            break;
        }
        int status = *booked;
        if (outMatrix != nullptr)
            *outMatrix = matrix;
        if (status == kNumberTaken && reuseExisting) {
            itemBuffer = numberText(itemNumber);
            status = kEqualExists;
        }
        settleBooking(definition, status, itemNumber, itemBuffer, answers, &pass);
        if (pass.state == 1 && status != kNumberTaken)
            finishFiled(&definition, quiet, &pass);
    } while (pass.retry);

    if (definition != nullptr)
        releaseInserted(definition, pass.state);
    if (outItemNumber != nullptr)
        *outItemNumber = pass.number;
    if (pass.state != 0)
        globalStruct.clearInsertState();
    globalStruct.lastInsertionMatrix = matrix;
    globalStruct.logInsertion(matrix, pass.number);
    return pass.state;
}

const std::wstring& lastInsertionRefusal() {
    return globalStruct.lastInsertionRefusal;
}

bool isItemPlaced(Adesk::Int32 itemNumber) {
    AcDbObjectId definitionId;
    if (getDefinitionIdByNumber(itemNumber, &definitionId, kBarDictionary) != Acad::eOk)
        return false;
    AcApDocument* document = acDocManager->curDocument();
    AcDbDatabase* database = document != nullptr ? document->database() : nullptr;
    if (database == nullptr)
        return false;
    AcDbBlockTable* blocks = nullptr;
    if (acdbOpenObject(blocks, database->blockTableId(), AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbObjectId modelSpaceId;
    const Acad::ErrorStatus found =
        blocks->getAt(L"*Model_Space", modelSpaceId, /*getErasedRecord=*/false);
    blocks->close();
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (found != Acad::eOk || acdbOpenObject(modelSpace, modelSpaceId, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbTransactionManager* transactions = document->transactionManager();
    transactions->startTransaction();
    bool placed = false;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (modelSpace->newIterator(iterator) == Acad::eOk) {
        for (; !iterator->done() && !placed; iterator->step()) {
            AcDbObjectId entityId;
            AcDbObject* entity = nullptr;
            if (iterator->getEntityId(entityId) != Acad::eOk ||
                transactions->getObject(entity, entityId, AcDb::kForRead) != Acad::eOk)
                continue;
            const OmRcBarReference* placement = OmRcBarReference::cast(entity);
            placed = placement != nullptr && placement->getDefinitionId() == definitionId;
        }
        delete iterator;
    }
    transactions->endTransaction();
    modelSpace->close();
    return placed;
}

bool eraseItem(const ACHAR* item) {
    AcDbObjectId id;
    if (getDictionaryEntry(item, &id, kBarDictionary) != Acad::eOk)
        return false;
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    if (const auto* base = OmRcBarBaseDefinition::cast(definition)) {
        // The base's yard definitions go first; one already erased is gone.
        const std::vector<YardLink> links = base->getLinks();
        definition->close();
        for (const YardLink& link : links) {
            if (isErasedObject(link.id))
                continue;
            OmRcBarDefinition* yard = nullptr;
            if (acdbOpenObject(yard, link.id, AcDb::kForWrite) != Acad::eOk)
                return false;
            yard->eraseDefinition(false);
            yard->close();
        }
        if (acdbOpenObject(definition, id, AcDb::kForWrite) != Acad::eOk)
            return false;
    }
    definition->eraseDefinition(false);
    definition->close();
    return true;
}

bool getCurrentMemberName(std::wstring* name) {
    AcDbObjectId cutId;
    {
        AcDbObjectPointer<OmRcFormwork> formwork(getActualFormwork(), AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk)
            return false;
        cutId = formwork->actualCutId();
    }
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk || cut->getName() == nullptr || *cut->getName() == L'\0')
        return false;
    *name = cut->getName();
    return true;
}
