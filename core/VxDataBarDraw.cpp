// Construction and filing of the bar drawing settings.
#include "core/VxDataBarDraw.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Keeps the bar drawing settings, with five owned texts, and files them in two stream layouts.
// Saving writes the newer layout, while loading follows the version found in the header. A record
// loaded from a version 1 stream is therefore saved again as version 2, with whatever fields 23
// and 24 hold at that time.
constexpr std::int32_t kStreamVersion = 2;
constexpr std::int32_t kVersionWithFields23And24 = 2;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Pins the layout, padding included: six Int32 from 48 end at 72, the five bytes there end at 77,
// and the next Int32 array is aligned to 80. Reordering or resizing a field breaks the match with
// the base module.
static_assert(offsetof(VxDataBarDraw, text5) == 40);
static_assert(offsetof(VxDataBarDraw, barCutDisplay) == 48);
static_assert(offsetof(VxDataBarDraw, fields12to16) == 72);
static_assert(offsetof(VxDataBarDraw, fields17to22) == 80);
static_assert(offsetof(VxDataBarDraw, field23) == 104);
static_assert(offsetof(VxDataBarDraw, field24) == 105);
static_assert(offsetof(VxDataBarDraw, field25) == 108);
static_assert(offsetof(VxDataBarDraw, field26) == 112);
static_assert(offsetof(VxDataBarDraw, field27) == 116);
static_assert(offsetof(VxDataBarDraw, field28) == 120);
static_assert(sizeof(VxDataBarDraw) == 128);
#pragma GCC diagnostic pop

VxDataBarDraw::VxDataBarDraw() {
    replaceString(text1, L"");
    replaceString(text2, L"&N&P&S&D1");
    replaceString(text3, L"");
    replaceString(text4, L"&B&P&S&D1 \u00E1 &A1 mm");
    replaceString(text5, L"&N&P&S&D1 \u00E1 &A1 mm");
}

VxDataBarDraw::~VxDataBarDraw() {
    freeTexts();
}

void VxDataBarDraw::freeTexts() {
    clearString(text1);
    clearString(text2);
    clearString(text3);
    clearString(text4);
    clearString(text5);
}

const wchar_t* VxDataBarDraw::getClassName() const {
    return L"VxDataBarDraw";
}

bool VxDataBarDraw::save(VxFiler& filer) const {
    // Any change to what follows needs a new version number and a matching test in load.
    saveHeader(filer, kStreamVersion);
    filer.writeString(text1);
    filer.writeString(text2);
    filer.writeString(text3);
    filer.writeString(text4);
    filer.writeString(text5);
    writeValue(filer, barCutDisplay);
    writeValue(filer, fields12to16);
    writeValue(filer, fields17to22);
    writeValue(filer, field23);
    writeValue(filer, field24);
    writeValue(filer, field25);
    writeValue(filer, field26);
    writeValue(filer, field27);
    writeValue(filer, field28);
    return true;
}

bool VxDataBarDraw::load(VxFiler& filer) {
    freeTexts();
    std::int32_t version = loadHeader(filer);
    filer.readString(&text1);
    filer.readString(&text2);
    filer.readString(&text3);
    filer.readString(&text4);
    filer.readString(&text5);
    readValue(filer, barCutDisplay);
    readValue(filer, fields12to16);
    readValue(filer, fields17to22);
    // In a version 1 stream field25 comes right after fields17to22. Reading two more bytes there
    // would take them from field25 and shift the rest. When skipped, both fields keep the values
    // they had before the load, 0 in a new record.
    if (version >= kVersionWithFields23And24) {
        readValue(filer, field23);
        readValue(filer, field24);
    }
    readValue(filer, field25);
    readValue(filer, field26);
    readValue(filer, field27);
    readValue(filer, field28);
    return true;
}
