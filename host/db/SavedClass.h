// A class as a drawing file records it, and the objects a reader makes for
// it (host-internal): an object of the registered class when there is one
// that can make objects, otherwise a proxy that keeps the data.
#pragma once

#include "host/rx/Adesk.h"

#include <string>

class AcDbObject;
class AcRxClass;

struct SavedClass {
    std::wstring name;
    std::wstring dxfName;
    std::wstring appName;
    Adesk::Int32 proxyFlags = 0;
    bool isEntity = false;

    /// The record of a registered class.
    static SavedClass of(const AcRxClass* aClass);
};

/// A new object of the class registered under `saved.name`; null when no
/// class of that name is registered, it makes no objects, or what it makes
/// is no database object.
AcDbObject* newObjectOf(const SavedClass& saved);
/// A new object of a registered class, or null as above.
AcDbObject* newObjectOf(const AcRxClass* aClass);

/// A new proxy for objects of `saved`: an entity proxy when the class was
/// an entity class, keeping DXF items or binary data.
AcDbObject* newProxyOf(const SavedClass& saved, bool dxfForm);
