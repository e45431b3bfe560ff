// Filing of the net settings.
#include "core/VxDataNet.h"

#include <cstdint>

namespace {

// Files a record without fields, so saving and loading come down to one header carrying version 1.
constexpr std::int32_t kStreamVersion = 1;

} // namespace

// A class with virtual methods and no fields holds just its virtual table pointer, 8 bytes on a
// 64-bit build.
static_assert(sizeof(VxDataNet) == 8);

const wchar_t* VxDataNet::getClassName() const {
    return L"VxDataNet";
}

bool VxDataNet::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    return true;
}

bool VxDataNet::load(VxFiler& filer) {
    loadHeader(filer);
    return true;
}
