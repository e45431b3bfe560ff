// The spatial yard definition.
#pragma once

#include "bar/subclasses/OmRcBarYardDefinition.h"

class AcGiCommonDraw;

/// The spatial definition of the yard list: a yard definition, not a
/// OmRcBarDefinitionSpatial, with the spatial definition's wire model and
/// list text. Its segment-length list holds the measured length of every
/// segment.
///
/// It files exactly the yard definition's record.
class OmRcBarYardDefinitionSpatial : public OmRcBarYardDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinitionSpatial);

    /// The yard definition's constructors, made as this class: the default,
    /// the two full forms and the copies, none linked or filed.
    OmRcBarYardDefinitionSpatial() = default;
    using OmRcBarYardDefinition::OmRcBarYardDefinition;
    ~OmRcBarYardDefinitionSpatial() override = default;

    /// Registers the class below "OmRcBarYardDefinition" (23/0, "OMRCBARYARDDEFINITIONSPATIAL")
    /// unless the kept class is still the one listed; another class under the name stops the host
    /// ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// "Spatial Bar" on the command line, as the plain spatial definition.
    void printList() override;
    /// Every drawn point on its designed point, then the measured length of
    /// every segment in order; the end lengths stay. eDegenerateGeometry
    /// (30), changing nothing, for a chain of fewer than two vertices.
    Acad::ErrorStatus computeSegmentLengths(bool keepEndLengths) override;

    /// The spatial definition's wire model (see drawSpatialWireModel); the
    /// two integers are not read. Always true.
    virtual bool drawSpatialModel(AcGiCommonDraw* draw, const AcGeMatrix3d& matrix, int, int,
                                  int* counter);
};
