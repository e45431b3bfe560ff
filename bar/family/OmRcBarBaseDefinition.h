// The base definition: an item of the main list without a shape of its own.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A definition without a shape of its own, standing for one item of the main
/// list and grouping the yard definitions that share its diameter.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarBaseDefinition : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarBaseDefinition);

    OmRcBarBaseDefinition() = default;
    ~OmRcBarBaseDefinition() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/0, "OMRCBARBASEDEFINITION") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
};
