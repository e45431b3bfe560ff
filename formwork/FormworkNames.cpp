// The formwork name register in the working database.
#include "formwork/FormworkNames.h"

#include "core/DatabaseUtilities.h"
#include "core/VxStringArray.h"
#include "formwork/OmRcFormwork.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The last number makeUniqueFormworkName() tries, itself included; nextNumberedName() is not bound
// by it.
constexpr int kLastNumber = 9998;

AcDbDatabase* workingDb() {
    return acdbHostApplicationServices()->workingDatabase();
}

/// Opens the register in `mode`; null when there is none (or it is no
/// VxStringArray), with the open status in *status.
VxStringArray* openRegister(AcDb::OpenMode mode, Acad::ErrorStatus* status = nullptr) {
    // Stays the answer when there is no working database, as the block below is then skipped.
    Acad::ErrorStatus es = Acad::eNoDatabase;
    VxStringArray* names = nullptr;
    if (AcDbDatabase* database = workingDb(); database != nullptr) {
        AcDbDictionary* dictionary = nullptr;
        es = database->getNamedObjectsDictionary(dictionary, AcDb::kForRead);
        if (es == Acad::eOk) {
            AcDbObject* entry = nullptr;
            es = dictionary->getAt(kFormworkNamesKey, entry, mode);
            dictionary->close();
            if (es == Acad::eOk) {
                names = VxStringArray::cast(entry);
                // The caller gets null and so cannot close an entry of another class; it is closed
                // here. A register that is returned stays open, and the caller closes it.
                if (names == nullptr) {
                    entry->close();
                    es = Acad::eNotThatKindOfClass;
                }
            }
        }
    }
    if (status != nullptr)
        *status = es;
    return names;
}

/// The names the formworks of `ids` carry, those that open.
std::vector<std::wstring> namesOf(const AcDbObjectIdArray& ids) {
    std::vector<std::wstring> carried;
    for (const AcDbObjectId id : ids) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (const auto* formwork = OmRcFormwork::cast(object);
            formwork != nullptr && formwork->hasName())
            carried.push_back(formwork->getName());
        object->close();
    }
    return carried;
}

/// The names the formworks of model space carry.
std::vector<std::wstring> carriedNames() {
    AcDbObjectIdArray ids;
    collectModelSpaceFormworks(&ids, /*names=*/nullptr);
    return namesOf(ids);
}

/// Whether `name` is taken, ignoring case: the register holds it or a
/// formwork carries it. A register that a file brought damaged, or none,
/// may lack a name a formwork carries.
bool isTaken(const VxStringArray* names, const std::vector<std::wstring>& carried,
             const std::wstring& name) {
    int index = -1;
    // Looser than registerFormworkName(), which compares case: with "Wall" registered, "WALL"
    // counts as taken here but could still be registered.
    return (names != nullptr && names->find(name.c_str(), &index, /*caseSensitive=*/false)) ||
           std::any_of(carried.begin(), carried.end(), [&name](const std::wstring& other) {
               return compareNoCase(other, name) == 0;
           });
}

} // namespace

bool registerFormworkName(const ACHAR* name) {
    if (name == nullptr)
        return false;
    if (*name == L'\0')
        return true;
    AcDbDatabase* database = workingDb();
    if (database == nullptr)
        return false;
    AcDbDictionary* dictionary = nullptr;
    if (database->getNamedObjectsDictionary(dictionary, AcDb::kForRead) != Acad::eOk)
        return false;
    if (!dictionary->has(kFormworkNamesKey)) {
        auto* names = new VxStringArray();
        names->append(name);
        AcDbObjectId id;
        // The dictionary was opened for read and must be raised to write before setAt(). If either
        // step fails, the new array was not stored and still belongs to this function, which
        // deletes it.
        bool stored = dictionary->upgradeOpen() == Acad::eOk &&
                      dictionary->setAt(kFormworkNamesKey, names, id) == Acad::eOk;
        if (stored)
            names->close();
        else
            delete names;
        dictionary->close();
        return stored;
    }
    AcDbObject* entry = nullptr;
    const Acad::ErrorStatus es = dictionary->getAt(kFormworkNamesKey, entry, AcDb::kForWrite);
    dictionary->close();
    // An entry that cannot be written is left as it is: replacing it would
    // lose every other name.
    if (es != Acad::eOk)
        return false;
    auto* names = VxStringArray::cast(entry);
    int index = -1;
    // The tests run in order, so an entry of another class or a name already present ends in false
    // with nothing appended.
    const bool added = names != nullptr && !names->find(name, &index, /*caseSensitive=*/true) &&
                       names->append(name);
    // Closed through `entry`, as `names` is null when the entry is of another class.
    entry->close();
    return added;
}

bool unregisterFormworkName(const ACHAR* name) {
    VxStringArray* names = openRegister(AcDb::kForWrite);
    if (names == nullptr)
        return false;
    const bool removed = names->remove(name, /*caseSensitive=*/true);
    names->close();
    return removed;
}

bool isFormworkNameUsed(const ACHAR* name) {
    // Thins the register first, so that a name left by a formwork no longer in model space does
    // not count. The question may therefore change the drawing's register.
    rebuildFormworkNames();
    VxStringArray* names = openRegister(AcDb::kForRead);
    if (names == nullptr)
        return false;
    int index = -1;
    const bool found = names->find(name, &index, /*caseSensitive=*/true);
    names->close();
    return found;
}

std::optional<std::wstring> makeUniqueFormworkName(const ACHAR* name) {
    if (name == nullptr)
        return std::nullopt;
    const std::vector<std::wstring> carried = carriedNames();
    // May be null; isTaken() then goes by the carried names alone.
    VxStringArray* names = openRegister(AcDb::kForRead);
    std::wstring result = name;
    if (isTaken(names, carried, result)) {
        std::wstring stem = name;
        // `stem` loses its digits here. With "Wall7" and "Wall8" taken, "Wall7" splits into "Wall"
        // and 7, 8 is refused and the result is "Wall9". Leading zeros are not kept: "Wall007"
        // goes on with "Wall8".
        const int number = splitTrailingNumber(stem);
        // A name without a number starts at 1. From 9998 on the loop does not run, and the name
        // comes back unchanged although it is taken. The result is not registered here.
        for (int n = std::max(number + 1, 1); n <= kLastNumber; ++n) {
            const std::wstring candidate = stem + std::to_wstring(n);
            if (!isTaken(names, carried, candidate)) {
                result = candidate;
                break;
            }
        }
    }
    if (names != nullptr)
        names->close();
    return result;
}

std::wstring nextNumberedName(const ACHAR* name) {
    std::wstring stem = name != nullptr ? name : L"";
    const int number = splitTrailingNumber(stem);
    // "Wall" gives "Wall1" and "Wall9" gives "Wall10"; null counts as an empty stem and gives "1".
    return stem + std::to_wstring(std::max(number + 1, 1));
}

int splitTrailingNumber(std::wstring& text) {
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= L'0' && text[start - 1] <= L'9')
        --start;
    // Digits past what an int holds keep their last nine, so the value
    // cannot overflow; such a name stays unique through its stem anyway.
    int value = 0;
    // Dropping the leading digit before each step keeps the value at or below 999999999, so
    // callers can add 1 as well. For "1234567890", 123456789 is cut to 23456789 and becomes
    // 234567890.
    for (std::size_t i = start; i < text.size(); ++i)
        value = (value % 100000000) * 10 + (text[i] - L'0');
    text.resize(start);
    return value;
}

void getFormworkNames(std::vector<std::wstring>* names) {
    VxStringArray* stored = openRegister(AcDb::kForRead);
    // Without a register `names` is left as the caller gave it; it is not emptied in the other
    // case either.
    if (stored == nullptr)
        return;
    for (Adesk::UInt32 i = 0; i < stored->length(); ++i) {
        if (const ACHAR* text = stored->at(static_cast<int>(i)))
            names->push_back(text);
    }
    stored->close();
}

// Works by removal: entries that no formwork carries in exactly that spelling go, and nothing is
// added.
void rebuildFormworkNames() {
    const std::vector<std::wstring> present = carriedNames();
    VxStringArray* names = openRegister(AcDb::kForWrite);
    if (names == nullptr)
        return;
    // Runs from the end, because a removal moves the later entries down and a forward loop would
    // step over one.
    for (int i = static_cast<int>(names->length()) - 1; i >= 0; --i) {
        const ACHAR* text = names->at(i);
        if (text == nullptr || std::find(present.begin(), present.end(), text) == present.end())
            names->removeAt(i);
    }
    names->close();
}

void collectModelSpaceFormworks(AcDbObjectIdArray* ids, std::wstring* names) {
    ids->setLogicalLength(0);
    if (names != nullptr)
        names->clear();
    collectFormworks(ids);
    if (names == nullptr)
        return;
    // Formworks named A and B give "A\nB\n"; one without a name, or one that does not open, adds
    // no line.
    for (const std::wstring& name : namesOf(*ids))
        *names += name + L"\n";
}

void cloneFormworkNames(AcDbIdMapping& idMap) {
    if (idMap.deepCloneContext() != AcDb::kDcWblock)
        return;
    AcDbDatabase* origin = idMap.origDb();
    AcDbDatabase* destination = idMap.destDb();
    if (origin == nullptr || destination == nullptr)
        return;
    AcDbDictionary* source = nullptr;
    if (origin->getNamedObjectsDictionary(source, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObject* entry = nullptr;
    const Acad::ErrorStatus es = source->getAt(kFormworkNamesKey, entry, AcDb::kForRead);
    // Only the dictionary is closed; `entry` stays open as the source of the clone until the end.
    source->close();
    if (es != Acad::eOk)
        return;
    AcDbDictionary* target = nullptr;
    if (destination->getNamedObjectsDictionary(target, AcDb::kForWrite) == Acad::eOk) {
        AcDbObject* clone = nullptr;
        if (entry->wblockClone(target, clone, idMap, /*isPrimary=*/false) == Acad::eOk &&
            clone != nullptr) {
            AcDbObjectId id;
            // A clone the dictionary did not take is erased, so that it does not stay behind
            // without a key.
            if (target->setAt(kFormworkNamesKey, clone, id) != Acad::eOk)
                clone->erase();
        }
        if (clone != nullptr)
            clone->close();
        target->close();
    }
    // Reached also when the destination's dictionary does not open or the clone fails, so the
    // origin's register is not left open.
    entry->close();
}
