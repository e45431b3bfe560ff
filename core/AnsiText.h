// The plain conversion of the system's saved texts: wide text to and from the
// bytes of the host's ANSI code page. The DWG text filers and the
// settings-record filer both save this way.
#pragma once

#include "host/win/WinTypes.h"

#include <cstddef>
#include <string>

/// The bytes of text in the ANSI code page, without a terminating zero. A
/// character the page cannot hold becomes the page's default character. The
/// result is as long as the conversion needs (a UTF-8 page may take more than
/// two bytes per character). A null text gives no bytes.
std::string toAnsiBytes(const wchar_t* text);

/// The wide text of count ANSI bytes, up to their first zero when they hold
/// one.
std::wstring fromAnsiBytes(const char* bytes, std::size_t count);

/// The wide text of all count bytes of codePage, zero bytes included. Bytes
/// the page does not define become '?'; should the conversion fail
/// altogether, every byte becomes '?'.
std::wstring bytesToWide(UINT codePage, const char* bytes, std::size_t count);
