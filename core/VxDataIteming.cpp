// Construction and filing of the item-label settings.
#include "core/VxDataIteming.h"

#include "core/VxFiler.h"

#include <cstddef>

namespace {

// Keeps the item-label settings: two owned text style names and the values for text heights,
// reference lines and leaders. The constructor and the setters store private copies of the names,
// and load replaces both names and all values from a stream. save and load must list the same
// fields in the same order, since the stream written here carries values without names.
constexpr std::int32_t kStreamVersion = 1;
constexpr const wchar_t* kDefaultTextStyle = L"STANDARD";

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Pins the memory layout, which is not the stream order: the two style names lie last in the
// record, at 96 and 104, but come first in the stream. Moving a field in one order does not call
// for moving it in the other.
static_assert(offsetof(VxDataIteming, textHeight1) == 8);
static_assert(offsetof(VxDataIteming, refLineSeparateStyles) == 40);
static_assert(offsetof(VxDataIteming, refLineCommonEndMark) == 44);
static_assert(offsetof(VxDataIteming, refLineMarkSize) == 56);
static_assert(offsetof(VxDataIteming, leaderMode) == 64);
static_assert(offsetof(VxDataIteming, verticalLeader) == 65);
static_assert(offsetof(VxDataIteming, leaderExtension) == 72);
static_assert(offsetof(VxDataIteming, lineGap) == 88);
static_assert(offsetof(VxDataIteming, textStyle) == 96);
static_assert(offsetof(VxDataIteming, textStyle2) == 104);
static_assert(sizeof(VxDataIteming) == 112);
#pragma GCC diagnostic pop

VxDataIteming::VxDataIteming() {
    // Both names start from the same constant but get separate heap copies, so that changing or
    // freeing one leaves the other intact.
    replaceString(textStyle, kDefaultTextStyle);
    replaceString(textStyle2, kDefaultTextStyle);
}

VxDataIteming::~VxDataIteming() {
    // Clearing leaves both pointers null, so the same helper serves here and at the start of load.
    freeTexts();
}

void VxDataIteming::freeTexts() {
    clearString(textStyle);
    clearString(textStyle2);
}

const wchar_t* VxDataIteming::getClassName() const {
    return L"VxDataIteming";
}

void VxDataIteming::setTextStyle(const wchar_t* name) {
    // The caller keeps ownership of name, which may be changed or freed after the call.
    replaceString(textStyle, name);
}

void VxDataIteming::setTextStyle2(const wchar_t* name) {
    replaceString(textStyle2, name);
}

bool VxDataIteming::save(VxFiler& filer) const {
    saveHeader(filer, kStreamVersion);
    filer.writeString(textStyle);
    filer.writeString(textStyle2);
    writeValue(filer, textHeight1);
    writeValue(filer, widthFactor1);
    writeValue(filer, textHeight2);
    writeValue(filer, widthFactor2);
    writeValue(filer, refLineSeparateStyles);
    writeValue(filer, refLineCommonEndMark);
    writeValue(filer, refLineAssignedEndMark);
    writeValue(filer, refLineFreeEndMark);
    writeValue(filer, refLineMarkSize);
    writeValue(filer, leaderMode);
    writeValue(filer, verticalLeader);
    writeValue(filer, leaderExtension);
    writeValue(filer, textAngle);
    writeValue(filer, lineGap);
    return true;
}

bool VxDataIteming::load(VxFiler& filer) {
    // The names held so far are released before readString stores new ones; otherwise those
    // buffers would have no owner.
    freeTexts();
    // Reads past the two header words, which must be consumed before the first name. The version
    // is not used, as there is only one layout.
    loadHeader(filer);
    filer.readString(&textStyle);
    filer.readString(&textStyle2);
    readValue(filer, textHeight1);
    readValue(filer, widthFactor1);
    readValue(filer, textHeight2);
    readValue(filer, widthFactor2);
    readValue(filer, refLineSeparateStyles);
    readValue(filer, refLineCommonEndMark);
    readValue(filer, refLineAssignedEndMark);
    readValue(filer, refLineFreeEndMark);
    readValue(filer, refLineMarkSize);
    readValue(filer, leaderMode);
    readValue(filer, verticalLeader);
    readValue(filer, leaderExtension);
    readValue(filer, textAngle);
    readValue(filer, lineGap);
    return true;
}
