// The yard spring definition: its class, its edits and the spring members it
// instantiates for itself.
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"

#include "bar/subclasses/SpringSectionsMembers.h"
#include "core/ClassRegistration.h"

// Compiles the spring template's members for the yard spring over the yard ring, and turns the
// yard ring's two edit slots into coil edits. A caller that holds the object as a yard ring
// therefore still reaches the coil. The explicit instantiation needs the definitions from
// SpringSectionsMembers.h in view.
template class SpringSections<OmRcBarYardDefinitionSpring, OmRcBarYardDefinitionRing>;

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionSpring)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionSpring, L"OmRcBarYardDefinition", 23, 0, 0,
                         createObject, L"OMRCBARYARDDEFINITIONSPRING",
                         L"OmRcBarYardDefinitionSpring")

AcRxObject* OmRcBarYardDefinitionSpring::createObject() {
    return new OmRcBarYardDefinitionSpring();
}

// Arguments and status pass through unchanged, so mode and the new id are the coil edit's to
// interpret.
Acad::ErrorStatus OmRcBarYardDefinitionSpring::ringPointEdit(const AcGePoint3dArray& points,
                                                             int mode, AcDbObjectId* newId,
                                                             AcGeMatrix3d* transform) {
    return editCoilPoints(points, mode, newId, transform);
}

Acad::ErrorStatus OmRcBarYardDefinitionSpring::ringVertexEdit(const OmRcBarVertexArray& chain,
                                                              int mode, AcDbObjectId* newId,
                                                              AcGeMatrix3d* transform) {
    return editCoilVertices(chain, mode, newId, transform);
}
