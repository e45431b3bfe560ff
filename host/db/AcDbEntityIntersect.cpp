// Intersections of entities seen along a direction.
//
// The host's curves are taken apart into line segments, circular arcs and
// elliptical arcs.
// Each piece is projected onto the plane along its normal: a line stays a
// line with the same parameter, and an arc whose plane faces the projection
// only moves along it. The projected pieces' lines and circles are crossed in
// that plane, and a crossing counts when it lies within both pieces (or on
// the side where a piece is carried on past its end); it is then lifted back
// onto this entity's piece. The points of each of this entity's pieces come
// in ascending parameter along it. Without a plane the pieces meet as they
// lie in space. A selection marker that names a polyline's segment (from 1,
// as the polyline draws them) limits that polyline to the segment. An arc or
// ellipse seen at a slant would project to an ellipse of other axes, which
// the stand-in does not intersect. Two ellipses, or an ellipse and a circle,
// meet in up to four points.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/CircularCurve.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeEllipArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

/// One straight or circular piece of a curve, and whether it is carried on
/// before its start or past its end.
struct Piece {
    bool isArc = false;
    bool isEllipse = false;
    AcGePoint3d start;
    AcGePoint3d end;
    AcGeCircArc3d arc;
    AcGeEllipArc3d ellipse;
    bool before = false;
    bool after = false;
    /// The polyline segment the piece is, which is drawn under marker
    /// segment + 1; -1 for an entity of one piece.
    int segment = -1;
};

/// A piece projected onto the plane, with what lifts its points back.
struct Projected {
    const Piece* piece = nullptr;
    AcGeLine3d line;            // start + t · (end − start), projected
    AcGeCircArc3d circle;       // the arc's full circle, projected
    AcGeEllipArc3d fullEllipse; // the ellipse's or the full circle's, projected
    AcGeVector3d lift;          // projected arc point + lift = arc point
};

Piece lineFrom(const AcGePoint3d& start, const AcGePoint3d& end) {
    Piece piece;
    piece.start = start;
    piece.end = end;
    return piece;
}

Piece arcFrom(const AcGeCircArc3d& arc) {
    Piece piece;
    piece.isArc = true;
    piece.arc = arc;
    return piece;
}

Piece ellipseFrom(const AcDbEllipse& ellipse) {
    Piece piece;
    piece.isArc = true;
    piece.isEllipse = true;
    const AcGeVector3d major = ellipse.majorAxis();
    const AcGeVector3d minor = ellipse.minorAxis();
    piece.ellipse.set(ellipse.center(), major, minor, major.length(), minor.length(),
                      ellipse.startAngle(), ellipse.endAngle());
    return piece;
}

/// The full ellipse of a circle or ellipse moved by `shift`.
AcGeEllipArc3d fullEllipseOf(const Piece& piece, const AcGeVector3d& shift) {
    if (piece.isEllipse) {
        const AcGeEllipArc3d& e = piece.ellipse;
        return AcGeEllipArc3d(e.center() + shift, e.majorAxis(), e.minorAxis(), e.majorRadius(),
                              e.minorRadius());
    }
    const AcGeCircArc3d& arc = piece.arc;
    return AcGeEllipArc3d(arc.center() + shift, arc.refVec(),
                          arc.normal().crossProduct(arc.refVec()), arc.radius(), arc.radius());
}

/// The pieces of a host curve, the ends carried on when `extended`; false
/// for an entity that is no host curve.
bool allPiecesOf(const AcDbEntity* entity, bool extended, std::vector<Piece>* pieces) {
    if (const AcDbLine* line = AcDbLine::cast(entity)) {
        pieces->push_back(lineFrom(line->startPoint(), line->endPoint()));
    } else if (const AcDbArc* arc = AcDbArc::cast(entity)) {
        double startParam = 0.0, endParam = 0.0;
        arc->getStartParam(startParam);
        arc->getEndParam(endParam);
        pieces->push_back(arcFrom(db::circular::arcOf(arc->center(), arc->normal(), arc->radius(),
                                                      startParam, endParam - startParam)));
    } else if (const AcDbCircle* circle = AcDbCircle::cast(entity)) {
        pieces->push_back(
            arcFrom(AcGeCircArc3d(circle->center(), circle->normal(), circle->radius())));
        return true;
    } else if (const AcDbEllipse* ellipse = AcDbEllipse::cast(entity)) {
        pieces->push_back(ellipseFrom(*ellipse));
        if (ellipse->isClosed())
            return true;
    } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        extended = extended && !polyline->isClosed();
        double endParam = 0.0;
        polyline->getEndParam(endParam);
        for (unsigned int i = 0; i < static_cast<unsigned int>(endParam); ++i) {
            AcGeLineSeg3d segment;
            AcGeCircArc3d arc;
            if (polyline->segType(i) == AcDbPolyline::kLine &&
                polyline->getLineSegAt(i, segment) == Acad::eOk)
                pieces->push_back(lineFrom(segment.startPoint(), segment.endPoint()));
            else if (polyline->segType(i) == AcDbPolyline::kArc &&
                     polyline->getArcSegAt(i, arc) == Acad::eOk)
                pieces->push_back(arcFrom(arc));
            else
                continue;
            pieces->back().segment = static_cast<int>(i);
        }
    } else if (const AcDb3dPolyline* polyline3d = AcDb3dPolyline::cast(entity)) {
        extended = extended && !polyline3d->isClosed();
        double endParam = 0.0;
        if (polyline3d->getEndParam(endParam) != Acad::eOk)
            return true;
        AcGePoint3d previous;
        polyline3d->getPointAtParam(/*param=*/0.0, previous);
        for (int i = 1; i <= static_cast<int>(endParam); ++i) {
            AcGePoint3d next;
            polyline3d->getPointAtParam(i, next);
            if (!next.isEqualTo(previous)) {
                pieces->push_back(lineFrom(previous, next));
                pieces->back().segment = i - 1;
            }
            previous = next;
        }
    } else {
        return false;
    }
    if (extended && !pieces->empty()) {
        pieces->front().before = true;
        pieces->back().after = true;
    }
    return true;
}

/// The pieces of a host curve as allPiecesOf gives them; a marker that names
/// a segment of a polyline (from 1) keeps that segment alone.
bool piecesOf(const AcDbEntity* entity, bool extended, Adesk::LongPtr marker,
              std::vector<Piece>* pieces) {
    if (!allPiecesOf(entity, extended, pieces))
        return false;
    if (marker <= 0)
        return true;
    std::vector<Piece> named;
    for (const Piece& piece : *pieces)
        if (piece.segment >= 0 && piece.segment + 1 == marker)
            named.push_back(piece);
    if (!named.empty())
        *pieces = std::move(named);
    return true;
}

/// The piece projected along the plane's normal; false when it shows as a
/// point (a line along the direction) and eNotImplemented in `status` when
/// it would show as an ellipse.
bool project(const Piece& piece, const AcGePlane* projPlane, Projected* out,
             Acad::ErrorStatus* status) {
    if (projPlane == nullptr) {
        out->piece = &piece;
        if (!piece.isArc) {
            if (piece.end.isEqualTo(piece.start))
                return false;
            out->line.set(piece.start, piece.end - piece.start);
            return true;
        }
        if (!piece.isEllipse)
            out->circle.set(piece.arc.center(), piece.arc.normal(), piece.arc.radius());
        out->fullEllipse = fullEllipseOf(piece, AcGeVector3d());
        return true;
    }
    const AcGePlane& plane = *projPlane;
    const AcGeVector3d normal = plane.normal().normal();
    const auto onPlane = [&](const AcGePoint3d& point) {
        return point - normal * normal.dotProduct(point - plane.pointOnPlane());
    };
    out->piece = &piece;
    if (!piece.isArc) {
        const AcGePoint3d start = onPlane(piece.start);
        const AcGeVector3d along = onPlane(piece.end) - start;
        if (along.isZeroLength())
            return false;
        out->line.set(start, along);
        return true;
    }
    const AcGeVector3d pieceNormal = piece.isEllipse ? piece.ellipse.normal() : piece.arc.normal();
    if (!pieceNormal.isParallelTo(normal)) {
        *status = Acad::eNotImplemented;
        return false;
    }
    const AcGePoint3d pieceCentre = piece.isEllipse ? piece.ellipse.center() : piece.arc.center();
    const AcGePoint3d centre = onPlane(pieceCentre);
    out->lift = pieceCentre - centre;
    if (!piece.isEllipse)
        out->circle.set(centre, piece.arc.normal(), piece.arc.radius());
    out->fullEllipse = fullEllipseOf(piece, centre - pieceCentre);
    return true;
}

/// The parameter on the piece of a crossing point, and whether it lies
/// within the piece or on a side where the piece is carried on.
bool liesOn(const Projected& projected, const AcGePoint3d& point, double* param) {
    const Piece& piece = *projected.piece;
    const double tol = AcGeContext::gTol.equalPoint();
    if (!piece.isArc) {
        *param = projected.line.paramOf(point);
        const double slack = tol / (piece.end - piece.start).length();
        return (piece.before || *param >= -slack) && (piece.after || *param <= 1.0 + slack);
    }
    if (piece.isEllipse) {
        *param = piece.ellipse.paramOf(point + projected.lift);
        return piece.before || piece.after ||
               piece.ellipse.evalPoint(*param).distanceTo(point + projected.lift) <= tol;
    }
    *param = piece.arc.paramOf(point + projected.lift);
    if (piece.before || piece.after)
        return true;
    return piece.arc.isOn(point + projected.lift);
}

/// The point of the piece itself at a crossing of its projection.
AcGePoint3d lifted(const Projected& projected, const AcGePoint3d& point, double param) {
    const Piece& piece = *projected.piece;
    if (!piece.isArc)
        return piece.start + (piece.end - piece.start) * param;
    return point + projected.lift;
}

/// Where the lines and circles of two projected pieces cross.
std::vector<AcGePoint3d> crossings(const Projected& a, const Projected& b) {
    std::vector<AcGePoint3d> found;
    AcGePoint3d first, second;
    int count = 0;
    if (!a.piece->isArc && !b.piece->isArc) {
        if (a.line.intersectWith(b.line, first))
            found.push_back(first);
        return found;
    }
    if (a.piece->isEllipse || b.piece->isEllipse) {
        if (a.piece->isArc && b.piece->isArc) {
            AcGePoint3d meetings[4];
            const int met = a.fullEllipse.intersectWith(b.fullEllipse, meetings);
            found.assign(meetings, meetings + met);
            return found;
        }
        (a.piece->isArc ? a.fullEllipse : b.fullEllipse)
            .intersectWith(a.piece->isArc ? b.line : a.line, count, first, second);
    } else if (a.piece->isArc && b.piece->isArc)
        a.circle.intersectWith(b.circle, count, first, second);
    else
        (a.piece->isArc ? a.circle : b.circle)
            .intersectWith(a.piece->isArc ? b.line : a.line, count, first, second);
    if (count > 0)
        found.push_back(first);
    if (count > 1)
        found.push_back(second);
    return found;
}

/// The types 1 and 2 exchanged, for the other entity's side.
AcDb::Intersect swapped(AcDb::Intersect intType) {
    if (intType == AcDb::kExtendThis)
        return AcDb::kExtendArg;
    if (intType == AcDb::kExtendArg)
        return AcDb::kExtendThis;
    return intType;
}

/// Where two host curves meet, seen along `plane` or, without one, in space.
/// A curve of a class the host does not know is asked itself, with the roles
/// swapped; an entity that is no host curve answers eNotImplemented.
Acad::ErrorStatus intersectCurves(const AcDbEntity* self, const AcDbEntity* entity,
                                  AcDb::Intersect intType, const AcGePlane* plane,
                                  AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                  Adesk::LongPtr otherGsMarker) {
    std::vector<Piece> mine;
    std::vector<Piece> theirs;
    const bool extendThis = intType == AcDb::kExtendThis || intType == AcDb::kExtendBoth;
    const bool extendArg = intType == AcDb::kExtendArg || intType == AcDb::kExtendBoth;
    if (!piecesOf(self, extendThis, thisGsMarker, &mine))
        return Acad::eNotImplemented;
    if (!piecesOf(entity, extendArg, otherGsMarker, &theirs)) {
        // The other class knows its own geometry; it answers with this
        // curve as its argument, which it can only know as a host curve, so
        // the call never comes back here.
        if (plane != nullptr)
            return entity->intersectWith(self, swapped(intType), *plane, points, otherGsMarker,
                                         thisGsMarker);
        return entity->intersectWith(self, swapped(intType), points, otherGsMarker, thisGsMarker);
    }

    Acad::ErrorStatus status = Acad::eOk;
    std::vector<Projected> projectedMine;
    std::vector<Projected> projectedTheirs;
    for (const Piece& piece : mine)
        if (Projected projected; project(piece, plane, &projected, &status))
            projectedMine.push_back(projected);
    for (const Piece& piece : theirs)
        if (Projected projected; project(piece, plane, &projected, &status))
            projectedTheirs.push_back(projected);
    if (status != Acad::eOk)
        return status;

    const int firstNew = points.length();
    const auto isNew = [&](const AcGePoint3d& point) {
        for (int i = firstNew; i < points.length(); ++i)
            if (points[i].isEqualTo(point))
                return false;
        return true;
    };
    // Each piece's points in ascending parameter along it.
    for (const Projected& a : projectedMine) {
        std::vector<std::pair<double, AcGePoint3d>> found;
        for (const Projected& b : projectedTheirs) {
            for (const AcGePoint3d& crossing : crossings(a, b)) {
                double param = 0.0, otherParam = 0.0;
                if (liesOn(a, crossing, &param) && liesOn(b, crossing, &otherParam))
                    found.emplace_back(param, lifted(a, crossing, param));
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [param, point] : found)
            if (isNew(point))
                points.append(point);
    }
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                            const AcGePlane& projPlane, AcGePoint3dArray& points,
                                            Adesk::LongPtr thisGsMarker,
                                            Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    return subIntersectWith(entity, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                            AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                            Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    return subIntersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectCurves(this, entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectCurves(this, entity, intType, /*plane=*/nullptr, points, thisGsMarker,
                           otherGsMarker);
}
