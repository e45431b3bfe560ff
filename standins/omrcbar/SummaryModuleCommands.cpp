// The product's commands that hand over to the summary module: each calls
// one export of "Korvane.arx" by name, as the product's own commands do.
// OMRCITEMRELAYING runs the item relaying command body; OMRCREPLACEALL takes
// two item texts and offers to move every placement of the first item's
// definition to the second's. OMRCEDITSUMMARY edits the selected summaries,
// OMRCSTIRRUPOPENING opens a summary's figure and OMRCSUMMARYALIGN lines
// summaries up. OMRCBARSCHEME runs the bar summary command body,
// OMRCEXTRACTBAR the extraction of summaries one item at a time, and
// OMRCSCHEMEDESC and OMRCOBLIQUEDESC the description commands of the summary
// figure.
#include "core/DictionaryUtilities.h"
#include "core/ProductMessageBox.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinModule.h"
#include "standins/CommandRefusals.h"
#include "standins/omrcbar/BarFilingCommand.h"
#include "summary/Korvane.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace {

/// A command body of the summary module: it asks for everything it needs.
using CommandBodyFunction = void (*)();
using EditSummaryFunction = void (*)(AcDbObjectIdArray* summaryIds);
using StirrupOpeningFunction = Adesk::Int32 (*)();
using ReplaceAllItemsFunction = Adesk::Int32 (*)(const AcDbObjectId* newDefinition,
                                                 const AcDbObjectId* oldDefinition);

constexpr std::size_t kItemSize = 64;

/// Calls the export `name` of "Korvane.arx" through `call`; the missing
/// module or export is reported.
template <class Function, class Call> void callSummaryModule(const char* name, Call call) {
    const HMODULE module = LoadLibraryW(L"Korvane.arx");
    if (module == nullptr) {
        showUnableToFind(L"Korvane.arx");
        return;
    }
    if (const auto function = reinterpret_cast<Function>(GetProcAddress(module, name)))
        call(function);
    else
        showUnableToFind(name);
    FreeLibrary(module);
}

/// The definition filed under the item typed at `prompt`; null when the
/// answer is no filed item.
std::optional<AcDbObjectId> askFiledItem(const ACHAR* prompt) {
    std::array<ACHAR, kItemSize> item{};
    if (acedGetString(/*cronly=*/0, prompt, item.data(), item.size()) != RTNORM)
        return std::nullopt;
    AcDbObjectId id;
    if (getDictionaryEntry(item.data(), &id, L"OMRC_BAR_DICT") != Acad::eOk) {
        standin::refuseAnswer(L"No bar is filed under the item " + std::wstring(item.data()));
        return std::nullopt;
    }
    return id;
}

/// Runs the command body exported as `name`.
void runSummaryCommand(const char* name) {
    callSummaryModule<CommandBodyFunction>(name, [](CommandBodyFunction body) { body(); });
}

void replaceAllCommand() {
    const std::optional<AcDbObjectId> oldDefinition = askFiledItem(L"\nItem to replace: ");
    if (!oldDefinition)
        return;
    const std::optional<AcDbObjectId> newDefinition = askFiledItem(L"\nItem to replace it by: ");
    if (!newDefinition)
        return;
    callSummaryModule<ReplaceAllItemsFunction>(
        "replaceAllItems", [&](ReplaceAllItemsFunction replace) {
            const int answer = replace(&*newDefinition, &*oldDefinition);
            if (answer == 1)
                acutPrintf(L"\nEvery placement of the first item now uses the second "
                           L"(answer 1).\n");
            else if (answer == -1)
                acutPrintf(L"\nNothing is replaced: the texts' library, an item text or the "
                           L"dialog is missing (answer -1).\n");
            else
                acutPrintf(L"\nNothing is replaced: the dialog answered %d, and only 1 "
                           L"replaces.\n",
                           answer);
        });
}

/// The summaries among the entities the user selects; nothing for a
/// cancelled selection. A selection that holds no summary would edit
/// nothing: it is refused in words, naming what it found.
std::optional<AcDbObjectIdArray> selectedSummaries() {
    ads_name selection = {0, 0};
    const int result = acedSSGet(/*mode=*/nullptr, nullptr, nullptr, /*filter=*/nullptr, selection);
    if (result == RTCAN)
        return std::nullopt;
    AcDbObjectIdArray summaries;
    std::wstring found;
    Adesk::Int32 length = 0;
    if (result == RTNORM)
        acedSSLength(selection, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity = {0, 0};
        AcDbObjectId id;
        if (acedSSName(selection, i, entity) != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk)
            continue;
        AcDbObjectPointer<AcDbEntity> picked(id, AcDb::kForRead);
        if (picked.openStatus() != Acad::eOk)
            continue;
        if (picked->isKindOf(Korvane::desc()))
            summaries.append(id);
        else if (found.empty())
            found = std::wstring(picked->isA()->name()) + L" h:" + id.handle().asText();
    }
    if (result == RTNORM)
        acedSSFree(selection);
    if (summaries.isEmpty()) {
        standin::refuseAnswer(
            L"No summary is picked" +
            (found.empty() ? std::wstring() : L" (the selection found " + found + L")") +
            L": nothing is edited");
        return std::nullopt;
    }
    return summaries;
}

void editSummaryCommand() {
    std::optional<AcDbObjectIdArray> ids = selectedSummaries();
    if (!ids)
        return;
    callSummaryModule<EditSummaryFunction>("EditSummary",
                                           [&ids](EditSummaryFunction edit) { edit(&*ids); });
}

/// Whether a question asked after the first `from` went without its answer:
/// a dialog closed unanswered hands nothing back.
bool anyUnansweredSince(std::size_t from) {
    const auto& asked = hostScriptedAnswers().asked();
    return std::any_of(asked.begin() + static_cast<std::ptrdiff_t>(std::min(from, asked.size())),
                       asked.end(), [](const auto& question) { return !question.isAnswered; });
}

void stirrupOpeningCommand() {
    callSummaryModule<StirrupOpeningFunction>("StirrupOpening", [](StirrupOpeningFunction open) {
        const std::size_t askedBefore = hostScriptedAnswers().asked().size();
        const int answer = open();
        if (answer == 0)
            acutPrintf(L"\nNo summary is picked: no opening is set (answer 0).\n");
        else if (answer == 1 && anyUnansweredSince(askedBefore))
            acutPrintf(L"\nThe opening dialog was closed unanswered: the summary is not "
                       L"changed.\n");
        else if (answer == 1)
            acutPrintf(L"\nThe opening dialog is done; the summary keeps what it set "
                       L"(answer 1).\n");
        else
            acutPrintf(L"\nNo opening is set: the point was not given or the dialog library "
                       L"is missing (answer %d).\n",
                       answer);
    });
}

} // namespace

void registerSummaryModuleCommands(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCITEMRELAYING", L"OMRCITEMRELAYING", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("ItemRelaying"); });
    acedRegCmds->addCommand(group, L"OMRCREPLACEALL", L"OMRCREPLACEALL", ACRX_CMD_MODAL,
                            replaceAllCommand);
    acedRegCmds->addCommand(group, L"OMRCEDITSUMMARY", L"OMRCEDITSUMMARY", ACRX_CMD_MODAL,
                            editSummaryCommand);
    acedRegCmds->addCommand(group, L"OMRCSTIRRUPOPENING", L"OMRCSTIRRUPOPENING", ACRX_CMD_MODAL,
                            stirrupOpeningCommand);
    acedRegCmds->addCommand(group, L"OMRCSUMMARYALIGN", L"OMRCSUMMARYALIGN", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("BarSummaryAlign"); });
    acedRegCmds->addCommand(group, L"OMRCBARSCHEME", L"OMRCBARSCHEME", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("BarScheme"); });
    acedRegCmds->addCommand(group, L"OMRCEXTRACTBAR", L"OMRCEXTRACTBAR", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("ExtractBar"); });
    acedRegCmds->addCommand(group, L"OMRCSCHEMEDESC", L"OMRCSCHEMEDESC", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("SchemeDesc"); });
    acedRegCmds->addCommand(group, L"OMRCOBLIQUEDESC", L"OMRCOBLIQUEDESC", ACRX_CMD_MODAL,
                            [] { runSummaryCommand("ObliqueDesc"); });
}
