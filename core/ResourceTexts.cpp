// The resource library of the reinforced-concrete texts is kept between
// calls only when a caller asks for it; by default each text loads and frees
// it, so a library replaced on disk is seen at the next text.
#include "core/ResourceTexts.h"

#include "core/ErrorReports.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinCrt.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <optional>
#include <string>

namespace {

constexpr const wchar_t* kConcreteTextsFileName = L"OmRcConcrete.vxr";

HMODULE cachedLibrary = nullptr;
ACHAR textBuffer[kResourceTextSize];

/// The module this code is linked into: a deliverable, or a test program.
HMODULE ownModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

} // namespace

HMODULE loadLibraryBesideModule(const ACHAR* fileName) {
    if (HMODULE library = LoadLibraryW(fileName); library != nullptr)
        return library;
    const HMODULE self = ownModule();
    if (self == nullptr || fileName == nullptr)
        return nullptr;
    wchar_t ownPath[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, ownPath, MAX_PATH);
    // A cut path would name another folder.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t folder[_MAX_DIR] = {};
    _wsplitpath(ownPath, drive, folder, /*fname=*/nullptr, /*ext=*/nullptr);
    const std::optional<std::wstring> path = formatQuoted(L"%s%s%s", drive, folder, fileName);
    return path ? LoadLibraryW(path->c_str()) : nullptr;
}

const ACHAR* loadResourceString(Adesk::UInt32 id, int flags) {
    bool isForThisCall = false;
    // Loading again a library kept from before would only count another
    // reference to it, which nothing would ever free.
    if (cachedLibrary == nullptr) {
        cachedLibrary = loadLibraryBesideModule(kConcreteTextsFileName);
        isForThisCall = (flags & kResourceKeepLoaded) == 0;
    }
    textBuffer[0] = L'\0';
    if (cachedLibrary != nullptr) {
        LoadStringW(cachedLibrary, id, textBuffer, kResourceTextSize);
        if ((flags & kResourceFreeAfter) != 0 || isForThisCall) {
            FreeLibrary(cachedLibrary);
            cachedLibrary = nullptr;
        }
    }
    if (textBuffer[0] != L'\0')
        return textBuffer;
    QTRError(/*code=*/-1, MB_ICONERROR, /*extra=*/0);
    return nullptr;
}

ACHAR* duplicateString(const ACHAR* text) {
    return text != nullptr ? _wcsdup(text) : nullptr;
}
