// What an object carries beside its own fields: extended data, the extension
// dictionary and persistent reactors.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbObjectReactor.h"
#include "host/db/ResultBuffers.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps an object's attachments in one record, `attached`, which stays null until something is
// attached. Reads go through attachmentsOrNone(), so an object without a record reads as having
// empty lists. Additions go through attachmentsForChange(), which creates the record, and removals
// end in dropEmptyAttachments(), which frees it once nothing is left. Extended data lies in one
// flat list of runs, each opened by its application's name, and is converted from and to the
// host's buffer chains at the boundary.
bool isXDataCode(short code) {
    // The range alone is not enough: a code inside it that has no known value type is refused too.
    return code >= AcDb::kDxfXdAsciiString && code <= AcDb::kDxfXdInteger32 &&
           acdbGroupCodeToType(static_cast<AcDb::DxfCode>(code)) != AcDb::kDwgNotRecognized;
}

// A buffer of the host's allocator holding a copy of `item`.
resbuf* newBufferOf(const OwnedDxfItem& item) {
    // Null when the buffer can't be had; xData() ends its chain there.
    resbuf* buffer = acutNewRb(item.code);
    if (buffer == nullptr)
        return nullptr;
    switch (item.type()) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        buffer->resval.rstring = acutNewString(item.text.c_str());
        break;
    case AcDb::kDwgBChunk:
        buffer->resval.rbinary.clen = static_cast<Adesk::UInt16>(item.bytes.size());
        // At least one byte is asked for, since malloc(0) may return null and an empty chunk would
        // then look like a failed allocation.
        buffer->resval.rbinary.buf =
            static_cast<char*>(std::malloc(std::max<size_t>(item.bytes.size(), 1)));
        if (buffer->resval.rbinary.buf != nullptr && !item.bytes.empty())
            std::memcpy(buffer->resval.rbinary.buf, item.bytes.data(), item.bytes.size());
        break;
    case AcDb::kDwg3Real:
        // A point fills all three reals, while a plain real uses only the first.
        for (int i = 0; i < 3; ++i)
            buffer->resval.rpoint[i] = item.reals[i];
        break;
    case AcDb::kDwgReal:
        buffer->resval.rreal = item.reals[0];
        break;
    case AcDb::kDwgInt16:
        buffer->resval.rint = static_cast<short>(item.integer);
        break;
    case AcDb::kDwgInt32:
        buffer->resval.rlong = static_cast<Adesk::Int32>(item.integer);
        break;
    default:
        break;
    }
    return buffer;
}

// The start of each application's run: its 1001 item.
bool isAppStart(const OwnedDxfItem& item) {
    return item.code == AcDb::kDxfRegAppName;
}

} // namespace

// One shared empty record serves the objects that have none of their own; it is const, so changes
// can't land in it.
const AcDbObject::Attachments AcDbObject::kNoAttachments;

// The reference holds only until dropEmptyAttachments() runs, which may free the record.
AcDbObject::Attachments& AcDbObject::attachmentsForChange() {
    if (attached == nullptr)
        attached = std::make_unique<Attachments>();
    return *attached;
}

void AcDbObject::dropEmptyAttachments() {
    if (attached != nullptr && attached->empty())
        attached.reset();
}

// Copies the runs of one application, or of all of them when the name is null, into a new chain.
// The result is null when nothing matches.
resbuf* AcDbObject::xData(const ACHAR* regappName) const {
    assertReadEnabled();
    resbuf* head = nullptr;
    // `tail` points at the link to fill next, first `head` and then the last buffer's rbnext, so
    // the first item needs no case of its own.
    resbuf** tail = &head;
    bool taking = false;
    for (const OwnedDxfItem& item : attachmentsOrNone().xdata) {
        // The choice made at an application's name holds for the items after it, up to the next
        // name. Names match without regard to case.
        if (isAppStart(item))
            taking = regappName == nullptr || compareNoCase(item.text, regappName) == 0;
        if (!taking)
            continue;
        *tail = newBufferOf(item);
        if (*tail == nullptr)
            break;
        tail = &(*tail)->rbnext;
    }
    return head;
}

// Replaces the data of the applications named in the chain and leaves the others alone. The whole
// chain is checked and split into runs before anything is changed, so a bad item late in it leaves
// the object as it was.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* chain) {
    // The chain must open with an application name; this also ensures that `runs` has an entry
    // when the first item is pushed to its back.
    if (chain == nullptr || chain->restype != AcDb::kDxfRegAppName)
        return Acad::eInvalidInput;
    std::vector<std::vector<OwnedDxfItem>> runs;
    for (const resbuf* buffer = chain; buffer != nullptr; buffer = buffer->rbnext) {
        if (!isXDataCode(buffer->restype))
            return Acad::eInvalidInput;
        OwnedDxfItem item = OwnedDxfItem::fromResbuf(*buffer);
        if (isAppStart(item)) {
            if (item.text.empty())
                return Acad::eInvalidInput;
            runs.emplace_back();
        }
        runs.back().push_back(std::move(item));
    }
    assertWriteEnabled();
    std::vector<OwnedDxfItem>& xdata = attachmentsForChange().xdata;
    for (const std::vector<OwnedDxfItem>& run : runs) {
        const std::wstring& app = run.front().text;
        // If the chain names an application twice, the second run finds the first one already
        // inserted and replaces it.
        auto start = std::find_if(xdata.begin(), xdata.end(), [&](const OwnedDxfItem& item) {
            return isAppStart(item) && compareNoCase(item.text, app) == 0;
        });
        // The old run ends at the next application's name or at the end of the list. For a new
        // application both iterators are the end, so the erase removes nothing and the insert
        // appends. With A and B stored, a chain of A with one string and then B alone replaces A's
        // data in place and removes B's.
        auto end = start == xdata.end() ? start : std::find_if(start + 1, xdata.end(), isAppStart);
        // An application keeps its place among the others; a name alone
        // takes its data away.
        start = xdata.erase(start, end);
        if (run.size() > 1)
            xdata.insert(start, run.begin(), run.end());
    }
    // A chain of bare names may have created the record only to leave it empty.
    dropEmptyAttachments();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    AcDbDatabase* db = isResident() ? database() : nullptr;
    if (db == nullptr)
        return Acad::eNotInDatabase;
    // An object has at most one extension dictionary, and an existing one is not replaced.
    if (!extensionDictionary().isNull())
        return Acad::eAlreadyInDb;
    assertWriteEnabled();
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId id;
    // The dictionary gets its id by being added to the database. If that fails it is still ours to
    // delete, and the object has not been changed.
    if (Acad::ErrorStatus es = db->addAcDbObject(id, dictionary); es != Acad::eOk) {
        delete dictionary;
        return es;
    }
    // The owner is set while the new dictionary is still open from being added; it is closed
    // before its id is recorded.
    dictionary->setOwnerId(objectId());
    dictionary->close();
    attachmentsForChange().extensionDictionary = id;
    return Acad::eOk;
}

void AcDbObject::addPersistentReactor(AcDbObjectId reactorId) {
    assertWriteEnabled();
    // Null and already listed ids are ignored without an error, so each reactor is listed once.
    if (!reactorId.isNull() && !hasPersistentReactor(reactorId))
        attachmentsForChange().reactorIds.push_back(reactorId);
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactorId) {
    // The search comes before the write check, so an id that isn't listed answers eKeyNotFound
    // even on an object not open for write.
    const std::vector<AcDbObjectId>& ids = attachmentsOrNone().reactorIds;
    const auto found = std::find(ids.begin(), ids.end(), reactorId);
    if (found == ids.end())
        return Acad::eKeyNotFound;
    assertWriteEnabled();
    // A match can only come from the object's own record, so `attached` is not null here. `ids`
    // must not be used after the next call, which may free the list.
    attached->reactorIds.erase(found);
    dropEmptyAttachments();
    return Acad::eOk;
}

bool AcDbObject::hasPersistentReactor(AcDbObjectId reactorId) const {
    const std::vector<AcDbObjectId>& ids = attachmentsOrNone().reactorIds;
    return std::find(ids.begin(), ids.end(), reactorId) != ids.end();
}

AcDbObjectIdArray AcDbObject::persistentReactors() const {
    AcDbObjectIdArray ids;
    for (AcDbObjectId id : attachmentsOrNone().reactorIds)
        ids.append(id);
    return ids;
}

// Unlike persistent reactors, these are attached and removed without a check of the open mode. The
// list holds plain pointers that it never deletes.
void AcDbObject::addReactor(AcDbObjectReactor* reactor) {
    const std::vector<AcDbObjectReactor*>& listed = attachmentsOrNone().transientReactors;
    if (reactor != nullptr && std::find(listed.begin(), listed.end(), reactor) == listed.end())
        attachmentsForChange().transientReactors.push_back(reactor);
}

Acad::ErrorStatus AcDbObject::removeReactor(AcDbObjectReactor* reactor) {
    const std::vector<AcDbObjectReactor*>& listed = attachmentsOrNone().transientReactors;
    const auto found = std::find(listed.begin(), listed.end(), reactor);
    if (found == listed.end())
        return Acad::eKeyNotFound;
    attached->transientReactors.erase(found);
    dropEmptyAttachments();
    return Acad::eOk;
}

AcDbVoidPtrArray AcDbObject::reactors() const {
    AcDbVoidPtrArray list;
    for (AcDbObjectReactor* reactor : attachmentsOrNone().transientReactors)
        list.append(reactor);
    return list;
}

// Both notifications do nothing by default, so a reactor overrides just those it needs.
void AcDbObjectReactor::modified(const AcDbObject*) {}

void AcDbObjectReactor::erased(const AcDbObject*, Adesk::Boolean) {}
