// The groups of the records the DXF writer makes for a file alone.
#include "host/db/DxfMadeRecords.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/ProxyContent.h"

namespace dxfmade {

namespace {

constexpr short kSubclass = 100;

OwnedDxfItem text(short code, std::wstring_view value) {
    OwnedDxfItem item;
    item.code = code;
    item.text = value;
    return item;
}

OwnedDxfItem integer(short code, Adesk::Int64 value) {
    OwnedDxfItem item;
    item.code = code;
    item.integer = value;
    return item;
}

OwnedDxfItem real(short code, double value) {
    OwnedDxfItem item;
    item.code = code;
    item.reals[0] = value;
    return item;
}

OwnedDxfItem point(short code, double x, double y, double z, bool planar = false) {
    OwnedDxfItem item;
    item.code = code;
    item.reals[0] = x;
    item.reals[1] = y;
    item.reals[2] = z;
    item.planar = planar;
    return item;
}

OwnedDxfItem handle(short code, AcDbHandle value) {
    OwnedDxfItem item;
    item.code = code;
    item.handle = value;
    return item;
}

} // namespace

std::vector<OwnedDxfItem> table(std::wstring_view kind, Adesk::Int64 entries) {
    return {text(/*code=*/2, kind), text(kSubclass, L"AcDbSymbolTable"),
            integer(/*code=*/70, entries)};
}

std::vector<OwnedDxfItem> application(std::wstring_view name) {
    return {text(kSubclass, L"AcDbSymbolTableRecord"), text(kSubclass, L"AcDbRegAppTableRecord"),
            text(/*code=*/2, name), integer(/*code=*/70, /*value=*/0)};
}

std::vector<OwnedDxfItem> blockBegin(std::wstring_view name) {
    return {text(kSubclass, L"AcDbEntity"),
            text(/*code=*/8, L"0"),
            text(kSubclass, L"AcDbBlockBegin"),
            text(/*code=*/2, name),
            integer(/*code=*/70, /*value=*/0),
            point(/*code=*/10, 0.0, 0.0, 0.0),
            text(/*code=*/3, name),
            text(/*code=*/1, L"")};
}

std::vector<OwnedDxfItem> blockEnd() {
    return {text(kSubclass, L"AcDbEntity"), text(/*code=*/8, L"0"),
            text(kSubclass, L"AcDbBlockEnd")};
}

std::vector<OwnedDxfItem> dictionary() {
    return {text(kSubclass, L"AcDbDictionary"), integer(/*code=*/281, /*value=*/1)};
}

std::vector<OwnedDxfItem> entry(std::wstring_view key, AcDbHandle object) {
    return {text(/*code=*/3, key), handle(/*code=*/350, object)};
}

std::vector<OwnedDxfItem> layout(std::wstring_view name, AcDbHandle block, Adesk::Int64 tab) {
    // Plot settings of a plain sheet, then the layout's own defaults: limits
    // of an A3 sheet, extents of nothing drawn, the world's UCS.
    return {text(kSubclass, L"AcDbPlotSettings"),
            text(/*code=*/1, L""),
            text(/*code=*/2, L"none_device"),
            text(/*code=*/4, L""),
            text(/*code=*/6, L""),
            real(/*code=*/40, /*value=*/0.0),
            real(/*code=*/41, /*value=*/0.0),
            real(/*code=*/42, /*value=*/0.0),
            real(/*code=*/43, /*value=*/0.0),
            real(/*code=*/44, /*value=*/0.0),
            real(/*code=*/45, /*value=*/0.0),
            real(/*code=*/46, /*value=*/0.0),
            real(/*code=*/47, /*value=*/0.0),
            real(/*code=*/48, /*value=*/0.0),
            real(/*code=*/49, /*value=*/0.0),
            real(/*code=*/140, /*value=*/0.0),
            real(/*code=*/141, /*value=*/0.0),
            real(/*code=*/142, /*value=*/1.0),
            real(/*code=*/143, /*value=*/1.0),
            integer(/*code=*/70, tab == 0 ? 1712 : 688),
            integer(/*code=*/72, /*value=*/0),
            integer(/*code=*/73, /*value=*/0),
            integer(/*code=*/74, /*value=*/5),
            text(/*code=*/7, L""),
            integer(/*code=*/75, /*value=*/16),
            real(/*code=*/147, /*value=*/1.0),
            point(/*code=*/148, 0.0, 0.0, 0.0, /*planar=*/true),
            text(kSubclass, L"AcDbLayout"),
            text(/*code=*/1, name),
            integer(/*code=*/70, /*value=*/1),
            integer(/*code=*/71, tab),
            point(/*code=*/10, 0.0, 0.0, 0.0, /*planar=*/true),
            point(/*code=*/11, 420.0, 297.0, 0.0, /*planar=*/true),
            point(/*code=*/12, 0.0, 0.0, 0.0),
            point(/*code=*/14, 1e20, 1e20, 1e20),
            point(/*code=*/15, -1e20, -1e20, -1e20),
            real(/*code=*/146, /*value=*/0.0),
            point(/*code=*/13, 0.0, 0.0, 0.0),
            point(/*code=*/16, 1.0, 0.0, 0.0),
            point(/*code=*/17, 0.0, 1.0, 0.0),
            integer(/*code=*/76, /*value=*/0),
            handle(/*code=*/330, block)};
}

bool sameItems(const std::vector<OwnedDxfItem>& a, const std::vector<OwnedDxfItem>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const OwnedDxfItem& x = a[i];
        const OwnedDxfItem& y = b[i];
        if (x.code != y.code)
            return false;
        switch (x.type()) {
        case AcDb::kDwgText:
        case AcDb::kDwgHandle:
            if (x.text != y.text)
                return false;
            break;
        case AcDb::kDwgBChunk:
            if (x.bytes != y.bytes)
                return false;
            break;
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            if (x.handle != y.handle)
                return false;
            break;
        case AcDb::kDwgReal:
            if (x.reals[0] != y.reals[0])
                return false;
            break;
        case AcDb::kDwg3Real:
            if (x.planar != y.planar || x.reals[0] != y.reals[0] || x.reals[1] != y.reals[1] ||
                (!x.planar && x.reals[2] != y.reals[2]))
                return false;
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgInt32:
        case AcDb::kDwgInt64:
        case AcDb::kDwgBool:
            if (x.integer != y.integer)
                return false;
            break;
        case AcDb::kDwgNull:
        case AcDb::kDwgNotRecognized:
            break;
        }
    }
    return true;
}

bool couldBeTakenAsMade(const AcDbDatabase& db, AcDbHandle handle) {
    const AcDbStub* stub = DrawingFileAccess::stubOf(db, handle.asUInt64());
    const AcDbObject* object = stub != nullptr ? AcDbStub::objectOf(stub) : nullptr;
    if (object == nullptr || object->isErased())
        return false;
    // Application records count as made only from the first made record of
    // another kind on, so they need no gap.
    const ProxyContent* proxy = ProxyContent::of(object);
    if (proxy == nullptr || !proxy->dxfForm)
        return false;
    const std::wstring& type = proxy->savedClass.dxfName;
    return type == kDxfTableRecord || type == kDxfBlockBegin || type == kDxfBlockEnd ||
           type == kDxfDictionary || type == kDxfLayout;
}

} // namespace dxfmade
