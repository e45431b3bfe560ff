// Filing a definition under its item text in the bar or yard dictionary, the
// booking of its item number in the matching register, renaming and
// renumbering, and erasing.
//
// A step that fails after the dictionary was changed puts the dictionary back
// as it was, so the key and the item text of a definition always agree.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/items/ItemNumbers.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/DictionaryUtilities.h"
#include "core/ErrorReports.h"
#include "core/OmRcException.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const ACHAR* kSourcePath = L"bar/definition/OmRcBarDefinitionDictionary.cpp";

bool isYard(const OmRcBarDefinition& definition) {
    return kindTraits(definition).yard;
}

/// The register that books the numbers of the definition's class.
std::unique_ptr<OmRcItemsRegister> registerFor(const OmRcBarDefinition& definition) {
    if (isYard(definition))
        return std::make_unique<OmRcYardItemsRegister>(nullptr);
    return std::make_unique<OmRcItemsRegister>(nullptr);
}

/// How a filing dictionary is opened: for read, a missing one is no
/// failure, as a look makes nothing; for write, a missing one is one, unless
/// it is made first.
enum class Opening { forRead, forWrite, makeForWrite };

/// Opens the definition's dictionary of the working drawing as `how` says;
/// null and eOk for a missing one opened for read. Every failure shows the
/// error box under the definition's class name and answers eErrorShown.
Acad::ErrorStatus openFilingDictionary(const OmRcBarDefinition& definition, Opening how,
                                       AcDbDictionary** dictionary) {
    *dictionary = nullptr;
    const ACHAR* caption = definition.isA()->name();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* namedObjects = nullptr;
    const bool create = how == Opening::makeForWrite;
    Acad::ErrorStatus es = database != nullptr
                               ? database->getNamedObjectsDictionary(
                                     namedObjects, create ? AcDb::kForWrite : AcDb::kForRead)
                               : Acad::eNoDatabase;
    if (es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, caption);
        return Acad::eErrorShown;
    }
    const ACHAR* name = filingDictionaryName(definition);
    AcDbObject* object = nullptr;
    AcDbObject* (*const makeDictionary)() = []() -> AcDbObject* { return new AcDbDictionary(); };
    if (how == Opening::forRead)
        es = namedObjects->getAt(name, object, AcDb::kForRead);
    else
        es = openOrFileEntryForWrite(namedObjects, name, object, create ? makeDictionary : nullptr);
    namedObjects->close();
    if (how == Opening::forRead && es == Acad::eKeyNotFound)
        return Acad::eOk;
    if (es == Acad::eOk && (*dictionary = AcDbDictionary::cast(object)) == nullptr) {
        object->close();
        es = Acad::eWrongObjectType;
    }
    if (es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, caption);
        return Acad::eErrorShown;
    }
    return Acad::eOk;
}

/// Files the object of `id` under `key` again, opening it for the call
/// unless it is `self`, which the caller holds open for write.
Acad::ErrorStatus refile(AcDbDictionary* dictionary, const std::wstring& key, AcDbObjectId id,
                         AcDbObject* self) {
    AcDbObjectId filedId;
    if (id == self->objectId())
        return dictionary->setAt(key.c_str(), self, filedId);
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite);
    if (object.openStatus() != Acad::eOk)
        return object.openStatus();
    return dictionary->setAt(key.c_str(), object.object(), filedId);
}

/// The changes made to a dictionary, undone in reverse order on request.
class DictionaryChanges {
public:
    void add(std::function<void(AcDbDictionary*)> undo) { undos.push_back(std::move(undo)); }
    void undo(AcDbDictionary* dictionary) {
        for (auto step = undos.rbegin(); step != undos.rend(); ++step)
            (*step)(dictionary);
        undos.clear();
    }

private:
    std::vector<std::function<void(AcDbDictionary*)>> undos;
};

/// What a rename changed, and its one way back: the dictionary entries, the
/// item texts and the old number's booking.
struct RenameRollback {
    explicit RenameRollback(const OmRcBarDefinition& definition)
        : oldText(definition.item.value_or(L"")), oldPrevious(definition.previousItem) {}

    void apply(OmRcBarDefinition& definition, OmRcItemsRegister& itemsRegister) {
        if (oldNumberFreed)
            itemsRegister.insertItem(oldNumber);
        if (definition.item.has_value() || !oldText.empty())
            definition.item = oldText;
        definition.previousItem = oldPrevious;
        AcDbDictionary* dictionary = nullptr;
        if (openFilingDictionary(definition, Opening::forWrite, &dictionary) == Acad::eOk) {
            changes.undo(dictionary);
            dictionary->close();
        }
    }

    DictionaryChanges changes;
    const std::wstring oldText;
    const std::wstring oldPrevious;
    int oldNumber = -1;
    bool oldNumberFreed = false;
};

/// Files the definition under `newKey` in its dictionary: by renaming the
/// temporary entry "0", or by moving its own entry (or filing it anew). What
/// was changed is noted in `changes`; a failed step undoes the changes at
/// once.
Acad::ErrorStatus rekeyEntry(OmRcBarDefinition& definition, const std::wstring& newKey,
                             bool viaTemporaryEntry, DictionaryChanges* changes) {
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = openFilingDictionary(definition, Opening::forWrite, &dictionary);
        es != Acad::eOk)
        return es;
    const ACHAR* text = newKey.c_str();
    Acad::ErrorStatus result = Acad::eProductRefused;
    if (viaTemporaryEntry) {
        if (dictionary->setName(kTemporaryItem, text) == Acad::eOk) {
            result = Acad::eOk;
            changes->add(
                [newKey](AcDbDictionary* d) { d->setName(newKey.c_str(), kTemporaryItem); });
        }
    } else {
        const std::wstring oldText = definition.item.value_or(L"");
        AcDbObjectId filedId;
        std::wstring filedKey;
        AcDbObjectId removedId;
        if (definition.item.has_value() &&
            dictionary->remove(definition.item->c_str(), removedId) == Acad::eOk) {
            changes->add([&definition, oldText, removedId](AcDbDictionary* d) {
                refile(d, oldText, removedId, &definition);
            });
            result = dictionary->setAt(text, &definition, filedId);
        } else if (dictionary->nameAt(definition.objectId(), filedKey) == Acad::eOk) {
            result = dictionary->setName(filedKey.c_str(), text);
            if (result == Acad::eOk)
                changes->add([newKey, filedKey](AcDbDictionary* d) {
                    d->setName(newKey.c_str(), filedKey.c_str());
                });
        } else {
            result = dictionary->setAt(text, &definition, filedId);
        }
        if (result == Acad::eOk && removedId.isNull() && filedKey.empty())
            changes->add([newKey](AcDbDictionary* d) { d->remove(newKey.c_str()); });
        if (result == Acad::eOk && !removedId.isNull())
            changes->add([newKey](AcDbDictionary* d) { d->remove(newKey.c_str()); });
        if (result != Acad::eOk)
            changes->undo(dictionary);
    }
    dictionary->close();
    return result;
}

/// Moves the definition's booking from its old number to that of `newKey`
/// and takes the new item text; the old number, when it was freed, is noted
/// in `rollback`.
Acad::ErrorStatus rebookItem(OmRcBarDefinition& definition, const std::wstring& newKey,
                             OmRcItemsRegister& itemsRegister, RenameRollback* rollback) {
    const int newNumber = itemNumberOf(newKey.c_str());
    const int oldNumber = definition.itemAsInt();
    if (itemsRegister.isItemUsed(newNumber))
        return Acad::eEqualExists;
    if (oldNumber < 0)
        return Acad::eInvalidInput;
    const Acad::ErrorStatus removed = itemsRegister.removeItem(oldNumber);
    rollback->oldNumber = oldNumber;
    rollback->oldNumberFreed = removed == Acad::eOk;
    const bool neverBooked = removed == Acad::eIndexOutOfRange || removed == Acad::eNotInList;
    if (!isYard(definition) && neverBooked) {
        definition.item = newKey;
        definition.previousItem = L"-1";
        return itemsRegister.insertItem(newNumber);
    }
    if (removed != Acad::eOk)
        return removed;
    if (rollback->oldText != newKey)
        definition.previousItem = rollback->oldText;
    definition.item = newKey;
    return newNumber < 0 ? Acad::eInvalidInput : itemsRegister.insertItem(newNumber);
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::validateForDictionary(std::wstring* itemBuffer,
                                                           AcDbObjectId* equalId,
                                                           AcGeMatrix3d* transform, bool checkKey) {
    if (!item.has_value() || item->empty())
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus es = removeRedundantVertices(/*segment=*/nullptr, /*vertex=*/nullptr);
        es != Acad::eOk)
        return es;
    const Acad::ErrorStatus rebuilt = rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    if (rebuilt != Acad::eOk && !isLengthConflict(rebuilt))
        return rebuilt;

    // Only a look: the dictionary is made when the definition is filed, so
    // that a definition given up over what the look found leaves none.
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = openFilingDictionary(*this, Opening::forRead, &dictionary);
        es != Acad::eOk)
        return es;
    if (dictionary == nullptr)
        return rebuilt;
    AcDbObjectId namesakeId;
    const bool keyTaken = dictionary->getAt(item->c_str(), namesakeId) == Acad::eOk;
    dictionary->close();

    const bool temporary = *item == kTemporaryItem;
    if (checkKey && keyTaken && !temporary) {
        if (!isVariable())
            return Acad::eDuplicateKey;
        OmRcBarDefinition* namesake = nullptr;
        if (acdbOpenObject(namesake, namesakeId, AcDb::kForRead) != Acad::eOk)
            return Acad::eDuplicateKey;
        const bool equalVariable =
            namesake->isVariable() && matchShape(*namesake, /*transform=*/nullptr);
        namesake->close();
        return equalVariable ? Acad::eItemKeyOfEqualVariable : Acad::eDuplicateKey;
    }
    if (temporary || isVariable())
        return rebuilt;
    const Acad::ErrorStatus found = findEqualDefinition(itemBuffer, equalId, transform);
    if (found == Acad::eErrorShown || found == Acad::eEqualExists ||
        found == Acad::eEqualShapeOtherText)
        return found;
    return rebuilt;
}

Acad::ErrorStatus OmRcBarDefinition::addToDictionary(std::wstring* itemBuffer,
                                                     AcDbObjectId* equalId, AcGeMatrix3d* transform,
                                                     AcGeVector3d* shift, bool checkKey) {
    return addToDictionaryIf(itemBuffer, equalId, transform, shift, checkKey,
                             [](Acad::ErrorStatus) { return true; });
}

Acad::ErrorStatus OmRcBarDefinition::addToDictionaryIf(std::wstring* itemBuffer,
                                                       AcDbObjectId* equalId,
                                                       AcGeMatrix3d* transform, AcGeVector3d* shift,
                                                       bool checkKey, const FilingGate& mayFile) {
    moveToOrigin(shift);
    const Acad::ErrorStatus validated =
        validateForDictionary(itemBuffer, equalId, transform, checkKey);
    if (!isAcceptedFiling(validated) || !mayFile(validated))
        return validated;

    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = openFilingDictionary(*this, Opening::makeForWrite, &dictionary);
        es != Acad::eOk)
        return es;
    AcDbObjectId replacedId;
    dictionary->remove(item->c_str(), replacedId);
    AcDbObjectId filedId;
    if (Acad::ErrorStatus es = dictionary->setAt(item->c_str(), this, filedId); es != Acad::eOk) {
        // The entry that gave way comes back: a failed filing must not take
        // the other definition out of the drawing's dictionary.
        if (!replacedId.isNull())
            refile(dictionary, *item, replacedId, this);
        dictionary->close();
        OMRC_ERROR_BOX(es, kSourcePath, isA()->name());
        return Acad::eErrorShown;
    }
    dictionary->close();

    const bool reopen = isWriteEnabled() && downgradeOpen() == Acad::eOk;
    bookItemNumber(item->c_str());
    if (reopen)
        upgradeOpen();
    return validated;
}

Acad::ErrorStatus OmRcBarDefinition::bookItemNumber(const ACHAR* text) {
    const int number = itemNumberOf(text != nullptr ? text : L"");
    if (number < 0)
        return Acad::eInvalidInput;
    return registerFor(*this)->insertItem(number);
}

Acad::ErrorStatus OmRcBarDefinition::freeItemNumber(const ACHAR* text) {
    const int number = itemNumberOf(text != nullptr ? text : L"");
    if (number < 0)
        return Acad::eInvalidInput;
    const Acad::ErrorStatus es = registerFor(*this)->removeItem(number);
    if (es == Acad::eOk || es == Acad::eIndexOutOfRange || es == Acad::eNotInList)
        return Acad::eOk;
    OMRC_ERROR_BOX(es, kSourcePath, isA()->name());
    return es;
}

Acad::ErrorStatus OmRcBarDefinition::renumber(const ACHAR* oldItem, const ACHAR* newItem) {
    if (oldItem == nullptr || newItem == nullptr)
        return Acad::eInvalidInput;
    const int oldNumber = itemNumberOf(oldItem);
    const int newNumber = itemNumberOf(newItem);
    if (oldNumber < 0 || newNumber < 0)
        return Acad::eInvalidInput;
    OmRcItemsRegister barRegister(nullptr);
    if (barRegister.isItemUsed(newNumber))
        return Acad::eRenumberToBooked;
    if (!barRegister.isItemUsed(oldNumber))
        return Acad::eRenumberFromUnbooked;
    freeItemNumber(oldItem);
    bookItemNumber(newItem);
    assertWriteEnabled();
    item = newItem;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::setItem(const ACHAR* text) {
    return renameItem(text, /*viaTemporaryEntry=*/true);
}

// When the register refuses the new number, the dictionary, the item texts
// and the booking are put back as they were, the temporary entry "0"
// included: a key that no longer matches its item text would file the item
// under a number the register does not know.
Acad::ErrorStatus OmRcBarDefinition::renameItem(const ACHAR* text, bool viaTemporaryEntry) {
    if (text == nullptr || *text == L'\0')
        return Acad::eProductRefused;
    assertWriteEnabled();
    RenameRollback rollback(*this);
    Acad::ErrorStatus result = rekeyEntry(*this, text, viaTemporaryEntry, &rollback.changes);
    if (result != Acad::eOk)
        return result;
    std::unique_ptr<OmRcItemsRegister> itemsRegister = registerFor(*this);
    result = rebookItem(*this, text, *itemsRegister, &rollback);
    if (result != Acad::eOk)
        rollback.apply(*this, *itemsRegister);
    else
        tellDescriptionsOfItem(*this);
    return result;
}

Acad::ErrorStatus OmRcBarDefinition::setItemKeepPrevious(const ACHAR* text) {
    // While the ids of a deep clone are being exchanged the copy is written
    // by the host itself, without a write open of its own.
    if (!isAcDbObjectIdsInFlux())
        assertWriteEnabled();
    if (text == nullptr)
        return Acad::eProductRefused;
    const std::wstring current = item.value_or(L"");
    if (current != text)
        previousItem = current;
    item = text;
    return Acad::eOk;
}

int OmRcBarDefinition::eraseDefinition(bool force) {
    if (!force && isVariable() && ownerIds != nullptr && ownerIds->length() != 1)
        return ownerIds->length();
    const bool upgraded = !isWriteEnabled() && upgradeOpen() == Acad::eOk;
    const Acad::ErrorStatus es = erase();
    if (upgraded)
        return downgradeOpen();
    return es;
}

// The dictionary entry stays while the definition is erased, so that undoing
// the erase finds it filed again; only the number is freed and booked. While
// the host undoes or redoes, it puts back every object the command changed,
// the register and the related objects included: changing them here as well
// would book twice, or make a register the undone command never had.
Acad::ErrorStatus OmRcBarDefinition::subErase(Adesk::Boolean erasing) {
    if (Acad::ErrorStatus es = OmRcObject::subErase(erasing); es != Acad::eOk)
        return es;
    if (isUndoing())
        return Acad::eOk;
    const bool isErasing = erasing != Adesk::kFalse;
    tellOwnersErased(*this, isErasing);
    // A host callback: the yard register's exceptions end here.
    try {
        const ACHAR* text = item.has_value() ? item->c_str() : L"";
        if (isErasing)
            freeItemNumber(text);
        else
            bookItemNumber(text);
    } catch (const OmRcException&) {
    }
    return Acad::eOk;
}
