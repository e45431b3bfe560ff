// The class of the ring bar definition: a bar bent on a circle.
#include "bar/family/OmRcBarDefinitionRing.h"

#include "core/ClassRegistration.h"

OMRC_DEFINE_MEMBERS(OmRcBarDefinitionRing)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionRing, L"OmRcBarDefinition", 23, 6, 0, nullptr,
                         L"OMRCBARDEFINITIONRING", L"OmRcBarDefinitionRing")

double OmRcBarDefinitionRing::setStartAngle(double angle) {
    assertWriteEnabled();
    startAngle = angle;
    return startAngle;
}

double OmRcBarDefinitionRing::setSweepAngle(double angle) {
    assertWriteEnabled();
    sweepAngle = angle;
    return sweepAngle;
}
