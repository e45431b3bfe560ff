// Whether a bar shape closes on itself, found from its designed chain before
// it is filed, and the boundary flags that fitting to a formwork outline sets.
//
// `closure` records what was found or declared; `effectiveClosure` is what the
// geometry can honour, and the rounding, tube and drawing read that one.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/AngleUtilities.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>

namespace {

/// The drawn chain after moving the boundary vertices as fitting would:
/// the first boundary vertex moves a quarter of its segment away from its
/// predecessor, and the vertices up to the next boundary vertex follow it.
void moveFirstBoundaryRun(OmRcBarVertexArray& chain) {
    const int count = chain.length();
    int i = 1;
    while (i < count && chain.at(i)->onBoundary == 0)
        ++i;
    if (i >= count)
        return;

    AcGePoint3d& moved = chain.at(i)->drawnPoint;
    AcGePoint3d previous = moved;
    const AcGePoint3d& predecessor = chain.at(i - 1)->drawnPoint;
    moved =
        planarPolar(moved, planarAngle(predecessor, moved), predecessor.distanceTo(moved) / 4.0);

    for (++i; i < count; ++i) {
        OmRcBarVertex& vertex = *chain.at(i);
        const AcGePoint3d designed = vertex.drawnPoint;
        vertex.drawnPoint =
            planarPolar(chain.at(i - 1)->drawnPoint, planarAngle(previous, designed),
                        previous.distanceTo(designed));
        // A boundary vertex stays where it was unless its two segments run
        // on one line.
        if (vertex.onBoundary != 0 && i < count - 1) {
            AcGePoint3d meeting;
            const AcGeLine3d along(designed, chain.at(i + 1)->drawnPoint);
            if (along.intersectWith(AcGeLine3d(previous, designed), meeting))
                vertex.drawnPoint = meeting;
        }
        if (vertex.drawnPoint == designed)
            return;
        previous = designed;
    }
}

/// True when moving the boundary vertices of `chain` would open a shape
/// that the chain closes.
bool boundaryMoveOpensShape(const OmRcBarVertexArray& chain) {
    if (chain.firstVertex()->drawnPoint != chain.lastVertex()->drawnPoint)
        return false;
    OmRcBarVertexArray trial(chain);
    moveFirstBoundaryRun(trial);
    return trial.firstVertex()->drawnPoint != trial.lastVertex()->drawnPoint;
}

/// Splits `v` into its parts along `axis` and square to it.
void splitAlongAxis(const AcGeVector3d& v, const AcGeVector3d& axis, AcGeVector3d* along,
                    AcGeVector3d* square) {
    if (v.isZeroLength()) {
        *along = AcGeVector3d();
        *square = AcGeVector3d();
    } else if (v.isParallelTo(axis)) {
        *along = v;
        *square = AcGeVector3d();
    } else if (v.isPerpendicularTo(axis)) {
        *along = AcGeVector3d();
        *square = v;
    } else {
        const AcGeVector3d unit = axis.normal();
        *along = unit * v.dotProduct(unit);
        *square = v - *along;
    }
}

/// The point of the circle's meeting with the line nearer to `near`.
bool circleMeetsLine(const AcGeCircArc3d& circle, const AcGeLine3d& line, const AcGePoint3d& near,
                     AcGePoint3d* point) {
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    if (!circle.intersectWith(line, count, first, second) || count == 0)
        return false;
    *point = count == 2 && second.distanceTo(near) < first.distanceTo(near) ? second : first;
    return true;
}

/// Appends to the sample points of `vertex`, making the list when missing.
void appendSample(OmRcBarVertex& vertex, const AcGePoint3d& point) {
    if (vertex.samplePoints == nullptr)
        vertex.samplePoints = std::make_unique<AcGePoint3dArray>();
    vertex.samplePoints->append(point);
}

} // namespace

void OmRcBarDefinition::removeDuplicatePoints() {
    if (vertices == nullptr)
        return;
    for (int i = 0; i < vertices->length() - 1;) {
        if (vertices->at(i)->point == vertices->at(i + 1)->point)
            vertices->removeAt(i);
        else
            ++i;
    }
}

Acad::ErrorStatus OmRcBarDefinition::removeRedundantVertices(int* segment, int* vertex) {
    if (vertices == nullptr || vertices->isEmpty())
        return Acad::eDegenerateGeometry;
    removeDuplicatePoints();
    const int count = vertices->length();
    if (count < 2)
        return Acad::eDegenerateGeometry;

    auto point = [this](int i) { return vertices->at(i)->point; };
    for (int i = 0; i <= count - 2; ++i) {
        const AcGeLineSeg3d touched(point(i), point(i + 1));
        for (int j = 0; j < count; ++j) {
            if (j == i || j == i + 1 || !touched.isOn(point(j)))
                continue;
            if (j == i + 2)
                return Acad::eChainMismatch;
            if (closure < -1)
                return Acad::eClosureContradictsChain;
            if (segment != nullptr)
                *segment = i;
            if (vertex != nullptr)
                *vertex = j;
            if (closure == -1) {
                if (point(i) == point(j))
                    closure = 0;
                else if (shapeType != kShapeCodeNone)
                    closure = 1;
            }
            checkClosure(count);
            return Acad::eOk;
        }
    }

    if (closure >= 0)
        return Acad::eClosureContradictsChain;
    if (closure == -1)
        closure = -2;
    checkClosure(count);
    return Acad::eOk;
}

void OmRcBarDefinition::checkClosure(int vertexCount) {
    effectiveClosure = closure;
    if (vertexCount < 3 || closure < 0 || vertices == nullptr || vertexCount > vertices->length())
        return;

    auto point = [this](int i) { return vertices->at(i)->point; };
    const AcGePoint3d first = point(0);
    const AcGePoint3d last = point(vertexCount - 1);
    const AcGeLine3d firstLine(first, point(1));
    const AcGeLine3d lastLine(point(vertexCount - 2), last);
    if (firstLine.isColinearTo(lastLine)) {
        effectiveClosure = -2;
        return;
    }
    // An end that stops on the other end's line without meeting it leaves
    // the shape open for good.
    if ((firstLine.isOn(last) && last != first) || (lastLine.isOn(first) && last != first)) {
        closure = -2;
        effectiveClosure = -2;
        return;
    }
    for (int i = 1; i < vertexCount - 2; ++i) {
        const AcGeLine3d inner(point(i), point(i + 1));
        if (inner.isOn(first) || inner.isOn(last)) {
            effectiveClosure = -2;
            return;
        }
    }
}

Acad::ErrorStatus OmRcBarDefinition::setBoundaryFlags(const OmRcBarVertexArray& chain) {
    const bool wasReadOnly = isReadEnabled() && !isWriteEnabled();
    if (wasReadOnly)
        if (const Acad::ErrorStatus es = upgradeOpen(); es != Acad::eOk)
            return es;
    assertWriteEnabled();

    Acad::ErrorStatus status = Acad::eOk;
    if (chain.isEmpty())
        status = Acad::eInvalidInput;
    else if (closure >= 0 && boundaryMoveOpensShape(chain))
        status = Acad::eOpensClosedShape;
    else if (vertices != nullptr) {
        // A longer chain has no vertex here to take its extra flags.
        const int common = std::min(chain.length(), vertices->length());
        for (int i = 0; i < common; ++i)
            vertices->at(i)->onBoundary = chain.at(i)->onBoundary;
    }

    if (wasReadOnly)
        downgradeOpen();
    return status;
}

int OmRcBarDefinition::getBoundaryVertexCount() const {
    if (vertices == nullptr || vertices->isEmpty())
        return -1;
    return static_cast<int>(
        std::count_if(vertices->begin(), vertices->end(),
                      [](const OmRcBarVertex* v) { return v->onBoundary != 0; }));
}

Acad::ErrorStatus addBendSamplesAtPlanes(OmRcBarDefinition& definition, int vertex, int sample,
                                         const AcGePlane& p1, const AcGePoint3d& q1,
                                         const AcGePlane& p2, const AcGePoint3d& q2,
                                         const AcGeCircArc3d& arc) {
    OmRcBarVertexArray* chain = definition.vertices.get();
    if (chain == nullptr || vertex < 2 || vertex >= chain->length())
        return Acad::eInvalidInput;
    const AcGePoint3dArray* samples = chain->at(vertex - 2)->samplePoints.get();
    if (samples == nullptr || sample < 0 || sample >= samples->length())
        return Acad::eInvalidInput;

    const AcGePoint3d start = (*samples)[sample];
    const AcGeVector3d normal = arc.normal();
    const AcGePlane section(start, normal);
    AcGePoint3d axisPoint;
    if (!section.intersectWith(AcGeLine3d(arc.center(), normal), axisPoint))
        return Acad::eNoMatchingSegment;
    const AcGeCircArc3d circle(axisPoint, normal, axisPoint.distanceTo(start));

    AcGeLine3d line;
    AcGePoint3d found;
    if (!section.intersectWith(p1, line) || !circleMeetsLine(circle, line, q1, &found))
        return Acad::eNoMatchingSegment;
    appendSample(*chain->at(vertex), found);
    if (!section.intersectWith(p2, line) || !circleMeetsLine(circle, line, q2, &found))
        return Acad::eNoMatchingSegment;
    appendSample(*chain->at(vertex - 1), found);
    return Acad::eOk;
}

void reduceAlongAxis(AcGeVector3d* v, const AcGeVector3d& w, const AcGeVector3d& axis) {
    if (v->isZeroLength() || axis.isZeroLength() || !(v->angleTo(axis) < kHalfPi))
        return;
    AcGeVector3d vAlong;
    AcGeVector3d vSquare;
    AcGeVector3d wAlong;
    AcGeVector3d wSquare;
    splitAlongAxis(*v, axis, &vAlong, &vSquare);
    splitAlongAxis(w, axis, &wAlong, &wSquare);
    if (vAlong.length() > wAlong.length())
        *v = vSquare - wAlong;
}
