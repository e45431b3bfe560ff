// The spatial (three-dimensional) bar definition.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

class AcGiCommonDraw;

/// A bar bent in three dimensions. Its straight segments are measured with
/// the bar's outer face where the plain definition measures on the axis. It
/// files exactly the plain definition's record; what sets it apart is its
/// wire model, its list text and segment lengths that leave the drawn points
/// on the designed points.
class OmRcBarDefinitionSpatial : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionSpatial);

    /// The plain definition's constructors, made as this class: the
    /// default, the two full forms and the two copies (neither copy is
    /// filed).
    OmRcBarDefinitionSpatial() = default;
    using OmRcBarDefinition::OmRcBarDefinition;
    /// A definition of one variant is always a plain one.
    OmRcBarDefinitionSpatial(const OmRcBarDefinition& source, int variantIndex) = delete;
    ~OmRcBarDefinitionSpatial() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/6, "OMRCBARDEFINITIONSPATIAL") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// "Spatial Bar" on the command line (see printSpatialList).
    void printList() override;
    /// The plain definition's rounded lengths, one per segment, with every
    /// drawn point then put back on its designed point. eDegenerateGeometry
    /// (30), changing nothing, for a chain of fewer than two vertices.
    Acad::ErrorStatus computeSegmentLengths(bool keepEndLengths) override;

    /// Draws the bar's wire model (see drawSpatialWireModel); the two
    /// integers are not read. Always true.
    virtual bool drawSpatialModel(AcGiCommonDraw* draw, const AcGeMatrix3d& matrix, int, int,
                                  int* counter);
};
