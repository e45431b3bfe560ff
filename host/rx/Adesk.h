// The host's fixed-width scalar types and its wide character type. Every
// width is exact on every platform we build for, so records and streams that
// use them have the same layout everywhere.
#pragma once

#include <cstdint>

namespace Adesk {

using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;

/// The host's truth value: a 4-byte int, so any non-zero value counts as true
/// and a stored value keeps whatever number it was given.
using Boolean = int;
constexpr Boolean kFalse = 0;
constexpr Boolean kTrue = 1;

} // namespace Adesk

/// The host's character type for all text: wide, owned as std::wstring.
using ACHAR = wchar_t;
