// The stored text forms: writers and readers side by side, then the escape.
//
// Every reader takes its bytes through readCountedBytes, which reads in
// pieces and stops at the first failed read, so that a damaged count can
// neither allocate nor loop beyond what the stream holds.
#include "core/StringFiling.h"

#include "core/AnsiText.h"
#include "host/win/CodePage.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kReadPiece = 4096;
constexpr char kEscapeMark[] = "\\U+";
constexpr std::size_t kEscapeMarkLength = 3;
constexpr std::size_t kEscapeLength = 7;
constexpr Adesk::UInt16 kMaxShortCount = 0xFFFF;

std::array<signed char, 256> hexDigitTable;

int hexValue(char byte) {
    return hexDigitTable[static_cast<unsigned char>(byte)];
}

/// Reads count bytes in pieces, stopping at the first read that fails; the
/// bytes read so far stay in bytes. Answers the status of the last read.
Acad::ErrorStatus readCountedBytes(AcDbDwgFiler* filer, std::uint64_t count, std::string& bytes) {
    Acad::ErrorStatus es = Acad::eOk;
    for (std::uint64_t left = count; left > 0;) {
        std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPiece));
        std::size_t filled = bytes.size();
        bytes.resize(filled + piece);
        es = filer->readBytes(bytes.data() + filled, piece);
        if (es != Acad::eOk)
            return es;
        left -= piece;
    }
    return es;
}

/// A heap copy for the caller's pointer, as the readers hand texts out.
Acad::ErrorStatus storeCopy(const std::wstring& text, ACHAR** out) {
    *out = _wcsdup(text.c_str());
    return *out == nullptr ? Acad::eOutOfMemory : Acad::eOk;
}

void appendEscape(std::string& out, std::uint32_t unit) {
    char escape[kEscapeLength + 1];
    std::snprintf(escape, sizeof escape, "\\U+%04x", static_cast<unsigned>(unit & 0xFFFF));
    out.append(escape, kEscapeLength);
}

/// The UTF-16 code units of one character as escapes.
void appendEscapes(std::string& out, wchar_t c) {
    auto value = static_cast<std::uint32_t>(c);
    if (value > 0x10FFFF) {
        appendEscape(out, /*unit=*/0xFFFD);
    } else if (value > 0xFFFF) {
        value -= 0x10000;
        appendEscape(out, 0xD800 + (value >> 10));
        appendEscape(out, 0xDC00 + (value & 0x3FF));
    } else {
        appendEscape(out, value);
    }
}

/// True when the backslash at text[i] starts the mark of an escape, "\\U+",
/// whatever follows it: written as it stands, it would read back as an
/// escape or stop the escapes after it.
bool startsEscapeMark(const ACHAR* text, std::size_t i, std::size_t count) {
    return text[i] == L'\\' && i + 2 < count && text[i + 1] == L'U' && text[i + 2] == L'+';
}

/// The bytes of count characters of text: each in the code page, or as
/// escapes where the page cannot hold it or where it is a backslash that
/// starts an escape's mark. The bytes stop before the first character whose
/// bytes would pass `limit`, so no escape is cut.
std::string encodeEscaped(const ACHAR* text, std::size_t count, UINT codePage,
                          std::size_t limit = std::string::npos) {
    std::string out;
    char converted[16];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t before = out.size();
        if (startsEscapeMark(text, i, count)) {
            appendEscape(out, L'\\');
        } else if (text[i] > 0 && text[i] < 0x80) {
            // ASCII is the same in every page the host offers.
            out += static_cast<char>(text[i]);
        } else {
            BOOL usedDefault = FALSE;
            int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &text[i],
                                             /*wideCount=*/1, converted, sizeof converted,
                                             /*defaultChar=*/nullptr, &usedDefault);
            // A character that does not convert at all is kept as well.
            if (usedDefault || length == 0)
                appendEscapes(out, text[i]);
            else
                out.append(converted, static_cast<std::size_t>(length));
        }
        if (out.size() > limit) {
            out.resize(before);
            break;
        }
    }
    return out;
}

/// The bytes of the plain forms: the text escaped as above, without its zero.
std::string plainBytes(const ACHAR* text) {
    return text == nullptr ? std::string() : encodeEscaped(text, std::wcslen(text), GetACP());
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

int escapeValue(const char* escape) {
    int value = 0;
    for (std::size_t i = kEscapeMarkLength; i < kEscapeLength; ++i)
        value = value * 16 + hexValue(escape[i]);
    return value;
}

/// The text of length bytes, zero bytes included, with escapes decoded.
std::wstring decodeEscaped(const char* bytes, std::size_t length, UINT codePage) {
    initHexDigitTable();
    const char* end = bytes + length;
    auto findEscape = [end](const char* from) {
        return findUnicodeEscape(from,
                                 static_cast<int>(std::min<std::ptrdiff_t>(end - from, INT_MAX)));
    };
    std::wstring out;
    const char* rest = bytes;
    for (const char* escape = findEscape(rest); escape != nullptr; escape = findEscape(rest)) {
        out += bytesToWide(codePage, rest, static_cast<std::size_t>(escape - rest));
        int unit = escapeValue(escape);
        rest = escape + kEscapeLength;
        // A surrogate pair in two adjacent escapes is one character here.
        if (isHighSurrogate(unit) && findEscape(rest) == rest &&
            isLowSurrogate(escapeValue(rest))) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (escapeValue(rest) - 0xDC00);
            rest += kEscapeLength;
        }
        out += static_cast<wchar_t>(unit);
    }
    out += bytesToWide(codePage, rest, static_cast<std::size_t>(end - rest));
    return out;
}

/// The text of plain bytes: up to their first zero, escapes decoded.
std::wstring decodePlain(const std::string& bytes) {
    std::size_t zero = bytes.find('\0');
    return decodeEscaped(bytes.data(), zero == std::string::npos ? bytes.size() : zero, GetACP());
}

/// The plain form with the count written by writeCount.
template <class WriteCount>
Acad::ErrorStatus writeCountedPlain(AcDbDwgFiler* filer, const ACHAR* text, WriteCount writeCount) {
    std::string bytes = plainBytes(text);
    writeCount(bytes.size() + 1);
    return filer->writeBytes(bytes.c_str(), bytes.size() + 1);
}

/// Reads count plain bytes into *text; a stream that ends first leaves null.
Acad::ErrorStatus readCountedPlain(AcDbDwgFiler* filer, std::uint64_t count, ACHAR** text) {
    std::string bytes;
    if (Acad::ErrorStatus es = readCountedBytes(filer, count, bytes); es != Acad::eOk)
        return es;
    return storeCopy(decodePlain(bytes), text);
}

/// The bytes up to and including the first zero, or all of them.
std::size_t lengthWithZero(const std::string& bytes) {
    std::size_t zero = bytes.find('\0');
    return zero == std::string::npos ? bytes.size() : zero + 1;
}

/// Copies text into buffer of n characters: at most n - 1 of them, then zeros.
void copyBounded(const std::wstring& text, ACHAR* buffer, int n) {
    std::size_t length = std::min(std::wcslen(text.c_str()), static_cast<std::size_t>(n - 1));
    std::wmemcpy(buffer, text.c_str(), length);
    std::wmemset(buffer + length, L'\0', static_cast<std::size_t>(n) - length);
}

/// Reads an n-byte block with `readText` into a buffer of n characters.
template <class ReadText>
Acad::ErrorStatus readIntoBuffer(AcDbDwgFiler* filer, ACHAR* buffer, int n, ReadText readText) {
    if (n < 1 || buffer == nullptr)
        return Acad::eInvalidInput;
    std::wstring text;
    Acad::ErrorStatus es = readText(filer, &text, n);
    copyBounded(text, buffer, n);
    return es;
}

/// Reads an n-byte block; a block cut short by the end of the stream keeps
/// zeros where its bytes are missing.
Acad::ErrorStatus readBlock(AcDbDwgFiler* filer, int n, std::string& block) {
    Acad::ErrorStatus es = readCountedBytes(filer, static_cast<std::uint64_t>(n), block);
    block.resize(static_cast<std::size_t>(n), '\0');
    return es;
}

/// Writes block as exactly n bytes, cut or zero padded.
Acad::ErrorStatus writeBlock(AcDbDwgFiler* filer, std::string block, int n) {
    block.resize(static_cast<std::size_t>(n), '\0');
    return filer->writeBytes(block.data(), block.size());
}

} // namespace

Acad::ErrorStatus dwgOutString(AcDbDwgFiler* filer, const ACHAR* text) {
    if (text == nullptr)
        return filer->writeUInt32(0);
    return writeCountedPlain(filer, text, [filer](std::size_t count) {
        filer->writeUInt32(static_cast<Adesk::UInt32>(count));
    });
}

Acad::ErrorStatus dwgInString(AcDbDwgFiler* filer, ACHAR** text) {
    *text = nullptr;
    Adesk::UInt32 count = 0;
    Acad::ErrorStatus es = filer->readUInt32(&count);
    if (es != Acad::eOk || count == 0)
        return es;
    return readCountedPlain(filer, count, text);
}

Acad::ErrorStatus dwgOutStringInt32(AcDbDwgFiler* filer, const ACHAR* text) {
    if (text == nullptr)
        return filer->writeInt32(0);
    return writeCountedPlain(filer, text, [filer](std::size_t count) {
        filer->writeInt32(static_cast<Adesk::Int32>(std::min<std::size_t>(count, INT32_MAX)));
    });
}

Acad::ErrorStatus dwgInStringInt32(AcDbDwgFiler* filer, ACHAR** text) {
    *text = nullptr;
    Adesk::Int32 count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk || count <= 0)
        return es;
    return readCountedPlain(filer, static_cast<std::uint64_t>(count), text);
}

Acad::ErrorStatus dwgOutEscapedString(AcDbDwgFiler* filer, const ACHAR* text) {
    if (text == nullptr)
        return filer->writeUInt32(0);
    std::string bytes = encodeEscaped(text, std::wcslen(text) + 1, GetACP());
    filer->writeUInt32(static_cast<Adesk::UInt32>(bytes.size()));
    return filer->writeBytes(bytes.data(), bytes.size());
}

Acad::ErrorStatus dwgInEscapedString(AcDbDwgFiler* filer, ACHAR** text) {
    *text = nullptr;
    Adesk::UInt32 count = 0;
    Acad::ErrorStatus es = filer->readUInt32(&count);
    if (es != Acad::eOk || count == 0)
        return es;
    std::string bytes;
    if (es = readCountedBytes(filer, count, bytes); es != Acad::eOk)
        return es;
    return storeCopy(decodeEscaped(bytes.data(), lengthWithZero(bytes), GetACP()), text);
}

Acad::ErrorStatus dwgOutFixedString(AcDbDwgFiler* filer, const ACHAR* text, int n) {
    if (n < 1)
        return Acad::eInvalidInput;
    return writeBlock(filer,
                      text == nullptr ? std::string()
                                      : encodeEscaped(text, std::wcslen(text), GetACP(),
                                                      static_cast<std::size_t>(n)),
                      n);
}

Acad::ErrorStatus dwgInFixedString(AcDbDwgFiler* filer, std::wstring* text, int n) {
    if (n < 1)
        return Acad::eInvalidInput;
    std::string block;
    Acad::ErrorStatus es = readBlock(filer, n, block);
    *text = decodePlain(block);
    return es;
}

Acad::ErrorStatus dwgInFixedString(AcDbDwgFiler* filer, ACHAR* buffer, int n) {
    return readIntoBuffer(filer, buffer, n, [](AcDbDwgFiler* f, std::wstring* text, int size) {
        return dwgInFixedString(f, text, size);
    });
}

Acad::ErrorStatus dwgOutFixedEscapedString(AcDbDwgFiler* filer, const ACHAR* text, int n) {
    if (n < 1)
        return Acad::eInvalidInput;
    std::string block;
    if (text != nullptr) {
        std::size_t m = std::min(std::wcslen(text) + 1, static_cast<std::size_t>(n));
        block = encodeEscaped(text, m, GetACP());
    }
    block.resize(static_cast<std::size_t>(n), '\0');
    block[static_cast<std::size_t>(n) - 1] = '\0';
    return writeBlock(filer, std::move(block), n);
}

Acad::ErrorStatus dwgInFixedEscapedString(AcDbDwgFiler* filer, std::wstring* text, int n) {
    if (n < 1)
        return Acad::eInvalidInput;
    std::string block;
    Acad::ErrorStatus es = readBlock(filer, n, block);
    *text = decodeEscaped(block.data(), lengthWithZero(block), GetACP());
    return es;
}

Acad::ErrorStatus dwgInFixedEscapedString(AcDbDwgFiler* filer, ACHAR* buffer, int n) {
    return readIntoBuffer(filer, buffer, n, [](AcDbDwgFiler* f, std::wstring* text, int size) {
        return dwgInFixedEscapedString(f, text, size);
    });
}

Acad::ErrorStatus dwgOutShortString(AcDbDwgFiler* filer, const ACHAR* text) {
    return writeCountedPlain(filer, text, [filer](std::size_t count) {
        filer->writeUInt16(
            static_cast<Adesk::UInt16>(std::min<std::size_t>(count, kMaxShortCount)));
    });
}

Acad::ErrorStatus dwgInShortString(AcDbDwgFiler* filer, ACHAR** text) {
    Adesk::UInt16 count = 0;
    filer->readUInt16(&count); // the bytes end at their zero, whatever the count says
    std::string bytes;
    Acad::ErrorStatus es = Acad::eOk;
    for (;;) {
        Adesk::UInt8 byte = 0;
        es = filer->readUInt8(&byte);
        if (es != Acad::eOk || byte == 0)
            break;
        bytes.push_back(static_cast<char>(byte));
    }
    if (Acad::ErrorStatus copied = storeCopy(decodePlain(bytes), text); copied != Acad::eOk)
        return copied;
    return es;
}

char* encodeEscapedText(char* out, const ACHAR* text, int count, UINT codePage) {
    if (out == nullptr || text == nullptr)
        return nullptr;
    std::string encoded =
        encodeEscaped(text, count > 0 ? static_cast<std::size_t>(count) : 0, codePage);
    std::memcpy(out, encoded.data(), encoded.size());
    return out;
}

ACHAR* decodeEscapedText(ACHAR* out, const char* bytes, int length, UINT codePage) {
    if (out == nullptr || bytes == nullptr)
        return nullptr;
    std::wstring decoded =
        decodeEscaped(bytes, length > 0 ? static_cast<std::size_t>(length) : 0, codePage);
    std::wmemcpy(out, decoded.c_str(), decoded.size() + 1);
    return out;
}

const char* findUnicodeEscape(const char* bytes, int remaining) {
    initHexDigitTable();
    if (bytes == nullptr || remaining < static_cast<int>(kEscapeMarkLength))
        return nullptr;
    const char* end = bytes + remaining;
    const char* mark = std::search(bytes, end, kEscapeMark, kEscapeMark + kEscapeMarkLength);
    if (end - mark < static_cast<std::ptrdiff_t>(kEscapeLength))
        return nullptr;
    for (std::size_t i = kEscapeMarkLength; i < kEscapeLength; ++i) {
        if (hexValue(mark[i]) < 0)
            return nullptr;
    }
    return mark;
}

void initHexDigitTable() {
    static const bool filled = [] {
        hexDigitTable.fill(-1);
        for (int digit = 0; digit < 10; ++digit)
            hexDigitTable['0' + digit] = static_cast<signed char>(digit);
        for (int digit = 0; digit < 6; ++digit) {
            hexDigitTable['a' + digit] = static_cast<signed char>(10 + digit);
            hexDigitTable['A' + digit] = static_cast<signed char>(10 + digit);
        }
        return true;
    }();
    (void)filled;
}
