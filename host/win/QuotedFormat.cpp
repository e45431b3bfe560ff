// The host-style formatter: a conversion is parsed whole, checked against the
// kind of its argument, and only then formatted, numbers through snprintf with
// a format rebuilt from the parsed parts, texts and characters here.
#include "host/win/QuotedFormat.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kMaxWidth = 1024;

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    wchar_t type = 0;
};

/// Digits at format[pos...] as a number not above kMaxWidth; -1 when there
/// are none, -2 when there are too many.
int readCount(std::wstring_view format, size_t& pos) {
    int value = -1;
    while (pos < format.size() && format[pos] >= L'0' && format[pos] <= L'9') {
        value = (value < 0 ? 0 : value) * 10 + (format[pos] - L'0');
        if (value > kMaxWidth)
            return -2;
        ++pos;
    }
    return value;
}

/// Parses the conversion after a '%' at format[pos - 1]; pos ends after it.
std::optional<Conversion> parseConversion(std::wstring_view format, size_t& pos) {
    Conversion conversion;
    while (pos < format.size() &&
           std::wstring_view(L"-+ #0").find(format[pos]) != std::wstring_view::npos)
        conversion.flags += static_cast<char>(format[pos++]);
    conversion.width = readCount(format, pos);
    if (conversion.width == -2)
        return std::nullopt;
    if (pos < format.size() && format[pos] == L'.') {
        ++pos;
        conversion.precision = readCount(format, pos);
        if (conversion.precision == -2)
            return std::nullopt;
        if (conversion.precision == -1)
            conversion.precision = 0;
    }
    bool isLong = false;
    for (int modifiers = 0; pos < format.size() && modifiers < 2; ++modifiers) {
        if (format[pos] != L'h' && format[pos] != L'l')
            break;
        isLong = isLong || format[pos] == L'l';
        if (modifiers == 1 && format[pos] != format[pos - 1])
            return std::nullopt;
        ++pos;
    }
    if (pos >= format.size())
        return std::nullopt;
    conversion.type = format[pos++];
    if (std::wstring_view(L"diuxXcsfFeEgG%").find(conversion.type) == std::wstring_view::npos)
        return std::nullopt;
    // "%hs" is narrow text on the host; only wide text is ever passed.
    const bool isShortText = conversion.type == L's' && !isLong && format[pos - 2] == L'h';
    const bool isDecoratedPercent = conversion.type == L'%' && format[pos - 2] != L'%';
    if (isShortText || isDecoratedPercent)
        return std::nullopt;
    return conversion;
}

std::wstring pad(std::wstring text, const Conversion& conversion) {
    if (conversion.width > static_cast<int>(text.size())) {
        const std::wstring fill(conversion.width - text.size(), L' ');
        const bool isLeft = conversion.flags.find('-') != std::string::npos;
        text = isLeft ? text + fill : fill + text;
    }
    return text;
}

/// Formats one number with snprintf, from a narrow format rebuilt from the
/// parsed parts (so nothing of the original text reaches snprintf).
template <class T>
std::wstring formatNumber(const Conversion& conversion, const char* length, T value) {
    std::string spec(1, '%');
    spec += conversion.flags;
    if (conversion.width >= 0)
        spec += std::to_string(conversion.width);
    if (conversion.precision >= 0) {
        spec += '.';
        spec += std::to_string(conversion.precision);
    }
    spec += length;
    spec += static_cast<char>(conversion.type);
    const int size = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (size < 0)
        return {};
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(bytes.data(), bytes.size(), spec.c_str(), value);
    bytes.resize(static_cast<size_t>(size));
    return std::wstring(bytes.begin(), bytes.end());
}

std::optional<std::wstring> convert(const Conversion& conversion, const FormatArg& arg) {
    using Kind = FormatArg::Kind;
    const bool isNumber = arg.kind == Kind::integer || arg.kind == Kind::character;
    switch (conversion.type) {
    case L's':
        if (arg.kind != Kind::text)
            return std::nullopt;
        return pad(std::wstring(arg.text.substr(
                       0, conversion.precision < 0 ? arg.text.size()
                                                   : static_cast<size_t>(conversion.precision))),
                   conversion);
    case L'c':
        if (!isNumber || arg.integer < 0 || arg.integer > 0x10FFFF)
            return std::nullopt;
        return pad(std::wstring(1, static_cast<wchar_t>(arg.integer)), conversion);
    case L'd':
    case L'i':
        if (!isNumber)
            return std::nullopt;
        return formatNumber(conversion, "ll", static_cast<long long>(arg.integer));
    case L'u':
    case L'x':
    case L'X': {
        if (!isNumber)
            return std::nullopt;
        // A negative value shows as the unsigned value of its own width.
        const uint64_t mask =
            arg.byteSize >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * arg.byteSize)) - 1;
        return formatNumber(
            conversion, "ll",
            static_cast<unsigned long long>(static_cast<uint64_t>(arg.integer) & mask));
    }
    default:
        if (arg.kind != Kind::real)
            return std::nullopt;
        return formatNumber(conversion, "", arg.real);
    }
}

} // namespace

std::optional<std::wstring> formatQuotedArgs(std::wstring_view format,
                                             std::span<const FormatArg> args) {
    std::wstring result;
    size_t next = 0;
    for (size_t pos = 0; pos < format.size();) {
        const size_t percent = format.find(L'%', pos);
        result.append(format.substr(pos, percent - pos));
        if (percent == std::wstring_view::npos)
            break;
        pos = percent + 1;
        const std::optional<Conversion> conversion = parseConversion(format, pos);
        if (!conversion)
            return std::nullopt;
        if (conversion->type == L'%') {
            result += L'%';
            continue;
        }
        if (next >= args.size())
            return std::nullopt;
        const std::optional<std::wstring> text = convert(*conversion, args[next++]);
        if (!text)
            return std::nullopt;
        result += *text;
    }
    return result;
}
