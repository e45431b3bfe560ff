// The bar library's dialogs: the conflict question as a message box with the
// numbered text of "OmRcConcrete.vxr"; the clash, position and equal-shape
// dialogs write what they show to the transcript and take their answer from
// the script, as a message box does.
#include "bar/insertion/ProductModuleCalls.h"
#include "bar/items/LMItemsList.h"
#include "core/ErrorReports.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"
#include "standins/dialogs/ScriptDialog.h"

#include <initializer_list>
#include <optional>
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

/// Shows the dialog `name` with its lines and answers the script's number;
/// unanswered, 0.
int askDialog(const std::wstring& name,
              std::initializer_list<std::pair<std::wstring, std::wstring>> lines) {
    ScriptDialog dialog(name);
    for (const auto& [label, value] : lines)
        dialog.line(label, value);
    return dialog.run();
}

std::wstring textOf(const ACHAR* text) {
    return text != nullptr ? text : L"(none)";
}

std::wstring numberText(double value) {
    return formatQuoted(L"%.4f", value).value_or(L"");
}

} // namespace

/// Asks the conflict question number message with yes and no; answers 6 for yes.
OM_EXPORT int ErrBar(HWND owner, int message, int /*flags*/) {
    return MessageBoxW(owner, questionText(message).c_str(), L"OmRcBar",
                       MB_YESNO | MB_ICONQUESTION);
}

static_assert(std::is_same_v<decltype(&ErrBar), ErrBarFunction>);

/// The number asked for is taken by an item that is not placed; 6 or 1
/// replaces it.
OM_EXPORT int WarningDlg(HWND /*owner*/, const ACHAR* itemText) {
    return askDialog(L"WarningDlg", {{L"item", textOf(itemText)}});
}

/// The number asked for is taken by a placed item; 1 renumbers it to the
/// next number, 17 cancels, another answer moves it to the first free one.
OM_EXPORT int BarWarningDlg(HWND /*owner*/, const ACHAR* itemText) {
    return askDialog(L"BarWarningDlg", {{L"item", textOf(itemText)}});
}

/// The base definitions a new bar could join, one line each, the number asked
/// for last; answers the chosen number.
OM_EXPORT int SelectLMPosNum(HWND /*owner*/, LMItemsList* candidates) {
    ScriptDialog dialog(L"SelectLMPosNum");
    for (const LMItemsList* node = candidates; node != nullptr; node = node->next())
        dialog.line(L"item " + std::to_wstring(node->itemNumber()),
                    L"diameter " + numberText(node->diameter()) + L", length " +
                        numberText(node->length()) + L", text " + node->text() + L", member " +
                        node->memberText());
    return dialog.run();
}

/// An equal shape is filed as the candidate item: 1 uses it, 2 keeps the new one.
OM_EXPORT int BmWarningDlg(HWND /*owner*/, double* diameter, const ACHAR* text,
                           const ACHAR* candidateItem) {
    return askDialog(L"BmWarningDlg",
                     {{L"diameter", diameter != nullptr ? numberText(*diameter) : L"(none)"},
                      {L"text", textOf(text)},
                      {L"item", textOf(candidateItem)}});
}

static_assert(std::is_same_v<decltype(&WarningDlg), WarningDlgFunction>);
static_assert(std::is_same_v<decltype(&BarWarningDlg), BarWarningDlgFunction>);
static_assert(std::is_same_v<decltype(&SelectLMPosNum), SelectLMPosNumFunction>);
static_assert(std::is_same_v<decltype(&BmWarningDlg), BmWarningDlgFunction>);
