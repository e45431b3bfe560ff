// How a row places bar i: the matrix that carries the definition onto the
// bar, the queries built on it, the outline the overlap hiding compares, and
// the row origin put on the first bar.
//
// In mode 1 the definition's origin sits on the position with the base axes
// and no offset; in mode 3 the definition's origin sits on the position,
// turned radially, and only the bar's offset moves it; in the other modes the
// shape centre sits on the position, moved by the offset.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "core/AngleUtilities.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/CurrentUcs.h"
#include "host/ge/AcGePlane.h"

namespace {

// The matrix carries the world origin and axes onto the given ones, so a definition point (1,0,0)
// lands at origin + x.
AcGeMatrix3d frameOf(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                     const AcGeVector3d& z) {
    return AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y, z);
}

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";
constexpr int kMidPointsLine = 6437;

} // namespace

// With its origin at zero this matrix only turns. It can therefore be applied to a shape-centre
// offset before the bar's own origin is known.
AcGeMatrix3d OmRcBarRowReference::turningOf(const AcGeVector3d& x, const AcGeVector3d& y,
                                            const AcGeVector3d& z) {
    return frameOf(AcGePoint3d::kOrigin, x, y, z);
}

// Turns the three vectors in place, by the same angle about the row's normal, so the angles
// between them are preserved. None of the pointers may be null.
void OmRcBarRowReference::turnAxes(double angle, AcGeVector3d* x, AcGeVector3d* y,
                                   AcGeVector3d* z) const {
    x->rotateBy(angle, normal);
    y->rotateBy(angle, normal);
    z->rotateBy(angle, normal);
}

// Finds the position and path direction of a bar and leaves the matrix to placeBar. Callers that
// already hold the definition open pass it in; with null the row finds the shape centre itself. On
// an error the outputs are not written.
Acad::ErrorStatus OmRcBarRowReference::getPlacement(OmRcBarDefinition* definition, int barIndex,
                                                    AcGeMatrix3d* matrix, AcGePoint3d* outOrigin,
                                                    AcGeVector3d* outX, AcGeVector3d* outY,
                                                    AcGeVector3d* outZ) const {
    AcGePoint3d shapeCentre;
    if (definition != nullptr)
        getShapeCenterOf(definition, &shapeCentre);
    else
        getShapeCenter(&shapeCentre);
    AcGePoint3d position;
    AcGeVector3d direction;
    // Index -1 asks for the first position without meaning a particular bar, so placeBar applies
    // no bar offset to it.
    if (barIndex == -1) {
        AcGePoint3dArray points;
        AcGeVector3dArray directions;
        if (Acad::ErrorStatus es = getBarPositions(&points, &directions, /*firstOnly=*/1);
            es != Acad::eOk)
            return es;
        if (points.isEmpty() || directions.isEmpty())
            return Acad::eInconsistentPathData;
        position = points[0];
        direction = directions[0];
    } else if (Acad::ErrorStatus es = getBarPosition(barIndex, &position, &direction);
               es != Acad::eOk) {
        return es;
    }
    placeBar(shapeCentre, barIndex, position, direction, matrix, outOrigin, outX, outY, outZ);
    return Acad::eOk;
}

// Works back from the position to the definition's origin. With a shape centre of (100,50,0),
// unturned axes, scale 1 and position (1000,0,0), the origin becomes (900,-50,0), which brings the
// centre onto the position.
void OmRcBarRowReference::placeBar(const AcGePoint3d& shapeCentre, int barIndex,
                                   const AcGePoint3d& position, const AcGeVector3d& direction,
                                   AcGeMatrix3d* matrix, AcGePoint3d* outOrigin, AcGeVector3d* outX,
                                   AcGeVector3d* outY, AcGeVector3d* outZ) const {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    const AcGeMatrix3d turning = getBarTurning(position, direction, &x, &y, &z);
    AcGeVector3d local;
    if (mode != kAsPlaced && mode != kRadial)
        local = shapeCentre.asVector();
    // The offset is subtracted here and local is subtracted again below, so the bar moves along
    // the offset, measured in its turned axes. An offset of (0,0,20) at size factor 1 raises the
    // origin by 20. Bars past the end of the list, and index -1, have none.
    if (barOffsets != nullptr && barIndex >= 0 && barIndex < barOffsets->length())
        local -= (*barOffsets)[barIndex] * UnitsAndInputs().sizeFactor();
    AcGePoint3d barOrigin = position;
    if (mode != kAsPlaced)
        barOrigin -= (turning * local) * scale;
    *matrix = frameOf(barOrigin, x, y, z);
    // Scaling about barOrigin leaves that point fixed, which is why local was multiplied by the
    // scale above. At scale 2 a centre of (100,50,0) puts the origin 200 and 100 back, and the
    // scaled shape brings its centre onto the position again.
    if (scale != 1.0)
        *matrix = AcGeMatrix3d::scaling(scale, barOrigin) * *matrix;
    if (outOrigin != nullptr)
        *outOrigin = barOrigin;
    // The axes are handed out as turned but without the scale, which is only in the matrix.
    if (outX != nullptr)
        *outX = x;
    if (outY != nullptr)
        *outY = y;
    if (outZ != nullptr)
        *outZ = z;
}

// Opens the definition for reading and releases it on return. An index of -1 gives the first
// position, as in getPlacement.
Acad::ErrorStatus OmRcBarRowReference::getBarPlacement(int barIndex, AcGeMatrix3d* matrix,
                                                       AcGePoint3d* outOrigin, AcGeVector3d* outX,
                                                       AcGeVector3d* outY,
                                                       AcGeVector3d* outZ) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    return getPlacement(definition.object(), barIndex, matrix, outOrigin, outX, outY, outZ);
}

// Places the shape as if a bar stood at any given point. No bar index is involved, so no bar
// offset is applied.
Acad::ErrorStatus OmRcBarRowReference::getPlacementAtPoint(const AcGePoint3d& point,
                                                           AcGeMatrix3d* matrix,
                                                           AcGeVector3d* outZ) const {
    AcGePoint3d shapeCentre;
    if (Acad::ErrorStatus es = getShapeCenter(&shapeCentre); es != Acad::eOk)
        return es;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    getBaseAxes(&x, &y, &z);
    AcGeVector3d local;
    if (mode != kAsPlaced) {
        double angle = 0.0;
        if (mode == kRadial) {
            // The axes follow the circle around the centre: the angle of the radius plus a quarter
            // turn. With reference X, normal Z and a point straight along Y from the centre, 90 +
            // 90 = 180 degrees turns an x axis of (1,0,0) to (-1,0,0), the counterclockwise
            // tangent there.
            angle = referenceDirection.angleTo((point - centre).normal(), normal) + kHalfPi;
        } else {
            AcGePoint3d first;
            AcGeVector3d direction;
            // A free point has no path direction of its own, so the first bar's direction is used.
            if (Acad::ErrorStatus es = getBarPosition(/*barIndex=*/0, &first, &direction);
                es != Acad::eOk)
                return es;
            angle = angleToPath(referenceDirection, direction, normal);
            local = shapeCentre.asVector();
        }
        turnAxes(angle, &x, &y, &z);
    }
    const AcGePoint3d barOrigin = point - turningOf(x, y, z) * local;
    *matrix = frameOf(barOrigin, x, y, z);
    if (scale != 1.0)
        *matrix = AcGeMatrix3d::scaling(scale, barOrigin) * *matrix;
    if (outZ != nullptr)
        *outZ = z;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::setUcsToPlacement(int barIndex) {
    AcGeMatrix3d placement;
    // Without a placement the identity matrix is used, which makes the world coordinate system
    // current.
    if (getBarPlacement(barIndex, &placement) != Acad::eOk)
        placement = AcGeMatrix3d::kIdentity;
    return acedSetCurrentUCS(placement);
}

Acad::ErrorStatus OmRcBarRowReference::getVertexPoints(AcGePoint3dArray* points, int drawn,
                                                       int barIndex) const {
    // A negative index means no particular bar and is answered by the base class.
    if (barIndex < 0)
        return OmRcBarReference::getVertexPoints(points, drawn, barIndex);
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    AcGeMatrix3d placement;
    getPlacement(definition.object(), barIndex, &placement);
    AcGePoint3dArray shape;
    const bool given = definition->getPoints(shape, getVariantIndex(barIndex), drawn != 0);
    // The definition is needed only for its points, so it is closed before the conversion.
    definition.close();
    if (!given)
        return Acad::eProductRefused;
    // The rightmost matrix acts first: points go from definition units to drawing units and are
    // then placed. At size factor 0.1 a point (200,0,0) becomes (20,0,0) before the placement
    // applies. The results are added to whatever the array already holds.
    const AcGeMatrix3d toDrawing = placement * AcGeMatrix3d::scaling(UnitsAndInputs().sizeFactor());
    for (const AcGePoint3d& point : shape)
        points->append(toDrawing * point);
    return Acad::eOk;
}

// Gives the shape centre as a vector from the bar's origin, not as a point: transforming a vector
// ignores the translation in the matrix. With unturned axes and scale 2, a centre of (100,50,0)
// gives (200,100,0).
Acad::ErrorStatus OmRcBarRowReference::getCenterVector(AcGeVector3d* offset, int barIndex) const {
    AcGePoint3d shapeCentre;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        // The centre is read inside the block so that the definition is closed again before
        // getBarPlacement opens it for itself.
        getShapeCenterOf(definition.object(), &shapeCentre);
    }
    AcGeMatrix3d placement;
    getBarPlacement(barIndex, &placement);
    *offset = shapeCentre.asVector().transformBy(placement);
    return Acad::eOk;
}

// Collects one point per segment of the shape and repeats them for each bar, or for a single one
// when barIndex is not -1. An index beyond the last bar adds nothing.
Acad::ErrorStatus OmRcBarRowReference::getSegmentMidPoints(AcGePoint3dArray* points,
                                                           int barIndex) const {
    OmRcBarVertexArray vertices;
    AcGePoint3d shapeCentre;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
        if (vertices.isEmpty())
            return Acad::eInvalidInput;
        // Scaling comes before the centre is computed, so the vertices and the centre are both in
        // drawing units.
        scaleVertexArray(&vertices, /*toDrawing=*/true);
        centerOfVertices(vertices, &shapeCentre);
    }
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&positions, &directions, /*firstOnly=*/0);
        es != Acad::eOk) {
        showErrorBox(es, kMidPointsLine, kSourcePath, L"" __DATE__, L"" __TIME__,
                     L"OmRcBarRowReference");
        return es;
    }
    AcGePoint3dArray shapePoints;
    for (int j = 0; j + 1 < vertices.length(); ++j) {
        // At an arc start the next vertex stands for the arc and is then skipped. If vertex 1 of
        // five starts an arc, the points are the middle of 0-1, vertex 2 itself and the middle of
        // 3-4.
        if (vertices.at(j)->isArcStart()) {
            shapePoints.append(vertices.at(j + 1)->drawnPoint);
            ++j;
        } else {
            shapePoints.append(vertices.at(j)->drawnPoint +
                               (vertices.at(j + 1)->drawnPoint - vertices.at(j)->drawnPoint) / 2.0);
        }
    }
    AcGeVector3d local;
    if (mode != kAsPlaced)
        local = shapeCentre.asVector();
    if (barOffsets != nullptr && barIndex >= 0 && barIndex < barOffsets->length())
        local -= (*barOffsets)[barIndex] * UnitsAndInputs().sizeFactor();
    for (int k = 0; k < positions.length(); ++k) {
        if (barIndex != -1 && barIndex != k)
            continue;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        getBaseAxes(&x, &y, &z);
        if (mode != kAsPlaced) {
            const double angle = angleToPath(referenceDirection, directions[k], normal);
            turnAxes(angle, &x, &y, &z);
        }
        const AcGeMatrix3d turning = turningOf(x, y, z);
        // As in placeBar, the turned local vector is taken off the position, so the shape centre,
        // moved by the bar's offset, ends up there.
        const AcGePoint3d barOrigin = positions[k] - turning * local;
        for (const AcGePoint3d& point : shapePoints)
            points->append(barOrigin + turning * point.asVector());
    }
    return Acad::eOk;
}

// Width and centre depend on the shape and not on a bar, so they are kept apart from placeOutline
// and can serve several bars. An empty shape has width 0.
Acad::ErrorStatus OmRcBarRowReference::getOutlineShape(double* width,
                                                       AcGePoint3d* shapeCentre) const {
    AcDbExtents extents;
    getShapeExtents(&extents);
    *width = extents.isEmpty() ? 0.0 : extents.maxPoint().x - extents.minPoint().x;
    return getShapeCenter(shapeCentre);
}

void OmRcBarRowReference::placeOutline(AcGePoint3dArray* points, const AcGePoint3d& position,
                                       const AcGeMatrix3d& turning, double width,
                                       const AcGePoint3d& shapeCentre) const {
    const double h = halfOutlineWidth;
    AcGePoint3dArray corners;
    // The outline lies in the shape's x-z plane and is widened by h on all sides: width 200 and h
    // 5 give x from -5 to 205 and z from -5 to 5. Without a half width it shrinks to the line from
    // 0 to 200.
    if (h != 0.0) {
        corners.append({-h, 0.0, h});
        corners.append({width + h, 0.0, h});
        corners.append({width + h, 0.0, -h});
        corners.append({-h, 0.0, -h});
    } else {
        corners.append({0.0, 0.0, 0.0});
        corners.append({width, 0.0, 0.0});
    }
    // The plane passes through the world origin, not the bar, so outlines that share a normal end
    // up in one common plane and can be compared there.
    const AcGePlane flat(AcGePoint3d::kOrigin, normal);
    for (const AcGePoint3d& corner : corners) {
        const AcGePoint3d placed = position + turning * (corner - shapeCentre);
        const AcGePoint3d projected = placed.project(flat, normal);
        // Corners can coincide once projected: when the shape's z axis runs along the normal, the
        // four corners fall together into two. Points already in the caller's array count as well.
        if (!points->contains(projected))
            points->append(projected);
    }
}

Acad::ErrorStatus OmRcBarRowReference::getBarOutline(AcGePoint3dArray* points,
                                                     const AcGePoint3d& position,
                                                     const AcGeMatrix3d& turning) const {
    double width = 0.0;
    AcGePoint3d shapeCentre;
    if (Acad::ErrorStatus es = getOutlineShape(&width, &shapeCentre); es != Acad::eOk)
        return es;
    placeOutline(points, position, turning, width, shapeCentre);
    return Acad::eOk;
}

// Puts the base class's origin where the first bar needs it. If the definition cannot be opened or
// the row has no positions, the old origin stays.
void OmRcBarRowReference::updateOrigin() {
    AcGePoint3d shapeCentre;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return;
        getShapeCenterOf(definition.object(), &shapeCentre);
    }
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk ||
        positions.isEmpty())
        return;
    if (mode == kAsPlaced) {
        OmRcBarReference::setOrigin(positions[0]);
        return;
    }
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    getBaseAxes(&x, &y, &z);
    const double angle = angleToPath(referenceDirection, directions[0], normal);
    turnAxes(angle, &x, &y, &z);
    // The origin is set back by the turned shape centre. For position (1000,0,0), centre
    // (100,50,0) and a quarter turn about Z, the turned centre is (-50,100,0) and the origin
    // (1050,-100,0). Naming the base class bypasses any override of setOrigin in the row.
    OmRcBarReference::setOrigin(positions[0] - turningOf(x, y, z) * shapeCentre.asVector());
}

// Turns the base axes by the angle that turningAngle finds for this position and direction;
// as-placed rows keep them unturned. The result is a rotation only, and placeBar adds origin and
// scale.
AcGeMatrix3d OmRcBarRowReference::getBarTurning(const AcGePoint3d& position,
                                                const AcGeVector3d& direction, AcGeVector3d* x,
                                                AcGeVector3d* y, AcGeVector3d* z) const {
    AcGeVector3d turnedX;
    AcGeVector3d turnedY;
    AcGeVector3d turnedZ;
    getBaseAxes(&turnedX, &turnedY, &turnedZ);
    if (mode != kAsPlaced)
        turnAxes(turningAngle(position, direction), &turnedX, &turnedY, &turnedZ);
    // x decides for all three outputs: if it is null, none is written, and if it is given, y and z
    // must be given too.
    if (x != nullptr) {
        *x = turnedX;
        *y = turnedY;
        *z = turnedZ;
    }
    return turningOf(turnedX, turnedY, turnedZ);
}
