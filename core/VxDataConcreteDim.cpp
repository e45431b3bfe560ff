// Construction and filing of the dimensioning settings.
#include "core/VxDataConcreteDim.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Keeps the dimensioning settings, with one owned text style name, and files them. Saving writes
// version 2, and loading also accepts the shorter version 1 layout.
constexpr std::int32_t kStreamVersion = 2;
constexpr std::int32_t kVersionWithField2 = 2;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Pins the layout: seven Doubles from 16 end at 72, four Int32 end at 88, and the two bytes there
// are padded to 96.
static_assert(offsetof(VxDataConcreteDim, textStyle) == 8);
static_assert(offsetof(VxDataConcreteDim, sizes) == 16);
static_assert(offsetof(VxDataConcreteDim, values) == 72);
static_assert(offsetof(VxDataConcreteDim, field1) == 88);
static_assert(offsetof(VxDataConcreteDim, field2) == 89);
static_assert(sizeof(VxDataConcreteDim) == 96);
#pragma GCC diagnostic pop

VxDataConcreteDim::VxDataConcreteDim() {
    replaceString(textStyle, L"STANDARD");
}

VxDataConcreteDim::~VxDataConcreteDim() {
    clearString(textStyle);
}

const wchar_t* VxDataConcreteDim::getClassName() const {
    return L"VxDataConcreteDim";
}

void VxDataConcreteDim::setTextStyle(const wchar_t* name) {
    replaceString(textStyle, name);
}

bool VxDataConcreteDim::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    filer.writeString(textStyle);
    writeValue(filer, sizes);
    writeValue(filer, values);
    writeValue(filer, field1);
    writeValue(filer, field2);
    return true;
}

bool VxDataConcreteDim::load(VxFiler& filer) {
    clearString(textStyle);
    std::int32_t version = loadHeader(filer);
    filer.readString(&textStyle);
    readValue(filer, sizes);
    readValue(filer, values);
    readValue(filer, field1);
    // A version 1 stream of this record ends after field1. Reading on would take a byte that is
    // not its own, so field2 keeps its earlier value.
    if (version >= kVersionWithField2)
        readValue(filer, field2);
    return true;
}
