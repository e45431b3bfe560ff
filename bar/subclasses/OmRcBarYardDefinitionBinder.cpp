// The yard binder's class and its listing line.
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"

#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "core/ClassRegistration.h"

// Adds a runtime class and a listing line to the yard definition. The line comes from
// printBinderLine, which is given this object instead of the base definition it links to.
OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionBinder)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionBinder, L"OmRcBarYardDefinition", 23, 0, 0,
                         createObject, L"OMRCBARYARDDEFINITIONBINDER",
                         L"OmRcBarYardDefinitionBinder")

AcRxObject* OmRcBarYardDefinitionBinder::createObject() {
    return new OmRcBarYardDefinitionBinder();
}

void OmRcBarYardDefinitionBinder::printList() {
    printBinderLine(*this);
}
