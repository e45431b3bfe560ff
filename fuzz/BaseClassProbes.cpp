// The probes' run-time classes, registered below the object model's bases.
#include "fuzz/BaseClassProbes.h"

#include "core/CoreClasses.h"
#include "core/RegisteredClass.h"

namespace omrc::test {

namespace {

// Instantiated once for each probe type, as the creation function its class is registered with.
template <class Probe> AcRxObject* makeProbe() {
    return new Probe();
}

} // namespace

OMRC_DEFINE_MEMBERS(ProbeRcEntity)
OMRC_DEFINE_MEMBERS(ProbeShEntity)
OMRC_DEFINE_MEMBERS(ProbeRcObject)

void registerBaseClassProbes() {
    // Has to come first: the registrations below name OmRcEntity, OmShEntity and OmRcObject as
    // parents, and those are core classes.
    registerCoreClasses();
    newAcRxClass(L"ProbeRcEntity", L"OmRcEntity", 0, 0, 0, makeProbe<ProbeRcEntity>);
    newAcRxClass(L"ProbeShEntity", L"OmShEntity", 0, 0, 0, makeProbe<ProbeShEntity>);
    newAcRxClass(L"ProbeRcObject", L"OmRcObject", 0, 0, 0, makeProbe<ProbeRcObject>);
}

} // namespace omrc::test
