// The root of every run-time-typed host object. Callers can rely on: isA()
// answers the class registered in the class dictionary (it may be null for a
// class that no module registered), isKindOf() follows the registered parent
// chain and never C++ inheritance, and cast() never uses RTTI, so it works
// across modules built with hidden visibility.
#pragma once

#include "host/rx/AcadErrorStatus.h"

class AcRxClass;

namespace AcRx {

/// The answer of comparedTo.
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };

} // namespace AcRx

/// Declares the run-time class members of a host class: desc() (the class
/// object, registered under the class's own name when the library loads),
/// isA() and cast(). The matching definitions come from
/// ACRX_DEFINE_HOST_MEMBERS in host/rx/AcRxClass.h.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                \
public:                                                                                            \
    static AcRxClass* desc();                                                                      \
    static CLASS* cast(const AcRxObject* object) {                                                 \
        return object != nullptr && object->isKindOf(CLASS::desc())                                \
                   ? static_cast<CLASS*>(const_cast<AcRxObject*>(object))                          \
                   : nullptr;                                                                      \
    }                                                                                              \
    AcRxClass* isA() const override

/// Base of classes, dictionaries, filers and database objects.
class AcRxObject {
public:
    AcRxObject() = default;
    virtual ~AcRxObject() = default;

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* object) { return const_cast<AcRxObject*>(object); }
    virtual AcRxClass* isA() const;

    /// True when this object's registered class is `aClass` or registered
    /// below it. A null class, or an object whose class is not registered,
    /// answers false.
    bool isKindOf(const AcRxClass* aClass) const;

    /// A new object of the same class with this object's contents, or null
    /// when the class cannot make one. The caller owns the copy.
    virtual AcRxObject* clone() const;

    /// Takes over the contents of `other`. The base has nothing to copy and
    /// answers eNotImplemented.
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);

    /// Identity by default.
    virtual bool isEqualTo(const AcRxObject* other) const;

    /// kNotOrderable by default.
    virtual AcRx::Ordering comparedTo(const AcRxObject* other) const;

protected:
    AcRxObject(const AcRxObject&) = default;
    AcRxObject& operator=(const AcRxObject&) = default;
};
