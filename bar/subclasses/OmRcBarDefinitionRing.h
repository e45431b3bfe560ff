// The ring bar definition: a bar bent on a circle.
#pragma once

#include "bar/subclasses/RingShape.h"

/// A ring: a bar bent on a circle, a closed hoop or an arc, filed under its
/// item in "OMRC_BAR_DICT". Its kind test is true for spring definitions
/// too. Its shape, members, rounding and record are those of RingShape; the
/// class adds the edits through its two defining points and its own slot.
class OmRcBarDefinitionRing : public RingShape<OmRcBarDefinitionRing, OmRcBarDefinition> {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionRing);

    /// The record's subclass marker.
    static constexpr const ACHAR* kRingMarker = L"OmRcBarDefinitionRing";

    using RingShape::RingShape;
    OmRcBarDefinitionRing() = default;
    ~OmRcBarDefinitionRing() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/6, "OMRCBARDEFINITIONRING") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();
    /// The spring's class, whose placement the ring's move to the origin
    /// leaves alone.
    static AcRxClass* springClass();

    /// The edit through the defining points: 3 for fewer than two points, 25
    /// when the first two are unmoved, else the ring resized to their
    /// distance. The placement id is not used.
    Acad::ErrorStatus applyPoints(const AcGePoint3dArray& points, AcDbObjectId placementId,
                                  int mode, AcDbObjectId* newId, AcGeMatrix3d* transform) override;
    /// The same through a vertex list.
    Acad::ErrorStatus applyVertices(const OmRcBarVertexArray& chain, AcDbObjectId placementId,
                                    int mode, AcDbObjectId* newId,
                                    AcGeMatrix3d* transform) override;

    // Own virtual operations, in slot order.

    /// The defining shape: the two ends of the diameter on the X axis.
    virtual void buildDefiningShape();
};
