// ARX: loading and unloading an application module by hand, while drawings
// are open.
#include "host/app/HostCommandBodies.h"

#include "host/app/CommandFrame.h"
#include "host/ed/AcEdUserInput.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <array>
#include <string>

namespace {

/// The longest module name the command takes, terminator excluded.
constexpr size_t kMostModuleNameCharacters = 259;

} // namespace

void arxCommand() {
    std::array<ACHAR, 16> keyword{};
    acedInitGet(1, L"Load Unload");
    if (acedGetKword(L"\nEnter an option [Load/Unload]: ", keyword.data(), keyword.size()) !=
        RTNORM)
        return;
    // A name too long for the host's room is refused at the prompt.
    std::array<ACHAR, kMostModuleNameCharacters + 1> name{};
    if (acedGetString(1, L"\nEnter the module's file name: ", name.data(), name.size()) != RTNORM)
        return;
    if (name[0] == L'\0') {
        failCurrentCommand(L"no module name was given");
        return;
    }
    if (std::wstring(keyword.data()) != L"Load") {
        // A module that is not loaded, or locked, stays as it is: the
        // transcript names it and the script goes on.
        acrxDynamicLinker->unloadForDrawings(name.data());
        return;
    }
    // One loaded already is what was asked; one that did not load or start
    // fails the command, so a script does not go on without it.
    if (!acrxDynamicLinker->loadForDrawings(name.data()) &&
        !acrxDynamicLinker->isAppLoaded(name.data()))
        failCurrentCommand(std::wstring(name.data()) +
                           L" is not loaded (the line above says why): check the name against "
                           L"the modules in the module folder");
}
