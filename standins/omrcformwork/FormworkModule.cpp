// The formwork module: on loading it registers the formwork's classes
// through their subsystem's registration function, parents first, and adds
// its commands; on unloading it removes the commands and deletes the
// classes it registered, so that no class keeps a constructor inside a
// module that is gone. Classes another module registered first are left to
// that module. It also names the current formwork element: none is current
// in a session of the stand-in, so the name is empty. The object model's
// bases come from the bar module, which the host loads first.
#include "core/ProductSettings.h"
#include "formwork/FormworkClasses.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"
#include "standins/ClassModuleEntry.h"
#include "standins/omrcformwork/CutViewCommand.h"
#include "standins/omrcformwork/CutViewEditCommands.h"
#include "standins/omrcformwork/FormworkCutCommand.h"
#include "standins/omrcformwork/FormworkElementCommands.h"

#include <type_traits>

namespace {

/// Every class registerFormworkClasses registers, parents before children.
constexpr const ACHAR* kRegisteredClasses[] = {
    L"OmRcOwner", L"OmRcFormwork", L"OmRcFormworkCut", L"OmShPolyline",      L"OmShLine",
    L"OmShArc",   L"OmShCircle",   L"OmShEllipse",     L"OmRcFormworkCut2d",
};

/// The formwork's commands. They share one command group, which
/// removeFormworkCutCommand removes whole.
void addFormworkCommands() {
    registerFormworkCutCommand();
    registerFormworkElementCommands();
    registerCutViewCommand();
    registerCutViewEditCommands();
}

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* /*appId*/) {
    return standin::answerEntryMessage(message, {kRegisteredClasses, registerFormworkClasses,
                                                 addFormworkCommands, removeFormworkCutCommand});
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}

OM_EXPORT const ACHAR* GetActualElementName() {
    return L"";
}

static_assert(std::is_same_v<decltype(&GetActualElementName), GetActualElementNameFunction>);
