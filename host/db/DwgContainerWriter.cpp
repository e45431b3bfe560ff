// The container: the drawing's values, its classes, then every object.
#include "host/db/DwgContainerWriter.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfKeptData.h"
#include "host/db/ProxyContent.h"
#include "host/db/ProxyGraphics.h"
#include "host/db/SavedClass.h"
#include "host/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// The content is kept in pieces of about this size: a large drawing's is
// not copied as one buffer each time it outgrows it, and the buffer it is
// written into stays in the caches.
constexpr size_t kPieceBytes = size_t{1} << 20;

// The class an object is saved under: a proxy's saved class, else its own.
SavedClass savedClassOf(const AcDbObject* object) {
    if (const ProxyContent* proxy = ProxyContent::of(object))
        return proxy->savedClass;
    return SavedClass::of(object->isA());
}

template <class T> void put(Adesk::UInt8* head, size_t offset, T value) {
    std::memcpy(head + offset, &value, sizeof value);
}

/// The classes the objects are saved under, each once in the order first
/// met, and each object's index into them.
struct SavedClasses {
    std::vector<SavedClass> classes;
    std::vector<Adesk::UInt32> ofObject;
};

SavedClasses savedClassesOf(const std::vector<AcDbObject*>& objects) {
    SavedClasses saved;
    std::map<std::pair<std::wstring, std::wstring>, Adesk::UInt32> classIndex;
    // The index of each class met, so that the saved class is made once
    // per class rather than once per object; a proxy's is its own.
    std::unordered_map<const AcRxClass*, Adesk::UInt32> indexOfClass;
    saved.ofObject.reserve(objects.size());
    for (const AcDbObject* object : objects) {
        const bool proxy = ProxyContent::of(object) != nullptr;
        if (!proxy)
            if (const auto found = indexOfClass.find(object->isA()); found != indexOfClass.end()) {
                saved.ofObject.push_back(found->second);
                continue;
            }
        SavedClass savedClass = savedClassOf(object);
        const auto [entry, added] =
            classIndex.emplace(std::make_pair(savedClass.name, savedClass.dxfName),
                               static_cast<Adesk::UInt32>(saved.classes.size()));
        if (added)
            saved.classes.push_back(std::move(savedClass));
        if (!proxy)
            indexOfClass.emplace(object->isA(), entry->second);
        saved.ofObject.push_back(entry->second);
    }
    return saved;
}

/// The content as it is written: a filer that is emptied into the sink
/// once it holds kPieceBytes, with the content's size and checksum so far.
class ContentPieces {
public:
    ContentPieces(AcDbDatabase& db, const std::function<void(std::span<const Adesk::UInt8>)>& sink)
        : sink(sink), filer(&db, AcDb::kFileFiler) {
        filer.reserve(kPieceBytes + kPieceBytes / 4);
    }

    DwgMemoryFiler& content() { return filer; }
    void keepWhenFull() {
        if (filer.written().size() >= kPieceBytes)
            keep();
    }
    void keep() {
        const std::span<const Adesk::UInt8> piece = filer.written();
        checksum = dwgc::crc32(piece, checksum);
        size += piece.size();
        sink(piece);
        filer.clear();
    }

    const std::function<void(std::span<const Adesk::UInt8>)>& sink;
    size_t size = 0;
    Adesk::UInt32 checksum = dwgc::crc32({});

private:
    DwgMemoryFiler filer;
};

/// The drawing's values: the handle seed, the roots and current records,
/// and the settings the container keeps.
void writeDrawingValues(DwgMemoryFiler& content, AcDbDatabase& db, const DrawingRoots& roots) {
    content.writeAcDbHandle(db.handseed());
    for (AcDbObjectId id :
         {roots.namedObjects, roots.blockTable, roots.layerTable, roots.linetypeTable,
          roots.textStyleTable, roots.viewportTable, db.clayer(), db.textstyle()})
        content.writeAcDbHandle(id.handle());
    content.writeUInt8(db.tilemode() ? 1 : 0);
    content.writeInt16(static_cast<Adesk::Int16>(db.measurement()));
    content.writeInt16(db.isolines());
    content.writePoint3d(db.ucsorg());
    content.writeVector3d(db.ucsxdir());
    content.writeVector3d(db.ucsydir());
}

void writeClasses(DwgMemoryFiler& content, const std::vector<SavedClass>& classes) {
    content.writeUInt32(static_cast<Adesk::UInt32>(classes.size()));
    for (const SavedClass& saved : classes) {
        content.writeString(saved.name.c_str());
        content.writeString(saved.dxfName.c_str());
        content.writeString(saved.appName.c_str());
        content.writeInt32(saved.proxyFlags);
        content.writeBool(saved.isEntity);
    }
}

/// An object's own stream into `filer` and its drawing for other programs
/// into `graphics`: the drawing first, as the DXF file draws it.
Acad::ErrorStatus writeObjectStream(const AcDbObject* object, DwgMemoryFiler& filer,
                                    const proxygraphics::TableIndex& tables,
                                    std::vector<Adesk::UInt8>* graphics) {
    filer.clear();
    graphics->clear();
    auto* entity = AcDbEntity::cast(const_cast<AcDbObject*>(object));
    return DrawingFileAccess::withReadAccess(object, [&] {
        if (entity != nullptr && proxygraphics::isDrawnForOthers(entity))
            proxygraphics::of(entity, proxygraphics::Form::container, tables, *graphics);
        else if (const ProxyContent* proxy = ProxyContent::of(object);
                 proxy != nullptr && !proxy->dxfForm)
            *graphics = proxy->graphics;
        return object->dwgOut(&filer);
    });
}

/// An object's record in the content: its handle and class, its links, its
/// extended data, its stream and, for an entity, its drawing.
void writeObjectRecord(DwgMemoryFiler& content, AcDbDatabase& db, const AcDbObject* object,
                       Adesk::UInt32 classIndex, bool isEntity,
                       std::span<const Adesk::UInt8> stream,
                       const std::vector<Adesk::UInt8>& graphics) {
    const ProxyContent* proxy = ProxyContent::of(object);
    content.writeAcDbHandle(object->objectId().handle());
    content.writeUInt32(classIndex);
    content.writeBool(proxy != nullptr && proxy->dxfForm);
    // Neither names an object the file does not hold.
    content.writeAcDbHandle(AcDbStub::filedHandleOf(object->extensionDictionary().stub(), &db));
    const std::vector<AcDbObjectId> reactors = DrawingFileAccess::filedReactorsOf(object, &db);
    content.writeUInt32(static_cast<Adesk::UInt32>(reactors.size()));
    for (AcDbObjectId reactor : reactors)
        content.writeAcDbHandle(reactor.handle());
    dwgOutDxfItems(&content, DrawingFileAccess::xdataOf(object));
    content.writeUInt32(static_cast<Adesk::UInt32>(stream.size()));
    if (!stream.empty())
        content.writeBytes(stream.data(), stream.size());
    if (isEntity) {
        content.writeUInt32(static_cast<Adesk::UInt32>(graphics.size()));
        if (!graphics.empty())
            content.writeBytes(graphics.data(), graphics.size());
    }
}

/// The oldest format version that holds what the drawing has: ortho on,
/// its unit when it is not the one its measurement names, and what a DXF
/// file kept.
Adesk::UInt32 versionOf(const AcDbDatabase& db, const DxfKeptData& kept) {
    if (db.orthomode())
        return dwgc::kFormatVersion;
    if (DrawingFileAccess::savedUnitsNaming(db) != AcDbDatabase::UnitsNaming::byMeasurement)
        return dwgc::kFormatVersionWithoutOrthoMode;
    return kept.emptyForContainer()    ? dwgc::kFormatVersionWithoutKeptDxf
           : kept.classRecords.empty() ? dwgc::kFormatVersionWithoutClassRecords
                                       : dwgc::kFormatVersionWithoutUnits;
}

/// The head: the magic, the format version, the code page, and the
/// content's size and checksum.
void writeHead(const std::function<void(std::span<const Adesk::UInt8>)>& sink,
               Adesk::UInt32 version, const ContentPieces& pieces) {
    Adesk::UInt8 head[dwgc::kHeadSize];
    std::copy(std::begin(dwgc::kMagic), std::end(dwgc::kMagic), head);
    put(head, 8, version);
    put(head, 12, static_cast<Adesk::UInt32>(GetACP()));
    put(head, 16, static_cast<Adesk::UInt64>(pieces.size));
    put(head, 24, pieces.checksum);
    static_assert(24 + sizeof pieces.checksum == dwgc::kHeadSize);
    sink(head);
}

} // namespace

Acad::ErrorStatus DwgContainerWriter::write(std::vector<Adesk::UInt8>& out) {
    out.clear();
    const Acad::ErrorStatus es = write(
        [&out](std::span<const Adesk::UInt8> piece) {
            out.insert(out.end(), piece.begin(), piece.end());
        },
        [&out](std::span<const Adesk::UInt8> head) {
            std::copy(head.begin(), head.end(), out.begin());
        });
    if (es != Acad::eOk)
        out.clear();
    return es;
}

Acad::ErrorStatus
DwgContainerWriter::write(const std::function<void(std::span<const Adesk::UInt8>)>& sink,
                          const std::function<void(std::span<const Adesk::UInt8>)>& putHead) {
    failure.clear();
    const std::vector<AcDbObject*> objects = DrawingFileAccess::savedObjects(db);
    const DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    const SavedClasses saved = savedClassesOf(objects);
    const proxygraphics::TableIndex tables(db);

    // The head's room first: its sizes are known once the content is written.
    const Adesk::UInt8 headRoom[dwgc::kHeadSize] = {};
    sink(headRoom);
    ContentPieces pieces(db, sink);
    DwgMemoryFiler& content = pieces.content();
    writeDrawingValues(content, db, roots);
    writeClasses(content, saved.classes);
    content.writeUInt32(static_cast<Adesk::UInt32>(objects.size()));
    // One buffer takes every object's stream in turn, and one its drawing,
    // so a save allocates for its largest object once instead of for each
    // object.
    DwgMemoryFiler filer(&db, AcDb::kFileFiler);
    std::vector<Adesk::UInt8> graphics;
    for (size_t i = 0; i < objects.size(); ++i) {
        const AcDbObject* object = objects[i];
        const SavedClass& savedClass = saved.classes[saved.ofObject[i]];
        if (Acad::ErrorStatus es = writeObjectStream(object, filer, tables, &graphics);
            es != Acad::eOk) {
            failure = L"object " + object->objectId().handle().asText() + L" (" + savedClass.name +
                      L"): " + acadErrorStatusMeaning(es);
            return es;
        }
        if (filer.metNonFinite()) {
            failure = refusedSaveMessage(nonFiniteFault(object));
            return Acad::eInvalidInput;
        }
        writeObjectRecord(content, db, object, saved.ofObject[i], savedClass.isEntity,
                          filer.written(), graphics);
        pieces.keepWhenFull();
    }
    content.writeAcDbHandle(roots.regAppTable.handle());
    // What a DXF file gave that the host does not use itself; a drawing
    // without such data is written in the format before it, byte for byte.
    const DxfKeptData& kept = DrawingFileAccess::keptDxfOf(db);
    const Adesk::UInt32 version = versionOf(db, kept);
    if (version > dwgc::kFormatVersionWithoutKeptDxf)
        dwgOutKeptDxf(&content, kept, version > dwgc::kFormatVersionWithoutClassRecords);
    if (version > dwgc::kFormatVersionWithoutUnits) {
        content.writeUInt8(static_cast<Adesk::UInt8>(DrawingFileAccess::savedUnitsNaming(db)));
        content.writeInt16(static_cast<Adesk::Int16>(db.insunits()));
    }
    if (version > dwgc::kFormatVersionWithoutOrthoMode)
        content.writeUInt8(db.orthomode() ? 1 : 0);

    pieces.keep();
    writeHead(putHead, version, pieces);
    return Acad::eOk;
}
