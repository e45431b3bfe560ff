// The registration function every class of the system carries: it registers
// the class with the host unless the class it keeps is still the one listed.
#pragma once

#include "core/RegisteredClass.h"

#include "host/rx/AcRxClass.h"

/// What a class registers with the host.
struct ClassRegistration {
    const ACHAR* parentName;
    int dwgVersion;
    int maintenanceVersion;
    int proxyFlags;
    /// Null for a class the host must not make on its own.
    AcRxPseudoConstructor pseudoConstructor;
    const ACHAR* dxfName;
    const ACHAR* appName;
};

/// When `runTimeClass` keeps a class and the class dictionary lists that very
/// class under the name, nothing happens; another class listed under the name
/// stops the host with "Class mismatch"; otherwise the class is registered
/// with `registration` and kept.
void registerSystemClass(RegisteredClass& runTimeClass, const ClassRegistration& registration,
                         AppNameChangeFuncPtr appNameChange);

/// Defines the two registration functions of a system class declared with
/// `static void rxInit();` and `static void rxInit(AppNameChangeFuncPtr);`,
/// after its OMRC_DEFINE_MEMBERS; the arguments are those of ClassRegistration.
#define OMRC_DEFINE_REGISTRATION(CLASS, ...)                                                       \
    void CLASS::rxInit() {                                                                         \
        rxInit(nullptr);                                                                           \
    }                                                                                              \
    void CLASS::rxInit(AppNameChangeFuncPtr appNameChange) {                                       \
        registerSystemClass(CLASS##RunTimeClass, ClassRegistration{__VA_ARGS__}, appNameChange);   \
    }
