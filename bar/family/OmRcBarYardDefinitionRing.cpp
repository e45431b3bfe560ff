// The yard ring definition: its class, its edits and the ring members it
// instantiates for itself.
#include "bar/family/OmRcBarYardDefinitionRing.h"

#include "bar/family/RingShapeMembers.h"
#include "core/ClassRegistration.h"

// Compiles the shared ring members for the yard ring class and gives the class its registration
// and edit entry points. The explicit instantiation puts the template's bodies, taken from
// RingShapeMembers.h, into this translation unit. The point edit, the vertex edit and the building
// of the defining shape each forward to a ring member and pass its result on unchanged, so a
// change of ring behaviour belongs in the template.
template class RingShape<OmRcBarYardDefinitionRing, OmRcBarYardDefinition>;

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionRing)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionRing, L"OmRcBarYardDefinition", 23, 0, 0,
                         createObject, L"OMRCBARYARDDEFINITIONRING", L"OmRcBarYardDefinitionRing")

AcRxObject* OmRcBarYardDefinitionRing::createObject() {
    return new OmRcBarYardDefinitionRing();
}

Acad::ErrorStatus OmRcBarYardDefinitionRing::ringPointEdit(const AcGePoint3dArray& points, int mode,
                                                           AcDbObjectId* newId,
                                                           AcGeMatrix3d* transform) {
    return editRingPoints(points, mode, newId, transform);
}

Acad::ErrorStatus OmRcBarYardDefinitionRing::ringVertexEdit(const OmRcBarVertexArray& chain,
                                                            int mode, AcDbObjectId* newId,
                                                            AcGeMatrix3d* transform) {
    return editRingVertices(chain, mode, newId, transform);
}

void OmRcBarYardDefinitionRing::buildDefiningShape() {
    buildRingDefiningShape();
}
