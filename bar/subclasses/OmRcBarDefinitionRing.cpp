// The ring bar definition: its class, its edits and the ring members it
// instantiates for itself.
#include "bar/subclasses/OmRcBarDefinitionRing.h"

#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/RingShapeMembers.h"
#include "core/ClassRegistration.h"

// Gives the ring definition its class registration and routes its shape edits to the ring
// routines. The explicit instantiation emits the members of RingShape for this pair of classes
// here, which is why the header with their bodies is included. The overrides below only forward,
// so the status, the new id and the transform come from those routines.
template class RingShape<OmRcBarDefinitionRing, OmRcBarDefinition>;

OMRC_DEFINE_MEMBERS(OmRcBarDefinitionRing)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionRing, L"OmRcBarDefinition", 23, 6, 0, createObject,
                         L"OMRCBARDEFINITIONRING", L"OmRcBarDefinitionRing")

AcRxObject* OmRcBarDefinitionRing::createObject() {
    return new OmRcBarDefinitionRing();
}

AcRxClass* OmRcBarDefinitionRing::springClass() {
    return OmRcBarDefinitionSpring::desc();
}

// The object id parameter is unnamed because a ring edit ignores it; the point list and the mode
// alone go on.
Acad::ErrorStatus OmRcBarDefinitionRing::applyPoints(const AcGePoint3dArray& points, AcDbObjectId,
                                                     int mode, AcDbObjectId* newId,
                                                     AcGeMatrix3d* transform) {
    return editRingPoints(points, mode, newId, transform);
}

Acad::ErrorStatus OmRcBarDefinitionRing::applyVertices(const OmRcBarVertexArray& chain,
                                                       AcDbObjectId, int mode, AcDbObjectId* newId,
                                                       AcGeMatrix3d* transform) {
    return editRingVertices(chain, mode, newId, transform);
}

// Takes no input, so the shape is built from what the definition already holds.
void OmRcBarDefinitionRing::buildDefiningShape() {
    buildRingDefiningShape();
}
