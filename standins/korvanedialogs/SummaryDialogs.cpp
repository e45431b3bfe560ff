// The summary dialog library's ten functions. Each dialog writes its name
// and fields to the transcript and is answered from the script through the
// dialog frame; the item relaying dialog's buttons call the module back, and
// the extension dialog stays open beside the extraction command, listing
// the item texts of the offered definitions.
#include "bar/definition/OmRcBarDefinition.h"
#include "core/BoundedText.h"
#include "host/db/AcDbObject.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/win/UserHooks.h"
#include "host/win/WinTypes.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "standins/dialogs/ScriptDialog.h"
#include "standins/korvanedialogs/SummaryDialogFields.h"
#include "summary/SummaryParameters.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::wstring textOf(const ACHAR* text) {
    return text != nullptr ? text : L"(none)";
}

std::wstring textOf(const char16_t* text) {
    return text != nullptr ? textOfField(std::span(text, kRelayTextUnits)) : L"(none)";
}

/// A dialog of the three records the summary commands hand over.
Adesk::Int32 runRecordDialog(const wchar_t* name, SummaryDialogLists* lists,
                             SummaryParameters* parameters, VxDataItemingBar* iteming) {
    ScriptDialog dialog(name);
    addListFields(dialog, lists);
    addParameterFields(dialog, parameters);
    addItemingFields(dialog, iteming);
    return dialog.run();
}

/// The extension dialog: the item texts of the offered definitions, shown
/// from showDlgItemExt to hideDlgItemExt; its parameter button opens the
/// parameter dialog on the records it was shown with.
struct ItemExtension {
    ModelessScriptDialog dialog{L"showDlgItemExt"};
    std::vector<std::wstring> rows;
    SummaryDialogLists* lists = nullptr;
    SummaryParameters* parameters = nullptr;
    VxDataItemingBar* iteming = nullptr;

    void build() {
        dialog.clearControls();
        for (const std::wstring& row : rows)
            dialog.line(L"item", row);
        dialog.button(L"rows", [this] { dialog.refresh(); });
        dialog.button(L"param",
                      [this] { runRecordDialog(L"showDlgParamExt", lists, parameters, iteming); });
    }
};

ItemExtension& itemExtension() {
    static ItemExtension extension;
    return extension;
}

/// The item text of a bar definition; empty for anything else.
std::wstring itemTextOf(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return {};
    std::wstring text;
    if (const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object);
        definition != nullptr && definition->getItem() != nullptr)
        text = definition->getItem();
    object->close();
    return text;
}

/// The targets listRelayTargets offers, written to the transcript.
void showOffer(const char16_t* itemText, void*, void*, bool isSpatial) {
    showToUser(L"target: " + textOf(itemText) + (isSpatial ? L" (spatial)\n" : L"\n"));
}

} // namespace

OM_EXPORT Adesk::Int32 showSummaryDlg(SummaryDialogLists* lists, SummaryParameters* parameters,
                                      VxDataItemingBar* iteming) {
    return runRecordDialog(L"showSummaryDlg", lists, parameters, iteming);
}

OM_EXPORT Adesk::Int32 showDlgItemExt(SummaryDialogLists* lists, SummaryParameters* parameters,
                                      VxDataItemingBar* iteming,
                                      const AcDbObjectIdArray* offeredItems) {
    ItemExtension& extension = itemExtension();
    extension.lists = lists;
    extension.parameters = parameters;
    extension.iteming = iteming;
    extension.rows.clear();
    if (offeredItems != nullptr)
        for (const AcDbObjectId id : *offeredItems)
            extension.rows.push_back(itemTextOf(id));
    extension.build();
    extension.dialog.show();
    return 1;
}

OM_EXPORT Adesk::Int32 hideDlgItemExt() {
    ItemExtension& extension = itemExtension();
    extension.dialog.hide();
    extension.lists = nullptr;
    extension.parameters = nullptr;
    extension.iteming = nullptr;
    return 0;
}

OM_EXPORT Adesk::Int32 showDlgParamExt(SummaryDialogLists* lists, SummaryParameters* parameters,
                                       VxDataItemingBar* iteming) {
    return runRecordDialog(L"showDlgParamExt", lists, parameters, iteming);
}

OM_EXPORT Adesk::Int32 deleteBarItem(const ACHAR* itemText) {
    ItemExtension& extension = itemExtension();
    if (itemText == nullptr)
        return 0;
    const auto row = std::ranges::find(extension.rows, std::wstring(itemText));
    if (row == extension.rows.end())
        return 0;
    extension.rows.erase(row);
    extension.build();
    showToUser(L"[removed item " + std::wstring(itemText) + L"]\n");
    return 0;
}

OM_EXPORT Adesk::Int32 enableDlgParameters() {
    return 0;
}

OM_EXPORT Adesk::Int32 showDlgForEdit(SummaryDialogLists* lists, SummaryParameters* parameters,
                                      VxDataItemingBar* iteming, Adesk::Int32* itemMask) {
    ScriptDialog dialog(L"showDlgForEdit");
    // An edited setting becomes common to every summary edited: its bit clears.
    addListFields(dialog, lists, parameters != nullptr ? &parameters->changeMask : nullptr);
    addParameterFields(dialog, parameters, MaskEdit::clearBit);
    addChangeMaskField(dialog, parameters);
    addItemingFields(dialog, iteming);
    if (itemMask != nullptr)
        dialog.intField(L"itemMask", itemMask);
    return dialog.run();
}

/// Answers -1, as a dialog that could not be shown does, when it is left
/// unanswered or stopped at a refused token: it never closed, so what was
/// edited in it is no answer the caller may write back.
OM_EXPORT Adesk::Int32 showDlgOpening(const AcDbObjectId*, OpeningParameters* opening) {
    ScriptDialog dialog(L"showDlgOpening");
    addOpeningFields(dialog, opening);
    const int answer = dialog.run();
    return dialog.isAnswered() ? answer : -1;
}

OM_EXPORT Adesk::Int32 showDlgReplaceAll(HWND, const ACHAR* oldItem, const ACHAR* newItem,
                                         AcGeMatrix3d* transform) {
    ScriptDialog dialog(L"showDlgReplaceAll");
    dialog.line(L"old item", textOf(oldItem)).line(L"new item", textOf(newItem));
    addMatrixField(dialog, transform);
    return dialog.run();
}

OM_EXPORT Adesk::Int32 showDlgItemRelaying(HWND, const char16_t* sourceItem,
                                           ListRelayTargetsFunction list,
                                           PickRelayTargetFunction pick,
                                           CheckRelayTargetNameFunction check, char16_t* targetItem,
                                           char16_t* secondText, AcGeMatrix3d* transform) {
    ScriptDialog dialog(L"showDlgItemRelaying");
    dialog.line(L"source item", textOf(sourceItem));
    if (targetItem != nullptr)
        dialog.textField(L"target", std::span(targetItem, kRelayTextUnits));
    if (secondText != nullptr)
        dialog.textField(L"second", std::span(secondText, kRelayTextUnits));
    addMatrixField(dialog, transform);
    dialog.button(L"list", [list] {
        if (list != nullptr && !list(showOffer))
            showToUser(L"[no targets]\n");
    });
    dialog.button(L"pick", [pick, targetItem] {
        if (pick == nullptr || targetItem == nullptr)
            return;
        pick(targetItem);
        showToUser(L"target: \"" + textOf(targetItem) + L"\"\n");
    });
    dialog.button(L"check", [check] {
        const std::optional<std::wstring> name =
            hostScriptedAnswers().takeText(L"item text to check");
        if (!name || check == nullptr)
            return;
        std::array<char16_t, kRelayTextUnits> text{};
        copyBounded(std::wstring_view(*name), std::span(text));
        showToUser(L"[" + *name + (check(text.data()) ? L" rejected]\n" : L" accepted]\n"));
    });
    return dialog.run();
}

static_assert(std::is_same_v<decltype(&showSummaryDlg), ShowSummaryDlgFunction>);
static_assert(std::is_same_v<decltype(&showDlgItemExt), ShowDlgItemExtFunction>);
static_assert(std::is_same_v<decltype(&hideDlgItemExt), HideDlgItemExtFunction>);
static_assert(std::is_same_v<decltype(&showDlgParamExt), ShowDlgParamExtFunction>);
static_assert(std::is_same_v<decltype(&deleteBarItem), DeleteBarItemFunction>);
static_assert(std::is_same_v<decltype(&enableDlgParameters), EnableDlgParametersFunction>);
static_assert(std::is_same_v<decltype(&showDlgForEdit), ShowDlgForEditFunction>);
static_assert(std::is_same_v<decltype(&showDlgOpening), ShowDlgOpeningFunction>);
static_assert(std::is_same_v<decltype(&showDlgReplaceAll), ShowDlgReplaceAllFunction>);
static_assert(std::is_same_v<decltype(&showDlgItemRelaying), ShowDlgItemRelayingFunction>);
