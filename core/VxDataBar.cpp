// Construction, filing and copying of the bar settings.
#include "core/VxDataBar.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Keeps the bar settings in memory and moves them to and from a stream. The constructor gives the
// four texts their own heap copies, while the other fields take their defaults in the class. save
// and load walk the same fields in the same order, and assignment runs one after the other, so a
// field left out of either is also lost in copies.
constexpr std::int32_t kStreamVersion = 1;

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Pins the layout shared with the base module. The texts start at 8, after the pointer to the
// virtual table, and four 8-byte pointers bring field5 to 40; 25 Doubles from 88 end at 288, the
// full size.
static_assert(offsetof(VxDataBar, text1) == 8);
static_assert(offsetof(VxDataBar, text4) == 32);
static_assert(offsetof(VxDataBar, field5) == 40);
static_assert(offsetof(VxDataBar, field6) == 48);
static_assert(offsetof(VxDataBar, field7) == 52);
static_assert(offsetof(VxDataBar, measureOffAxis) == 53);
static_assert(offsetof(VxDataBar, segmentStep) == 56);
static_assert(offsetof(VxDataBar, segmentRoundingMode) == 80);
static_assert(offsetof(VxDataBar, endRoundingFlag1) == 84);
static_assert(offsetof(VxDataBar, endRoundingFlag2) == 85);
static_assert(offsetof(VxDataBar, values) == 88);
static_assert(sizeof(VxDataBar) == 288);
#pragma GCC diagnostic pop

VxDataBar::VxDataBar() {
    replaceString(text1, L"10 505");
    replaceString(text2, L"S220");
    replaceString(text3, L"BSt420");
    replaceString(text4, L"");
}

VxDataBar::~VxDataBar() {
    freeTexts();
}

void VxDataBar::freeTexts() {
    clearString(text1);
    clearString(text2);
    clearString(text3);
    clearString(text4);
}

VxDataBar& VxDataBar::operator=(const VxDataBar& source) {
    // Copying the pointers would leave two records freeing the same texts; loading gives this
    // record its own. Assigning a record to itself works, since the save is complete before load
    // frees the texts.
    copyThroughFiler(source, *this);
    return *this;
}

const wchar_t* VxDataBar::getClassName() const {
    return L"VxDataBar";
}

bool VxDataBar::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    filer.writeString(text1);
    filer.writeString(text2);
    filer.writeString(text3);
    filer.writeString(text4);
    writeValue(filer, field5);
    writeValue(filer, field6);
    writeValue(filer, field7);
    writeValue(filer, measureOffAxis);
    writeValue(filer, segmentStep);
    writeValue(filer, arcStep);
    writeValue(filer, totalStep);
    writeValue(filer, segmentRoundingMode);
    writeValue(filer, endRoundingFlag1);
    writeValue(filer, endRoundingFlag2);
    writeValue(filer, values);
    return true;
}

bool VxDataBar::load(VxFiler& filer) {
    // Must come before the reads, which put new texts into these pointers.
    freeTexts();
    // The version is dropped because this record has a single stream layout; a second one would
    // have to test it here.
    loadHeader(filer);
    filer.readString(&text1);
    filer.readString(&text2);
    filer.readString(&text3);
    filer.readString(&text4);
    readValue(filer, field5);
    readValue(filer, field6);
    readValue(filer, field7);
    readValue(filer, measureOffAxis);
    readValue(filer, segmentStep);
    readValue(filer, arcStep);
    readValue(filer, totalStep);
    readValue(filer, segmentRoundingMode);
    readValue(filer, endRoundingFlag1);
    readValue(filer, endRoundingFlag2);
    readValue(filer, values);
    return true;
}
