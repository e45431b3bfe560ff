// The command stack: every command the host and the modules registered, by
// group, global name and local name. Callers can rely on: names compare
// without regard to case, as the user types them; a global name is
// registered once across all groups; a lookup answers the command registered
// under the name (null when none is); the stack is in the system registry
// under "ACAD_REGISTERED_COMMANDS" from the moment libcadhost is loaded.
#pragma once

#include "host/ed/AcEdCommand.h"
#include "host/rx/AcRxObject.h"

#include <memory>
#include <vector>

/// One per process (acedRegCmds). It owns the commands.
class AcEdCommandStack : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEdCommandStack);

    /// Registers a command. eInvalidInput for a null or empty name or group,
    /// or a null function; eDuplicateKey when the global name, or the local
    /// name, is registered already.
    Acad::ErrorStatus addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                                 const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                                 AcRxFunctionPtr functionAddr);

    AcEdCommand* lookupGlobalCmd(const ACHAR* globalName) const;
    AcEdCommand* lookupLocalCmd(const ACHAR* localName) const;
    /// The command of a typed name: by global name, else by local name.
    AcEdCommand* lookupCmd(const ACHAR* name) const;

    /// eKeyNotFound when the group has no command of that global name.
    Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName);
    /// eKeyNotFound when the group has no command.
    Acad::ErrorStatus removeGroup(const ACHAR* groupName);

    /// Every registered command, in the order registered.
    std::vector<const AcEdCommand*> registeredCommands() const;

private:
    std::vector<std::unique_ptr<AcEdCommand>> commands;
};

/// The name of the command stack in the system registry.
#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"

/// The host's one command stack.
AcEdCommandStack* acedRegCmdsObject();
#define acedRegCmds acedRegCmdsObject()
