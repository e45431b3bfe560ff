// The drawing readers' checks of the roots, the required records and the
// owners of a drawing they have read.
#include "host/db/DrawingStructure.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbProxyEntity.h"
#include "host/db/AcDbProxyObject.h"
#include "host/db/AcDbRegAppTable.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbViewportTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DxfFileLayout.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

/// One root of a drawing: where the roots keep it, the class it must be
/// of, and whether a drawing can do without it.
struct RootKind {
    AcDbObjectId DrawingRoots::*root;
    AcRxClass* (*objectClass)();
    const wchar_t* name;
    bool required;
};

const RootKind kRootKinds[] = {
    {&DrawingRoots::namedObjects, &AcDbDictionary::desc, L"named-object dictionary", true},
    {&DrawingRoots::blockTable, &AcDbBlockTable::desc, L"block table", true},
    {&DrawingRoots::layerTable, &AcDbLayerTable::desc, L"layer table", false},
    {&DrawingRoots::linetypeTable, &AcDbLinetypeTable::desc, L"linetype table", false},
    {&DrawingRoots::textStyleTable, &AcDbTextStyleTable::desc, L"text style table", false},
    {&DrawingRoots::viewportTable, &AcDbViewportTable::desc, L"viewport table", false},
    {&DrawingRoots::regAppTable, &AcDbRegAppTable::desc, L"registered-application table", false},
};

/// The object of `id` as a saved file would hold it: none when erased.
AcDbObject* objectOf(AcDbObjectId id) {
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    return object != nullptr && !object->isErased() ? object : nullptr;
}

/// "object 1F (AcDbLine)".
std::wstring described(const AcDbObject* object) {
    return L"object " + object->objectId().handle().asText() + L" (" + object->isA()->name() + L")";
}

DrawingStructureFault faultOf(const AcDbObject* object, const std::wstring& what) {
    return {object->objectId().handle(), described(object) + L": " + what};
}

bool isRoot(const DrawingRoots& roots, AcDbObjectId id) {
    return std::any_of(std::begin(kRootKinds), std::end(kRootKinds),
                       [&](const RootKind& kind) { return roots.*kind.root == id; });
}

DrawingStructureFault findRootFault(AcDbDatabase& db) {
    const DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    for (const RootKind& kind : kRootKinds) {
        AcDbObject* object = objectOf(roots.*kind.root);
        if (object == nullptr) {
            if (kind.required)
                return {{}, std::wstring(L"the drawing has no ") + kind.name};
            continue;
        }
        if (!object->isKindOf(kind.objectClass()))
            return faultOf(object, std::wstring(L"is no ") + kind.name);
    }
    const AcDbObjectId modelSpace =
        AcDbSymbolTable::lookUpRecord(roots.blockTable, L"*Model_Space");
    if (modelSpace.isNull())
        return {{}, L"the drawing has no model space"};
    if (AcDbObject* object = objectOf(modelSpace); !object->isKindOf(AcDbBlockTableRecord::desc()))
        return faultOf(object, L"the model space is no block");
    return {};
}

/// What is wrong with a record's name; "" for a name setName could give.
std::wstring nameFault(const std::wstring& name) {
    if (name.find(L'\0') != std::wstring::npos)
        return L"its name holds a NUL character";
    if (name.size() > AcDbSymbolTableRecord::kLongestName)
        return L"its name is longer than " + std::to_wstring(AcDbSymbolTableRecord::kLongestName) +
               L" characters";
    return {};
}

/// The kinds of object the checks below tell apart, found once per class:
/// a cast walks the class's parents, and the checks run for every object.
struct Kinds {
    bool table = false;
    bool record = false;
    bool entity = false;
    bool block = false;
    bool proxyEntity = false;
};

class KindsOf {
public:
    const Kinds& operator()(const AcDbObject* object) {
        const AcRxClass* aClass = object->isA();
        auto known = kinds.find(aClass);
        if (known == kinds.end()) {
            Kinds found;
            found.table = AcDbSymbolTable::cast(object) != nullptr;
            found.record = AcDbSymbolTableRecord::cast(object) != nullptr;
            found.entity = AcDbEntity::cast(object) != nullptr;
            found.block = AcDbBlockTableRecord::cast(object) != nullptr;
            found.proxyEntity = AcDbProxyEntity::cast(object) != nullptr;
            known = kinds.emplace(aClass, found).first;
        }
        return known->second;
    }

private:
    std::unordered_map<const AcRxClass*, Kinds> kinds;
};

/// Which table or block lists each record and entity: the handle of each
/// listed object beside the handle of the first that lists it, in the order
/// of the listed handles. One array, rather than a node for each of a large
/// drawing's objects.
class Listings {
public:
    /// Room for `count` listed objects at once.
    void reserve(size_t count) { entries.reserve(count); }
    void add(Adesk::UInt64 listed, Adesk::UInt64 lister) { entries.emplace_back(listed, lister); }
    /// Sorts what was added, keeping for each listed object its first lister.
    void seal() {
        const auto byListed = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        std::stable_sort(entries.begin(), entries.end(), byListed);
        const auto sameListed = [](const Entry& a, const Entry& b) { return a.first == b.first; };
        entries.erase(std::unique(entries.begin(), entries.end(), sameListed), entries.end());
    }
    /// The first lister of `listed`, or null. Asked in rising order, as the
    /// checks walk the objects, each answer is looked for from the last on;
    /// a lower one is searched for from the front.
    const Adesk::UInt64* listerOf(Adesk::UInt64 listed) {
        if (next != 0 && entries[next - 1].first >= listed) {
            const auto below = [](const Entry& entry, Adesk::UInt64 key) {
                return entry.first < key;
            };
            next = static_cast<size_t>(
                std::lower_bound(entries.begin(), entries.end(), listed, below) - entries.begin());
        }
        while (next != entries.size() && entries[next].first < listed)
            ++next;
        if (next == entries.size() || entries[next].first != listed)
            return nullptr;
        return &entries[next].second;
    }

private:
    using Entry = std::pair<Adesk::UInt64, Adesk::UInt64>;
    std::vector<Entry> entries;
    size_t next = 0; // where the last answer was looked for
};

Listings listingsOf(const std::vector<AcDbObject*>& objects, KindsOf& kindsOf) {
    Listings listings;
    listings.reserve(objects.size());
    const auto list = [&](const AcDbObject* lister, const std::vector<AcDbObjectId>& ids) {
        const Adesk::UInt64 listerHandle = lister->objectId().handle().asUInt64();
        for (AcDbObjectId id : ids)
            listings.add(id.handle().asUInt64(), listerHandle);
    };
    for (const AcDbObject* object : objects) {
        const Kinds& kinds = kindsOf(object);
        if (kinds.table)
            list(object, DrawingFileAccess::recordsOf(static_cast<const AcDbSymbolTable*>(object)));
        else if (kinds.block)
            list(object,
                 DrawingFileAccess::entitiesOf(static_cast<const AcDbBlockTableRecord*>(object)));
    }
    listings.seal();
    return listings;
}

/// Whether the owner of a record or an entity lists it: the DXF form keeps
/// only the owner, the container only the list, so the two must agree.
bool isListedByItsOwner(const AcDbObject* object, Listings& listings) {
    const Adesk::UInt64* lister = listings.listerOf(object->objectId().handle().asUInt64());
    return lister != nullptr && *lister == object->ownerId().handle().asUInt64();
}

bool isKeptBlockRecord(const AcDbObject* object) {
    const auto* proxy = AcDbProxyObject::cast(object);
    if (proxy == nullptr)
        return false;
    const std::wstring_view dxfName = proxy->originalDxfName();
    return dxfName == kDxfBlockBegin || dxfName == kDxfBlockEnd;
}

/// What is wrong with the owner of `object`; "" when the owner can own it:
/// a block owns the entities it lists, a table the records of its kind it
/// lists, the drawing its tables, and an object its extension dictionary.
/// Tables, records and entities own no other objects.
std::wstring ownerFault(const AcDbObject* object, const DrawingRoots& roots, Listings& listings,
                        KindsOf& kindsOf) {
    const AcDbObject* owner = objectOf(object->ownerId());
    const Kinds& kinds = kindsOf(object);
    const Kinds noOwner;
    const Kinds& ownerKinds = owner != nullptr ? kindsOf(owner) : noOwner;
    if (owner == object)
        return L"it owns itself";
    // Made only for a fault, as this runs for every object of a drawing.
    const auto ownedBy = [owner]() -> std::wstring {
        return owner != nullptr ? L"it cannot be owned by " + described(owner) : L"it has no owner";
    };
    if (kinds.table) {
        if (!isRoot(roots, object->objectId()))
            return L"a table that is no root of the drawing";
        return {};
    }
    if (kinds.record) {
        const auto* record = static_cast<const AcDbSymbolTableRecord*>(object);
        const auto* table = ownerKinds.table ? static_cast<const AcDbSymbolTable*>(owner) : nullptr;
        if (table == nullptr || !record->isKindOf(DrawingFileAccess::recordClassOf(table)))
            return ownedBy();
        if (!isListedByItsOwner(object, listings))
            return L"its table does not list it";
        return nameFault(DrawingFileAccess::nameOf(record));
    }
    // A record another program wrote that the host keeps whole may own
    // records of its own (the vertices of a polyline, the attributes of an
    // insert, an image's reactor); they are kept the same way.
    if (ownerKinds.proxyEntity)
        return {};
    if (kinds.entity) {
        if (!ownerKinds.block)
            return ownedBy();
        if (!isListedByItsOwner(object, listings))
            return L"its block does not list it";
        return {};
    }
    if (owner == nullptr)
        return {};
    if (ownerKinds.table)
        return ownedBy();
    // A block keeps the BLOCK and ENDBLK records another program wrote
    // around its entities, with their handles, as proxies it owns.
    if (ownerKinds.block && isKeptBlockRecord(object))
        return {};
    const bool ownsOnlyItsDictionary = ownerKinds.record || ownerKinds.entity;
    if (ownsOnlyItsDictionary && owner->extensionDictionary() != object->objectId())
        return ownedBy();
    return {};
}

/// What is wrong with the objects a table or a block lists; "" when each
/// that exists is of the kind it holds: a table its records, a block its
/// entities. Either form writes a listed object of another kind as its own
/// record or entity, and reading that back loses it from the list.
std::wstring listingFault(const AcDbObject* object, KindsOf& kindsOf) {
    const std::vector<AcDbObjectId>* listed = nullptr;
    const AcRxClass* holds = nullptr;
    const Kinds& kinds = kindsOf(object);
    if (kinds.table) {
        const auto* table = static_cast<const AcDbSymbolTable*>(object);
        listed = &DrawingFileAccess::recordsOf(table);
        holds = DrawingFileAccess::recordClassOf(table);
    } else if (kinds.block) {
        listed = &DrawingFileAccess::entitiesOf(static_cast<const AcDbBlockTableRecord*>(object));
        holds = AcDbEntity::desc();
    } else {
        return {};
    }
    for (const AcDbObjectId id : *listed)
        if (const AcDbObject* item = objectOf(id); item != nullptr && !item->isKindOf(holds))
            return L"it lists " + described(item) + L", which is no " + holds->name();
    return {};
}

} // namespace

DrawingStructureFault findDrawingStructureFault(AcDbDatabase& db) {
    if (DrawingStructureFault fault = findRootFault(db); !fault.what.empty())
        return fault;
    const DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    const std::vector<AcDbObject*> objects = DrawingFileAccess::savedObjects(db);
    KindsOf kindsOf;
    Listings listings = listingsOf(objects, kindsOf);
    for (const AcDbObject* object : objects)
        if (std::wstring what = ownerFault(object, roots, listings, kindsOf); !what.empty())
            return faultOf(object, what);
    for (const AcDbObject* object : objects)
        if (std::wstring what = listingFault(object, kindsOf); !what.empty())
            return faultOf(object, what);
    return {};
}

DrawingStructureFault nonFiniteFault(const AcDbObject* object) {
    return faultOf(object, L"it holds a real that is not finite");
}

std::wstring heldValueFaultOf(const AcDbObject* object) {
    std::wstring fault;
    DrawingFileAccess::withReadAccess(object, [&] {
        fault = object->heldValueFault();
        return Acad::eOk;
    });
    return fault;
}

namespace {

/// What goes of an object that names `missing`: a dictionary's entry for
/// it, which leaves the dictionary, or else the object's link to it; the
/// object is not what goes. `why` says why `missing` is not there.
std::wstring droppedLinkMessage(AcDbHandle handle, const ACHAR* className, AcDbHandle missing,
                                const wchar_t* why) {
    const std::wstring named = L"object " + handle.asText() + L" (" + className + L")";
    if (std::wstring_view(className).ends_with(L"Dictionary"))
        return L"the entry of " + named + L" for object " + missing.asText() + L", which " + why +
               L"; the dictionary stays";
    return L"the link from " + named + L" to object " + missing.asText() + L", which " + why;
}

} // namespace

std::wstring lostLinkMessage(AcDbHandle handle, const ACHAR* className, AcDbHandle missing) {
    return droppedLinkMessage(handle, className, missing, L"the file lacks");
}

RefusedObject refusedObject(AcDbHandle handle, const ACHAR* className, const std::wstring& what) {
    return {handle, L"object " + handle.asText() + L" (" + className + L"): " + what +
                        L"; the drawing opens without it"};
}

std::wstring lostLinkMessage(AcDbHandle handle, const ACHAR* className, AcDbHandle missing,
                             const LeftOutHandles& leftOut) {
    return droppedLinkMessage(handle, className, missing,
                              leftOut.count(missing.asUInt64()) == 0 ? L"the file lacks"
                                                                     : L"is left out");
}

std::wstring refusedSaveMessage(const DrawingStructureFault& fault) {
    return L"not saved: " + fault.what;
}
