// The object model's registration: the bases parent first, then the classes
// below them.
#include "core/CoreClasses.h"

#include "core/VxStringArray.h"
#include "host/rx/AcRxClass.h"

namespace {

struct BaseClass {
    const ACHAR* name;
    const ACHAR* parent;
    const ACHAR* dxfName;
};

constexpr BaseClass kBaseClasses[] = {
    {L"OmVxObject", L"AcDbObject", L"OMVXOBJECT"}, {L"OmRcObject", L"OmVxObject", L"OMRCOBJECT"},
    {L"OmVxEntity", L"AcDbEntity", L"OMVXENTITY"}, {L"OmRcEntity", L"OmVxEntity", L"OMRCENTITY"},
    {L"OmShEntity", L"OmVxEntity", L"OMSHENTITY"},
};

} // namespace

void registerCoreClasses() {
    for (const BaseClass& base : kBaseClasses)
        newAcRxClass(base.name, base.parent, /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, /*pseudoConstructor=*/nullptr, base.dxfName);
    VxStringArray::rxInit();
}
