// Text ownership and stream header of the settings records.
#include "core/VxData.h"

#include "core/VxFiler.h"
#include "core/VxMemFiler.h"

#include <cstdlib>
#include <cwchar>

namespace {

// Gives the settings records their shared means: replacing and releasing owned heap texts, opening
// a stream with a mark and a version, and copying one record into another by saving and loading
// it.
constexpr std::int32_t kRecordMark = 1;

} // namespace

VxData::~VxData() = default;

wchar_t* VxData::allocString(int count) const {
    if (count < 1)
        return nullptr;
    // count is in characters and includes the terminator: "B30" needs 4.
    return static_cast<wchar_t*>(std::malloc(static_cast<std::size_t>(count) * sizeof(wchar_t)));
}

void VxData::freeString(wchar_t* text) const {
    std::free(text);
}

void VxData::saveHeader(VxFiler& filer, std::int32_t version) {
    writeValue(filer, kRecordMark);
    writeValue(filer, version);
}

std::int32_t VxData::loadHeader(VxFiler& filer) {
    std::int32_t mark = 0;
    std::int32_t version = 0;
    readValue(filer, mark); // written as 1, never compared on reading
    readValue(filer, version);
    return version;
}

void VxData::copyThroughFiler(const VxData& source, VxData& target) {
    VxMemFiler filer;
    // The seek returns to the start, where the saved header lies. If the save or the seek fails,
    // target is left untouched.
    if (source.save(filer) && filer.seek(0, 0))
        target.load(filer);
}

void VxData::replaceString(wchar_t*& field, const wchar_t* text) const {
    // The old text goes first, so text must not point into field's own buffer.
    freeString(field);
    field = nullptr;
    if (text == nullptr)
        return;
    std::size_t length = std::wcslen(text);
    field = allocString(static_cast<int>(length + 1));
    if (field != nullptr)
        std::wmemcpy(field, text, length + 1);
}

void VxData::clearString(wchar_t*& field) const {
    freeString(field);
    field = nullptr;
}
