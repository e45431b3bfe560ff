// Undo commands by their global names, through the host's command stack.
#include "core/UndoCommands.h"

#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcRxDictionary.h"

#include <cwctype>
#include <string>

namespace {

// Recognises the undo family by resolving a command name to its global form and comparing that
// with a fixed list. Only the name is folded to capitals, so entries in the list must be written
// in capitals. The comparison needs both texts to end together: "UN" and "UNDOX" do not match
// "UNDO".
bool equalsIgnoringCase(const std::wstring& name, const wchar_t* undoName) {
    size_t i = 0;
    for (; i < name.size() && undoName[i] != L'\0'; ++i)
        if (std::towupper(name[i]) != static_cast<wint_t>(undoName[i]))
            return false;
    return i == name.size() && undoName[i] == L'\0';
}

} // namespace

bool isUndoCommand(const ACHAR* name) {
    if (name == nullptr)
        return false;
    std::wstring global = name;
    // Without a command stack the name is compared as it came.
    if (const auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))) {
        const AcEdCommand* command = stack->lookupGlobalCmd(name);
        if (command == nullptr)
            command = stack->lookupLocalCmd(name);
        if (command != nullptr)
            global = command->globalName();
    }
    for (const wchar_t* undoName : {L"U", L"UNDO", L"REDO", L"MREDO"})
        if (equalsIgnoringCase(global, undoName))
            return true;
    return false;
}
