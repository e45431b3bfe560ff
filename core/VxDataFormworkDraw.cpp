// Construction and filing of the formwork drawing settings.
#include "core/VxDataFormworkDraw.h"

#include "core/VxFiler.h"

#include <cstddef>
#include <cstdlib>

namespace {

// Keeps two numbers and an owned text and files them, with the text last because only version 2
// streams have it.
constexpr std::int32_t kStreamVersion = 2;
constexpr std::int32_t kVersionWithText = 2;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(VxDataFormworkDraw, field1) == 8);
static_assert(offsetof(VxDataFormworkDraw, field2) == 12);
static_assert(offsetof(VxDataFormworkDraw, text) == 16);
static_assert(sizeof(VxDataFormworkDraw) == 24);
#pragma GCC diagnostic pop

VxDataFormworkDraw::VxDataFormworkDraw() {
    replaceString(text, L"1");
}

VxDataFormworkDraw::~VxDataFormworkDraw() {
    // Needs no null test, as std::free ignores null.
    std::free(text);
}

const wchar_t* VxDataFormworkDraw::getClassName() const {
    return L"VxDataFormworkDraw";
}

void VxDataFormworkDraw::setText(const wchar_t* value) {
    replaceString(text, value);
}

bool VxDataFormworkDraw::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    writeValue(filer, field1);
    writeValue(filer, field2);
    filer.writeString(text);
    return true;
}

bool VxDataFormworkDraw::load(VxFiler& filer) {
    std::free(text);
    // A version 1 stream skips readString below, so without this the destructor would free the old
    // text again.
    text = nullptr;
    std::int32_t version = loadHeader(filer);
    readValue(filer, field1);
    readValue(filer, field2);
    // After loading version 1 the text is null; the constructor's "1" does not come back.
    if (version >= kVersionWithText)
        filer.readString(&text);
    return true;
}
