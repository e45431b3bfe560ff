// How the system's classes reach their run-time classes. Another product
// module may be the one that registers them, so a class never holds on to a
// registration of its own: it finds its class by name in the host's class
// dictionary and keeps what it found.
#pragma once

#include "host/rx/AcRxClass.h"

/// The run-time class registered under one of the system's class names. What
/// a lookup finds is kept until the host deletes a class (the module that
/// registered it unloads and it is freed); a lookup that finds nothing is
/// tried again at the next call, so a class registered later is still found.
class RegisteredClass {
public:
    explicit constexpr RegisteredClass(const ACHAR* className) : className(className) {}

    /// The class listed under the name in the class dictionary, or null.
    AcRxClass* find();

    /// What is kept so far, without a lookup; null once a class was deleted
    /// since it was kept.
    AcRxClass* kept() const;
    /// Whether a class was ever kept, deleted since or not.
    bool wasKept() const { return found != nullptr; }
    /// Keeps `aClass`, found or registered by the caller.
    void keep(AcRxClass* aClass);

    const ACHAR* name() const { return className; }

private:
    const ACHAR* className;
    AcRxClass* found = nullptr;
    /// acrxClassDeletions() when `found` was kept.
    Adesk::UInt64 keptAt = 0;
};

/// The class listed under `className` in the class dictionary of the host's
/// system registry, or null.
AcRxClass* lookUpRegisteredClass(const ACHAR* className);

/// Defines desc() and isA() of a system class declared with
/// ACRX_DECLARE_MEMBERS, on a RegisteredClass named CLASS##RunTimeClass.
#define OMRC_DEFINE_MEMBERS(CLASS)                                                                 \
    static RegisteredClass CLASS##RunTimeClass(L## #CLASS);                                        \
    AcRxClass* CLASS::desc() {                                                                     \
        return CLASS##RunTimeClass.find();                                                         \
    }                                                                                              \
    AcRxClass* CLASS::isA() const {                                                                \
        return CLASS::desc();                                                                      \
    }
