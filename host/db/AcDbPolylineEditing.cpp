// Splitting a polyline into pieces and moving its ends. Both work on the
// parameter (vertex index plus the fraction of the segment): a piece of an
// arc keeps the arc's centre and radius and takes the share of its sweep
// that its parameters span, so its bulge is tan(share · atan(bulge)).
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Parameters closer than this name the same place: the parameter counts
// segments, so this is far below any length a drawing can show.
constexpr double kParamTol = 1e-10;

/// The angle swept from `from` to `to` about the centre, counter-clockwise,
/// or clockwise when `clockwise`, in [0, 2π).
double sweepBetween(const AcGeVector2d& from, const AcGeVector2d& to, bool clockwise) {
    const double ccw = ge::normalizedAngle(to.angle() - from.angle());
    // The clockwise sweep is the rest of the full turn: a quarter turn counter-clockwise is three
    // quarters clockwise. Equal directions give 0 either way, never a full turn.
    return clockwise ? ge::normalizedAngle(-ccw) : ccw;
}

} // namespace

// Walks the segments from `from` to `to`, adding a start vertex for each stretch and one closing
// vertex. On a closed polyline of 4 segments, 2.5 to 6.5 visits s = 2 to 6, wrapped to segments 2,
// 3, 0, 1, 2, and gives 6 vertices. The caller owns the piece.
AcDbPolyline* AcDbPolyline::newPieceBetween(double from, double to) const {
    const unsigned int segments = numSegments();
    auto* piece = new AcDbPolyline(static_cast<unsigned int>(std::ceil(to) - std::floor(from)) + 1);
    piece->plineNormal = plineNormal;
    piece->plineElevation = plineElevation;
    piece->constantWidth = constantWidth;
    piece->setPropertiesFrom(this);

    unsigned int lastIndex = 0;
    double lastFraction = 0.0;
    for (auto s = static_cast<unsigned int>(std::floor(from)); s + kParamTol < to; ++s) {
        const double start = std::max(from - s, 0.0);
        const double end = std::min(to - s, 1.0);
        // A start just short of a vertex, such as 1.99999999999, leaves a sliver of segment 1. It
        // is skipped, and the piece begins at vertex 2.
        if (end - start <= kParamTol)
            continue;
        const unsigned int index = s % segments;
        const Vertex& source = vertices[index];
        // Half of a semicircle (bulge 1) gets tan(45° · 0.5), about 0.414, the bulge of a quarter
        // circle.
        const double bulge =
            typeOf(index) == kArc ? std::tan(std::atan(source.bulge) * (end - start)) : 0.0;
        piece->vertices.push_back(
            {pointOnSegment(index, start), bulge, source.startWidth, source.endWidth});
        lastIndex = index;
        lastFraction = end;
    }
    piece->vertices.push_back({pointOnSegment(lastIndex, lastFraction), 0.0, -1.0, -1.0});
    return piece;
}

Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params,
                                               AcDbVoidPtrArray& curveSegments) const {
    assertReadEnabled();
    const unsigned int segments = numSegments();
    if (segments == 0)
        return Acad::eDegenerateGeometry;
    if (params.length() == 0)
        return Acad::eInvalidInput;
    const auto last = static_cast<double>(segments);
    std::vector<double> cuts;
    for (double param : params) {
        if (!isWithin(param, 0.0, last))
            return Acad::eInvalidInput;
        double cut = std::clamp(param, 0.0, last);
        // The end parameter and 0 name the same vertex of a closed polyline. Folding them together
        // before the sort lets the duplicate pass below merge them.
        if (closed && cut > last - kParamTol)
            cut = 0.0;
        const bool atEnd = cut < kParamTol || cut > last - kParamTol;
        if (closed || !atEnd)
            cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(),
                           [](double a, double b) { return b - a <= kParamTol; }),
               cuts.end());

    std::vector<double> bounds;
    // The first cut comes back one lap later as the final bound. With 4 segments, cuts at 1 and
    // 2.5 give the bounds 1, 2.5, 5, so the second piece passes through vertex 0. A closed
    // polyline keeps every cut, so front() has an element.
    if (closed) {
        bounds = cuts;
        bounds.push_back(cuts.front() + last);
    } else {
        bounds.push_back(0.0);
        bounds.insert(bounds.end(), cuts.begin(), cuts.end());
        bounds.push_back(last);
    }
    // The array holds untyped pointers, so each piece is converted to AcDbCurve* first, the type a
    // caller must cast back to. Parameters were all checked earlier, so an invalid one appends
    // nothing.
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        curveSegments.append(static_cast<AcDbCurve*>(newPieceBetween(bounds[i], bounds[i + 1])));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) {
    assertReadEnabled();
    if (closed)
        return Acad::eNotApplicable;
    const unsigned int segments = numSegments();
    if (segments == 0)
        return Acad::eInvalidInput;
    const AcGePoint3d inPlane = AcGeMatrix3d::worldToPlane(plineNormal) * toPoint;
    const double tol = AcGeContext::gTol.equalPoint();
    if (std::fabs(inPlane.z - plineElevation) > tol)
        return Acad::eInvalidInput;
    const AcGePoint2d target(inPlane.x, inPlane.y);
    const bool atStart = extendStart != Adesk::kFalse;
    const unsigned int index = atStart ? 0 : segments - 1;
    const unsigned int moving = atStart ? index : index + 1;
    const unsigned int fixed = atStart ? index + 1 : index;

    switch (typeOf(index)) {
    case kLine: {
        const AcGePoint2d kept = vertices[fixed].point;
        const AcGeVector2d along = vertices[moving].point - kept;
        const AcGeVector2d reach = target - kept;
        const double length = along.length();
        // Cross product over length is the target's distance from the line; dot product over
        // length is its signed reach from the kept end. With the kept end at (0,0) and the moving
        // one at (10,0), (15,0) reaches 15 and passes, while (-5,0) reaches -5 and is refused. A
        // kLine segment has distinct ends, so the length is not zero.
        if (std::fabs(along.crossProduct(reach)) / length > tol ||
            reach.dotProduct(along) / length <= tol)
            return Acad::eInvalidInput;
        assertWriteEnabled();
        vertices[moving].point = target;
        return Acad::eOk;
    }
    case kArc: {
        const AcGeCircArc2d arc = arcOf(index);
        const AcGePoint2d centre = arc.center();
        if (std::fabs(target.distanceTo(centre) - arc.radius()) > tol)
            return Acad::eInvalidInput;
        const bool clockwise = vertices[index].bulge < 0.0;
        const AcGeVector2d keptRadius = vertices[fixed].point - centre;
        const AcGeVector2d newRadius = target - centre;
        // The sweep is measured in the direction of travel, from start vertex to end vertex, so
        // the moved end decides which radius comes first.
        const double sweep = atStart ? sweepBetween(newRadius, keptRadius, clockwise)
                                     : sweepBetween(keptRadius, newRadius, clockwise);
        if (sweep * arc.radius() <= tol)
            return Acad::eInvalidInput;
        assertWriteEnabled();
        vertices[moving].point = target;
        // The bulge belongs to the segment's start vertex, whichever end moved. A quarter arc
        // (about 0.414) carried on to a half circle gets tan(180° / 4) = 1.
        vertices[index].bulge = std::tan(sweep / 4.0) * (clockwise ? -1.0 : 1.0);
        return Acad::eOk;
    }
    default:
        return Acad::eInvalidInput;
    }
}
