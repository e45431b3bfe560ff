// Values to and from the text of a DXF file.
#include "host/db/DxfFileText.h"

#include "host/rx/Utf16Text.h"
#include "host/win/CodePage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>

namespace dxf {

namespace {

constexpr std::string_view kEscapeStart = "\\U+";
constexpr size_t kEscapeLength = 7;
constexpr const char* kHexDigits = "0123456789ABCDEF";

bool isPlainAscii(wchar_t c) {
    return c >= 0x20 && c < 0x7F && c != L'\\';
}

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// The code unit of the escape at `at`, or -1 when no escape starts there.
long escapeAt(std::wstring_view text, size_t at) {
    if (text.size() - at < kEscapeLength || text[at] != L'\\' || text[at + 1] != L'U' ||
        text[at + 2] != L'+')
        return -1;
    long unit = 0;
    for (size_t i = at + 3; i < at + kEscapeLength; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

void appendEscape(std::string& out, char16_t unit) {
    out += kEscapeStart;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

void appendEscapes(std::string& out, wchar_t c) {
    for (char16_t unit : toUtf16(std::wstring_view(&c, 1)))
        appendEscape(out, unit);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

/// trimmed, without a call for the common text that has nothing to trim.
std::string_view withoutBlanks(std::string_view text) {
    if (!text.empty() && !isBlank(text.front()) && !isBlank(text.back()))
        return text;
    return trimmed(text);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The spelling the writer gives most reals, read at once: an optional
/// minus, digits, and a point with more digits after it, at most 19 digits
/// in all. When their number and the power of ten that scales it are both
/// exact in a double, their quotient, rounded once, is the nearest double to
/// the text, the value from_chars gives. False for any other spelling, which
/// from_chars reads.
bool parsePlainReal(std::string_view text, double* value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr size_t kMostDigits = 19;
    constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (negative)
        ++at;
    const char* const first = at;
    std::uint64_t digits = 0;
    while (at != end && isDigit(*at))
        digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    size_t count = static_cast<size_t>(at - first);
    if (count == 0)
        return false;
    size_t decimals = 0;
    if (at != end) {
        if (*at != '.')
            return false;
        const char* const point = ++at;
        while (at != end && isDigit(*at))
            digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
        decimals = static_cast<size_t>(at - point);
        if (decimals == 0 || at != end)
            return false;
        count += decimals;
    }
    if (count > kMostDigits || digits > kLargestExact || decimals >= std::size(kPowersOfTen))
        return false;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string encodeText(std::wstring_view text, UINT codePage) {
    std::string out;
    out.reserve(text.size());
    appendText(out, text, codePage);
    return out;
}

void appendText(std::string& out, std::wstring_view text, UINT codePage) {
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (isPlainAscii(c)) {
            // A run of plain characters goes in at once.
            const std::wstring_view run = text.substr(i, plainLength(text.substr(i)));
            const size_t start = out.size();
            out.resize(start + run.size());
            writePlain(out.data() + start, run);
            i += run.size() - 1;
            continue;
        }
        if (c == L'\\') {
            if (escapeAt(text, i) >= 0)
                appendEscape(out, u'\\');
            else
                out += '\\';
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            appendEscapes(out, c);
            continue;
        }
        char bytes[2] = {};
        BOOL usedDefault = FALSE;
        const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &c, /*wideCount=*/1,
                                                bytes, /*byteCount=*/2,
                                                /*defaultChar=*/nullptr, &usedDefault);
        if (written <= 0 || usedDefault)
            appendEscapes(out, c);
        else
            out.append(bytes, static_cast<size_t>(written));
    }
}

std::wstring decodeText(std::string_view bytes, UINT codePage) {
    std::wstring wide;
    decodeText(bytes, codePage, wide);
    return wide;
}

void decodeText(std::string_view bytes, UINT codePage, std::wstring& wide) {
    bool ascii = true;
    bool backslash = false;
    for (char byte : bytes) {
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
        backslash = backslash || byte == '\\';
    }
    if (ascii) {
        // Widened in place: the text keeps its room from value to value.
        wide.resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), wide.begin());
        // Plain ASCII without a backslash holds no escape.
        if (!backslash)
            return;
    } else if (!bytes.empty()) {
        const int count =
            MultiByteToWideChar(codePage, /*flags=*/0, bytes.data(), static_cast<int>(bytes.size()),
                                /*wide=*/nullptr, /*wideCount=*/0);
        wide.resize(static_cast<size_t>(std::max(count, 0)));
        if (count > 0)
            MultiByteToWideChar(codePage, /*flags=*/0, bytes.data(), static_cast<int>(bytes.size()),
                                wide.data(), count);
    }
    if (wide.find(L'\\') == std::wstring::npos)
        return;
    // Escapes are read from the converted text, so a trail byte of a
    // double-byte character that equals '\' never starts one.
    std::u16string units;
    units.reserve(wide.size());
    for (size_t i = 0; i < wide.size();) {
        if (long unit = escapeAt(wide, i); unit >= 0) {
            units += static_cast<char16_t>(unit);
            i += kEscapeLength;
            continue;
        }
        units += toUtf16(std::wstring_view(&wide[i], 1));
        ++i;
    }
    wide = fromUtf16(units);
}

namespace {

/// The two digits of each number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t number = 0; number < 100; ++number) {
        pairs[2 * number] = static_cast<char>('0' + number / 10);
        pairs[2 * number + 1] = static_cast<char>('0' + number % 10);
    }
    return pairs;
}();

char* writeDigitPair(char* at, std::uint32_t number) {
    at[0] = kDigitPairs[2 * number];
    at[1] = kDigitPairs[2 * number + 1];
    return at + 2;
}

/// The shortest spelling of the common reals, without the general search:
/// whole numbers, and reals of at most six decimals from 0.001 to 10^9.
/// Such a real times 10^6 rounds to the one integer whose quotient by 10^6
/// reads back as the real (the reals that near are less than a tenth of a
/// unit apart), and that integer's digits less the trailing zeros of its
/// decimals are the shortest spelling; in that range the exponent form is
/// shorter only for a whole number of few digits but zeros. Null for
/// another real, and for one whose shortest spelling is the exponent form,
/// which the general search writes.
char* writeCommonReal(char* at, double value) {
    const double magnitude = std::fabs(value);
    // A whole number below 10^5 is its digits: never longer than the
    // exponent form. Minus zero goes to the general search.
    if (magnitude < 1e5) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value))) {
            at = writeInteger(at, whole);
            *at++ = '.';
            *at++ = '0';
            return at;
        }
    }
    if (!(magnitude >= 0.001 && magnitude < 1e9))
        return nullptr;
    constexpr double kScale = 1e6;
    constexpr std::int64_t kWholeScale = 1000000;
    const auto scaled = static_cast<std::int64_t>(magnitude * kScale + 0.5);
    if (static_cast<double>(scaled) / kScale != magnitude)
        return nullptr;
    const auto fraction = static_cast<std::uint32_t>(scaled % kWholeScale);
    if (std::signbit(value))
        *at++ = '-';
    char* const digits = at;
    at = writeInteger(at, scaled / kWholeScale);
    if (fraction == 0) {
        // "d.ddde+XX" against the digits of a whole number from 10^5 on.
        const auto count = static_cast<int>(at - digits);
        int significant = count;
        while (significant > 1 && digits[significant - 1] == '0')
            --significant;
        if (significant + (significant > 1 ? 1 : 0) + 4 < count)
            return nullptr;
        *at++ = '.';
        *at++ = '0';
        return at;
    }
    *at++ = '.';
    at = writeDigitPair(at, fraction / 10000);
    at = writeDigitPair(at, fraction / 100 % 100);
    at = writeDigitPair(at, fraction % 100);
    while (at[-1] == '0')
        --at;
    return at;
}

} // namespace

char* writeReal(char* at, double value) {
    if (char* end = writeCommonReal(at, value))
        return end;
    const auto [end, error] = std::to_chars(at, at + kLongestReal - 2, value);
    if (error != std::errc())
        return at;
    // A whole number keeps a decimal point, as readers of the format expect.
    if (std::isfinite(value) &&
        std::none_of(at, end, [](char c) { return c == '.' || c == 'e'; })) {
        end[0] = '.';
        end[1] = '0';
        return end + 2;
    }
    return end;
}

char* writeHandle(char* at, AcDbHandle handle) {
    const auto [end, error] = std::to_chars(at, at + kLongestNumber, handle.asUInt64(), 16);
    for (char* c = at; c != end; ++c)
        if (*c >= 'a' && *c <= 'f')
            *c = static_cast<char>(*c - 'a' + 'A');
    return end;
}

char* writeInteger(char* at, Adesk::Int64 value) {
    return std::to_chars(at, at + kLongestNumber, value).ptr;
}

void appendReal(std::string& out, double value) {
    std::array<char, kLongestReal> buffer{};
    out.append(buffer.data(), writeReal(buffer.data(), value));
}

void appendHandle(std::string& out, AcDbHandle handle) {
    std::array<char, kLongestNumber> buffer{};
    out.append(buffer.data(), writeHandle(buffer.data(), handle));
}

void appendInteger(std::string& out, Adesk::Int64 value) {
    std::array<char, kLongestNumber> buffer{};
    out.append(buffer.data(), writeInteger(buffer.data(), value));
}

size_t plainLength(std::wstring_view text) {
    size_t length = 0;
    while (length < text.size() && isPlainAscii(text[length]))
        ++length;
    return length;
}

size_t writePlainRun(char* at, std::wstring_view text) {
    size_t count = 0;
    for (; count < text.size() && isPlainAscii(text[count]); ++count)
        at[count] = static_cast<char>(text[count]);
    return count;
}

char* writePlain(char* at, std::wstring_view text) {
    return std::transform(text.begin(), text.end(), at,
                          [](wchar_t plain) { return static_cast<char>(plain); });
}

std::string formatReal(double value) {
    std::string text;
    appendReal(text, value);
    return text;
}

std::string formatHandle(AcDbHandle handle) {
    std::string text;
    appendHandle(text, handle);
    return text;
}

std::string formatBytes(const std::vector<char>& bytes) {
    std::string text;
    appendBytes(text, bytes.data(), bytes.size());
    return text;
}

void appendBytes(std::string& out, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        out += kHexDigits[value >> 4];
        out += kHexDigits[value & 0xF];
    }
}

bool parseReal(std::string_view text, double* value) {
    text = withoutBlanks(text);
    if (parsePlainReal(text, value))
        return true;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // "nan" and "inf" are no DXF reals: no writer gives them, and no save
    // could write them again.
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::isfinite(*value);
}

bool parseInteger(std::string_view text, Adesk::Int64* value) {
    text = withoutBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Up to 18 digits, after an optional minus, read at once: no such
    // number leaves 64 bits.
    constexpr size_t kMostDigits = 18;
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (!digits.empty() && digits.size() <= kMostDigits &&
        std::all_of(digits.begin(), digits.end(), isDigit)) {
        Adesk::Int64 number = 0;
        for (const char digit : digits)
            number = number * 10 + (digit - '0');
        *value = negative ? -number : number;
        return true;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool parseHandle(std::string_view text, AcDbHandle* handle) {
    text = withoutBlanks(text);
    // Up to 16 hexadecimal digits, read at once: no such number leaves 64
    // bits.
    constexpr size_t kMostDigits = 16;
    if (!text.empty() && text.size() <= kMostDigits) {
        Adesk::UInt64 number = 0;
        bool hexadecimal = true;
        for (const char digit : text) {
            const int nibble = hexValue(static_cast<unsigned char>(digit));
            hexadecimal &= nibble >= 0;
            number = number << 4 | static_cast<Adesk::UInt64>(nibble & 0xF);
        }
        if (hexadecimal) {
            *handle = AcDbHandle(number);
            return true;
        }
    }
    Adesk::UInt64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    *handle = AcDbHandle(value);
    return true;
}

bool parseBytes(std::string_view text, std::vector<char>* bytes) {
    text = trimmed(text);
    if (text.size() % 2 != 0)
        return false;
    bytes->clear();
    bytes->reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(static_cast<unsigned char>(text[i]));
        const int low = hexValue(static_cast<unsigned char>(text[i + 1]));
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

std::string codePageName(UINT codePage) {
    return "ANSI_" + std::to_string(codePage);
}

bool parseCodePageName(std::string_view name, UINT* codePage) {
    name = trimmed(name);
    constexpr std::string_view kPrefix = "ANSI_";
    if (name.size() <= kPrefix.size())
        return false;
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        const char c =
            name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
        if (c != kPrefix[i])
            return false;
    }
    Adesk::Int64 number = 0;
    if (!parseInteger(name.substr(kPrefix.size()), &number) || number <= 0 ||
        number > std::numeric_limits<int>::max())
        return false;
    *codePage = static_cast<UINT>(number);
    return true;
}

} // namespace dxf
