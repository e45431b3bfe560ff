// Bounded text copies.
#include "core/BoundedText.h"

#include "host/rx/Utf16Text.h"

#include <algorithm>

namespace {

// Cuts texts to the room of a fixed buffer, keeping one place free for the terminating zero. The
// two writers of UTF-16 fields settle the length first and share one helper that copies and
// zero-fills. Fields are read only up to their first zero unit or their end, so one without a
// terminator is not overrun.
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The units of `field` before its first zero unit, or all of them.
std::u16string_view unitsOfField(std::span<const char16_t> field) {
    const auto end = std::find(field.begin(), field.end(), u'\0');
    return {field.data(), static_cast<size_t>(end - field.begin())};
}

// The callers pass at least one unit fewer than the field holds, so the fill writes at least one
// zero: 3 units in a field of 8 leave 5.
void fillTerminated(std::u16string_view units, std::span<char16_t> field) {
    const auto end = std::copy(units.begin(), units.end(), field.begin());
    std::fill(end, field.end(), u'\0');
}

} // namespace

std::unique_ptr<ACHAR[]> boundedCopy(std::wstring_view text, std::size_t limit) {
    const std::size_t length = std::min(text.substr(0, text.find(L'\0')).size(), limit);
    if (length == 0)
        return nullptr;
    auto copy = std::make_unique_for_overwrite<ACHAR[]>(length + 1);
    std::copy_n(text.begin(), length, copy.get());
    copy[length] = L'\0';
    return copy;
}

void copyBounded(std::wstring_view text, std::span<ACHAR> buffer) {
    if (buffer.empty())
        return;
    const size_t length = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), length, buffer.begin());
    buffer[length] = L'\0';
}

void copyBounded(std::wstring_view text, std::span<char16_t> field) {
    if (field.empty())
        return;
    const std::u16string units = toUtf16(text);
    // The cut counts converted units. With room for 4, the units A, B, high, low are first cut to
    // 3, then to 2.
    size_t length = std::min(units.size(), field.size() - 1);
    // Half a pair would read back as a replacement character.
    if (length < units.size() && length > 0 && isHighSurrogate(units[length - 1]))
        --length;
    fillTerminated(std::u16string_view(units).substr(0, length), field);
}

void copyBounded(std::span<const char16_t> source, std::span<char16_t> target) {
    if (target.empty())
        return;
    const std::u16string_view units = unitsOfField(source);
    fillTerminated(units.substr(0, std::min(units.size(), target.size() - 1)), target);
}

std::wstring textOfField(std::span<const char16_t> field) {
    return fromUtf16(unitsOfField(field));
}
