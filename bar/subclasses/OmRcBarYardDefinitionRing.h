// The yard ring definition: a ring bar of the yard list.
#pragma once

#include "bar/subclasses/RingShape.h"

/// A ring kept for the yard list: a yard definition, filed in
/// "OMRC_YARD_DICT", with the ring's members, shape and record (without the
/// yard definition's own fields). It measures on the axis, rounds by its
/// total step alone, keeps its placement, and its edits through the defining
/// points are slots of its own beside the definition's generic edits.
class OmRcBarYardDefinitionRing
    : public RingShape<OmRcBarYardDefinitionRing, OmRcBarYardDefinition> {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinitionRing);

    /// The record's subclass marker.
    static constexpr const ACHAR* kRingMarker = L"OmRcBarYardDefinitionRing";

    using RingShape::RingShape;
    OmRcBarYardDefinitionRing() = default;
    ~OmRcBarYardDefinitionRing() override = default;

    /// Registers the class below "OmRcBarYardDefinition" (23/0, "OMRCBARYARDDEFINITIONRING")
    /// unless the kept class is still the one listed; another class under the name stops the host
    /// ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The linked base definition. A yard ring's record carries no link, so
    /// after a drawing is opened the link is found again on first need: the
    /// first base definition of "OMRC_BAR_DICT" that lists this definition,
    /// kept as setBaseDefinition keeps it. A base open for write elsewhere
    /// (its own length query, say) is looked at as it is.
    AcDbObjectId getBaseDefinition() const override;

    // Own virtual operations, in slot order.

    /// The ring's edit through its defining points, without a placement id:
    /// 3 for fewer than two points, 25 when unmoved, else a resize (a new
    /// item is a yard ring numbered from "ITEMS").
    virtual Acad::ErrorStatus ringPointEdit(const AcGePoint3dArray& points, int mode,
                                            AcDbObjectId* newId, AcGeMatrix3d* transform);
    /// The same through a vertex list.
    virtual Acad::ErrorStatus ringVertexEdit(const OmRcBarVertexArray& chain, int mode,
                                             AcDbObjectId* newId, AcGeMatrix3d* transform);
    /// The defining shape: the two ends of the diameter on the X axis.
    virtual void buildDefiningShape();
};
