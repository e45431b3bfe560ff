// Renumbering the definitions a file brought with a taken item or none, and
// filing each under its number.
#include "bar/definition/TakenItems.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/items/ItemNumbers.h"
#include "bar/items/OmRcItemsRegister.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/rx/NumberText.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace {

constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

/// The number an item text holds, read as the definition's statement of its
/// values reads it; nothing for no number.
std::optional<int> numberOfItem(std::wstring_view text) {
    const std::optional<long> number =
        wholeNumberIn(text, 1, std::numeric_limits<Adesk::Int32>::max(), LeadingBlanks::refused);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

/// A definition as the bar dictionary files it.
struct Filed {
    AcDbObjectId id;
    std::vector<std::wstring> keys;
    std::wstring item;
    /// The number it holds when it is filed again; 0 until it is known.
    int number = 0;
    /// The holder of its item when another definition, or an object that
    /// is no definition, holds the item's number first.
    AcDbObjectId takenBy;
};

/// What the bar dictionary of `database` files: the definitions in the
/// order of their handles, each with every key it is filed under, and the
/// objects that are no definitions under a number's key, by that number.
/// Nothing without the dictionary.
struct BarDictionary {
    std::vector<Filed> definitions;
    std::map<int, AcDbObjectId> others;
};

/// The bar dictionary of `database` opened as `mode`, for the caller to
/// close; null without one.
AcDbDictionary* openBarDictionary(AcDbDatabase* database, AcDb::OpenMode mode) {
    AcDbDictionary* namedObjects = nullptr;
    if (database == nullptr ||
        database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = namedObjects->getAt(kBarDictionary, object, mode);
    namedObjects->close();
    if (es != Acad::eOk)
        return nullptr;
    AcDbDictionary* dictionary = AcDbDictionary::cast(object);
    if (dictionary == nullptr)
        object->close();
    return dictionary;
}

BarDictionary readBarDictionary(AcDbDatabase* database) {
    BarDictionary read;
    AcDbDictionary* dictionary = openBarDictionary(database, AcDb::kForRead);
    if (dictionary == nullptr)
        return read;
    std::vector<std::pair<AcDbObjectId, std::wstring>> entries;
    const std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
    for (; !it->done(); it->next())
        entries.emplace_back(it->objectId(), it->name());
    dictionary->close();
    std::ranges::stable_sort(entries, [](const auto& a, const auto& b) {
        return a.first.handle().asUInt64() < b.first.handle().asUInt64();
    });
    for (const auto& [id, key] : entries) {
        if (!read.definitions.empty() && read.definitions.back().id == id) {
            read.definitions.back().keys.push_back(key);
            continue;
        }
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk) {
            const ACHAR* item = definition->getItem();
            read.definitions.push_back({id, {key}, item != nullptr ? item : L"", 0, {}});
        } else if (const std::optional<int> number = numberOfItem(key);
                   number && std::to_wstring(*number) == key) {
            read.others.try_emplace(*number, id);
        }
    }
    return read;
}

/// Gives each definition its number: the first in handle order of those
/// that hold a number keeps it, unless an object that is no definition is
/// filed under it; every other one takes the first number that nothing in
/// the dictionary or the register holds.
void giveNumbers(BarDictionary& filed, OmRcItemsRegister& itemsRegister) {
    std::map<int, AcDbObjectId> holders = filed.others;
    std::set<int> keyed;
    for (Filed& definition : filed.definitions) {
        for (const std::wstring& key : definition.keys)
            if (const std::optional<int> number = numberOfItem(key))
                keyed.insert(*number);
        const std::optional<int> number = numberOfItem(definition.item);
        if (!number)
            continue;
        if (const auto [holder, isFirst] = holders.try_emplace(*number, definition.id); isFirst)
            definition.number = *number;
        else
            definition.takenBy = holder->second;
    }
    int next = 1;
    for (Filed& definition : filed.definitions) {
        if (definition.number != 0)
            continue;
        while (holders.contains(next) || keyed.contains(next) || itemsRegister.isItemUsed(next))
            ++next;
        definition.number = next;
        holders.emplace(next, definition.id);
    }
}

/// The line that names what the repair changed of `definition`.
std::wstring repairLine(const Filed& definition, const std::wstring& key) {
    const std::wstring handle = L"h:" + definition.id.handle().asText();
    const std::wstring number = std::to_wstring(definition.number);
    if (definition.item.empty())
        return handle + L" has no item; it is item " + number + L" now";
    const std::wstring item = L"item " + definition.item + L" of " + handle;
    if (!definition.takenBy.isNull())
        return item + L" is taken by h:" + definition.takenBy.handle().asText() + L"; it is item " +
               number + L" now";
    if (definition.keys.size() == 1 && definition.keys.front() == key)
        return item + L" is item " + number + L" now";
    std::wstring filedUnder;
    for (const std::wstring& old : definition.keys)
        if (old != key)
            filedUnder += (filedUnder.empty() ? L"" : L" and ") + old;
    return item + L" was filed under " + filedUnder +
           (definition.item == key ? L"; it is filed under " : L"; it is item ") + number + L" now";
}

} // namespace

std::vector<std::wstring> renumberTakenItems(AcDbDatabase* database) {
    std::vector<std::wstring> said;
    BarDictionary filed = readBarDictionary(database);
    const auto isFiledAsItIs = [](const Filed& definition) {
        const std::optional<int> number = numberOfItem(definition.item);
        return number && definition.keys.size() == 1 &&
               definition.keys.front() == std::to_wstring(*number) &&
               definition.item == definition.keys.front();
    };
    if (std::ranges::all_of(filed.definitions, isFiledAsItIs))
        return said;
    // Made only for a repair: a register found missing is made.
    OmRcItemsRegister itemsRegister(database);
    giveNumbers(filed, itemsRegister);

    AcDbDictionary* dictionary = openBarDictionary(database, AcDb::kForWrite);
    if (dictionary == nullptr)
        return said;
    // Each definition that changes, open for write before any key goes, so
    // that none is left out of the dictionary.
    using Written = AcDbObjectPointer<OmRcBarDefinition>;
    std::vector<std::pair<const Filed*, std::unique_ptr<Written>>> changed;
    for (const Filed& definition : filed.definitions)
        if (!isFiledAsItIs(definition) || std::to_wstring(definition.number) != definition.item)
            if (auto written = std::make_unique<Written>(definition.id, AcDb::kForWrite);
                written->openStatus() == Acad::eOk)
                changed.emplace_back(&definition, std::move(written));
    // Every key that goes is taken out first, so that two definitions can
    // change places.
    std::set<int> released;
    for (const auto& [definition, written] : changed) {
        for (const std::wstring& key : definition->keys)
            if (key != std::to_wstring(definition->number)) {
                dictionary->remove(key.c_str());
                released.insert(itemNumberOf(key));
            }
        if (const std::optional<int> number = numberOfItem(definition->item))
            released.insert(*number);
    }
    std::set<int> held;
    for (const Filed& definition : filed.definitions)
        held.insert(definition.number);
    for (const auto& [definition, written] : changed) {
        const std::wstring key = std::to_wstring(definition->number);
        AcDbObjectId filedId;
        dictionary->setAt(key.c_str(), written->object(), filedId);
        itemsRegister.insertItem(definition->number);
        if (definition->item != key) {
            (*written)->setItemKeepPrevious(key.c_str());
            tellDescriptionsOfItem(*written->object());
        }
        said.push_back(repairLine(*definition, key));
    }
    dictionary->close();
    changed.clear();
    for (int number : released)
        if (!held.contains(number))
            itemsRegister.removeItem(number);
    return said;
}
