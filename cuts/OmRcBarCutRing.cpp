// The ring cut's class and registration.
#include "cuts/OmRcBarCutRing.h"

#include "core/ClassRegistration.h"

// Places the ring cut's class below the bar cut's in the host and lets the host create empty
// instances.
OMRC_DEFINE_MEMBERS(OmRcBarCutRing)
OMRC_DEFINE_REGISTRATION(OmRcBarCutRing, L"OmRcBarCut", 23, 0, 125, createObject, L"OMRCBARCUTRING",
                         L"OmRcBarCutRing")

AcRxObject* OmRcBarCutRing::createObject() {
    return new OmRcBarCutRing();
}

OmRcBarCutRing::~OmRcBarCutRing() = default;
