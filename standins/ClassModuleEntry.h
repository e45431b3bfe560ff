// The entry point of a stand-in module that brings classes and commands: on
// loading it registers its classes through their subsystems' registration
// function, parents first, and adds its commands; on unloading it removes
// the commands and deletes the classes it registered, children first, so
// that no class keeps a constructor inside a module that is gone. Classes
// another module registered first are left to that module.
#pragma once

#include "core/ModuleClassSet.h"
#include "host/rx/AcRxEntryPoint.h"

#include <span>

namespace standin {

/// What such a module is made of.
struct ClassModule {
    /// Every class `registerClasses` registers, parents before children. A
    /// class it gains must be listed too, or it would outlive the module.
    std::span<const ACHAR* const> classes;
    void (*registerClasses)();
    void (*addCommands)();
    void (*removeCommands)();
};

/// The module's answer to `message`. Each module is a shared object of its
/// own, so the classes kept here are that module's.
inline AcRx::AppRetCode answerEntryMessage(AcRx::AppMsgCode message, const ClassModule& module) {
    static ModuleClassSet ownClasses;
    switch (message) {
    case AcRx::kInitAppMsg:
        ownClasses.registerClasses(module.classes, module.registerClasses);
        module.addCommands();
        break;
    case AcRx::kUnloadAppMsg:
        module.removeCommands();
        ownClasses.deleteClasses();
        break;
    case AcRx::kLoadDwgMsg:
    case AcRx::kUnloadDwgMsg:
        break;
    }
    return AcRx::kRetOK;
}

} // namespace standin
