// The groups of the records the DXF writer makes for a file alone.
#include "host/db/DxfMadeRecords.h"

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
    return {text(2, kind), text(kSubclass, L"AcDbSymbolTable"), integer(70, entries)};
}

std::vector<OwnedDxfItem> application(std::wstring_view name) {
    return {text(kSubclass, L"AcDbSymbolTableRecord"), text(kSubclass, L"AcDbRegAppTableRecord"),
            text(2, name), integer(70, 0)};
}

std::vector<OwnedDxfItem> blockBegin(std::wstring_view name) {
    return {text(kSubclass, L"AcDbEntity"),
            text(8, L"0"),
            text(kSubclass, L"AcDbBlockBegin"),
            text(2, name),
            integer(70, 0),
            point(10, 0.0, 0.0, 0.0),
            text(3, name),
            text(1, L"")};
}

std::vector<OwnedDxfItem> blockEnd() {
    return {text(kSubclass, L"AcDbEntity"), text(8, L"0"), text(kSubclass, L"AcDbBlockEnd")};
}

std::vector<OwnedDxfItem> dictionary() {
    return {text(kSubclass, L"AcDbDictionary"), integer(281, 1)};
}

std::vector<OwnedDxfItem> entry(std::wstring_view key, AcDbHandle object) {
    return {text(3, key), handle(350, object)};
}

std::vector<OwnedDxfItem> layout(std::wstring_view name, AcDbHandle block, Adesk::Int64 tab) {
    // Plot settings of a plain sheet, then the layout's own defaults: limits
    // of an A3 sheet, extents of nothing drawn, the world's UCS.
    return {text(kSubclass, L"AcDbPlotSettings"),
            text(1, L""),
            text(2, L"none_device"),
            text(4, L""),
            text(6, L""),
            real(40, 0.0),
            real(41, 0.0),
            real(42, 0.0),
            real(43, 0.0),
            real(44, 0.0),
            real(45, 0.0),
            real(46, 0.0),
            real(47, 0.0),
            real(48, 0.0),
            real(49, 0.0),
            real(140, 0.0),
            real(141, 0.0),
            real(142, 1.0),
            real(143, 1.0),
            integer(70, tab == 0 ? 1712 : 688),
            integer(72, 0),
            integer(73, 0),
            integer(74, 5),
            text(7, L""),
            integer(75, 16),
            real(147, 1.0),
            point(148, 0.0, 0.0, 0.0, true),
            text(kSubclass, L"AcDbLayout"),
            text(1, name),
            integer(70, 1),
            integer(71, tab),
            point(10, 0.0, 0.0, 0.0, true),
            point(11, 420.0, 297.0, 0.0, true),
            point(12, 0.0, 0.0, 0.0),
            point(14, 1e20, 1e20, 1e20),
            point(15, -1e20, -1e20, -1e20),
            real(146, 0.0),
            point(13, 0.0, 0.0, 0.0),
            point(16, 1.0, 0.0, 0.0),
            point(17, 0.0, 1.0, 0.0),
            integer(76, 0),
            handle(330, block)};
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

} // namespace dxfmade
