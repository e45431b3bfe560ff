// Construction and reporting of the product exception. The report's text is
// built whole; only the line text and the library name live in fixed arrays.
#include "core/OmVxException.h"

#include "core/BoundedText.h"
#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "host/win/WinUser.h"

#include <string>

namespace {

constexpr Adesk::UInt32 kCaptionTextId = 1000;

} // namespace

OmVxException::OmVxException(const ACHAR* sourceFile, Adesk::Int32 line, const ACHAR* buildDate,
                             const ACHAR* buildTime, Adesk::Int32 code)
    : code(code != 0 ? code : kUnknownCode), sourceFile(sourceFile), buildDate(buildDate),
      buildTime(buildTime) {
    // The parameter hides the member, hence this->line. The widest value, -2147483648, has 11
    // characters, which with the terminator fill the 12 places exactly.
    copyBounded(std::to_wstring(line), this->line);
    setResourceLibraryName(baseResourceFileName());
}

OmVxException::~OmVxException() = default;

void OmVxException::setResourceLibraryName(const ACHAR* fileName) {
    copyBounded(fileName, resourceLibraryName);
}

// Message and caption are looked up separately, each with its own fallback, so a missing library
// or string still leads to a box with readable text.
int OmVxException::report() {
    ACHAR message[kMessageSize] = {};
    ACHAR caption[kCaptionSize] = {};
    module = loadModule(resourceLibraryName);
    if (module != nullptr)
        LoadStringW(module, static_cast<UINT>(code), message, kMessageSize);
    // Because the buffer starts zeroed, one test covers a library that did not load, a code
    // without a string and a string that is empty.
    if (message[0] == L'\0')
        defaultMessage(message);
    loadCaption(caption);

    std::wstring text = message;
    // All three pointers must be set before any is appended, since appending a null pointer to a
    // std::wstring is undefined. With one missing, the box shows the message alone.
    if (sourceFile != nullptr && buildDate != nullptr && buildTime != nullptr) {
        text += L"\n\n";
        text += sourceFile;
        text += L"\nLine: ";
        text += line;
        text += L"\n";
        text += buildDate;
        text += L"\n";
        text += buildTime;
    }
    return showMessageBox(/*owner=*/nullptr, text.c_str(), caption);
}

void OmVxException::loadCaption(ACHAR (&caption)[kCaptionSize]) {
    caption[0] = L'\0';
    const HMODULE library = loadModule(baseResourceFileName());
    if (library != nullptr)
        LoadStringW(library, kCaptionTextId, caption, kCaptionSize);
    // An empty caption means that the library or its string 1000 was not found.
    if (caption[0] == L'\0')
        copyBounded(L"MARVEK Exception", caption);
}

void OmVxException::defaultMessage(ACHAR (&message)[kMessageSize]) {
    copyBounded(L"Unknown exception", message);
}

int OmVxException::showMessageBox(HWND owner, const ACHAR* text, const ACHAR* caption) {
    return MessageBoxW(owner, text, caption, MB_ICONERROR);
}
