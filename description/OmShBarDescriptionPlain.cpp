// The stand-in plain bar description: its name and registration.
#include "description/OmShBarDescriptionPlain.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmShBarDescriptionPlain)
OMRC_DEFINE_REGISTRATION(OmShBarDescriptionPlain, L"OmShBarDescription", 23, 0, 125, createObject,
                         L"OMSHBARDESCRIPTIONPLAIN", L"OmShBarDescriptionPlain")

AcRxObject* OmShBarDescriptionPlain::createObject() {
    return new OmShBarDescriptionPlain();
}
