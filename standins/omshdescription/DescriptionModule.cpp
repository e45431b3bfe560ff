// The product's description module: on loading it registers the object
// model's bases it needs, the description classes, and the project's
// stand-ins of the two classes the system only looks up by name, and adds
// its bar description command; on unloading it removes the command and
// deletes the classes it registered, children first. Classes another module
// registered first are left to that module.
#include "core/CoreClasses.h"
#include "description/DescriptionClasses.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"
#include "standins/ClassModuleEntry.h"
#include "standins/omshdescription/DescriptionCommand.h"

namespace {

/// Every class the registration below registers, parents before children.
constexpr const ACHAR* kRegisteredClasses[] = {
    L"OmVxObject",
    L"OmRcObject",
    L"OmVxEntity",
    L"OmRcEntity",
    L"OmShEntity",
    L"VxStringArray",
    L"OmShDescription",
    L"OmShBarDescription",
    L"OmShBarRowDimension",
    L"OmShDimension",
    L"OmShBarDescriptionPlain",
};

void registerDescriptionModuleClasses() {
    registerCoreClasses();
    registerDescriptionClasses();
    registerDescriptionLookupClasses();
}

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* /*appId*/) {
    return standin::answerEntryMessage(message,
                                       {kRegisteredClasses, registerDescriptionModuleClasses,
                                        registerDescriptionCommand, removeDescriptionCommand});
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
