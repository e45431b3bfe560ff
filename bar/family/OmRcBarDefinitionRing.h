// The ring bar definition: a bar bent on a circle.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A ring: a bar bent on a circle, a closed hoop or an arc. Its kind test is
/// true for spring definitions too.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarDefinitionRing : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionRing);

    OmRcBarDefinitionRing() = default;
    ~OmRcBarDefinitionRing() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/6, "OMRCBARDEFINITIONRING") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);

    /// The start angle and the angular extent of the ring's arc, in radians.
    double getStartAngle() const { return startAngle; }
    double getSweepAngle() const { return sweepAngle; }
    /// Store the angle (write access asked) and answer it; nothing is
    /// rebuilt.
    double setStartAngle(double angle);
    double setSweepAngle(double angle);

private:
    double startAngle = 0.0;
    double sweepAngle = 0.0;
};
