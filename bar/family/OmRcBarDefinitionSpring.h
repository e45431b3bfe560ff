// The spring (helical) bar definition.
#pragma once

#include "bar/family/OmRcBarDefinitionRing.h"

/// A spring: a ring wound as a helix. Callers that choose by kind test it
/// before the ring.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarDefinitionSpring : public OmRcBarDefinitionRing {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionSpring);

    OmRcBarDefinitionSpring() = default;
    ~OmRcBarDefinitionSpring() override = default;

    /// Registers the class below "OmRcBarDefinitionRing" (23/6, "OMRCBARDEFINITIONSPRING") unless
    /// the kept class is still the one listed; another class under the name stops the host ("Class
    /// mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
};
