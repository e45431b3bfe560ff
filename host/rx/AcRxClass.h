// Run-time classes and their registration. Callers can rely on: a class is
// found by name in the class dictionary from the moment newAcRxClass returns
// until deleteAcRxClass; a deleted class object stays valid (unlisted) until
// the process ends, so objects and child classes that still point at it never
// dangle; registering a name again with the same parent answers the class
// already there, with another parent it stops the host with "Class mismatch";
// the same class registered again after its deletion (as a module that loads
// again registers it) is its deleted object again.
#pragma once

#include "host/rx/AcRxObject.h"

#include <string>

/// A module's pseudo-constructor: a new default object of the class.
using AcRxPseudoConstructor = AcRxObject* (*)();

/// Called when a drawing is saved in an older format, so the class may name
/// another application; the stand-in keeps the callback and never calls it.
using AppNameChangeFuncPtr = void (*)(const AcRxClass* classObj, ACHAR*& newAppName,
                                      int saveVersion);

/// One registered class: its name, its registered parent, its DXF and
/// application names, versions and proxy flags, and the pseudo-constructor
/// that makes new objects of it. Owned by the class registry.
class AcRxClass : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxClass);

    AcRxClass(const ACHAR* name, AcRxClass* parent, int dwgVersion, int maintenanceVersion,
              int proxyFlags, AcRxPseudoConstructor pseudoConstructor, const ACHAR* dxfName,
              const ACHAR* appName, AppNameChangeFuncPtr appNameChange);

    const ACHAR* name() const { return className.c_str(); }
    const ACHAR* dxfName() const { return classDxfName.c_str(); }
    const ACHAR* appName() const { return classAppName.c_str(); }
    AcRxClass* myParent() const { return parent; }

    /// The drawing-format version; the maintenance version goes to `maintenanceVersion`.
    int dwgVersion(int& maintenanceVersion) const;
    int proxyFlags() const { return classProxyFlags; }
    AppNameChangeFuncPtr appNameCallbackPtr() const { return appNameChange; }

    /// True for this class and for every class registered below it.
    bool isDerivedFrom(const AcRxClass* other) const;

    /// A new object made by the pseudo-constructor; null when the class has none.
    AcRxObject* create() const;

private:
    /// True when `registered` is the class `retired` was: the same name and
    /// parent object, and the same registration but for the functions, which
    /// a module loaded again may hold at other addresses.
    friend bool isSameClass(const AcRxClass& retired, const AcRxClass& registered);

    std::wstring className;
    AcRxClass* parent;
    int classDwgVersion;
    int classMaintenanceVersion;
    int classProxyFlags;
    AcRxPseudoConstructor pseudoConstructor;
    std::wstring classDxfName;
    std::wstring classAppName;
    AppNameChangeFuncPtr appNameChange;
};

/// Registers a class under `className` below the class registered as
/// `parentClassName`. When a class with that name is registered already it
/// is answered unchanged if its parent has that name, and otherwise the host
/// stops with acrx_abort("Class mismatch"). A parent name that is not
/// registered answers null and registers nothing. A deleted class that the
/// new one is the same as (same name, parent object, versions, proxy flags,
/// DXF and application names, and a pseudo-constructor or none) is listed
/// again with the new functions, in place of a new object.
AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags = 0,
                        AcRxPseudoConstructor pseudoConstructor = nullptr,
                        const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr,
                        AppNameChangeFuncPtr appNameChange = nullptr);

/// The same without versions (both 0).
AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int proxyFlags = 0,
                        AcRxPseudoConstructor pseudoConstructor = nullptr,
                        const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr);

/// Removes the class from the class dictionary at once. The class object
/// itself lives on, unlisted, until the process ends or the same class is
/// registered again.
void deleteAcRxClass(AcRxClass* aClass);

/// The host rebuilds its class tree here; the stand-in keeps the tree
/// current at every registration, so there is nothing to do.
void acrxBuildClassHierarchy();

/// Registers one of the host's own classes; used through
/// ACRX_DEFINE_HOST_MEMBERS only.
AcRxClass* acrxRegisterHostClass(const ACHAR* className, AcRxClass* parent, const ACHAR* dxfName,
                                 AcRxPseudoConstructor pseudoConstructor);

/// Defines desc() and isA() of a host class declared with
/// ACRX_DECLARE_MEMBERS, and registers the class when the library loads, so
/// its name is in the class dictionary before any module asks. CONSTRUCTOR
/// is the pseudo-constructor, or nullptr for a class the host never makes on
/// its own. One line per host class.
#define ACRX_DEFINE_HOST_MEMBERS(CLASS, PARENT, DXF_NAME, CONSTRUCTOR)                             \
    AcRxClass* CLASS::desc() {                                                                     \
        static AcRxClass* const registered =                                                       \
            acrxRegisterHostClass(L## #CLASS, PARENT::desc(), DXF_NAME, CONSTRUCTOR);              \
        return registered;                                                                         \
    }                                                                                              \
    AcRxClass* CLASS::isA() const {                                                                \
        return CLASS::desc();                                                                      \
    }                                                                                              \
    [[maybe_unused]] static AcRxClass* const CLASS##RegisteredAtLoad = CLASS::desc()
