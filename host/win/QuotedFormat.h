// Formatting of texts in the host's printf style, where "%s" takes wide text:
// the formats the modules quote in their code and load from resource libraries.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

/// One argument of formatQuoted, with its kind kept, so that a conversion can
/// be checked against what was really passed. Only wide text is text; a
/// narrow text or any other pointer does not compile.
class FormatArg {
public:
    enum class Kind { integer, real, character, text };

    template <std::integral T>
    FormatArg(T value)
        : kind(Kind::integer), integer(static_cast<int64_t>(value)), byteSize(sizeof(T)),
          isUnsigned(std::is_unsigned_v<T>) {}
    FormatArg(wchar_t value) : kind(Kind::character), integer(value), byteSize(sizeof(value)) {}
    FormatArg(char16_t value) : kind(Kind::character), integer(value), byteSize(sizeof(value)) {}
    FormatArg(char32_t value) : kind(Kind::character), integer(value), byteSize(sizeof(value)) {}
    FormatArg(double value) : kind(Kind::real), real(value) {}
    FormatArg(float value) : kind(Kind::real), real(value) {}
    FormatArg(const wchar_t* value)
        : kind(Kind::text), text(value != nullptr ? value : L"(null)") {}
    FormatArg(const std::wstring& value) : kind(Kind::text), text(value) {}
    FormatArg(std::wstring_view value) : kind(Kind::text), text(value) {}

    Kind kind;
    int64_t integer = 0;
    int byteSize = 0;
    bool isUnsigned = false;
    double real = 0.0;
    std::wstring_view text;
};

/// Formats in the host's printf style. Conversions: %s (wide text; precision
/// cuts it), %d %i %u %x %X (integers and characters), %c (a character, or an
/// integer that is one), %f %F %e %E %g %G (reals), %%; with the flags - + space
/// # 0, a width and a precision of digits, and the length modifiers h hh l ll
/// (ignored, as in the host's own printf). The result is nullopt, and nothing
/// is read past the arguments given, when a conversion has no argument left,
/// when an argument is not of the kind its conversion takes (a text for %d, a
/// number for %s), and for what a safe formatter never does: %n, %p, "*"
/// widths, positional arguments, widths or precisions above 1024, and any
/// conversion it does not know. Arguments left over are ignored.
std::optional<std::wstring> formatQuotedArgs(std::wstring_view format,
                                             std::span<const FormatArg> args);

template <class... Args>
std::optional<std::wstring> formatQuoted(std::wstring_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatQuotedArgs(format, list);
}
