// The yard register object's class; its data and records are the plain
// register's.
#include "bar/items/OmRcBarYardItemsDef.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarYardItemsDef)
OMRC_DEFINE_REGISTRATION(OmRcBarYardItemsDef, L"OmRcBarItemsDef", 23, 1, 0, createObject,
                         L"OMRCBARYARDITEMSDEF", L"OmRcBarYardItemsDef")

AcRxObject* OmRcBarYardItemsDef::createObject() {
    return new OmRcBarYardItemsDef();
}
