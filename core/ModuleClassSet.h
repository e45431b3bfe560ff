// The classes a module registered itself, so that it deletes them again when
// it unloads.
#pragma once

#include "host/rx/AcRxClass.h"

#include <span>
#include <vector>

/// Kept by a module that registers system classes when it loads. Classes
/// another module registered first are left to that module; the module's
/// own are deleted, children first, when it unloads, so that no class keeps
/// a constructor inside a module that is gone.
class ModuleClassSet {
public:
    /// Runs `registerClasses` and keeps, parents first, each class of
    /// `names` that it registered.
    void registerClasses(std::span<const ACHAR* const> names, void (*registerClasses)());
    /// Deletes the classes kept, children first, and rebuilds the class
    /// hierarchy.
    void deleteClasses();

private:
    std::vector<AcRxClass*> own;
};
