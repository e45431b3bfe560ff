// The command stack and its commands.
#include "host/ed/AcEdCommandStack.h"

#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/WinCrt.h"

#include <algorithm>

// Keeps the registered commands in one vector, in the order they were added, and finds them by
// scanning it without regard to case. Registration refuses blank parts and names already taken, so
// a lookup has at most one match to find. Lookups and listings lend out pointers to commands the
// stack owns, and removal destroys the commands it matches, so a borrowed pointer must not outlive
// its command's registration.
ACRX_DEFINE_HOST_MEMBERS(AcEdCommand, AcRxObject, nullptr, nullptr);
ACRX_DEFINE_HOST_MEMBERS(AcEdCommandStack, AcRxObject, nullptr, nullptr);

// Inside this constructor `group`, `flags` and `function` name the parameters, not the members.
// The strings are moved from, so code added to the body would have to read `this->group` to see
// the stored value.
AcEdCommand::AcEdCommand(std::wstring group, std::wstring globalName, std::wstring localName,
                         Adesk::Int32 flags, AcRxFunctionPtr function)
    : group(std::move(group)), global(std::move(globalName)), local(std::move(localName)),
      flags(flags), function(function) {}

namespace {

bool isBlank(const ACHAR* text) {
    return text == nullptr || *text == L'\0';
}

using NameOf = const ACHAR* (AcEdCommand::*)() const;

/// The command whose name (global or local, as `nameOf` says) is `wanted`.
AcEdCommand* findByName(const std::vector<std::unique_ptr<AcEdCommand>>& commands, NameOf nameOf,
                        const ACHAR* wanted) {
    // Also keeps null away from _wcsicmp, which needs two real strings.
    if (isBlank(wanted))
        return nullptr;
    const auto it = std::ranges::find_if(commands, [&](const auto& command) {
        return _wcsicmp((command.get()->*nameOf)(), wanted) == 0;
    });
    // The pointer stays good while other commands are added: the vector may move its unique_ptrs,
    // but the command itself stays where it is on the heap.
    return it == commands.end() ? nullptr : it->get();
}

// Registered when the library loads, so modules find it by name at once.
[[maybe_unused]] AcEdCommandStack* const stackAtLoad = acedRegCmdsObject();

} // namespace

AcEdCommandStack* acedRegCmdsObject() {
    // The static's initializer runs once, on the first call, and registers the stack before any
    // caller receives it.
    static AcEdCommandStack* const stack = [] {
        auto* created = new AcEdCommandStack();
        acrxSysRegistry()->atPut(ACRX_COMMAND_DOCK, created);
        return created;
    }();
    return stack;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* cmdGroupName,
                                               const ACHAR* cmdGlobalName,
                                               const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                               AcRxFunctionPtr functionAddr) {
    if (isBlank(cmdGroupName) || isBlank(cmdGlobalName) || isBlank(cmdLocalName) ||
        functionAddr == nullptr)
        return Acad::eInvalidInput;
    // Global names are checked against global names and local against local, never across, so one
    // command's local name may equal another's global name.
    if (lookupGlobalCmd(cmdGlobalName) != nullptr || lookupLocalCmd(cmdLocalName) != nullptr)
        return Acad::eDuplicateKey;
    commands.push_back(std::make_unique<AcEdCommand>(cmdGroupName, cmdGlobalName, cmdLocalName,
                                                     commandFlags, functionAddr));
    return Acad::eOk;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* globalName) const {
    return findByName(commands, &AcEdCommand::globalName, globalName);
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* localName) const {
    return findByName(commands, &AcEdCommand::localName, localName);
}

AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* name) const {
    // The global name wins: if one command has the local name LINIE and another the global name
    // LINIE, typing LINIE finds the second.
    AcEdCommand* command = lookupGlobalCmd(name);
    return command != nullptr ? command : lookupLocalCmd(name);
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* cmdGroupName,
                                              const ACHAR* cmdGlobalName) {
    if (isBlank(cmdGroupName) || isBlank(cmdGlobalName))
        return Acad::eKeyNotFound;
    // std::erase_if rather than the ranges form: clang's fuzz build cannot
    // instantiate the subrange that std::ranges::remove_if returns.
    const auto removed = std::erase_if(commands, [&](const auto& command) {
        // Both names must match, so a command of that global name in another group is left alone.
        return _wcsicmp(command->groupName(), cmdGroupName) == 0 &&
               _wcsicmp(command->globalName(), cmdGlobalName) == 0;
    });
    return removed == 0 ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    if (isBlank(groupName))
        return Acad::eKeyNotFound;
    // The commands that remain keep their order, which registeredCommands reports.
    const auto removed = std::erase_if(commands, [groupName](const auto& command) {
        return _wcsicmp(command->groupName(), groupName) == 0;
    });
    return removed == 0 ? Acad::eKeyNotFound : Acad::eOk;
}

std::vector<const AcEdCommand*> AcEdCommandStack::registeredCommands() const {
    // A snapshot: commands added later do not appear in it.
    std::vector<const AcEdCommand*> listed;
    for (const std::unique_ptr<AcEdCommand>& command : commands)
        listed.push_back(command.get());
    return listed;
}
