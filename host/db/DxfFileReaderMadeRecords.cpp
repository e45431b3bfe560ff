// The DXF reader's second pass: the records into placed objects, each of
// the class its record names (or a proxy that keeps the record), with the
// records the host makes itself left out and every object given its owner.
#include "host/db/DxfFileReader.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfFileReaderGroups.h"
#include "host/db/DxfFileText.h"
#include "host/db/DxfMadeRecords.h"
#include "host/db/OwnedDxfItem.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <algorithm>
#include <cwctype>
#include <unordered_set>
#include <utility>

using dxfreader::kGroupSectionName;
using dxfreader::trimmed;

namespace {

// A value of 1 puts an entity in paper space; giveOwners takes any other value, or no such group,
// as model space.
constexpr int kGroupPaperSpace = 67;

} // namespace

// The tests run from the most certain kind to the least: a table by its kind, a BLOCK or ENDBLK by
// its section, then a class the file itself describes, then a built-in class, and at last a proxy
// under the record's own type name. The order decides the result, since a type found in the file's
// class records is never looked up among the built-in ones.
AcDbObject* DxfFileReader::newObjectFor(const Record& record, bool keepWhole) const {
    if (!record.tableKind.empty()) {
        for (const DxfTableKind& kind : dxfTableKinds())
            if (kind.name == record.tableKind)
                return newObjectOf(AcRxClass::cast(acrxClassDictionary->at(kind.tableClass)));
        // A table kind missing from the host's list still needs an object to keep its groups, so
        // it becomes a proxy that carries only the TABLE type name.
        SavedClass table;
        table.dxfName = kDxfTableRecord;
        return newProxyOf(table, /*dxfForm=*/true);
    }
    if (record.section == Section::blocks &&
        (record.type == kDxfBlockBegin || record.type == kDxfBlockEnd)) {
        // Kept as objects, so that they are no entities of their block.
        SavedClass marker;
        marker.dxfName = std::wstring(record.type);
        return newProxyOf(marker, /*dxfForm=*/true);
    }
    // The proxy made when the class gives no object is built from the file's own class record
    // rather than from the bare type name, so what that record says of the class stays with the
    // object.
    if (const auto saved = classes.find(record.type); saved != classes.end()) {
        AcDbObject* object = newObjectOf(saved->second);
        return object != nullptr ? object : newProxyOf(saved->second, /*dxfForm=*/true);
    }
    // With keepWhole the built-in class is passed over and control falls through to newKeptRecord;
    // the same happens when the built-in class gives no object.
    if (AcRxClass* builtIn = record.builtIn; builtIn != nullptr && !keepWhole)
        if (AcDbObject* object = newObjectOf(builtIn))
            return object;
    return newKeptRecord(record);
}

// The answer is cached under the undecoded bytes of the markers, so only the first record of a
// kind pays for decoding them and for the class lookup.
AcRxClass* DxfFileReader::builtInClassOf(std::wstring_view type, const std::vector<Group>& groups) {
    // Records of one kind name the same markers: the class is looked up
    // once for each spelling of them.
    // The key: the type's length and characters, then each marker's bytes
    // after a line break, which no line holds.
    const size_t typeLength = type.size();
    std::string& kind = builtInKey;
    // The length in front tells where the type's characters end. Their raw bytes may include the
    // byte of a line break (the character U+010A has one), which would otherwise read as the start
    // of a marker.
    kind.assign(reinterpret_cast<const char*>(&typeLength), sizeof typeLength);
    kind.append(reinterpret_cast<const char*>(type.data()), type.size() * sizeof(wchar_t));
    for (const Group& group : groups)
        if (group.code == AcDb::kDxfSubclass) {
            kind += '\n';
            kind += trimmed(valueOf(group));
        }
    auto known = builtInClasses.find(kind);
    // A null answer is stored as well, so a type that no built-in class matches is looked up once
    // and not again for each of its records.
    if (known == builtInClasses.end()) {
        std::vector<std::wstring> subclassMarkers;
        for (const Group& group : groups)
            if (group.code == AcDb::kDxfSubclass)
                subclassMarkers.push_back(dxf::decodeText(trimmed(valueOf(group)), codePage));
        known = builtInClasses.emplace(kind, dxfBuiltInClass(std::wstring(type), subclassMarkers))
                    .first;
    }
    return known->second;
}

// Without a class record to ask, the section decides whether the proxy counts as an entity:
// ENTITIES and BLOCKS hold entities, the other sections do not.
AcDbObject* DxfFileReader::newKeptRecord(const Record& record) {
    SavedClass unknown;
    unknown.dxfName = std::wstring(record.type);
    unknown.isEntity = record.section == Section::entities || record.section == Section::blocks;
    return newProxyOf(unknown, /*dxfForm=*/true);
}

// The records are judged while all of them are still in place and the named-object dictionary
// still lists every entry; only then are they erased and their handles noted for groupsOf. Filling
// leftOutEntries earlier would hide the very entries that the layout check looks for.
AcDbHandle DxfFileReader::leaveOutMadeRecords() {
    // The named-object dictionary's groups of dictionaries and layouts, and
    // the layouts those list.
    const auto root = std::find_if(records.begin(), records.end(), [](const Record& record) {
        return record.section == Section::objects;
    });
    const std::unordered_set<Adesk::UInt64> remade = remadeRecords(
        root != records.end() ? madeDictionariesOf(*root) : std::unordered_set<Adesk::UInt64>());
    const AcDbHandle first = firstLeftOut(remade);
    std::unordered_set<Adesk::UInt64> leftOut;
    // Being of a made kind with made contents is not enough: a record below the first handle
    // stays, as part of the drawing. With a null first handle this step leaves nothing out.
    if (!first.isNull())
        for (const Record& record : records)
            if (remade.count(record.handle.asUInt64()) != 0 && !(record.handle < first))
                leftOut.insert(record.handle.asUInt64());
    // This dictionary goes even when it lies below the first handle, or when there is no such
    // handle. The handle answered does not change for it, so it can be null although a record was
    // left out.
    if (root != records.end())
        if (const Record* layouts = layoutDictionaryWithoutLayouts(*root, remade, leftOut))
            leftOut.insert(layouts->handle.asUInt64());
    if (leftOut.empty())
        return first;
    // The named-object dictionary no longer lists what is left out
    // (groupsOf takes them from its groups).
    if (root != records.end())
        rootHandle = root->handle;
    // Erasing moves the records, so the iterator to the root and the pointer to the layout
    // dictionary are not valid after this; the root's handle is copied before it for that reason.
    std::erase_if(records, [&](const Record& record) {
        return leftOut.count(record.handle.asUInt64()) != 0;
    });
    leftOutEntries = std::move(leftOut);
    return first;
}

const DxfFileReader::Record*
DxfFileReader::layoutDictionaryWithoutLayouts(const Record& root,
                                              const std::unordered_set<Adesk::UInt64>& remade,
                                              const std::unordered_set<Adesk::UInt64>& leftOut) {
    // Both dictionaries are read into the same member `sorted`, the second replacing the first, so
    // the handle found here is copied out before the layout dictionary is read.
    groupsOf(root, sorted);
    Adesk::UInt64 listed = 0;
    for (size_t i = 0; i + 1 < sorted.groups.size(); ++i)
        if (sorted.groups[i].code == 3 && sorted.groups[i + 1].code == 350 &&
            trimmed(valueOf(sorted.groups[i])) == "ACAD_LAYOUT")
            listed = numberOf(sorted.groups[i + 1]).handle;
    // Zero means that the root has no such entry. A dictionary that holds more than the writer
    // makes is kept, and one already left out needs no second entry.
    if (listed == 0 || remade.count(listed) == 0 || leftOut.count(listed) != 0)
        return nullptr;
    const auto layouts = std::find_if(records.begin(), records.end(), [listed](const Record& r) {
        return r.handle.asUInt64() == listed;
    });
    if (layouts == records.end())
        return nullptr;
    // This asks about the handles met while parsing, not about the records still listed, so a
    // layout that is about to be left out still counts as held by the file.
    const auto inFile = [this](Adesk::UInt64 handle) {
        return handle < nearHandles.size() ? static_cast<bool>(nearHandles[handle])
                                           : farHandles.count(handle) != 0;
    };
    groupsOf(*layouts, sorted);
    std::vector<Adesk::UInt64> missing;
    // One layout found in the file is enough to keep the dictionary. A dictionary without entries
    // passes the loop and is left out with no loss named.
    for (const Group& group : sorted.groups)
        if (group.code == 350) {
            if (inFile(numberOf(group).handle))
                return nullptr;
            missing.push_back(numberOf(group).handle);
        }
    // The losses are named only once every entry has proved missing, so a dictionary that is kept
    // adds no message here.
    for (const Adesk::UInt64 entry : missing)
        lost.push_back(
            lostLinkMessage(layouts->handle, AcDbDictionary::desc()->name(), AcDbHandle(entry)));
    return &*layouts;
}

bool DxfFileReader::isAppsRecord(const Record& record) {
    return record.section == Section::tables &&
           (record.type == L"APPID" ||
            (record.type == kDxfTableRecord && record.tableKind == "APPID"));
}

// An entry counts only as a key (3) followed at once by a handle (350). The test on i + 1 also
// covers a dictionary with no groups, where size() - 1 would wrap around.
std::unordered_set<Adesk::UInt64> DxfFileReader::madeDictionariesOf(const Record& root) {
    std::unordered_set<Adesk::UInt64> madeDictionaries;
    groupsOf(root, sorted);
    const std::vector<Group>& groups = sorted.groups;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code != 3 || groups[i + 1].code != 350)
            continue;
        const std::string_view key = trimmed(valueOf(groups[i]));
        if (key == "ACAD_GROUP" || key == "ACAD_LAYOUT")
            madeDictionaries.insert(numberOf(groups[i + 1]).handle);
    }
    return madeDictionaries;
}

// Three passes narrow the set, and their order matters. Say a dictionary owns layouts A and B, and
// B holds a changed setting: the first pass takes the dictionary and A, the second drops the
// dictionary because B is not made, and the third drops A because its dictionary is gone. All
// three then stay in the drawing.
std::unordered_set<Adesk::UInt64>
DxfFileReader::remadeRecords(const std::unordered_set<Adesk::UInt64>& madeDictionaries) {
    const auto isOfMadeKind = [&](const Record& record) {
        if (record.section == Section::blocks)
            return record.type == kDxfBlockBegin || record.type == kDxfBlockEnd;
        if (record.section == Section::objects)
            return (record.type == kDxfDictionary &&
                    madeDictionaries.count(record.handle.asUInt64()) != 0) ||
                   (record.type == kDxfLayout &&
                    madeDictionaries.count(record.owner.asUInt64()) != 0);
        if (record.section != Section::tables)
            return false;
        // Of the tables the host uses, only APPID can pass here. Any other must be a kind the host
        // does not use and one that the format's table order names, so another program's unknown
        // table is kept.
        const auto order = dxfTableOrder();
        return isAppsRecord(record) ||
               (record.type == kDxfTableRecord && !isDxfHostTable(record.tableKind) &&
                std::find(order.begin(), order.end(), record.tableKind) != order.end());
    };
    // A record of such a kind is one the writer made when it holds what the
    // writer makes, and a made table owns only made records.
    std::unordered_set<Adesk::UInt64> made;
    // The kind is tested first because holdsWhatIsMade reads the record's groups from the text
    // again, which would be slow for every record of a large file.
    for (const Record& record : records)
        if (isOfMadeKind(record) && holdsWhatIsMade(record))
            made.insert(record.handle.asUInt64());
    for (const Record& record : records)
        if (!record.owner.isNull() && made.count(record.handle.asUInt64()) == 0)
            made.erase(record.owner.asUInt64());
    // A layout is made only in a made dictionary.
    for (const Record& record : records)
        if (record.type == kDxfLayout && made.count(record.owner.asUInt64()) == 0)
            made.erase(record.handle.asUInt64());
    return made;
}

// The handle is found in two steps: the lowest made record above all others, then the start of the
// last unbroken run. With other records up to 2F and made ones at 30, 32 and 33, the first step
// gives 30; the run going down from 33 stops at 32, as 31 is free, so 32 is answered and 30 stays.
AcDbHandle DxfFileReader::firstLeftOut(const std::unordered_set<Adesk::UInt64>& remade) const {
    const auto isRemade = [&remade](const Record& record) {
        return remade.count(record.handle.asUInt64()) != 0;
    };
    AcDbHandle top;
    for (const Record& record : records)
        if (!isRemade(record) && top < record.handle)
            top = record.handle;
    // The APPID table and records above every other record are made only
    // from the first made record of another kind on (the writer makes them
    // after it).
    AcDbHandle first;
    for (const Record& record : records)
        if (isRemade(record) && !isAppsRecord(record) && top < record.handle &&
            (first.isNull() || record.handle < first))
            first = record.handle;
    if (first.isNull())
        return first;
    // The writer takes the handles of what it makes one after another from
    // the seed on: a record of a made kind below a handle no record has is
    // the drawing's own (an object the session erased took that handle).
    std::vector<Adesk::UInt64> above;
    for (const Record& record : records)
        if (isRemade(record) && !(record.handle < first))
            above.push_back(record.handle.asUInt64());
    std::sort(above.begin(), above.end());
    // The list holds at least the record that gave `first`, so taking one from its size cannot
    // wrap.
    size_t runStart = above.size() - 1;
    while (runStart > 0 && above[runStart - 1] + 1 == above[runStart])
        --runStart;
    if (runStart == 0)
        return first;
    // The run may begin with APPID records, which are passed over here as they were above. A run
    // of nothing but APPID records leaves this null, and then no record is left out by its handle.
    AcDbHandle runFirst;
    for (const Record& record : records)
        if (isRemade(record) && !isAppsRecord(record) &&
            record.handle.asUInt64() >= above[runStart] &&
            (runFirst.isNull() || record.handle < runFirst))
            runFirst = record.handle;
    return runFirst;
}

// The first loop gathers who could own what, and the second gives the owners. They cannot be one
// loop, because an object may stand in the file before the dictionary that lists it, and an
// entity's block is looked up by a name that must already be known.
void DxfFileReader::giveOwners() {
    // Names compare without regard to case: files of older programs spell
    // the spaces in capitals.
    const auto key = [this](std::string_view name) {
        std::wstring upper = dxf::decodeText(name, codePage);
        for (wchar_t& c : upper)
            c = static_cast<wchar_t>(std::towupper(c));
        return upper;
    };
    // Each map keeps the first entry for its key: when two dictionaries list the same object, the
    // one earlier in the file becomes its owner.
    std::map<std::string_view, AcDbHandle, std::less<>> tables;
    std::map<std::wstring, AcDbHandle> blocks;
    std::unordered_map<Adesk::UInt64, AcDbHandle> listedBy;
    for (const Record& record : records) {
        if (!record.tableKind.empty())
            tables.emplace(record.tableKind, record.handle);
        if (record.section == Section::tables && record.place == "BLOCK_RECORD") {
            groupsOf(record, sorted);
            for (const Group& group : sorted.groups)
                if (group.code == kGroupSectionName) {
                    blocks.emplace(key(valueOf(group)), record.handle);
                    break;
                }
        }
        if (record.section == Section::objects &&
            (record.type == kDxfDictionary || record.type == kDxfDictionaryWithDefault)) {
            groupsOf(record, sorted);
            for (const Group& group : sorted.groups)
                if (group.code == 350 || group.code == 360)
                    listedBy.emplace(numberOf(group).handle, record.handle);
        }
    }
    const auto blockNamed = [&](std::wstring name) {
        const auto found = blocks.find(name);
        return found != blocks.end() ? found->second : AcDbHandle();
    };
    // The first record of OBJECTS is the named-object dictionary, which has no owner by right. The
    // flag falls at that record even if the file names an owner for it, so the next object is not
    // taken for the root.
    bool namedObjects = true;
    for (Record& record : records) {
        const bool first = namedObjects && record.section == Section::objects;
        if (first)
            namedObjects = false;
        if (!record.owner.isNull() || !record.tableKind.empty() || first)
            continue;
        AcDbHandle owner;
        switch (record.section) {
        case Section::tables:
            if (const auto table = tables.find(record.place); table != tables.end())
                owner = table->second;
            break;
        case Section::blocks:
            owner = blockNamed(key(record.place));
            break;
        case Section::entities: {
            groupsOf(record, sorted);
            const bool paper =
                std::any_of(sorted.groups.begin(), sorted.groups.end(), [this](const Group& g) {
                    return g.code == kGroupPaperSpace && numberOf(g).integer == 1;
                });
            owner = blockNamed(paper ? L"*PAPER_SPACE" : L"*MODEL_SPACE");
            break;
        }
        case Section::objects:
            if (const auto lister = listedBy.find(record.handle.asUInt64());
                lister != listedBy.end())
                owner = lister->second;
            break;
        case Section::none:
        case Section::header:
        case Section::classes:
            break;
        }
        // A record whose table, block or lister is not found keeps its null owner and is not
        // marked as given one.
        if (owner.isNull())
            continue;
        // groupsOf puts it among the record's groups.
        record.ownerGiven = true;
        record.owner = owner;
    }
}

// What the writer would make is built from the few values that may differ between made records (a
// name, a count, a tab number, a block's handle), taken from the record itself, and compared item
// by item. Those values therefore agree by construction, and a difference in anything else makes
// the record the drawing's own.
bool DxfFileReader::holdsWhatIsMade(const Record& record) {
    // The record's own groups, after its handle and owner.
    groupsOf(record, sorted);
    const std::vector<Group>& groups = sorted.groups;
    size_t own = 0;
    // At most two groups are skipped, so a further pointer of the same code counts as the record's
    // own content and is compared.
    while (own < groups.size() && own < 2 &&
           (groups[own].code == AcDb::kDxfHandle || groups[own].code == AcDb::kDxfSoftPointerId))
        ++own;
    std::vector<OwnedDxfItem> items = itemsOf(
        std::vector<Group>(groups.begin() + static_cast<std::ptrdiff_t>(own), groups.end()));
    // A missing text reads as empty and is left for the comparison to judge. The starting index
    // lets a layout skip the page setup in front of its own part, which has a group 1 too.
    const auto textOf = [&items](short code, size_t from = 0) -> std::wstring {
        for (size_t i = from; i < items.size(); ++i)
            if (items[i].code == code)
                return items[i].text;
        return {};
    };
    if (record.type == kDxfTableRecord) {
        const auto count = std::find_if(items.begin(), items.end(),
                                        [](const OwnedDxfItem& item) { return item.code == 70; });
        if (count == items.end())
            return false;
        std::vector<OwnedDxfItem> table =
            dxfmade::table(dxf::decodeText(record.tableKind, codePage), count->integer);
        // A table of the host's kinds holds its name in the record's type.
        if (isDxfHostTable(record.tableKind))
            table.erase(table.begin());
        return dxfmade::sameItems(items, table);
    }
    if (record.type == L"APPID")
        return dxfmade::sameItems(items, dxfmade::application(textOf(2)));
    if (record.type == kDxfBlockBegin)
        return dxfmade::sameItems(items, dxfmade::blockBegin(textOf(2)));
    if (record.type == kDxfBlockEnd)
        return dxfmade::sameItems(items, dxfmade::blockEnd());
    if (record.type == kDxfDictionary) {
        // Its entries are the layouts, which are checked on their own.
        const std::vector<OwnedDxfItem> head = dxfmade::dictionary();
        if (items.size() < head.size())
            return false;
        // Past the fixed head only the codes are checked, in pairs of 3 and 350: the codes 3, 350,
        // 3, 350 pass, while 3, 350, 3 fails on its odd count. A dictionary without entries
        // passes.
        std::vector<OwnedDxfItem> rest(items.begin() + static_cast<std::ptrdiff_t>(head.size()),
                                       items.end());
        items.resize(head.size());
        for (size_t i = 0; i < rest.size(); ++i)
            if (rest[i].code != (i % 2 == 0 ? 3 : 350))
                return false;
        return rest.size() % 2 == 0 && dxfmade::sameItems(items, head);
    }
    if (record.type == kDxfLayout) {
        const auto layout = std::find_if(items.begin(), items.end(), [](const OwnedDxfItem& item) {
            return item.code == AcDb::kDxfSubclass && item.text == L"AcDbLayout";
        });
        // The last group must be the pointer handed on as the layout's block; testing for the
        // marker first also makes sure that there is a last item.
        if (layout == items.end() || items.back().code != AcDb::kDxfSoftPointerId)
            return false;
        const auto at = static_cast<size_t>(layout - items.begin());
        // The search starts at the layout's own marker, so a group 71 in the page setup before it
        // is not taken for the tab's number.
        const auto tab = std::find_if(layout, items.end(),
                                      [](const OwnedDxfItem& item) { return item.code == 71; });
        return tab != items.end() &&
               dxfmade::sameItems(
                   items, dxfmade::layout(textOf(1, at), items.back().handle, tab->integer));
    }
    return false;
}
