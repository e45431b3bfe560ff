// Copies of text into fixed buffers, texts held as such a buffer would hold
// them, and the texts of the fixed UTF-16 fields of records exchanged with
// other modules as raw bytes.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

/// Copies `text` into `buffer` and terminates it. A text longer than the
/// buffer's room is cut to buffer.size() - 1 characters, so nothing is
/// written past the buffer; an empty buffer is left alone.
void copyBounded(std::wstring_view text, std::span<ACHAR> buffer);

/// A new array of `text` up to its first zero and at most `limit` characters,
/// terminated; null when that leaves nothing.
std::unique_ptr<ACHAR[]> boundedCopy(std::wstring_view text, std::size_t limit);

/// A text as a buffer of `Capacity` characters holds it, on the heap at its
/// own length: what is assigned is cut at its first zero and at Capacity - 1
/// characters, as copyBounded cuts it into the buffer and as the buffer's
/// readers see it. An empty text holds no memory.
template <std::size_t Capacity> class BoundedString {
    static_assert(Capacity > 0);

public:
    BoundedString() = default;
    BoundedString& operator=(std::wstring_view text) {
        assign(text);
        return *this;
    }

    void assign(std::wstring_view text) { text_ = boundedCopy(text, Capacity - 1); }
    void clear() { text_.reset(); }
    bool empty() const { return text_ == nullptr; }
    /// The terminated text; "" when empty.
    const ACHAR* c_str() const { return text_ != nullptr ? text_.get() : L""; }
    std::wstring_view view() const { return c_str(); }

private:
    std::unique_ptr<ACHAR[]> text_;
};

/// Writes `text` as UTF-16 units into a fixed field. A longer text is cut to
/// field.size() - 1 units, never between the two units of a surrogate pair;
/// the rest of the field is zero, so the field is always terminated. An
/// empty field is left alone.
void copyBounded(std::wstring_view text, std::span<char16_t> field);

/// Copies one UTF-16 field into another: up to the source's zero unit, but
/// never more units than the source field holds (a field from another
/// module may lack its zero unit) nor more than the target holds before its
/// terminator. The rest of the target is zero.
void copyBounded(std::span<const char16_t> source, std::span<char16_t> target);

/// The text of a UTF-16 field: up to its first zero unit, or the whole field
/// when it has none.
std::wstring textOfField(std::span<const char16_t> field);
