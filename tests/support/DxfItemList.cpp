// Reading a memory DXF stream back into plain values.
#include "tests/support/DxfItemList.h"

#include <ostream>

namespace omrc::test {

// Walks a memory filer group by group, choosing for each which member of the result buffer to read
// by the type its code stands for. The code list is taken from the same walk, so both stop at the
// same group when a read fails.
std::vector<DxfItem> listItems(DxfMemoryFiler& filer) {
    filer.rewind();
    std::vector<DxfItem> items;
    resbuf read{};
    while (!filer.atEOF() && filer.readItem(&read) == Acad::eOk) {
        DxfItem item;
        item.code = read.restype;
        switch (acdbGroupCodeToType(static_cast<AcDb::DxfCode>(read.restype))) {
        case AcDb::kDwgText:
            item.text = read.resval.rstring != nullptr ? read.resval.rstring : L"";
            break;
        case AcDb::kDwgInt32:
            item.number = read.resval.rlong;
            break;
        case AcDb::kDwgInt16:
            item.number = read.resval.rint;
            break;
        case AcDb::kDwgBChunk:
            item.number = read.resval.rbinary.clen;
            break;
        // Groups of other types, such as doubles and points, keep only their code here: two with
        // equal codes compare equal whatever their values.
        default:
            break;
        }
        items.push_back(item);
    }
    filer.rewind();
    return items;
}

std::vector<int> listCodes(DxfMemoryFiler& filer) {
    std::vector<int> codes;
    for (const DxfItem& item : listItems(filer))
        codes.push_back(item.code);
    return codes;
}

} // namespace omrc::test
