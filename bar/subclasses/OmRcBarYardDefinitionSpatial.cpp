// The spatial yard definition: its class, list text, segment lengths and
// wire model.
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"

#include "bar/subclasses/SpatialWireModel.h"
#include "core/ClassRegistration.h"

// Gives the spatial yard definition its host class and its list text, and hands the drawing of its
// wire model to a helper that takes the definition itself. The one result worked out here is the
// segment-length list, measured anew from the vertex chain once the drawn points are back on the
// designed ones.
OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionSpatial)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionSpatial, L"OmRcBarYardDefinition", 23, 0, 0,
                         createObject, L"OMRCBARYARDDEFINITIONSPATIAL",
                         L"OmRcBarYardDefinitionSpatial")

AcRxObject* OmRcBarYardDefinitionSpatial::createObject() {
    return new OmRcBarYardDefinitionSpatial();
}

void OmRcBarYardDefinitionSpatial::printList() {
    printSpatialList(*this);
}

Acad::ErrorStatus OmRcBarYardDefinitionSpatial::computeSegmentLengths(bool) {
    if (vertices == nullptr || vertices->length() < 2)
        return Acad::eDegenerateGeometry;
    segmentLengths.removeAll();
    placeDrawnPointsOnPoints(*this);
    const OmRcBarVertexArray& chain = *vertices;
    // Counts segments, not vertices. In a chain of five whose vertex 1 starts an arc, vertices 0,
    // 1 and 3 start segments 0, 1 and 2.
    int segment = 0;
    // Every vertex but the last and an arc's middle starts a segment.
    for (int vertex = 0; vertex < chain.length() - 1; ++vertex) {
        if (vertex > 0 && chain.at(vertex - 1)->isArcStart())
            continue;
        segmentLengths.append(getSegmentLength(segment, /*stored=*/false, /*variant=*/-1));
        ++segment;
    }
    return Acad::eOk;
}

bool OmRcBarYardDefinitionSpatial::drawSpatialModel(AcGiCommonDraw* draw,
                                                    const AcGeMatrix3d& matrix, int, int,
                                                    int* counter) {
    drawSpatialWireModel(*this, draw, matrix, counter);
    return true;
}
