// The cut of a bar whose definition is a ring.
#pragma once

#include "cuts/OmRcBarCut.h"

/// A bar cut of a ring definition. It holds no data of its own and files
/// exactly as a bar cut; only its class differs, which its intersections
/// and object snaps read (a ring's image is taken as a circle).
class OmRcBarCutRing : public OmRcBarCut {
    ACRX_DECLARE_MEMBERS(OmRcBarCutRing);

    using OmRcBarCut::OmRcBarCut;
    OmRcBarCutRing() = default;
    OmRcBarCutRing(const OmRcBarCutRing& source) = default;
    ~OmRcBarCutRing() override;

    /// Registers the class below "OmRcBarCut" (23/0, proxy flags 125,
    /// "OMRCBARCUTRING") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();
};
