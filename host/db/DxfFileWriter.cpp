// The DXF file, section by section.
#include "host/db/DxfFileWriter.h"

#include "host/db/AcDb2dPolyline.h"
#include "host/db/AcDb2dVertex.h"
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfFileText.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/HostFiling.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/ProxyContent.h"
#include "host/win/CodePage.h"
#include "host/win/WinCrt.h"

#include <array>
#include <charconv>
#include <map>
#include <memory>

namespace {

constexpr std::string_view kVersion = "AC1015";
constexpr const ACHAR* kModelSpace = L"*Model_Space";
constexpr int kGroupName = 0;
constexpr int kGroupText = 1;
constexpr int kGroupSectionName = 2;
constexpr int kGroupVariable = 9;
constexpr int kXCode = 10;

std::string integerText(Adesk::Int64 value) {
    return std::to_string(value);
}

/// The record type of an object: the DXF name of its class, or for a proxy
/// of DXF data the name it was read under.
std::wstring recordTypeOf(const AcDbObject* object) {
    if (const ProxyContent* proxy = ProxyContent::of(object); proxy != nullptr && proxy->dxfForm)
        return proxy->savedClass.dxfName;
    return dxfNameOf(object->isA());
}

std::wstring objectLabel(const AcDbObject* object) {
    return L"object " + object->objectId().handle().asText() + L" (" + recordTypeOf(object) + L")";
}

} // namespace

DxfFileWriter::DxfFileWriter(AcDbDatabase& database) : db(database), codePage(GetACP()) {}

void DxfFileWriter::groupCode(int code) {
    std::array<char, 12> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), code);
    const auto length = static_cast<size_t>(end - digits.data());
    if (length < 3)
        text->append(3 - length, ' ');
    text->append(digits.data(), length);
    *text += '\n';
}

void DxfFileWriter::group(int code, std::string_view value) {
    groupCode(code);
    *text += value;
    *text += '\n';
}

void DxfFileWriter::realGroup(int code, double value) {
    groupCode(code);
    dxf::appendReal(*text, value);
    *text += '\n';
}

void DxfFileWriter::textGroup(int code, std::wstring_view value) {
    groupCode(code);
    dxf::appendText(*text, value, codePage);
    *text += '\n';
}

Acad::ErrorStatus DxfFileWriter::item(const OwnedDxfItem& value) {
    switch (value.type()) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        textGroup(value.code, value.text);
        return Acad::eOk;
    case AcDb::kDwgBChunk:
        group(value.code, dxf::formatBytes(value.bytes));
        return Acad::eOk;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        groupCode(value.code);
        dxf::appendHandle(*text, value.handle);
        *text += '\n';
        return Acad::eOk;
    case AcDb::kDwgReal:
        realGroup(value.code, value.reals[0]);
        return Acad::eOk;
    case AcDb::kDwg3Real:
        // A point is its X group followed by Y and Z, ten codes apart;
        // only an X code can start one.
        if (value.code % 100 < kXCode || value.code % 100 >= kXCode + 10)
            return Acad::eInvalidDxfCode;
        for (int axis = 0; axis < 3; ++axis)
            realGroup(value.code + 10 * axis, value.reals[axis]);
        return Acad::eOk;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgInt32:
    case AcDb::kDwgInt64:
    case AcDb::kDwgBool:
        groupCode(value.code);
        dxf::appendInteger(*text, value.integer);
        *text += '\n';
        return Acad::eOk;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
    return Acad::eInvalidDxfCode;
}

AcDbObject* DxfFileWriter::pending(AcDbObjectId id) const {
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    return object != nullptr && unwritten.count(object) != 0 ? object : nullptr;
}

Acad::ErrorStatus DxfFileWriter::write(std::string& out) {
    out.clear();
    text = &out;
    failure.clear();
    objects = DrawingFileAccess::savedObjects(db);
    unwritten = {objects.begin(), objects.end()};

    header();
    classes(objects);
    if (Acad::ErrorStatus es = tables(); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = blocks(); es != Acad::eOk)
        return es;

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "OBJECTS");
    AcDbObject* namedObjects = pending(db.namedObjectsDictionaryId());
    if (namedObjects != nullptr)
        if (Acad::ErrorStatus es = objectRecord(namedObjects); es != Acad::eOk)
            return es;
    for (AcDbObject* object : objects)
        if (unwritten.count(object) != 0)
            if (Acad::ErrorStatus es = objectRecord(object); es != Acad::eOk)
                return es;
    group(kGroupName, "ENDSEC");
    group(kGroupName, "EOF");
    return Acad::eOk;
}

void DxfFileWriter::header() {
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "HEADER");
    const auto variable = [this](std::string_view name) { group(kGroupVariable, name); };
    const auto point = [this](const AcGePoint3d& p) {
        group(10, dxf::formatReal(p.x));
        group(20, dxf::formatReal(p.y));
        group(30, dxf::formatReal(p.z));
    };
    variable("$ACADVER");
    group(kGroupText, kVersion);
    variable("$DWGCODEPAGE");
    group(3, dxf::codePageName(codePage));
    variable("$HANDSEED");
    group(5, dxf::formatHandle(db.handseed()));
    if (const ACHAR* layer = AcDbSymbolTable::recordNameOf(db.clayer()); layer != nullptr) {
        variable("$CLAYER");
        textGroup(8, layer);
    }
    if (const ACHAR* style = AcDbSymbolTable::recordNameOf(db.textstyle()); style != nullptr) {
        variable("$TEXTSTYLE");
        textGroup(7, style);
    }
    variable("$TILEMODE");
    group(70, integerText(db.tilemode() ? 1 : 0));
    variable("$MEASUREMENT");
    group(70, integerText(db.measurement()));
    variable("$ISOLINES");
    group(70, integerText(db.isolines()));
    variable("$UCSORG");
    point(db.ucsorg());
    const AcGeVector3d xAxis = db.ucsxdir();
    const AcGeVector3d yAxis = db.ucsydir();
    variable("$UCSXDIR");
    point({xAxis.x, xAxis.y, xAxis.z});
    variable("$UCSYDIR");
    point({yAxis.x, yAxis.y, yAxis.z});
    group(kGroupName, "ENDSEC");
}

void DxfFileWriter::classes(const std::vector<AcDbObject*>& saved) {
    // One record per class, in the order of the DXF names, so the section
    // does not depend on which object came first.
    std::map<std::wstring, SavedClass> records;
    for (const AcDbObject* object : saved) {
        if (const ProxyContent* proxy = ProxyContent::of(object)) {
            if (proxy->dxfForm && !proxy->savedClass.name.empty())
                records.emplace(proxy->savedClass.dxfName, proxy->savedClass);
            continue;
        }
        const AcRxClass* aClass = object->isA();
        if (isDxfBuiltInClass(aClass))
            continue;
        SavedClass record = SavedClass::of(aClass);
        records.emplace(record.dxfName, record);
    }
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "CLASSES");
    for (const auto& [dxfName, record] : records) {
        group(kGroupName, "CLASS");
        textGroup(1, dxfName);
        textGroup(2, record.name);
        textGroup(3, record.appName);
        group(90, integerText(record.proxyFlags));
        group(280, "0");
        group(281, record.isEntity ? "1" : "0");
    }
    group(kGroupName, "ENDSEC");
}

Acad::ErrorStatus DxfFileWriter::tables() {
    const DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "TABLES");
    for (const DxfTableKind& kind : dxfTableKinds()) {
        const auto* table = AcDbSymbolTable::cast(pending(roots.*kind.root));
        if (table == nullptr)
            continue;
        if (Acad::ErrorStatus es = objectRecord(const_cast<AcDbSymbolTable*>(table), kind.name);
            es != Acad::eOk)
            return es;
        for (AcDbObjectId recordId : DrawingFileAccess::recordsOf(table))
            if (AcDbObject* record = pending(recordId))
                if (Acad::ErrorStatus es = objectRecord(record); es != Acad::eOk)
                    return es;
        group(kGroupName, "ENDTAB");
    }
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileWriter::blocks() {
    const auto* blockTable = AcDbSymbolTable::cast(AcDbStub::objectOf(db.blockTableId().stub()));
    const std::vector<AcDbObjectId> none;
    const std::vector<AcDbObjectId>& blockIds =
        blockTable != nullptr ? DrawingFileAccess::recordsOf(blockTable) : none;
    AcDbObject* modelSpace = nullptr;

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "BLOCKS");
    for (AcDbObjectId blockId : blockIds) {
        AcDbObject* block = AcDbStub::objectOf(blockId.stub());
        const ACHAR* name = AcDbSymbolTable::recordNameOf(blockId);
        if (block == nullptr || block->isErased() || name == nullptr)
            continue;
        const std::string owner = dxf::formatHandle(blockId.handle());
        group(kGroupName, "BLOCK");
        group(330, owner);
        group(100, "AcDbEntity");
        group(8, "0");
        group(100, "AcDbBlockBegin");
        textGroup(2, name);
        group(70, "0");
        group(10, "0.0");
        group(20, "0.0");
        group(30, "0.0");
        textGroup(3, name);
        group(1, "");
        if (compareNoCase(name, kModelSpace) == 0)
            modelSpace = block;
        else if (Acad::ErrorStatus es = entitiesOf(block); es != Acad::eOk)
            return es;
        group(kGroupName, "ENDBLK");
        group(330, owner);
        group(100, "AcDbEntity");
        group(8, "0");
        group(100, "AcDbBlockEnd");
    }
    group(kGroupName, "ENDSEC");

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "ENTITIES");
    if (modelSpace != nullptr)
        if (Acad::ErrorStatus es = entitiesOf(modelSpace); es != Acad::eOk)
            return es;
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileWriter::entitiesOf(AcDbObject* block) {
    const auto* record = AcDbBlockTableRecord::cast(block);
    if (record == nullptr)
        return Acad::eOk;
    for (AcDbObjectId entityId : DrawingFileAccess::entitiesOf(record))
        if (AcDbObject* entity = pending(entityId))
            if (Acad::ErrorStatus es = objectRecord(entity); es != Acad::eOk)
                return es;
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileWriter::objectRecord(AcDbObject* object, std::string_view tableKind) {
    unwritten.erase(object);
    DxfMemoryFiler filer(&db, AcDb::kFileFiler);
    const Acad::ErrorStatus es =
        DrawingFileAccess::withReadAccess(object, [&] { return object->dxfOut(&filer); });
    if (es != Acad::eOk) {
        failure = objectLabel(object) + L": " + acadErrorStatusMeaning(es);
        return es;
    }
    if (tableKind.empty()) {
        textGroup(kGroupName, recordTypeOf(object));
    } else {
        group(kGroupName, "TABLE");
        group(kGroupSectionName, tableKind);
    }
    filer.rewind();
    resbuf read{};
    bool first = true;
    while (filer.readResBuf(&read) == Acad::eOk) {
        if (Acad::ErrorStatus itemStatus = item(OwnedDxfItem::fromResbuf(read));
            itemStatus != Acad::eOk) {
            failure = objectLabel(object) + L": group " + std::to_wstring(read.restype) +
                      L" cannot be written";
            return itemStatus;
        }
        // The reactors and the extension dictionary follow the handle.
        if (first && read.restype == AcDb::kDxfHandle) {
            if (const std::vector<AcDbObjectId>& reactors = DrawingFileAccess::reactorsOf(object);
                !reactors.empty()) {
                group(102, "{ACAD_REACTORS");
                for (AcDbObjectId reactor : reactors)
                    group(330, dxf::formatHandle(reactor.handle()));
                group(102, "}");
            }
            if (const AcDbObjectId dictionary = object->extensionDictionary();
                !dictionary.isNull()) {
                group(102, "{ACAD_XDICTIONARY");
                group(360, dxf::formatHandle(dictionary.handle()));
                group(102, "}");
            }
        }
        first = false;
    }
    for (const OwnedDxfItem& xdataItem : DrawingFileAccess::xdataOf(object))
        if (Acad::ErrorStatus itemStatus = item(xdataItem); itemStatus != Acad::eOk) {
            failure = objectLabel(object) + L": extended data cannot be written";
            return itemStatus;
        }
    if (AcDb3dPolyline::cast(object) != nullptr || AcDb2dPolyline::cast(object) != nullptr)
        polylineVertices(object);
    return Acad::eOk;
}

void DxfFileWriter::polylineVertices(AcDbObject* object) {
    const auto* polyline = AcDbCurve::cast(object);
    const auto* polyline3d = AcDb3dPolyline::cast(object);
    const auto* polyline2d = AcDb2dPolyline::cast(object);
    const std::string owner = dxf::formatHandle(object->objectId().handle());
    std::wstring layer;
    DrawingFileAccess::withReadAccess(object, [&] {
        layer = db::recordNameOr(polyline->layerId(), L"0");
        std::unique_ptr<AcDbObjectIterator> vertices(
            polyline3d != nullptr ? polyline3d->vertexIterator() : polyline2d->vertexIterator());
        for (vertices->start(); !vertices->done(); vertices->step()) {
            const auto* vertex3d = AcDb3dPolylineVertex::cast(vertices->entity());
            const auto* vertex2d = AcDb2dVertex::cast(vertices->entity());
            if (vertex3d == nullptr && vertex2d == nullptr)
                continue;
            group(kGroupName, "VERTEX");
            group(330, owner);
            group(100, "AcDbEntity");
            textGroup(8, layer);
            group(100, "AcDbVertex");
            if (vertex3d != nullptr) {
                const AcGePoint3d position = vertex3d->position();
                group(100, "AcDb3dPolylineVertex");
                group(10, dxf::formatReal(position.x));
                group(20, dxf::formatReal(position.y));
                group(30, dxf::formatReal(position.z));
                group(70, "32");
                continue;
            }
            const AcGePoint3d position = vertex2d->position();
            group(100, "AcDb2dVertex");
            group(10, dxf::formatReal(position.x));
            group(20, dxf::formatReal(position.y));
            group(30, dxf::formatReal(0.0));
            group(40, dxf::formatReal(vertex2d->startWidth()));
            group(41, dxf::formatReal(vertex2d->endWidth()));
            group(42, dxf::formatReal(vertex2d->bulge()));
            group(70, "0");
        }
        return Acad::eOk;
    });
    group(kGroupName, "SEQEND");
    group(330, owner);
    group(100, "AcDbEntity");
    textGroup(8, layer);
}
