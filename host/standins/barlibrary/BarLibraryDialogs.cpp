// The bar library's dialogs, as message boxes: the question is the numbered
// text of "OmRcConcrete.vxr", and the script answers it.
#include "core/ErrorReports.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <string>
#include <type_traits>

namespace {

constexpr int kQuestionSize = 500;

/// The question's text, or its number when the texts are missing.
std::wstring questionText(int message) {
    ACHAR text[kQuestionSize] = {};
    if (const HMODULE texts = LoadLibraryW(L"OmRcConcrete.vxr"); texts != nullptr) {
        LoadStringW(texts, static_cast<UINT>(message), text, kQuestionSize);
        FreeLibrary(texts);
    }
    if (text[0] != L'\0')
        return text;
    return formatQuoted(L"Question %d", message).value_or(L"");
}

} // namespace

/// Asks the conflict question number message with yes and no; answers 6 for yes.
OM_EXPORT int ErrBar(HWND owner, int message, int /*flags*/) {
    return MessageBoxW(owner, questionText(message).c_str(), L"OmRcBar",
                       MB_YESNO | MB_ICONQUESTION);
}

static_assert(std::is_same_v<decltype(&ErrBar), ErrBarFunction>);
