// The container read in three passes: the head and the content checked into
// records, the records into placed objects, then each object's stream into
// the object.
#include "host/db/DwgContainerReader.h"

#include "host/db/DrawingFileIo.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDatabaseValues.h"
#include "host/db/CodePageScope.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfKeptData.h"
#include "host/db/HostFiling.h"
#include "host/db/ProxyContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

template <class T> T valueAt(std::span<const Adesk::UInt8> bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// A length and that many bytes of `content` from the filer's place on,
/// taken as a span of it and passed over; false when the filer failed or
/// the bytes would run past the content.
bool readBytes(DwgMemoryFiler& filer, std::span<const Adesk::UInt8> content,
               std::span<const Adesk::UInt8>* bytes) {
    Adesk::UInt32 length = 0;
    filer.readUInt32(&length);
    const auto start = static_cast<size_t>(filer.tell());
    if (filer.filerStatus() != Acad::eOk || length > content.size() - start)
        return false;
    *bytes = content.subspan(start, length);
    filer.seek(static_cast<Adesk::Int64>(length), AcDb::kSeekFromCurrent);
    return true;
}

} // namespace

Acad::ErrorStatus DwgContainerReader::fail(Acad::ErrorStatus es, std::wstring what) {
    failure = std::move(what);
    return es;
}

Acad::ErrorStatus DwgContainerReader::read(std::span<const Adesk::UInt8> bytes, FilePages pages) {
    fileBytes = bytes;
    bytePages = pages;
    failure.clear();
    lost.clear();
    refused.clear();
    if (bytes.size() < dwgc::kHeadSize ||
        !std::equal(std::begin(dwgc::kMagic), std::end(dwgc::kMagic), bytes.begin()))
        return fail(Acad::eBadDwgHeader, L"not a drawing container of this host");
    version = valueAt<Adesk::UInt32>(bytes, /*offset=*/8);
    codePage = valueAt<Adesk::UInt32>(bytes, /*offset=*/12);
    const auto length = valueAt<Adesk::UInt64>(bytes, /*offset=*/16);
    const auto checksum = valueAt<Adesk::UInt32>(bytes, /*offset=*/24);
    if (version > dwgc::kFormatVersion)
        return fail(Acad::eNewerDataVersion, L"container format " + std::to_wstring(version) +
                                                 L" is newer than this host reads");
    const std::span<const Adesk::UInt8> content = bytes.subspan(dwgc::kHeadSize);
    if (length > content.size())
        return fail(Acad::eEndOfFile, L"the file ends after " + std::to_wstring(content.size()) +
                                          L" of " + std::to_wstring(length) + L" bytes");
    if (length < content.size())
        return fail(Acad::eBadDwgHeader, L"the file has bytes after its end");
    // The content is summed as the parse reads it, so that each page is
    // read once before the objects are; changed content is named by its
    // checksum, whatever the parse met in it.
    contentSum = dwgc::crc32({});
    summedTo = 0;
    parsedGivenBackEnd = 0;
    const Acad::ErrorStatus parsed = parse(content);
    sumUpTo(content.size());
    if (contentSum != checksum)
        return fail(Acad::eDwgCRCError, L"the file's checksum does not match its content");
    if (parsed != Acad::eOk)
        return parsed;
    return load();
}

void DwgContainerReader::sumUpTo(size_t end) {
    const std::span<const Adesk::UInt8> content = fileBytes.subspan(dwgc::kHeadSize);
    contentSum = dwgc::crc32(content.subspan(summedTo, end - summedTo), contentSum);
    summedTo = end;
    // A mapped file's pages come back from the file when the objects are
    // read.
    if (bytePages == FilePages::mapped)
        parsedGivenBackEnd =
            giveBackPages(fileBytes.data(), parsedGivenBackEnd, dwgc::kHeadSize + end, bytePages);
}

Acad::ErrorStatus DwgContainerReader::parse(std::span<const Adesk::UInt8> content) {
    DwgMemoryFiler filer(/*database=*/nullptr, AcDb::kFileFiler);
    filer.lendBytes(content);
    if (Acad::ErrorStatus es = parseDrawingValues(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = parseClasses(filer); es != Acad::eOk)
        return es;
    if (std::wstring fault = DrawingFileAccess::handseedFault(handseed); !fault.empty())
        return damaged(filer, fault);
    if (Acad::ErrorStatus es = parseRecords(filer, content); es != Acad::eOk)
        return es;
    if (version >= 2) {
        filer.readAcDbHandle(&regAppTable);
        if (filer.filerStatus() != Acad::eOk)
            return damaged(filer, L"the registered-application table");
    }
    if (version >= 4 && dwgInKeptDxf(&filer, kept, version >= 5) != Acad::eOk)
        return damaged(filer, L"the data kept from a DXF file");
    if (version >= 6) {
        Adesk::Int16 unit = 0;
        filer.readUInt8(&unitsNaming);
        filer.readInt16(&unit);
        units = unit;
    } else {
        takeKeptUnits();
    }
    if (version > dwgc::kFormatVersionWithoutOrthoMode)
        filer.readUInt8(&orthoMode);
    if (filer.tell() != static_cast<Adesk::Int64>(content.size()))
        return damaged(filer, L"bytes after the last object");
    // The extended data and the kept DXF data; the UCS is checked above.
    if (filer.metNonFinite())
        return damaged(filer, L"a real that is not finite");
    return Acad::eOk;
}

Acad::ErrorStatus DwgContainerReader::damaged(const DwgMemoryFiler& filer,
                                              const std::wstring& what) {
    return fail(filer.filerStatus() != Acad::eOk ? Acad::eEndOfFile : Acad::eBadDwgHeader,
                L"damaged content: " + what);
}

Acad::ErrorStatus DwgContainerReader::parseDrawingValues(DwgMemoryFiler& filer) {
    filer.readAcDbHandle(&handseed);
    for (AcDbHandle& root : roots)
        filer.readAcDbHandle(&root);
    filer.readUInt8(&tileMode);
    filer.readInt16(&measurement);
    filer.readInt16(&isolines);
    for (double& coordinate : ucs)
        filer.readDouble(&coordinate);
    // Checked here, before the database is touched, as every header value
    // should be; the rest of them can only be checked by setting them.
    if (!std::all_of(std::begin(ucs), std::end(ucs), [](double c) { return std::isfinite(c); }))
        return damaged(filer, L"the UCS is not finite");
    return Acad::eOk;
}

Acad::ErrorStatus DwgContainerReader::parseClasses(DwgMemoryFiler& filer) {
    Adesk::UInt32 count = 0;
    filer.readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer.filerStatus() == Acad::eOk; ++i) {
        SavedClass saved;
        db::readText(&filer, saved.name);
        db::readText(&filer, saved.dxfName);
        db::readText(&filer, saved.appName);
        filer.readInt32(&saved.proxyFlags);
        filer.readBool(&saved.isEntity);
        classes.push_back(std::move(saved));
    }
    if (filer.filerStatus() != Acad::eOk)
        return damaged(filer, L"the class table");
    return Acad::eOk;
}

namespace {

/// How much of the content the parse reads before it sums it.
constexpr size_t kSummedPiece = size_t{1} << 20;

} // namespace

Acad::ErrorStatus DwgContainerReader::parseRecords(DwgMemoryFiler& filer,
                                                   std::span<const Adesk::UInt8> content) {
    Adesk::UInt32 count = 0;
    filer.readUInt32(&count);
    // The least a record takes: its handle, class, form, dictionary, count
    // of reactors, empty extended data and length of its stream.
    constexpr size_t kLeastRecordBytes = 25;
    records.reserve(std::min<size_t>(count, content.size() / kLeastRecordBytes));
    // A save writes the records in rising handle order, where no handle can
    // repeat; only a file out of that order needs the set of handles seen,
    // made at its first record out of order.
    std::unordered_set<Adesk::UInt64> handles;
    bool rising = true;
    for (Adesk::UInt32 i = 0; i < count && filer.filerStatus() == Acad::eOk; ++i) {
        // The records passed are summed a piece at a time.
        if (const auto at = static_cast<size_t>(filer.tell()); at - summedTo >= kSummedPiece)
            sumUpTo(at);
        Record record;
        if (Acad::ErrorStatus es = parseRecord(filer, content, i, &record); es != Acad::eOk)
            return es;
        if (std::wstring fault = DrawingFileAccess::handleFault(record.handle); !fault.empty())
            return damaged(filer, fault);
        if (rising && !records.empty() && !(records.back().handle < record.handle)) {
            rising = false;
            for (const Record& seen : records)
                handles.insert(seen.handle.asUInt64());
        }
        if (!rising && !handles.insert(record.handle.asUInt64()).second)
            return damaged(filer, L"handle " + record.handle.asText() + L" is used twice");
        if (std::wstring fault = recordFault(record); !fault.empty())
            return damaged(filer, fault);
        records.push_back(std::move(record));
    }
    if (filer.filerStatus() != Acad::eOk)
        return damaged(filer, L"the object list");
    return Acad::eOk;
}

Acad::ErrorStatus DwgContainerReader::parseRecord(DwgMemoryFiler& filer,
                                                  std::span<const Adesk::UInt8> content,
                                                  Adesk::UInt32 index, Record* record) {
    filer.readAcDbHandle(&record->handle);
    filer.readUInt32(&record->classIndex);
    filer.readBool(&record->dxfForm);
    filer.readAcDbHandle(&record->extensionDictionary);
    Adesk::UInt32 reactorCount = 0;
    filer.readUInt32(&reactorCount);
    for (Adesk::UInt32 r = 0; r < reactorCount && filer.filerStatus() == Acad::eOk; ++r) {
        AcDbHandle reactor;
        filer.readAcDbHandle(&reactor);
        record->reactors.push_back(reactor);
    }
    dwgInDxfItems(&filer, record->xdata);
    if (!readBytes(filer, content, &record->data))
        return damaged(filer, L"object " + std::to_wstring(index));
    // An entity's proxy graphics are drawn anew by each save; only a proxy
    // keeps them.
    if (version >= 3 && record->classIndex < classes.size() &&
        classes[record->classIndex].isEntity) {
        if (!readBytes(filer, content, &record->graphics))
            return damaged(filer, L"object " + std::to_wstring(index));
    }
    return Acad::eOk;
}

std::wstring DwgContainerReader::recordFault(const Record& record) const {
    if (record.classIndex >= classes.size())
        return L"object " + record.handle.asText() + L" names no class";
    // Only a proxy read from a DXF file keeps its data in DXF form. That
    // reader keeps a record of a built-in class so only for an entity whose
    // class does not read every group of it, and reads it back the same
    // way; the DXF form of any other built-in record would read back as the
    // built-in object.
    const SavedClass& saved = classes[record.classIndex];
    if (record.dxfForm && !saved.isEntity && namesDxfBuiltInClass(saved))
        return L"object " + record.handle.asText() + L" keeps DXF data of class " + saved.dxfName;
    if (!record.xdata.empty() && record.xdata.front().code != AcDb::kDxfRegAppName)
        return L"the extended data of object " + record.handle.asText();
    return L"";
}

Acad::ErrorStatus DwgContainerReader::load() {
    CodePageScope scope(codePage);
    if (!scope.isEntered())
        return fail(Acad::eBadDwgHeader,
                    L"code page " + std::to_wstring(codePage) + L" is not available");
    if (Acad::ErrorStatus es = DrawingFileAccess::clear(db); es != Acad::eOk)
        return fail(es, L"the drawing it would replace has objects open");
    const auto abandon = [this](Acad::ErrorStatus es) {
        DrawingFileAccess::resetToEmpty(db);
        return es;
    };
    std::erase_if(records, [this](const Record& record) {
        return leftOut.contains(record.handle.asUInt64());
    });
    placeObjects();
    if (Acad::ErrorStatus es = setDrawingRoots(); es != Acad::eOk)
        return abandon(es);
    if (Acad::ErrorStatus es = readObjects(); es != Acad::eOk)
        return abandon(es);
    if (const DrawingStructureFault fault = findDrawingStructureFault(db); !fault.what.empty()) {
        lost.clear();
        return abandon(fail(Acad::eBadDwgHeader, L"damaged content: " + fault.what));
    }
    takeHeaderValues();
    if (!kept.emptyForContainer())
        DrawingFileAccess::keptDxfOf(db) = std::move(kept);
    return Acad::eOk;
}

void DwgContainerReader::placeObjects() {
    for (Record& record : records) {
        const SavedClass& saved = classes[record.classIndex];
        record.object = record.dxfForm ? nullptr : newObjectOf(saved);
        if (record.object == nullptr) {
            record.object = newProxyOf(saved, record.dxfForm);
            if (ProxyContent* proxy = ProxyContent::of(record.object);
                proxy != nullptr && !record.dxfForm)
                proxy->graphics.assign(record.graphics.begin(), record.graphics.end());
        }
        DrawingFileAccess::place(db, record.handle, record.object);
    }
}

Acad::ErrorStatus DwgContainerReader::setDrawingRoots() {
    const auto idOf = [this](AcDbHandle handle) { return DrawingFileAccess::idOf(db, handle); };
    const DrawingRoots drawingRoots{idOf(roots[0]),   idOf(roots[1]), idOf(roots[2]),
                                    idOf(roots[3]),   idOf(roots[4]), idOf(roots[5]),
                                    idOf(regAppTable)};
    if (drawingRoots.namedObjects.isNull())
        return fail(Acad::eBadDwgHeader, L"the drawing has no named-object dictionary");
    DrawingFileAccess::setRoots(db, drawingRoots, handseed);
    return Acad::eOk;
}

Acad::ErrorStatus DwgContainerReader::readObjects() {
    DwgMemoryFiler filer(&db, AcDb::kFileFiler);
    // The handles an object's stream names that the file lacks: each link
    // reads as null, and is named.
    std::vector<Adesk::UInt64> unknown;
    filer.noteUnknownHandles(&unknown);
    // The records stand in the file in the order read, each object's
    // stream after what the parse took before it.
    size_t givenBackEnd = 0;
    for (Record& record : records) {
        givenBackEnd = giveBackPages(fileBytes.data(), givenBackEnd,
                                     record.data.data() - fileBytes.data(), bytePages);
        AcDbObject* object = record.object;
        unknown.clear();
        filer.lendBytes(record.data);
        const Acad::ErrorStatus es =
            DrawingFileAccess::withLoadAccess(object, [&] { return object->dwgIn(&filer); });
        // The object as a message names it, made only for a message.
        const auto named = [&] {
            return L"object " + record.handle.asText() + L" (" + classes[record.classIndex].name +
                   L"): ";
        };
        // An object whose values no drawing can hold is named, and the read
        // goes on to name every other one: the drawing is read again
        // without them.
        if (es == Acad::eUndrawableFileValue) {
            refused.push_back(
                refusedObject(record.handle, object->isA()->name(), filer.takeRefusedValue()));
            continue;
        }
        // A record of a later version than its class reads is one object's
        // own: the others read as ever, and it goes as a value no drawing
        // of this program holds.
        if (es == Acad::eNewerDataVersion) {
            refused.push_back(refusedObject(record.handle, object->isA()->name(),
                                            L"its data version is newer than this program reads"));
            continue;
        }
        // What is wrong with a record its class cannot read whole: a read
        // that failed; a real that is not a number or infinite, which no
        // save writes and no save could write again; bytes left over, as a
        // row's record under a placement's class leaves them, which would
        // be lost without a word.
        std::wstring unreadable;
        if (es != Acad::eOk)
            unreadable = acadErrorStatusMeaning(es);
        else if (filer.metNonFinite())
            unreadable = L"it holds a real that is not finite";
        else if (filer.unread() != 0)
            unreadable =
                std::to_wstring(filer.unread()) + L" bytes of its record are not read by its class";
        if (!unreadable.empty()) {
            // An object of a module's class is left out of it and named, as
            // one holding a value no drawing can; damage to the host's own
            // objects refuses the file.
            if (isDxfBuiltInClass(object->isA()) || ProxyContent::of(object) != nullptr)
                return fail(es != Acad::eOk ? es : Acad::eBadDwgHeader, named() + unreadable);
            refused.push_back(refusedObject(record.handle, object->isA()->name(),
                                            L"its record cannot be read: " + unreadable));
            continue;
        }
        if (std::wstring fault = heldValueFaultOf(object); !fault.empty()) {
            refused.push_back(
                refusedObject(record.handle, object->isA()->name(), std::move(fault)));
            continue;
        }
        noteMissingReferences(record, unknown);
        DrawingFileAccess::attach(object, DrawingFileAccess::idOf(db, record.extensionDictionary),
                                  DrawingFileAccess::idsOf(db, record.reactors),
                                  std::move(record.xdata));
    }
    if (!refused.empty())
        return fail(Acad::eUndrawableFileValue, refused.front().message);
    return Acad::eOk;
}

void DwgContainerReader::takeHeaderValues() {
    DrawingHeaderValues values;
    // The record a root names, and its words for a message; a drawing that
    // names none takes "0" or "STANDARD", as a DXF file without $CLAYER or
    // $TEXTSTYLE does, so that both forms open to the same drawing.
    const auto record = [this](AcDbHandle root, AcDbObjectId& id, std::wstring& named) {
        if (root.isNull())
            return;
        id = DrawingFileAccess::idOf(db, root);
        named = L"object " + root.asText();
    };
    record(roots[6], values.currentLayer, values.layerNamed);
    record(roots[7], values.currentTextStyle, values.textStyleNamed);
    values.tilemode = tileMode;
    values.orthomode = orthoMode;
    values.measurement = measurement;
    values.isolines = isolines;
    values.unitsNaming = unitsNaming;
    values.units = units;
    values.ucsOrigin = {ucs[0], ucs[1], ucs[2]};
    values.ucsXAxis = {ucs[3], ucs[4], ucs[5]};
    values.ucsYAxis = {ucs[6], ucs[7], ucs[8]};
    for (std::wstring& renewed : takeFileHeaderValues(db, std::move(values)))
        lost.push_back(std::move(renewed));
}

void DwgContainerReader::takeKeptUnits() {
    // Before the drawing's unit had a place of its own, a DXF file's unit
    // other than its measurement's was kept among its other variables: it
    // is the drawing's, whatever its value, and the statement of the header
    // values judges it as a DXF file's.
    auto& variables = kept.headerVariables;
    const auto found =
        std::find_if(variables.begin(), variables.end(),
                     [](const DxfHeaderVariable& v) { return v.name == "$INSUNITS"; });
    if (found == variables.end())
        return;
    unitsNaming = static_cast<Adesk::UInt8>(AcDbDatabase::UnitsNaming::set);
    units =
        found->items.empty() ? Adesk::Int64{AcDb::kUnitsUndefined} : found->items.front().integer;
    variables.erase(found);
}

void DwgContainerReader::noteMissingReferences(const Record& record,
                                               std::vector<Adesk::UInt64>& unknown) {
    for (AcDbHandle reactor : record.reactors)
        if (DrawingFileAccess::stubOf(db, reactor.asUInt64()) == nullptr)
            unknown.push_back(reactor.asUInt64());
    const Adesk::UInt64 dictionary = record.extensionDictionary.asUInt64();
    if (dictionary != 0 && DrawingFileAccess::stubOf(db, dictionary) == nullptr)
        unknown.push_back(dictionary);
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
        if (std::find(unknown.begin(), it, *it) == it)
            lost.push_back(
                lostLinkMessage(record.handle, record.object->isA()->name(), *it, leftOut));
}
