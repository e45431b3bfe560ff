// A typed text read as one number, the way the host and the stand-ins take
// numbers from a script or a dialog field: the whole text must be the
// number, in decimal, so "12mm" or "3 4" is no number. A number too large
// to hold (an infinity, a whole number past `long`) is none either, so a
// caller never stores a value the user did not type.
#pragma once

#include <optional>
#include <string_view>

/// Whether white space before the number is passed over. The script's own
/// tokens refuse it; the stand-in commands took their answers through the C
/// library, which skips it, and keep doing so.
enum class LeadingBlanks : bool { refused, skipped };

/// The whole of `text` as a finite number; nothing for an empty text, a text
/// with more than a number, NaN or a value out of range.
std::optional<double> finiteNumberIn(std::wstring_view text, LeadingBlanks leading);

/// True when the whole of `text` is a number the C library reads as one
/// that is not finite: "nan", "inf", "-Infinity", "1e999".
bool spellsNonFiniteNumber(std::wstring_view text);

/// The whole of `text` as a whole number from `least` to `most`; nothing for
/// an empty text, letters, a fraction or a number beyond the range.
std::optional<long> wholeNumberIn(std::wstring_view text, long least, long most,
                                  LeadingBlanks leading);
