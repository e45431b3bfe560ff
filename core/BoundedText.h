// Copies of text into fixed buffers, and the texts of the fixed UTF-16 fields
// of records exchanged with other modules as raw bytes.
#pragma once

#include "host/rx/Adesk.h"

#include <span>
#include <string>
#include <string_view>

/// Copies `text` into `buffer` and terminates it. A text longer than the
/// buffer's room is cut to buffer.size() - 1 characters, so nothing is
/// written past the buffer; an empty buffer is left alone.
void copyBounded(std::wstring_view text, std::span<ACHAR> buffer);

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
