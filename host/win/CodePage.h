// Conversion between the system's wide text and the bytes of a Windows code
// page, with the host platform's calling conventions, on glibc's iconv.
//
// wchar_t is UTF-32 here: one element is one character, whatever its value.
// A character above U+FFFF is converted as the one character it is (on a host
// with UTF-16 text it would be a surrogate pair; no ANSI page holds it, so it
// becomes one default character either way). Keeping such characters in a
// saved form is the job of the "\U+" escape of the text filers, not of this file.
#pragma once

#include "host/win/WinTypes.h"

/// The host's current ANSI code page, as a code-page argument.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

/// Asks for no best-fit substitutes. The stand-in never substitutes a
/// look-alike letter in any case (see WideCharToMultiByte), so the flag only
/// has to be accepted.
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

/// Makes a byte sequence the page does not define fail the conversion.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

/// Converts wideCount characters of wide (-1: up to and including its zero)
/// into the bytes of codePage. With byteCount 0 nothing is written and the
/// answer is the number of bytes needed; otherwise the answer is the number of
/// bytes written, or 0 when bytes is too small. Any bad argument answers 0:
/// a null text, a count of 0 or below -1, an unknown code page or flag.
///
/// A character the page cannot hold becomes the default character: defaultChar
/// (its first byte; on a double-byte page up to two bytes) or the page's own
/// '?'. There is no best-fit mapping: a glibc transliteration depends on the
/// process locale, and a saved form must not. *usedDefault (when given) tells
/// whether any character became the default character, with or without
/// WC_NO_BEST_FIT_CHARS. For CP_UTF8 only text that is not Unicode at all (a
/// lone surrogate, a value above U+10FFFF) is replaced, by U+FFFD; defaultChar
/// is ignored there, and *usedDefault reports the replacement.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes,
                        int byteCount, LPCSTR defaultChar, LPBOOL usedDefault);

/// Converts byteCount bytes of codePage (-1: up to and including their zero)
/// into wide characters. With wideCount 0 nothing is written and the answer is
/// the number of characters needed; otherwise the number written, or 0 when
/// wide is too small. Any bad argument answers 0, as above. A byte the page
/// does not define (or a double-byte sequence cut short) becomes '?' (U+FFFD
/// for CP_UTF8), one per byte, unless MB_ERR_INVALID_CHARS makes it fail.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCount);

/// The host's current ANSI code page; 1250 unless the host was set otherwise.
UINT GetACP();

/// Sets the host's ANSI code page (a host setting; tests switch it). Answers
/// false, keeping the setting, for a page the host cannot convert.
bool setAnsiCodePage(UINT codePage);
