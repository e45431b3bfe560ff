// Filing of the net item-label settings.
#include "core/VxDataItemingNet.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Files the box settings of nets behind the shared label settings. Each class writes its own
// header, so the stream holds the base record first and then this one, and load must take them in
// that order.
constexpr std::int32_t kStreamVersion = 1;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The two flags fill bytes 112 and 113 and six bytes of padding follow. boxFactor has no check of
// its own, but its neighbours at 120 and 136 hold it to 128.
static_assert(offsetof(VxDataItemingNet, boxAutoWidth) == 112);
static_assert(offsetof(VxDataItemingNet, boxFactorHeight) == 113);
static_assert(offsetof(VxDataItemingNet, boxWidth) == 120);
static_assert(offsetof(VxDataItemingNet, boxHeight) == 136);
static_assert(sizeof(VxDataItemingNet) == 144);
#pragma GCC diagnostic pop

const wchar_t* VxDataItemingNet::getClassName() const {
    return L"VxDataItemingNet";
}

bool VxDataItemingNet::save(VxFiler& filer) const {
    VxDataIteming::save(filer);
    saveHeader(filer, kStreamVersion);
    writeValue(filer, boxAutoWidth);
    writeValue(filer, boxFactorHeight);
    writeValue(filer, boxWidth);
    writeValue(filer, boxFactor);
    writeValue(filer, boxHeight);
    return true;
}

bool VxDataItemingNet::load(VxFiler& filer) {
    VxDataIteming::load(filer);
    loadHeader(filer);
    readValue(filer, boxAutoWidth);
    readValue(filer, boxFactorHeight);
    readValue(filer, boxWidth);
    readValue(filer, boxFactor);
    readValue(filer, boxHeight);
    return true;
}
