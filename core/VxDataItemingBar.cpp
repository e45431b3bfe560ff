// Filing and copying of the bar item-label settings.
#include "core/VxDataItemingBar.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Files the marker settings of bars behind the shared label settings, and assigns one record to
// another through a filer. save and load walk the same sequence, so a field added to one must be
// added at the same place in the other.
constexpr std::int32_t kStreamVersion = 1;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// frameMode takes bytes 112 to 115, and four bytes of padding bring markerFactor to its 8-byte
// boundary at 120.
static_assert(offsetof(VxDataItemingBar, frameMode) == 112);
static_assert(offsetof(VxDataItemingBar, markerFactor) == 120);
static_assert(offsetof(VxDataItemingBar, markerDiameter) == 128);
static_assert(sizeof(VxDataItemingBar) == 136);
#pragma GCC diagnostic pop

VxDataItemingBar& VxDataItemingBar::operator=(const VxDataItemingBar& source) {
    // The base class deletes its own assignment because it owns two name strings, so the copy is
    // made from the filed form.
    copyThroughFiler(source, *this);
    return *this;
}

const wchar_t* VxDataItemingBar::getClassName() const {
    return L"VxDataItemingBar";
}

bool VxDataItemingBar::save(VxFiler& filer) const {
    VxDataIteming::save(filer);
    saveHeader(filer, kStreamVersion);
    writeValue(filer, frameMode);
    writeValue(filer, markerFactor);
    writeValue(filer, markerDiameter);
    return true;
}

bool VxDataItemingBar::load(VxFiler& filer) {
    VxDataIteming::load(filer);
    loadHeader(filer);
    readValue(filer, frameMode);
    readValue(filer, markerFactor);
    readValue(filer, markerDiameter);
    return true;
}
