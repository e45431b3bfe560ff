// How values are spelled in a DXF file of a version before 2007 (AC1015).
//
// Texts are bytes of the drawing's ANSI code page ($DWGCODEPAGE). A character
// the page cannot hold is written "\U+" and four hexadecimal digits, one
// escape per UTF-16 code unit, and so is every control character (a line
// break inside a value would end the value). A backslash that would read as
// the start of such an escape is itself escaped, so every text reads back as
// it was written. Reals are written in the shortest form that reads back to
// the same double; handles in upper-case hexadecimal, the null handle as 0;
// binary chunks as two upper-case hexadecimal digits per byte.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/win/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace dxf {

std::string encodeText(std::wstring_view text, UINT codePage);
void appendText(std::string& out, std::wstring_view text, UINT codePage);
/// Bytes the page does not define become '?'; every escape is decoded, and
/// two escapes of a surrogate pair become the one character they name.
std::wstring decodeText(std::string_view bytes, UINT codePage);
/// The same into `text`, which keeps its room.
void decodeText(std::string_view bytes, UINT codePage, std::wstring& text);

std::string formatReal(double value);
std::string formatHandle(AcDbHandle handle);
std::string formatBytes(const std::vector<char>& bytes);
/// The same spellings appended to `out`, for the writer, which puts every
/// value of a file through them and so builds no string per value.
void appendReal(std::string& out, double value);
void appendHandle(std::string& out, AcDbHandle handle);
void appendInteger(std::string& out, Adesk::Int64 value);
void appendBytes(std::string& out, const char* bytes, size_t count);
/// The same spellings written at `at`, which has room for kLongestReal or
/// kLongestNumber characters; each answers the end of what it wrote.
inline constexpr size_t kLongestReal = 32;
inline constexpr size_t kLongestNumber = 24;
char* writeReal(char* at, double value);
char* writeHandle(char* at, AcDbHandle handle);
char* writeInteger(char* at, Adesk::Int64 value);
/// How many characters at the start of `text` are written as they are, a
/// byte each; writePlain writes such characters.
size_t plainLength(std::wstring_view text);
char* writePlain(char* at, std::wstring_view text);
/// Writes the characters at the start of `text` that are written as they
/// are, up to the first that is not, at `at`, which has room for the whole
/// text; answers how many it wrote.
size_t writePlainRun(char* at, std::wstring_view text);

/// The text without the spaces and tabs around it.
std::string_view trimmed(std::string_view text);

/// The parsers take the whole text, spaces around it allowed, and answer
/// false for anything else.
bool parseReal(std::string_view text, double* value);
bool parseInteger(std::string_view text, Adesk::Int64* value);
bool parseHandle(std::string_view text, AcDbHandle* handle);
bool parseBytes(std::string_view text, std::vector<char>* bytes);

/// "ANSI_1250" for 1250, and back (case ignored); false for another name.
std::string codePageName(UINT codePage);
bool parseCodePageName(std::string_view name, UINT* codePage);

} // namespace dxf
