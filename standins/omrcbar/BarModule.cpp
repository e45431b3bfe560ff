// The bar module: on loading it registers the object model's bases and the
// bar classes through their subsystems' registration functions, parents
// first; on unloading it deletes the classes it registered, so that no class
// keeps a constructor inside a module that is gone. Classes another module
// registered first are left to that module. Its one command comes and goes
// with it.
#include "bar/BarModuleClasses.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"
#include "standins/ClassModuleEntry.h"
#include "standins/omrcbar/BarFilingCommand.h"

namespace {

/// Every class the registration functions below register, parents before
/// children. A class they gain must be listed here too, or it would outlive
/// the module (the module's test counts the classes).
constexpr const ACHAR* kRegisteredClasses[] = {
    L"OmVxObject",
    L"OmRcObject",
    L"OmVxEntity",
    L"OmRcEntity",
    L"OmShEntity",
    L"VxStringArray",
    L"OmRcBarDefinition",
    L"OmRcBarItemsDef",
    L"OmRcBarYardItemsDef",
    L"OmRcBarBaseDefinition",
    L"OmRcBarDefinitionBinder",
    L"OmRcBarDefinitionRing",
    L"OmRcBarDefinitionSpring",
    L"OmRcBarDefinitionSpatial",
    L"OmRcBarYardDefinition",
    L"OmRcBarYardDefinitionSpatial",
    L"OmRcBarYardDefinitionRing",
    L"OmRcBarYardDefinitionSpring",
    L"OmRcBarYardDefinitionBinder",
    L"OmCbArrow",
    L"OmCbCross",
    L"OmRcBarReference",
    L"OmRcBarRowReference",
    L"OmRcBarRowVarReference",
};

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* /*appId*/) {
    return standin::answerEntryMessage(message, {kRegisteredClasses, registerBarModuleClasses,
                                                 registerBarFilingCommand, removeBarFilingCommand});
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
