// The DXF reader's last pass: each record's groups read into its object,
// the entity's common properties gathered, the groups its class does not
// read kept with it, and the references it names noted.
#include "host/db/DxfFileReader.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfFileReaderGroups.h"
#include "host/db/DxfKeptData.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/ProxyContent.h"
#include "host/db/ProxyGraphics.h"
#include "host/db/SavedClass.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <utility>

using dxfreader::trimmed;
using dxfreader::typeOfCode;

namespace {

constexpr int kGroupProxyGraphicsSize = 92;
constexpr int kGroupBinary = 310;

/// The object of a binary proxy's own class, read from the proxy's stream,
/// when that class is registered now; null, and the proxy stays, when it is
/// not or cannot read the stream. A DXF file carries an object whose module
/// was not loaded at the save as a proxy record of its class and bytes:
/// taken as the class once the module is there, it comes back as the
/// binary form brings it back, instead of staying a proxy for good.
AcDbObject* objectOfProxysClass(AcDbDatabase& db, AcDbObject* proxy) {
    const ProxyContent* content = ProxyContent::of(proxy);
    if (content == nullptr || content->dxfForm)
        return nullptr;
    AcDbObject* object = newObjectOf(content->savedClass);
    if (object == nullptr)
        return nullptr;
    // Only a class of a module, of the proxy's kind (an entity stands in its
    // block's list): the host's own classes are never written as proxies, and
    // one named so is kept as the file gave it.
    if (isDxfBuiltInClass(object->isA()) || ProxyContent::of(object) != nullptr ||
        (AcDbEntity::cast(object) != nullptr) != (AcDbEntity::cast(proxy) != nullptr)) {
        delete object;
        return nullptr;
    }
    DwgMemoryFiler stream(&db, AcDb::kFileFiler);
    Acad::ErrorStatus es =
        DrawingFileAccess::withReadAccess(proxy, [&] { return proxy->dwgOut(&stream); });
    DwgMemoryFiler reader(&db, AcDb::kFileFiler);
    reader.lendBytes(stream.written());
    if (es == Acad::eOk)
        es = DrawingFileAccess::withLoadAccess(object, [&] { return object->dwgIn(&reader); });
    // Read whole, or not at all.
    if (es != Acad::eOk || reader.unread() != 0 || reader.metNonFinite()) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace

namespace {

// The properties every entity has: another program may write them after
// its class's subclass marker.
constexpr short kEntityPropertyCodes[] = {6, 8, 48, 60, 62, 370};

bool isEntityProperty(Adesk::Int64 code) {
    return std::find(std::begin(kEntityPropertyCodes), std::end(kEntityPropertyCodes), code) !=
           std::end(kEntityPropertyCodes);
}

} // namespace

std::pair<size_t, size_t> DxfFileReader::entityPart(const std::vector<Group>& groups) const {
    const auto isMarker = [this](const Group& group, std::string_view name) {
        return group.code == AcDb::kDxfSubclass &&
               (name.empty() || trimmed(valueOf(group)) == name);
    };
    const auto entity = std::find_if(groups.begin(), groups.end(),
                                     [&](const Group& g) { return isMarker(g, "AcDbEntity"); });
    if (entity == groups.end())
        return {groups.size(), groups.size()};
    const auto next =
        std::find_if(entity + 1, groups.end(), [&](const Group& g) { return isMarker(g, {}); });
    return {static_cast<size_t>(entity - groups.begin()),
            static_cast<size_t>(next - groups.begin())};
}

void DxfFileReader::gatherEntityProperties(std::vector<Group>& groups) const {
    // The properties after the class's marker move before it, in their order.
    const auto next = groups.begin() + static_cast<std::ptrdiff_t>(entityPart(groups).second);
    const auto isProperty = [](const Group& g) { return isEntityProperty(g.code); };
    // Most records have none there: the partition, which takes room of its
    // own, is left out for them.
    if (std::any_of(next, groups.end(), isProperty))
        std::stable_partition(next, groups.end(), isProperty);
}

void DxfFileReader::dropProxyGraphics(std::vector<Group>& groups) const {
    const auto [first, next] = entityPart(groups);
    const auto begin = groups.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = groups.begin() + static_cast<std::ptrdiff_t>(next);
    groups.erase(std::remove_if(begin, end,
                                [](const Group& g) {
                                    return g.code == kGroupProxyGraphicsSize ||
                                           g.code == kGroupBinary;
                                }),
                 end);
}

void DxfFileReader::anchorKeptGroups(const AcDbObject* object, const std::vector<Group>& groups,
                                     std::vector<DxfKeptGroup>& kept) {
    if (kept.empty())
        return;
    // A kept group stood before one of the groups the class read; a save
    // writes it before one of the groups the class writes, and the class's
    // own group of its code there gives way to it. The two orders differ
    // where the class reads groups in any order, or a group twice: the
    // groups read are matched in order with the groups the class writes, and
    // each kept group goes right after the written group matching the last
    // group read before it.
    DxfMemoryFiler written(&db);
    if (DrawingFileAccess::withReadAccess(object, [&] { return object->dxfOut(&written); }) !=
        Acad::eOk)
        return; // kept where they stood among the groups read
    std::vector<short> writtenCodes;
    written.rewind();
    resbuf item{};
    while (!written.atEOF() && written.readResBuf(&item) == Acad::eOk)
        writtenCodes.push_back(item.restype);
    // after[i]: where a group kept before the i-th group read is written;
    // match[i]: the written group the i-th group read stands for, if any.
    const size_t readCount = itemStarts.size();
    std::vector<size_t> after(readCount + 1, 0);
    std::vector<size_t> match(readCount, writtenCodes.size());
    size_t next = 0;
    for (size_t i = 0; i < readCount; ++i) {
        after[i + 1] = after[i];
        const auto found = std::find(writtenCodes.begin() + static_cast<std::ptrdiff_t>(next),
                                     writtenCodes.end(), groups[itemStarts[i]].code);
        if (found == writtenCodes.end())
            continue;
        match[i] = static_cast<size_t>(found - writtenCodes.begin());
        next = match[i] + 1;
        after[i + 1] = next;
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        const size_t read = std::min(kept[k].position, readCount);
        kept[k].position = after[read];
        // The class read a group of the kept group's code right after it and
        // writes it in the kept group's place: a dictionary taking only its
        // default flags stops at the "281 0" of "281 0 281 1" and takes the
        // "281 1". That one is kept too, after the kept ones, so that the
        // save writes both in the file's order.
        const bool lastHere = k + 1 == kept.size() || kept[k + 1].position != read;
        if (!lastHere || read >= readCount || match[read] != kept[k].position)
            continue;
        const short readCode = static_cast<short>(groups[itemStarts[read]].code);
        bool sameCode = false;
        for (size_t j = k + 1; j-- > 0 && kept[j].position == after[read] && !sameCode;)
            sameCode = kept[j].item.code == readCode;
        if (!sameCode)
            continue;
        DxfKeptGroup copy;
        copy.position = after[read];
        size_t used = 0;
        itemAt(groups, itemStarts[read], copy.item, used);
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(copy));
        ++k;
    }
}

const DxfFileReader::ClassKinds& DxfFileReader::kindsOf(const AcDbObject* object) {
    const AcRxClass* aClass = object->isA();
    auto known = classKinds.find(aClass);
    if (known == classKinds.end()) {
        ClassKinds kinds;
        kinds.proxy = ProxyContent::of(object) != nullptr;
        kinds.entity = AcDbEntity::cast(object) != nullptr;
        kinds.builtIn = builtInObjects.contains(aClass);
        kinds.table = AcDbSymbolTable::cast(object) != nullptr;
        kinds.record = AcDbSymbolTableRecord::cast(object) != nullptr;
        kinds.block = AcDbBlockTableRecord::cast(object) != nullptr;
        known = classKinds.emplace(aClass, kinds).first;
    }
    return known->second;
}

bool DxfFileReader::isLacked(Adesk::UInt64 handle) const {
    return handle != 0 && DrawingFileAccess::stubOf(db, handle) == nullptr &&
           leftOutEntries.count(handle) == 0;
}

void DxfFileReader::noteMissingReferences(const Record& record) {
    std::vector<Adesk::UInt64> missing;
    const auto check = [&](Adesk::UInt64 handle) {
        if (isLacked(handle) && std::find(missing.begin(), missing.end(), handle) == missing.end())
            missing.push_back(handle);
    };
    check(record.owner.asUInt64());
    for (const Group& group : sorted.groups)
        switch (typeOfCode(group.code)) {
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            check(numberOf(group).handle);
            break;
        default:
            break;
        }
    for (AcDbHandle reactor : sorted.reactors)
        check(reactor.asUInt64());
    check(sorted.extensionDictionary.asUInt64());
    for (Adesk::UInt64 handle : missing)
        lost.push_back(
            lostLinkMessage(record.handle, record.object->isA()->name(), handle, leftOutRefused));
}

Acad::ErrorStatus DxfFileReader::readObject(Record& record) {
    groupsOf(record, sorted);
    noteMissingReferences(record);
    std::vector<Group>& groups = sorted.groups;
    const ClassKinds& kinds = kindsOf(record.object);
    const bool builtInEntity = !kinds.proxy && kinds.entity && kinds.builtIn;
    if (builtInEntity)
        gatherEntityProperties(groups);
    else if (kinds.entity && proxygraphics::isDrawnForOthers(
                                 static_cast<const AcDbEntity*>(record.object), builtInObjects))
        dropProxyGraphics(groups);
    itemStarts.clear();
    Acad::ErrorStatus es = readGroupsInto(record.object, groups);
    // The host's own tables, records, dictionaries and Xrecords keep the
    // groups they do not read, each where it stood, and read the rest.
    std::vector<DxfKeptGroup> kept;
    if (!kinds.proxy && !kinds.entity && kinds.builtIn)
        es = readKeepingGroups(record.object, groups, es, &kept);
    if (es == Acad::eOk)
        anchorKeptGroups(record.object, groups, kept);
    // A kept link to an object the file lacks (named as lost above) goes
    // with it, so that a save names no object its file lacks.
    std::erase_if(kept, [this](const DxfKeptGroup& group) {
        switch (group.item.type()) {
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            return isLacked(group.item.handle.asUInt64());
        default:
            return false;
        }
    });
    if (!kept.empty())
        DrawingFileAccess::keptDxfOf(db).objectGroups[record.handle.asUInt64()] = std::move(kept);
    // An object of a module's class whose record its class cannot read
    // whole is that object's own damage, as a value no drawing holds is: it
    // is left out and named, and the rest of the drawing opens.
    const bool ownClass = !kinds.builtIn && !kinds.proxy;
    const auto unreadable = [&](size_t line, const std::wstring& what) {
        refused.push_back(refusedObject(record.handle, record.object->isA()->name(),
                                        L"its record cannot be read: line " +
                                            std::to_wstring(line) + L", " + what));
        return Acad::eUndrawableFileValue;
    };
    const Group* left = groupOfItem(groups, filer.position());
    if ((es == Acad::eOk && left != nullptr) || (builtInEntity && es != Acad::eOk)) {
        if (!builtInEntity) {
            const std::wstring what =
                L"group " + std::to_wstring(left->code) + L" is not read by its class";
            if (ownClass)
                return unreadable(lineOf(*left), what);
            fail(lineOf(*left), L"object " + record.handle.asText() + L" (" +
                                    std::wstring(record.type) + L"): " + what);
            return Acad::eDxfError;
        }
        // A host entity that does not take every group, meets one it does
        // not expect or refuses a value (a thickness its class does not
        // keep, an arc of no radius) is ordinary content of another
        // program: it is kept whole, as a proxy of its record, and the
        // drawing opens.
        AcDbObject* keptWhole = newKeptRecord(record);
        DrawingFileAccess::replace(record.object, keptWhole);
        record.object = keptWhole;
        itemStarts.clear();
        es = readGroupsInto(keptWhole, groups);
    }
    if (es == Acad::eUndrawableFileValue) {
        refused.push_back(
            refusedObject(record.handle, record.object->isA()->name(), filer.takeRefusedValue()));
        return es;
    }
    if (es != Acad::eOk) {
        const Group* failed = groupOfItem(groups, filer.stopPosition());
        if (ownClass)
            return unreadable(
                failed != nullptr ? lineOf(*failed) : record.line,
                (failed != nullptr ? L"group " + std::to_wstring(failed->code) + L": " : L"") +
                    acadErrorStatusMeaning(es));
        fail(failed != nullptr ? lineOf(*failed) : record.line,
             L"object " + record.handle.asText() + L" (" + std::wstring(record.type) + L"): " +
                 (failed != nullptr ? L"at group " + std::to_wstring(failed->code) + L": " : L"") +
                 acadErrorStatusMeaning(es));
        return es;
    }
    if (kinds.proxy)
        if (AcDbObject* restored = objectOfProxysClass(db, record.object)) {
            DrawingFileAccess::replace(record.object, restored);
            record.object = restored;
        }
    // What its class states it can hold, checked once every group is read.
    if (std::wstring fault = heldValueFaultOf(record.object); !fault.empty()) {
        refused.push_back(
            refusedObject(record.handle, record.object->isA()->name(), std::move(fault)));
        return Acad::eUndrawableFileValue;
    }
    DrawingFileAccess::attach(record.object,
                              DrawingFileAccess::idOf(db, sorted.extensionDictionary),
                              DrawingFileAccess::idsOf(db, sorted.reactors), itemsOf(sorted.xdata));
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::readGroupsInto(AcDbObject* object,
                                                const std::vector<Group>& groups) {
    // The first group of each item, so that a group the object's reader
    // stopped at can be named by its line.
    filer.clear();
    size_t used = 0;
    for (size_t i = 0; i < groups.size(); i += used) {
        itemStarts.push_back(i);
        fileItemAt(groups, i, used);
    }
    filer.rewind();
    return DrawingFileAccess::withLoadAccess(object, [&] { return object->dxfIn(&filer); });
}

const DxfFileReader::Group* DxfFileReader::groupOfItem(const std::vector<Group>& groups,
                                                       size_t item) const {
    return item < itemStarts.size() ? &groups[itemStarts[item]] : nullptr;
}

Acad::ErrorStatus DxfFileReader::readKeepingGroups(AcDbObject* object, std::vector<Group>& groups,
                                                   Acad::ErrorStatus es,
                                                   std::vector<DxfKeptGroup>* kept) {
    while (es == Acad::eOk && groupOfItem(groups, filer.position()) != nullptr) {
        const size_t item = filer.position();
        const size_t from = itemStarts[item];
        const size_t to = item + 1 < itemStarts.size() ? itemStarts[item + 1] : groups.size();
        size_t used = 0;
        itemAt(groups, from, kept->emplace_back().item, used);
        kept->back().position = item;
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(from),
                     groups.begin() + static_cast<std::ptrdiff_t>(to));
        itemStarts.clear();
        es = readGroupsInto(object, groups);
    }
    return es;
}
