// The spatial bar preview. Points go through the size factor S, the
// definition's placement D and the view V, in that order, and keep their
// first two coordinates. Arcs pass samples between their ends and never their
// middle vertex.
#include "modules/korvane/SpatialBarPoints.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/AngleUtilities.h"
#include "core/DictionaryUtilities.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSamplesPerTurn = 32;
constexpr int kFewestSamples = 3;
constexpr int kMostSamples = 32;
// An arc's sample count is cut to a whole number; a sweep that is a whole
// fraction of the turn (a quarter, a half) must not lose a sample to the
// rounding of its computed angle.
constexpr double kCountRounding = 1e-9;
constexpr double kArcToleranceFactor = 1000.0;
constexpr int kMirroredKindShift = 3;

/// The images of the world X, Y and Z axes under a view.
struct ViewAxes {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

/// The view matrix of a kind: 1 plan, 2 front, 3 side, each normal or
/// mirrored; identity for any other kind.
AcGeMatrix3d viewMatrix(int viewKind, bool mirrored) {
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    const AcGeVector3d y = AcGeVector3d::kYAxis;
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    const ViewAxes normal[] = {{x, y, z}, {x, -z, y}, {-z, y, x}};
    const ViewAxes mirror[] = {{-x, y, -z}, {-x, z, y}, {z, y, -x}};
    AcGeMatrix3d view;
    if (viewKind < 1 || viewKind > 3)
        return view;
    const ViewAxes& axes = (mirrored ? mirror : normal)[viewKind - 1];
    view.setCoordSystem(AcGePoint3d::kOrigin, axes.x, axes.y, axes.z);
    return view;
}

/// A spatial definition's vertices and placement.
struct SpatialShape {
    OmRcBarVertexArray vertices;
    AcGeMatrix3d placement;
};

/// Loads the spatial definition filed under the item text; false when there
/// is none or it is of another class.
bool loadSpatialShape(const ACHAR* itemText, SpatialShape* shape) {
    AcDbObjectId id;
    if (getDictionaryEntry(itemText, &id, /*dictionaryName=*/nullptr) != Acad::eOk)
        return false;
    AcDbObjectPointer<OmRcBarDefinitionSpatial> definition(id, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return false;
    definition->getShapeCopy(shape->vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    shape->placement = definition->placementMatrix();
    return true;
}

/// The vertex points through `matrix`, without the middle vertex of each arc.
std::vector<AcGePoint3d> measuredPoints(const OmRcBarVertexArray& vertices,
                                        const AcGeMatrix3d& matrix) {
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < vertices.length(); ++i) {
        if (i > 0 && vertices[i - 1]->isArcStart())
            continue;
        points.push_back(matrix * vertices[i]->point);
    }
    return points;
}

/// The first four points that span space: P0, the first point apart from it,
/// the first off their line, the first off their plane; none when the points
/// lie in one plane.
std::optional<std::array<AcGePoint3d, 4>> spanningPoints(const std::vector<AcGePoint3d>& points) {
    const AcGeTol& tol = AcGeContext::gTol;
    std::array<AcGePoint3d, 4> span;
    std::size_t found = 0;
    for (const AcGePoint3d& point : points) {
        bool spans = false;
        switch (found) {
        case 0:
            spans = true;
            break;
        case 1:
            spans = !point.isEqualTo(span[0], tol);
            break;
        case 2:
            spans = !AcGeLine3d(span[0], span[1]).isOn(point, tol);
            break;
        default:
            spans = !AcGePlane(span[1], span[0], span[2]).isOn(point, tol);
            break;
        }
        if (spans)
            span[found++] = point;
        if (found == span.size())
            return span;
    }
    return std::nullopt;
}

/// The handedness of the spanning points: the sign of
/// ((P2 - P0) x (P1 - P0)) . (P3 - P0); 0 when they do not span space.
double handedness(const std::vector<AcGePoint3d>& points) {
    const auto span = spanningPoints(points);
    if (!span)
        return 0.0;
    const auto& p = *span;
    return (p[2] - p[0]).crossProduct(p[1] - p[0]).dotProduct(p[3] - p[0]);
}

/// The sample count of an arc of `sweep` radians: 32 per turn, 3 to 32.
int arcSampleCount(double sweep) {
    const double perTurn = std::fabs(sweep) / kFullTurn * kSamplesPerTurn + kCountRounding;
    if (!(perTurn < kMostSamples))
        return kMostSamples;
    return std::max(static_cast<int>(perTurn), kFewestSamples);
}

void passPoint(SpatialPointCallback callback, const AcGePoint3d& point, bool isVertex) {
    const double coordinates[3] = {point.x, point.y, 0.0};
    callback(coordinates, isVertex);
}

/// Passes the points sampled along the arc through the three points, ends
/// left out; nothing for a degenerate arc.
void passArcSamples(SpatialPointCallback callback, const AcGePoint3d& start,
                    const AcGePoint3d& middle, const AcGePoint3d& end) {
    const AcGeCircArc2d arc(AcGePoint2d(start.x, start.y), AcGePoint2d(middle.x, middle.y),
                            AcGePoint2d(end.x, end.y));
    AcGeTol tol;
    tol.setEqualPoint(AcGeContext::gTol.equalPoint() * kArcToleranceFactor);
    tol.setEqualVector(AcGeContext::gTol.equalVector() * kArcToleranceFactor);
    if (arc.isDegenerate(tol))
        return;
    AcGePoint2dArray samples;
    arc.getSamplePoints(arcSampleCount(arc.endAng() - arc.startAng()), samples);
    for (int k = 1; k + 1 < samples.length(); ++k)
        passPoint(callback, AcGePoint3d(samples[k].x, samples[k].y, 0.0), /*isVertex=*/false);
}

std::wstring decimalText(int item) {
    return std::to_wstring(item);
}

} // namespace

bool sameOrientation(const ACHAR* referenceItemText, const ACHAR* itemText,
                     const AcGeMatrix3d& view) {
    SpatialShape reference;
    SpatialShape shape;
    if (!loadSpatialShape(referenceItemText, &reference) || !loadSpatialShape(itemText, &shape))
        return true;
    const double referenceSide =
        handedness(measuredPoints(reference.vertices, reference.placement));
    const double side = handedness(measuredPoints(shape.vertices, view * shape.placement));
    return !((referenceSide < 0.0 && side > 0.0) || (referenceSide > 0.0 && side < 0.0));
}

OM_EXPORT bool GetBarPointsSpatial(int item, int referenceItem, int* viewKind,
                                   SpatialPointCallback callback) {
    if (viewKind == nullptr || callback == nullptr)
        return false;
    const std::wstring text = decimalText(item);
    AcDbObjectId id;
    if (getDictionaryEntry(text.c_str(), &id, /*dictionaryName=*/nullptr) != Acad::eOk)
        return false;

    const AcGeMatrix3d scale = AcGeMatrix3d::scaling(UnitsAndInputs().sizeFactor());
    AcGeMatrix3d view = viewMatrix(*viewKind, /*mirrored=*/false);
    int kind = *viewKind;
    if (!sameOrientation(decimalText(referenceItem).c_str(), text.c_str(), view)) {
        view = viewMatrix(*viewKind, /*mirrored=*/true);
        // A kind that no view knows stays unmirrored; only the top few, whose
        // shift would overflow, keep their number as well.
        if (kind <= std::numeric_limits<int>::max() - kMirroredKindShift)
            kind += kMirroredKindShift;
    }

    SpatialShape shape;
    if (!loadSpatialShape(text.c_str(), &shape))
        return false;
    *viewKind = kind;

    const AcGeMatrix3d matrix = view * shape.placement * scale;
    const auto seen = [&](int i) {
        AcGePoint3d point = matrix * shape.vertices[i]->point;
        point.z = 0.0;
        return point;
    };
    const int count = shape.vertices.length();
    for (int i = 0; i < count; ++i) {
        const AcGePoint3d start = seen(i);
        passPoint(callback, start, /*isVertex=*/true);
        if (shape.vertices[i]->isArcStart() && i + 2 < count) {
            passArcSamples(callback, start, seen(i + 1), seen(i + 2));
            ++i;
        }
    }
    return true;
}
