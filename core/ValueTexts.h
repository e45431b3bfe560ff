// Texts made from values: label templates with length placeholders, decimals
// without trailing zeros, token replacement, item labels, and the numbered
// texts of the concrete resource library.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class UnitsAndInputs;

/// The longest text, terminator included, that the summaries keep for a label
/// or a resource text.
constexpr int kValueTextSize = 300;

/// Expands the placeholders "&R1" to "&R5" and "&D1" to "&D5" of a label
/// template with `value` (metres): 1 millimetres, 2 metres, 3 inches, 4
/// centimetres, each with decimals that follow the current unit settings of
/// `units`, and 5 as the base module formats it by the user's own setting. The
/// result is cut at kValueTextSize - 1 characters. Without unit settings the
/// decimals start from 0.
std::wstring expandValuePlaceholders(UnitsAndInputs* units, std::wstring_view labelTemplate,
                                     double value);

/// `value` in fixed notation with `decimals` (held to 0..5), trailing zeros
/// stripped.
std::wstring formatDecimal(double value, int decimals);

/// Drops trailing zeros after a decimal point or comma, and then the point or
/// comma itself when nothing follows it ("2.500" to "2.5", "3.000" to "3").
/// A text without a point or comma is left alone.
void stripTrailingZeros(std::wstring* text);

/// `text` with every occurrence of the two-character `token` replaced, in a
/// buffer of `size` characters: at most size - 1 characters are read and
/// written, and a replacement that would not fit is dropped.
std::wstring replaceToken(std::wstring_view text, std::wstring_view token,
                          std::wstring_view replacement, std::size_t size);

/// The characters before the terminator; 0 for a null text.
std::size_t textLength(const ACHAR* text);

/// The label of segment `index` (from 0): style 0 "x1", "x2"...; style 1 "X1"...;
/// style 2 "a", "b"... "z", "ab", "bb"..., letters in base 26 least
/// significant first, at most 19; style 3 the same in capitals. Nothing for
/// another style or a negative index.
std::optional<std::wstring> makeItemLabel(int index, int style);

/// Loads text `id` of "OmRcConcrete.vxr" (at most kValueTextSize - 1
/// characters) and answers its length. When the library cannot be loaded
/// "Can't load library OmRcConcrete.vxr" is shown and the answer is 0.
int readConcreteString(UINT id, std::wstring* text);

/// -1, 0 or 1 as the first is smaller than, equal to or greater than the
/// second: the ascending order for sorting.
int compareDoubles(const double* first, const double* second);
