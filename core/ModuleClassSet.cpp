// Registering a module's classes and deleting them again.
#include "core/ModuleClassSet.h"

#include "core/RegisteredClass.h"

// Finds out which classes a module added by looking the names up before and after its registration
// call, then deletes those in reverse. The names must list parents before children, because the
// deletion order rests on it.
void ModuleClassSet::registerClasses(std::span<const ACHAR* const> names,
                                     void (*registerClasses)()) {
    std::vector<bool> wasRegistered;
    for (const ACHAR* name : names)
        wasRegistered.push_back(lookUpRegisteredClass(name) != nullptr);
    registerClasses();
    for (size_t i = 0; i < names.size(); ++i)
        if (AcRxClass* registered = lookUpRegisteredClass(names[i]);
            registered && !wasRegistered[i])
            own.push_back(registered);
}

void ModuleClassSet::deleteClasses() {
    for (auto registered = own.rbegin(); registered != own.rend(); ++registered)
        deleteAcRxClass(*registered);
    own.clear();
    acrxBuildClassHierarchy();
}
