// Renumbering the definitions a file brought with a taken item or none.
#include "bar/definition/TakenItems.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/items/ItemNumbers.h"
#include "bar/items/OmRcItemsRegister.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

/// The entries of `database`'s bar dictionary in the order of their
/// objects' handles; none without the dictionary.
std::vector<std::pair<AcDbObjectId, std::wstring>> barEntries(AcDbDatabase* database) {
    std::vector<std::pair<AcDbObjectId, std::wstring>> entries;
    AcDbDictionary* namedObjects = nullptr;
    if (database == nullptr ||
        database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) != Acad::eOk)
        return entries;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = namedObjects->getAt(kBarDictionary, object, AcDb::kForRead);
    namedObjects->close();
    if (es != Acad::eOk)
        return entries;
    if (const AcDbDictionary* dictionary = AcDbDictionary::cast(object)) {
        const std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
        for (; !it->done(); it->next())
            entries.emplace_back(it->objectId(), it->name());
    }
    object->close();
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        return a.first.handle().asUInt64() < b.first.handle().asUInt64();
    });
    return entries;
}

} // namespace

std::vector<std::wstring> renumberTakenItems(AcDbDatabase* database) {
    std::vector<std::wstring> said;
    const auto entries = barEntries(database);
    // The item each definition holds and the key it is filed under; the
    // first one of an item keeps it.
    struct Held {
        AcDbObjectId id;
        std::wstring item;
        std::wstring key;
    };
    std::vector<Held> items;
    items.reserve(entries.size());
    for (const auto& [id, key] : entries) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            items.push_back(
                {id, definition->getItem() != nullptr ? definition->getItem() : L"", key});
    }
    std::unordered_map<std::wstring, AcDbObjectId> holders;
    std::set<int> kept;
    std::vector<std::pair<size_t, AcDbObjectId>> taken;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::wstring& item = items[i].item;
        if (item.empty()) {
            taken.emplace_back(i, AcDbObjectId::kNull);
        } else if (const auto [holder, isFirst] = holders.try_emplace(item, items[i].id); isFirst) {
            kept.insert(itemNumberOf(item));
        } else {
            taken.emplace_back(i, holder->second);
        }
    }
    if (taken.empty())
        return said;
    // Made only for a repair: a register found missing is made.
    OmRcItemsRegister itemsRegister(database);
    for (const auto& [index, holderId] : taken) {
        const AcDbObjectId id = items[index].id;
        const std::wstring& key = items[index].key;
        // The number the definition was filed under goes unless another
        // definition holds it as its item.
        const int filedNumber = itemNumberOf(key);
        if (filedNumber > 0 && !kept.contains(filedNumber))
            itemsRegister.removeItem(filedNumber);
        int number = 1;
        while (kept.contains(number) || itemsRegister.isItemUsed(number))
            ++number;
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForWrite);
        if (definition.openStatus() != Acad::eOk)
            continue;
        if (filedNumber > 0) {
            AcArray<int> from, to;
            from.append(filedNumber);
            to.append(number);
            itemsRegister.renameKeys(from, to);
        }
        itemsRegister.insertItem(number);
        kept.insert(number);
        definition->setItemKeepPrevious(std::to_wstring(number).c_str());
        tellDescriptionsOfItem(*definition.object());
        const std::wstring handle = L"h:" + id.handle().asText();
        said.push_back(holderId.isNull()
                           ? handle + L" has no item; it is item " + std::to_wstring(number) +
                                 L" now"
                           : L"item " + items[index].item + L" of " + handle + L" is taken by h:" +
                                 holderId.handle().asText() + L"; it is item " +
                                 std::to_wstring(number) + L" now");
    }
    return said;
}
