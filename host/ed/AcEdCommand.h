// One registered command: its group, its global and local names, its flags
// and the function that runs it.
#pragma once

#include "host/rx/AcRxObject.h"
#include "host/rx/Adesk.h"

#include <string>

/// The function a command runs; it takes its input through the editor's
/// input functions.
using AcRxFunctionPtr = void (*)();

/// The command flags the host keeps: a modal command runs alone, never
/// inside another command.
constexpr Adesk::Int32 ACRX_CMD_MODAL = 0x00000000;
/// The command puts no mark in the undo history when it changes nothing. The
/// host puts none for any command that changes nothing (CommandFrame.h), so
/// the flag is taken and changes nothing more.
constexpr Adesk::Int32 ACRX_CMD_NOUNDOMARKER = 0x00000400;

/// Made and owned by the command stack (AcEdCommandStack); a command lives
/// until its group or the command itself is removed.
class AcEdCommand : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEdCommand);

    AcEdCommand(std::wstring group, std::wstring globalName, std::wstring localName,
                Adesk::Int32 flags, AcRxFunctionPtr function);

    const ACHAR* groupName() const { return group.c_str(); }
    /// The name the command has in every language; CMDNAMES shows it.
    const ACHAR* globalName() const { return global.c_str(); }
    /// The name the user types in the host's language.
    const ACHAR* localName() const { return local.c_str(); }
    Adesk::Int32 commandFlags() const { return flags; }
    AcRxFunctionPtr functionAddr() const { return function; }

private:
    std::wstring group;
    std::wstring global;
    std::wstring local;
    Adesk::Int32 flags;
    AcRxFunctionPtr function;
};
