// The six stored forms of a text in the DWG format, and the "\U+" escape that
// keeps the characters the ANSI code page cannot hold.
//
// Texts are saved as bytes of the host's ANSI code page, never in the width of
// wchar_t. Every form escapes what the page cannot hold, so a name comes back
// whole whatever the page; the plain forms' bytes of earlier files, which hold
// no escape, read as they did. The escape writes UTF-16 code units, so a
// character above U+FFFF is two escapes, and two adjacent escapes of a
// surrogate pair read back as that one character. A backslash that starts
// "\U+" in the text is itself written as an escape, so that it reads back as
// it was. The readers never trust the stream: a count that runs past
// the end stops the read with the filer's status, and a stored text without
// its zero ends at its count.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/win/WinTypes.h"

#include <string>

/// UInt32 count of the bytes that follow (zero included), then the ANSI bytes,
/// escaped where the page lacks a character, and their zero; a null text is
/// the count 0 alone. Answers the status
/// of the last filer call.
Acad::ErrorStatus dwgOutString(AcDbDwgFiler* filer, const ACHAR* text);

/// Reads a text of dwgOutString into *text: a new copy to free with free(),
/// or null for the count 0. The caller releases the previous text first. A
/// stream that ends inside the text leaves null and answers the filer's
/// status; otherwise the status of the read of the bytes.
Acad::ErrorStatus dwgInString(AcDbDwgFiler* filer, ACHAR** text);

/// As dwgOutString: every character the code page cannot hold written as
/// "\U+" and four lowercase hexadecimal digits.
Acad::ErrorStatus dwgOutEscapedString(AcDbDwgFiler* filer, const ACHAR* text);
Acad::ErrorStatus dwgInEscapedString(AcDbDwgFiler* filer, ACHAR** text);

/// As dwgOutString and dwgInString with an Int32 count; a count of 0 or less
/// reads as the null text.
Acad::ErrorStatus dwgOutStringInt32(AcDbDwgFiler* filer, const ACHAR* text);
Acad::ErrorStatus dwgInStringInt32(AcDbDwgFiler* filer, ACHAR** text);

/// Exactly n bytes: the escaped ANSI bytes, zero padded, without a zero when
/// they fill the block; a longer text ends at the last character whose bytes
/// fit whole. A null text writes an empty block, so the stream keeps
/// its shape. An n below 1 writes nothing and answers eInvalidInput.
Acad::ErrorStatus dwgOutFixedString(AcDbDwgFiler* filer, const ACHAR* text, int n);

/// Reads an n-byte block into buffer (n wide characters): at most n - 1
/// characters and zeros after them. An n below 1 or a null buffer reads
/// nothing and answers eInvalidInput.
Acad::ErrorStatus dwgInFixedString(AcDbDwgFiler* filer, ACHAR* buffer, int n);

/// Exactly n bytes: the escaped ANSI bytes, byte n - 1 always zero, zero
/// padded. An encoding longer than the block is cut at n - 1 bytes; a cut
/// escape reads back as its literal bytes.
Acad::ErrorStatus dwgOutFixedEscapedString(AcDbDwgFiler* filer, const ACHAR* text, int n);
Acad::ErrorStatus dwgInFixedEscapedString(AcDbDwgFiler* filer, ACHAR* buffer, int n);

/// The readers of the n-byte blocks into a text: every character the block
/// decodes to, its zeros included. A holder of the text takes it up to its
/// first zero and keeps n - 1 characters, as the buffer readers do. An n
/// below 1 reads nothing and answers eInvalidInput.
Acad::ErrorStatus dwgInFixedString(AcDbDwgFiler* filer, std::wstring* text, int n);
Acad::ErrorStatus dwgInFixedEscapedString(AcDbDwgFiler* filer, std::wstring* text, int n);

/// UInt16 count of the bytes (zero included; at most 65535, since the reader
/// ignores it), then the escaped ANSI bytes and their zero; a null text is
/// written as the empty text.
Acad::ErrorStatus dwgOutShortString(AcDbDwgFiler* filer, const ACHAR* text);

/// Reads bytes up to their zero, or up to the end of the stream, into a new
/// copy in *text. A null text of dwgOutShortString reads as the empty text.
Acad::ErrorStatus dwgInShortString(AcDbDwgFiler* filer, ACHAR** text);

/// Writes count characters of text into out, in codePage, each character the
/// page cannot hold (and each backslash that starts "\U+") as "\U+hhhh" per
/// UTF-16 code unit. out holds 7 bytes per
/// code unit: 7 per character, 14 per character above U+FFFF. Pass the
/// terminating zero as the last character to get a zero-terminated result.
/// Answers out, or null when out or text is null.
char* encodeEscapedText(char* out, const ACHAR* text, int count, UINT codePage);

/// Decodes length bytes of codePage (zero included when they hold one) into
/// out, which holds length + 1 characters; the result is always
/// zero-terminated. Bytes the page cannot convert become '?'. Answers out, or
/// null when out or bytes is null.
ACHAR* decodeEscapedText(ACHAR* out, const char* bytes, int length, UINT codePage);

/// The position of the next escape in the remaining bytes, or null. Only the
/// first "\U+" counts: when it is not followed by four hexadecimal digits
/// within the bytes, there is no escape, whatever follows.
const char* findUnicodeEscape(const char* bytes, int remaining);

/// Fills the table of hexadecimal digit values, once; the escape readers call
/// it themselves.
void initHexDigitTable();
