// The binder bar definition.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A binder: a plain definition whose kind changes how it is cut, listed
/// and drawn.
///
/// So far the class is known by its kind: other product modules register it
/// and make its objects, and the bar definition code tests for it. Its own
/// data, filing and operations are not built yet, so it registers without a
/// pseudo-constructor: a drawing that holds one keeps it as a proxy, with its
/// data intact, rather than read by a reader that does not know that data.
class OmRcBarDefinitionBinder : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionBinder);

    OmRcBarDefinitionBinder() = default;
    ~OmRcBarDefinitionBinder() override = default;
    /// The two copies of the plain definition, made as this class; neither
    /// is filed.
    OmRcBarDefinitionBinder(const OmRcBarDefinition& source, const ACHAR* item,
                            const AcGePoint3dArray* points = nullptr,
                            const AcGeDoubleArray* offsetLengths = nullptr,
                            const double* startValue = nullptr, const double* endValue = nullptr)
        : OmRcBarDefinition(source, item, points, offsetLengths, startValue, endValue) {}
    OmRcBarDefinitionBinder(const OmRcBarDefinition& source, const ACHAR* item,
                            const OmRcBarVertexArray& chain)
        : OmRcBarDefinition(source, item, chain) {}

    /// Registers the class below "OmRcBarDefinition" (23/6, "OMRCBARDEFINITIONBINDER") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
};
