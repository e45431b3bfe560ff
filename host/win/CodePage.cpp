// Code-page conversion on iconv: the page numbers the host knows, a cache of
// open conversion descriptors, and the one loop that replaces what a page
// cannot take instead of stopping.
#include "host/win/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct CodePageInfo {
    UINT codePage;
    const char* iconvName;
    bool isDoubleByte;
};

// The Windows ANSI pages and UTF-8, under the names glibc knows them by.
constexpr CodePageInfo kCodePages[] = {
    {874, "CP874", false},   {932, "CP932", true},    {936, "CP936", true},
    {949, "CP949", true},    {950, "CP950", true},    {1250, "CP1250", false},
    {1251, "CP1251", false}, {1252, "CP1252", false}, {1253, "CP1253", false},
    {1254, "CP1254", false}, {1255, "CP1255", false}, {1256, "CP1256", false},
    {1257, "CP1257", false}, {1258, "CP1258", false}, {CP_UTF8, "UTF-8", false},
};

constexpr const char* kWideName = "WCHAR_T";
constexpr UINT kDefaultAnsiCodePage = 1250;
constexpr char kPageDefaultChar[] = "?";
constexpr wchar_t kWideDefaultChar = L'?';
constexpr wchar_t kReplacementChar = 0xFFFD;

UINT ansiCodePage = kDefaultAnsiCodePage;

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

const CodePageInfo* findCodePage(UINT codePage) {
    if (codePage == CP_ACP)
        codePage = ansiCodePage;
    for (const CodePageInfo& info : kCodePages) {
        if (info.codePage == codePage)
            return &info;
    }
    return nullptr;
}

enum class Direction { toBytes, toWide };

/// The open iconv descriptors, two per code page used, opened on first use
/// and closed when the thread ends. Each thread has its own, since a
/// descriptor carries conversion state.
class DescriptorCache {
public:
    DescriptorCache() = default;
    DescriptorCache(const DescriptorCache&) = delete;
    DescriptorCache& operator=(const DescriptorCache&) = delete;

    ~DescriptorCache() {
        for (const Entry& entry : entries)
            iconv_close(entry.descriptor);
    }

    /// The descriptor for page and direction, reset to its initial state, or
    /// kNoDescriptor when iconv cannot open it.
    iconv_t get(const CodePageInfo& page, Direction direction) {
        for (const Entry& entry : entries) {
            if (entry.codePage == page.codePage && entry.direction == direction) {
                iconv(entry.descriptor, nullptr, nullptr, nullptr, nullptr);
                return entry.descriptor;
            }
        }
        iconv_t descriptor = direction == Direction::toBytes
                                 ? iconv_open(page.iconvName, kWideName)
                                 : iconv_open(kWideName, page.iconvName);
        if (descriptor != kNoDescriptor)
            entries.push_back({page.codePage, direction, descriptor});
        return descriptor;
    }

private:
    struct Entry {
        UINT codePage;
        Direction direction;
        iconv_t descriptor;
    };
    std::vector<Entry> entries;
};

iconv_t openDescriptor(const CodePageInfo& page, Direction direction) {
    thread_local DescriptorCache cache;
    return cache.get(page, direction);
}

/// How one conversion treats input that the target cannot take.
struct Replacement {
    std::string_view bytes; // appended to the output in its place
    size_t inputUnit;       // input bytes skipped per refused unit
    bool isStrict;          // fail instead of replacing
};

/// Appends whatever state the descriptor still holds (a stateful page keeps a
/// character back to combine it with the next one).
bool flushState(iconv_t descriptor, std::string& output) {
    char buffer[64];
    for (;;) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft);
        output.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (result != static_cast<size_t>(-1))
            return true;
        if (errno != E2BIG)
            return false;
    }
}

/// Converts all of input, replacing each unit that iconv refuses. Answers
/// false on a strict refusal or an iconv failure; *replaced tells whether a
/// replacement was made.
bool convert(iconv_t descriptor, std::string_view input, const Replacement& replacement,
             std::string& output, bool* replaced) {
    char buffer[256];
    char* inPtr = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft);
        output.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        if (errno != EILSEQ && errno != EINVAL)
            return false;
        if (replacement.isStrict || !flushState(descriptor, output))
            return false;
        *replaced = true;
        output.append(replacement.bytes);
        size_t skipped = inLeft < replacement.inputUnit ? inLeft : replacement.inputUnit;
        inPtr += skipped;
        inLeft -= skipped;
    }
    return flushState(descriptor, output);
}

/// The number of input elements a count argument stands for, or -1 when the
/// count is invalid (0, or below -1). -1 takes the text up to and including
/// its zero.
template <class Char> long long inputLength(const Char* text, int count) {
    if (count == -1) {
        if constexpr (sizeof(Char) == 1)
            return static_cast<long long>(std::strlen(text)) + 1;
        else
            return static_cast<long long>(std::wcslen(text)) + 1;
    }
    return count > 0 ? count : -1;
}

/// Hands out a conversion result with the size-query convention: capacity 0
/// asks for the size; a result that does not fit answers 0.
template <class Char> int deliver(const std::string& converted, Char* output, int capacity) {
    size_t length = converted.size() / sizeof(Char);
    if (length > static_cast<size_t>(INT_MAX))
        return 0;
    if (capacity == 0)
        return static_cast<int>(length);
    if (output == nullptr || length > static_cast<size_t>(capacity))
        return 0;
    std::memcpy(output, converted.data(), length * sizeof(Char));
    return static_cast<int>(length);
}

bool isUnicodeScalar(wchar_t c) {
    auto value = static_cast<std::uint32_t>(c);
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

/// glibc writes values above U+10FFFF as UTF-8 sequences that are not UTF-8;
/// a copy with U+FFFD in their place (and in place of lone surrogates) is
/// made when text holds any. Answers whether it did.
bool replaceNonUnicode(std::wstring_view text, std::wstring& copy) {
    if (std::all_of(text.begin(), text.end(), isUnicodeScalar))
        return false;
    copy.assign(text);
    std::replace_if(
        copy.begin(), copy.end(), [](wchar_t c) { return !isUnicodeScalar(c); }, kReplacementChar);
    return true;
}

std::string_view replacementBytes(const CodePageInfo& page, LPCSTR defaultChar,
                                  std::string& utf8Replacement) {
    if (page.codePage == CP_UTF8) {
        utf8Replacement = "\xEF\xBF\xBD";
        return utf8Replacement;
    }
    if (defaultChar == nullptr)
        return kPageDefaultChar;
    return std::string_view(defaultChar, strnlen(defaultChar, page.isDoubleByte ? 2 : 1));
}

} // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefault) {
    const CodePageInfo* page = findCodePage(codePage);
    if (page == nullptr || wide == nullptr || byteCount < 0 || (flags & ~WC_NO_BEST_FIT_CHARS) != 0)
        return 0;
    long long length = inputLength(wide, wideCount);
    if (length < 0)
        return 0;
    std::string utf8Replacement;
    std::string_view defaultBytes = replacementBytes(*page, defaultChar, utf8Replacement);
    if (defaultBytes.empty())
        return 0;
    iconv_t descriptor = openDescriptor(*page, Direction::toBytes);
    if (descriptor == kNoDescriptor)
        return 0;

    std::string converted;
    bool replaced = false;
    Replacement replacement{defaultBytes, sizeof(wchar_t), /*isStrict=*/false};
    std::wstring unicodeOnly;
    if (page->codePage == CP_UTF8)
        replaced =
            replaceNonUnicode(std::wstring_view(wide, static_cast<size_t>(length)), unicodeOnly);
    std::string_view input(reinterpret_cast<const char*>(wide),
                           static_cast<size_t>(length) * sizeof(wchar_t));
    if (replaced)
        input = std::string_view(reinterpret_cast<const char*>(unicodeOnly.data()),
                                 unicodeOnly.size() * sizeof(wchar_t));
    if (!convert(descriptor, input, replacement, converted, &replaced))
        return 0;
    if (usedDefault != nullptr)
        *usedDefault = replaced ? TRUE : FALSE;
    return deliver(converted, bytes, byteCount);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCount) {
    const CodePageInfo* page = findCodePage(codePage);
    if (page == nullptr || bytes == nullptr || wideCount < 0 ||
        (flags & ~MB_ERR_INVALID_CHARS) != 0)
        return 0;
    long long length = inputLength(bytes, byteCount);
    if (length < 0)
        return 0;
    iconv_t descriptor = openDescriptor(*page, Direction::toWide);
    if (descriptor == kNoDescriptor)
        return 0;

    wchar_t replacementChar = page->codePage == CP_UTF8 ? kReplacementChar : kWideDefaultChar;
    std::string converted;
    bool replaced = false;
    Replacement replacement{
        std::string_view(reinterpret_cast<const char*>(&replacementChar), sizeof replacementChar),
        /*inputUnit=*/1, /*isStrict=*/(flags & MB_ERR_INVALID_CHARS) != 0};
    if (!convert(descriptor, std::string_view(bytes, static_cast<size_t>(length)), replacement,
                 converted, &replaced))
        return 0;
    return deliver(converted, wide, wideCount);
}

UINT GetACP() {
    return ansiCodePage;
}

bool setAnsiCodePage(UINT codePage) {
    const CodePageInfo* page = codePage == CP_ACP ? nullptr : findCodePage(codePage);
    if (page == nullptr)
        return false;
    ansiCodePage = page->codePage;
    return true;
}
