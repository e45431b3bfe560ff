// The spring (helical) bar definition: its class, its edits and the spring
// members it instantiates for itself.
#include "bar/subclasses/OmRcBarDefinitionSpring.h"

#include "bar/subclasses/SpringSectionsMembers.h"
#include "core/ClassRegistration.h"

// Gives the spring its runtime class and factory and passes both kinds of edit on to the coil
// members inherited from SpringSections. The explicit instantiation emits that template's members
// in this source for this one pair of classes.
template class SpringSections<OmRcBarDefinitionSpring, OmRcBarDefinitionRing>;

// The parent named is the ring, not the SpringSections template that is the direct C++ base, so a
// cast to the ring accepts a spring.
OMRC_DEFINE_MEMBERS(OmRcBarDefinitionSpring)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionSpring, L"OmRcBarDefinitionRing", 23, 6, 0, createObject,
                         L"OMRCBARDEFINITIONSPRING", L"OmRcBarDefinitionSpring")

AcRxObject* OmRcBarDefinitionSpring::createObject() {
    return new OmRcBarDefinitionSpring();
}

Acad::ErrorStatus OmRcBarDefinitionSpring::applyPoints(const AcGePoint3dArray& points, AcDbObjectId,
                                                       int mode, AcDbObjectId* newId,
                                                       AcGeMatrix3d* transform) {
    return editCoilPoints(points, mode, newId, transform);
}

Acad::ErrorStatus OmRcBarDefinitionSpring::applyVertices(const OmRcBarVertexArray& chain,
                                                         AcDbObjectId, int mode,
                                                         AcDbObjectId* newId,
                                                         AcGeMatrix3d* transform) {
    return editCoilVertices(chain, mode, newId, transform);
}
