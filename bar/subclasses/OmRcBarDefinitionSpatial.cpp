// The spatial bar definition: its class, list text, segment lengths and
// wire model.
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"

#include "bar/subclasses/SpatialWireModel.h"
#include "core/ClassRegistration.h"

// Completes the spatial variant of the plain bar definition. Measuring runs the base class first
// and then corrects the drawn points, while the list text and the wire model are left to helper
// functions that are given this object.
OMRC_DEFINE_MEMBERS(OmRcBarDefinitionSpatial)
OMRC_DEFINE_REGISTRATION(OmRcBarDefinitionSpatial, L"OmRcBarDefinition", 23, 6, 0, createObject,
                         L"OMRCBARDEFINITIONSPATIAL", L"OmRcBarDefinitionSpatial")

AcRxObject* OmRcBarDefinitionSpatial::createObject() {
    return new OmRcBarDefinitionSpatial();
}

void OmRcBarDefinitionSpatial::printList() {
    printSpatialList(*this);
}

Acad::ErrorStatus OmRcBarDefinitionSpatial::computeSegmentLengths(bool) {
    if (vertices == nullptr || vertices->length() < 2)
        return Acad::eDegenerateGeometry;
    segmentLengths.removeAll();
    // The caller's flag is not used: the base class is told false in every case. An error leaves
    // before the drawn points are moved, but the former lengths are already cleared by then.
    if (const Acad::ErrorStatus es =
            OmRcBarDefinition::computeSegmentLengths(/*keepEndLengths=*/false);
        es != Acad::eOk)
        return es;
    placeDrawnPointsOnPoints(*this);
    return Acad::eOk;
}

bool OmRcBarDefinitionSpatial::drawSpatialModel(AcGiCommonDraw* draw, const AcGeMatrix3d& matrix,
                                                int, int, int* counter) {
    drawSpatialWireModel(*this, draw, matrix, counter);
    return true;
}
