// The yard spring definition: a spring bar of the yard list.
#pragma once

#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/SpringSections.h"

/// A spring kept for the yard list, over the yard ring. The host knows it as
/// a yard definition directly: its kind test is false for the yard ring and
/// for the plain spring. The yard ring's own edits reach its coil; the
/// definition's generic edits stay as they are.
class OmRcBarYardDefinitionSpring
    : public SpringSections<OmRcBarYardDefinitionSpring, OmRcBarYardDefinitionRing> {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinitionSpring);

    /// The subclass marker of the record's sections.
    static constexpr const ACHAR* kSpringMarker = L"OmRcBarYardDefinitionSpring";

    using SpringSections::SpringSections;
    OmRcBarYardDefinitionSpring() = default;
    ~OmRcBarYardDefinitionSpring() override = default;

    /// Registers the class below "OmRcBarYardDefinition" (23/0, "OMRCBARYARDDEFINITIONSPRING")
    /// unless the kept class is still the one listed; another class under the name stops the host
    /// ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The coil's edit through its three defining points.
    Acad::ErrorStatus ringPointEdit(const AcGePoint3dArray& points, int mode, AcDbObjectId* newId,
                                    AcGeMatrix3d* transform) override;
    /// The same through a vertex list.
    Acad::ErrorStatus ringVertexEdit(const OmRcBarVertexArray& chain, int mode, AcDbObjectId* newId,
                                     AcGeMatrix3d* transform) override;
};
