// The spatial yard definition.
#pragma once

#include "bar/family/OmRcBarYardDefinition.h"

/// The spatial definition of the yard list.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarYardDefinitionSpatial : public OmRcBarYardDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinitionSpatial);

    OmRcBarYardDefinitionSpatial() = default;
    ~OmRcBarYardDefinitionSpatial() override = default;

    /// Registers the class below "OmRcBarYardDefinition" (23/0, "OMRCBARYARDDEFINITIONSPATIAL")
    /// unless the kept class is still the one listed; another class under the name stops the host
    /// ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
};
