// Segment lengths as the detailing standard schedules them, the drawn shape
// that follows from them, the rounded end lengths and the tube samples of the
// 3D drawing.
//
// All of it is derived from the designed chain and never saved: a rebuild
// always starts again from the designed points, so repeated rebuilds agree.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/AngleUtilities.h"
#include "core/ArcGeometry.h"
#include "core/ProductSettings.h"
#include "core/ScalingAndRounding.h"
#include "core/VxDataBar.h"
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLine3d.h"

#include <cmath>
#include <optional>

namespace {

/// A step of smaller magnitude rounds nothing. New definitions carry steps
/// of 0 until the bar settings are applied, and no rule may divide by them.
constexpr double kSmallestStep = 1e-6;
/// A shape value above this suppresses the diameter allowance of its end.
constexpr double kSmallValue = 1e-10;

bool roundsByStep(double step) {
    return std::fabs(step) >= kSmallestStep;
}

enum class Rounding { Down, Up, Nearest, UpOutsideTolerance };

double roundRatio(double ratio, Rounding rounding) {
    switch (rounding) {
    case Rounding::Down:
        return std::floor(ratio);
    case Rounding::Up:
        return std::ceil(ratio);
    case Rounding::Nearest:
        return roundToInteger(ratio);
    case Rounding::UpOutsideTolerance:
        return ceilToInteger(ratio);
    }
    return ratio;
}

/// `length` brought to a multiple of `step` when its ratio to the step has a
/// fraction at three decimals; a ratio that reads whole is left alone.
double roundWhenFractional(double length, double step, Rounding rounding) {
    if (!roundsByStep(step))
        return length;
    const double ratio = length / step;
    if (!hasFractionAt3Decimals(ratio))
        return length;
    return roundRatio(ratio, rounding) * step;
}

enum class PreRounding { Down, Up, Nearest };

/// Whole millimetres before a coarser step applies. The segment step decides
/// whether this happens, also where an arc is then rounded to the arc step.
double preRoundToMillimetres(double length, double segmentStep, PreRounding form) {
    if (!roundsByStep(segmentStep) || std::fabs(segmentStep * 1000.0 - 1.0) <= 1e-4)
        return length;
    const double millimetres = length * 1000.0;
    switch (form) {
    case PreRounding::Down:
        return std::floor(millimetres + 1.0) / 1000.0;
    case PreRounding::Up:
        return std::ceil(millimetres + 1.0) / 1000.0;
    case PreRounding::Nearest:
        return std::floor(millimetres + 0.9) / 1000.0;
    }
    return length;
}

/// Point and vector tolerance both the bar diameter.
AcGeTol diameterTolerance(double diameter) {
    AcGeTol tol;
    tol.setEqualPoint(diameter);
    tol.setEqualVector(diameter);
    return tol;
}

bool isSpatialDefinition(const OmRcBarDefinition& definition) {
    return kindTraits(definition).spatial;
}

/// The measured length of the segment that starts at vertex `start`; −1 for
/// an arc that starts on one of the last two vertices.
double measuredSegmentLength(const OmRcBarDefinition& definition, int start) {
    const OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    const double d = definition.diameter;
    auto point = [&chain](int i) { return chain.at(i)->point; };

    if (chain.at(start)->isArcStart()) {
        if (start > count - 3)
            return -1.0;
        const AcGeCircArc3d arc(point(start), point(start + 1), point(start + 2));
        const double radius = definition.measuredOnAxis ? arc.radius() : arc.radius() + d / 2.0;
        return (arc.endAng() - arc.startAng()) * radius;
    }

    const double distance = point(start).distanceTo(point(start + 1));
    if (definition.measuredOnAxis ||
        definition.dataVersion < OmRcBarDefinition::kVersionWithOuterFaceSegments ||
        !isSpatialDefinition(definition) || start == 0 || start + 2 >= count)
        return distance;
    // A spatial segment between two legs that leave it to the same side is
    // measured to the outer faces of both bends.
    const AcGeVector3d before = point(start - 1) - point(start);
    const AcGeVector3d after = point(start + 2) - point(start + 1);
    return before.isCodirectionalTo(after, diameterTolerance(d)) ? distance + d : distance;
}

/// Entry `segment` of the stored lengths (0 past the list's end); −1 for a
/// clearly negative one.
double storedSegmentLength(const OmRcBarDefinition& definition, int segment) {
    const double x =
        segment < definition.segmentLengths.length() ? definition.segmentLengths[segment] : 0.0;
    return x <= 0.0 && std::fabs(x) >= 1e-6 ? -1.0 : x;
}

/// The measured length as the rounding starts from it. An unmeasurable
/// segment still takes its place as 0, so that the list keeps one entry per
/// segment and callers can index it by segment number.
double enteredLength(double measured) {
    if (!std::isfinite(measured) || (measured <= 0.0 && std::fabs(measured) >= 1e-6))
        return 0.0;
    return measured;
}

/// A straight hooked bar of shape 23 whose shape vectors both lie on its
/// line and point away from it is scheduled by rounding up, never down.
bool roundsStraightHookedBarUp(const OmRcBarDefinition& definition) {
    const OmRcBarVertexArray& chain = *definition.vertices;
    if (definition.shapeType != kShapeCode23 || chain.length() != 2 ||
        definition.ends[0].type == 0 || definition.ends[1].type == 0)
        return false;
    const AcGeVector3d bar = chain.at(1)->drawnPoint - chain.at(0)->drawnPoint;
    return definition.startVector.isParallelTo(bar) && definition.endVector.isParallelTo(bar) &&
           !definition.startVector.isCodirectionalTo(bar) &&
           !definition.endVector.isCodirectionalTo(-bar);
}

/// The rounding of a bar of one segment: a straight bar, or a single arc.
AcGeDoubleArray roundSingleSegment(OmRcBarDefinition& definition) {
    OmRcBarVertexArray& chain = *definition.vertices;
    const double step = definition.segmentStep;
    AcGePoint3d& first = chain.at(0)->drawnPoint;
    AcGePoint3d& second = chain.at(1)->drawnPoint;
    AcGeDoubleArray rounded;

    if (chain.length() == 3) {
        double arcLength = arcCurveLength(AcGeCircArc3d(first, second, chain.at(2)->drawnPoint));
        arcLength = preRoundToMillimetres(arcLength, step, PreRounding::Down);
        rounded.append(roundWhenFractional(arcLength, step, Rounding::Down));
    }

    double chord = first.distanceTo(second);
    if (roundsStraightHookedBarUp(definition)) {
        chord = preRoundToMillimetres(chord, step, PreRounding::Up);
        chord = roundWhenFractional(chord, step, Rounding::Up);
    } else {
        chord = preRoundToMillimetres(chord, step, PreRounding::Down);
        chord = roundWhenFractional(chord, step, Rounding::Down);
    }
    if (chain.length() == 2)
        rounded.append(chord);
    second = first + (second - first).normal() * chord;
    return rounded;
}

/// The rounding walk over a chain of several segments. Measured to the outer
/// face, each dimensioned corner adds half a bar's width times tan(θ / 2) to
/// the segments on either side; the share of the following segment is
/// carried to the next dimensioned vertex.
class SegmentRounder {
public:
    explicit SegmentRounder(OmRcBarDefinition& definition)
        : def(definition), chain(*definition.vertices), count(chain.length()),
          d(definition.diameter), tol(diameterTolerance(definition.diameter)),
          start(chain.at(0)->isArcStart() ? 2 : 1) {}

    AcGeDoubleArray roundAll();

private:
    AcGePoint3d& drawn(int i) { return chain.at(i)->drawnPoint; }
    bool isArcStart(int i) const { return i >= 0 && i < count && chain.at(i)->isArcStart(); }
    bool isClosed() const { return def.closure >= 0; }
    bool onAxis() const { return def.measuredOnAxis != 0; }
    double clamped(double correction) const {
        return std::fabs(correction) > 2.0 * d ? 0.0 : correction;
    }

    AcGeVector3d dimensionDirection(int w) const;
    double roundDimensioned(int w, const AcGeVector3d& dirIn, const AcGeVector3d& dimension,
                            double length, double step, AcGeDoubleArray* rounded);
    double roundUndimensioned(int w, bool isArc, double length, double step,
                              AcGeDoubleArray* rounded);
    double closingCarry(int w) const;
    double cornerSign(double theta) const;
    double diameterAllowance(int w) const;
    double endAllowance(const OmRcBarEnd& end, double value, bool besideArc) const;
    void moveDrawnPoints(int w, bool isArc, double length);
    void keepNextSegmentLine(int m);

    OmRcBarDefinition& def;
    OmRcBarVertexArray& chain;
    const int count;
    const double d;
    const AcGeTol tol;
    const int start;
    double carry = 0.0;
    double sign0 = 0.0;
    double firstAngle = 0.0;
};

AcGeDoubleArray SegmentRounder::roundAll() {
    AcGeDoubleArray rounded;
    int segment = 0;
    for (int vertex = start; vertex < count; ++vertex, ++segment) {
        // A closed shape whose last segment follows an arc keeps its drawn
        // lengths from here on.
        if (isClosed() && vertex == count - 2 && vertex > 1 && isArcStart(vertex - 2)) {
            def.recomputeSegmentLengths();
            return def.segmentLengths;
        }
        const bool isArc = vertex >= 2 && isArcStart(vertex - 2);
        AcGeVector3d dirIn;
        double step = def.segmentStep;
        if (isArc) {
            arcTangentAt(AcGeCircArc3d(drawn(vertex - 2), drawn(vertex - 1), drawn(vertex)),
                         drawn(vertex), &dirIn);
            step = def.arcStep;
        } else {
            dirIn = drawn(vertex) - drawn(vertex - 1);
        }
        const double length = storedSegmentLength(def, segment);
        const AcGeVector3d dimension = dimensionDirection(vertex);
        const double drawnLength =
            dimension.isZeroLength()
                ? roundUndimensioned(vertex, isArc, length, step, &rounded)
                : roundDimensioned(vertex, dirIn, dimension, length, step, &rounded);
        moveDrawnPoints(vertex, isArc, drawnLength);
        if (isArcStart(vertex))
            ++vertex;
    }
    return rounded;
}

AcGeVector3d SegmentRounder::dimensionDirection(int w) const {
    AcGeVector3d direction = chain.at(w)->offsetDirection;
    if (w != count - 1)
        return direction;
    if (isClosed() && direction.isZeroLength())
        direction = chain.at(0)->offsetDirection;
    if (direction.isZeroLength())
        direction = def.endVector;
    return direction;
}

double SegmentRounder::roundDimensioned(int w, const AcGeVector3d& dirIn,
                                        const AcGeVector3d& dimension, double length, double step,
                                        AcGeDoubleArray* rounded) {
    const double angleV = dirIn.angleTo(dimension);
    const bool continues = w < count - 1 || isClosed();
    double correction = 0.0;
    if (continues) {
        const int next = w < count - 1 ? w + 1 : 1;
        AcGeVector3d dirOut;
        bool parallel = false;
        if (isArcStart(w) && w + 2 < count) {
            AcGeVector3d tangent;
            arcTangentAt(AcGeCircArc3d(drawn(w), drawn(w + 1), drawn(w + 2)), drawn(w), &tangent);
            dirOut = -tangent;
        } else {
            dirOut = drawn(next) - drawn(w);
            if (dirOut.length() < 2.0 * d && next + 1 < count)
                dirOut = drawn(next + 1) - drawn(w);
            parallel = dirOut.length() < 2.0 * d || dirIn.isParallelTo(dirOut, tol);
        }
        if (!onAxis()) {
            const double theta = dirIn.angleTo(dirOut);
            double sign = 0.0;
            if (w == start) {
                firstAngle = theta;
                sign0 = chain.at(0)->offsetDirection.angleTo(dirOut) > kHalfPi ? 1.0 : -1.0;
                sign = sign0;
                if (isClosed())
                    carry = closingCarry(w);
            } else {
                sign = cornerSign(theta);
            }
            if (dirIn.isParallelTo(dirOut, tol))
                parallel = true;
            correction = clamped(parallel ? 0.0 : std::tan(theta / 2.0) * d / 2.0 * sign);
            carry = clamped(carry);
            length += correction + carry;
        }
    } else {
        carry = clamped(carry);
        length += carry;
    }

    length = preRoundToMillimetres(length, def.segmentStep, PreRounding::Nearest);
    // A dimension that leans at most half a degree past a right angle still
    // rounds to the nearest step.
    const bool leansPastSquare = angleV - kHalfDegree > kHalfPi;
    length = roundWhenFractional(length, step, leansPastSquare ? Rounding::Up : Rounding::Nearest);
    rounded->append(length);

    if (onAxis())
        return length;
    if (!continues)
        return length - carry;
    length -= correction + carry;
    carry = correction;
    return length;
}

double SegmentRounder::closingCarry(int w) const {
    auto at = [this](int i) { return chain.at(i)->drawnPoint; };
    AcGeVector3d closing = at(w - 1) - at(count - 2);
    if (closing.length() < 2.0 * d && count - 3 >= 0)
        closing = at(w - 1) - at(count - 3);
    const AcGeVector3d firstLeg = at(w) - at(w - 1);
    const AcGeVector3d lastLeg = count >= 3 ? at(count - 2) - at(count - 3) : AcGeVector3d();
    const double closingAngle = closing.angleTo(firstLeg);
    const double lastAngle = lastLeg.angleTo(closing);
    const bool sidesDiffer = (closingAngle > kHalfPi && lastAngle < kHalfPi) ||
                             (closingAngle < kHalfPi && lastAngle > kHalfPi);
    const double closingSign = sidesDiffer ? -sign0 : sign0;
    if (closing.length() < 2.0 * d || closing.isParallelTo(firstLeg, tol))
        return 0.0;
    return std::tan(closingAngle / 2.0) * d / 2.0 * closingSign;
}

double SegmentRounder::cornerSign(double theta) const {
    if (std::fabs(theta - kHalfPi) < 1e-6 || std::fabs(firstAngle - kHalfPi) < 1e-6)
        return sign0;
    return (theta < kHalfPi) != (firstAngle < kHalfPi) ? -sign0 : sign0;
}

double SegmentRounder::roundUndimensioned(int w, bool isArc, double length, double step,
                                          AcGeDoubleArray* rounded) {
    const double measured = length;
    if (!onAxis() && start == 1 && !isArc)
        length += diameterAllowance(w);
    switch (def.segmentRoundingMode) {
    case -1:
        length = roundWhenFractional(length, step, Rounding::Nearest);
        break;
    case 1:
        length = roundWhenFractional(length, step, Rounding::UpOutsideTolerance);
        break;
    default:
        if (roundsByStep(step))
            length = std::floor(length / step + 0.5) * step;
        break;
    }
    rounded->append(length);
    return measured - carry;
}

double SegmentRounder::diameterAllowance(int w) const {
    if (w == start)
        return endAllowance(def.ends[0], def.startValue, isArcStart(w));
    if (w == count - 1)
        return endAllowance(def.ends[1], def.endValue, isArcStart(w - 3));
    const bool startEndsNoArc = !isArcStart(w - 3);
    const bool endBeginsNoArc = !isArcStart(w);
    return (startEndsNoArc ? d / 2.0 : 0.0) + (endBeginsNoArc ? d / 2.0 : 0.0);
}

double SegmentRounder::endAllowance(const OmRcBarEnd& end, double value, bool besideArc) const {
    const bool free = value < kSmallValue;
    if (end.type != 0)
        return (free ? d : 0.0) - (besideArc ? d / 2.0 : 0.0);
    return besideArc || !free ? 0.0 : d / 2.0;
}

void SegmentRounder::moveDrawnPoints(int w, bool isArc, double length) {
    const AcGePoint3d before = drawn(w);
    if (!isArc) {
        drawn(w) = drawn(w - 1) + (drawn(w) - drawn(w - 1)).normal() * length;
    } else if (!isArcStart(w)) {
        AcGePoint3dArray samples;
        AcGeCircArc3d(drawn(w - 2), drawn(w - 1), drawn(w)).getSamplePoints(/*count=*/3, samples);
        if (samples.length() == 3)
            drawn(w - 1) = samples[1];
    }

    // The vertices up to the next straight segment follow the moved end.
    const AcGeVector3d shift = drawn(w) - before;
    int m = w;
    while (m + 1 < count) {
        if (isArcStart(m)) {
            if (m + 2 >= count)
                break;
            drawn(m + 1) += shift;
            drawn(m + 2) += shift;
            m += 2;
        } else if (m < count - 4 && isArcStart(m + 1)) {
            drawn(m + 1) += shift;
            m += 1;
        } else {
            break;
        }
    }
    if (m < count - 1) {
        drawn(m + 1) += shift;
        if (shift.z > 1e-10)
            for (int vertex = m + 2; vertex < count; ++vertex)
                drawn(vertex) += shift;
    }
    if (m < count - 2)
        keepNextSegmentLine(m);
}

/// Slides drawn point m + 1 along its moved segment onto the designed line of
/// the next segment, in plan, so that the next segment keeps its line.
void SegmentRounder::keepNextSegmentLine(int m) {
    auto plan = [](const AcGePoint3d& p) { return AcGePoint2d(p.x, p.y); };
    const AcGePoint2d a = plan(drawn(m));
    const AcGePoint2d b = plan(drawn(m + 1));
    const AcGePoint2d c = plan(chain.at(m + 2)->point);
    const AcGePoint2d e = plan(chain.at(m + 1)->point);
    if ((b - a).length() <= 1e-6 || (e - c).length() <= 1e-6)
        return;
    AcGePoint2d hit;
    if (AcGeLine2d(a, b).intersectWith(AcGeLine2d(c, e), hit)) {
        drawn(m + 1).x = hit.x;
        drawn(m + 1).y = hit.y;
    }
}

/// A closed shape drawn open after rounding meets again where its first and
/// last lines cross, when its designed points closed it.
void joinClosedEnds(OmRcBarDefinition& definition) {
    OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    AcGePoint3d& first = chain.at(0)->drawnPoint;
    AcGePoint3d& last = chain.at(count - 1)->drawnPoint;
    if (definition.closure < 0 || first == last)
        return;
    AcGePoint3d meeting;
    const AcGeLine3d lastLine(chain.at(count - 2)->drawnPoint, last);
    if (lastLine.intersectWith(AcGeLine3d(first, chain.at(1)->drawnPoint), meeting) &&
        !hasDistinctEnds(definition)) {
        first = meeting;
        last = meeting;
    }
}

/// Shifts the drawn shape so that a fixed vertex (one or two fixes) stays
/// where it was designed; a closed stirrup of five vertices is centred on its
/// largest displacement instead.
void anchorDrawnPoints(OmRcBarDefinition& definition) {
    OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    AcGeVector3d largest;
    double largestLength = -1.0;
    int fixes = 0;
    int anchor = -1;
    for (int index = 0; index < count; ++index) {
        const OmRcBarVertex& vertex = *chain.at(index);
        const AcGeVector3d displacement = vertex.drawnPoint - vertex.point;
        if (displacement.length() > largestLength) {
            largest = displacement;
            largestLength = displacement.length();
        }
        bool marked = false;
        if (index == 0) {
            if (!definition.startVector.isZeroLength()) {
                ++fixes;
                marked = true;
            }
        } else if (index == count - 1 && !definition.endVector.isZeroLength()) {
            ++fixes;
            marked = true;
        }
        if (index > 0 && chain.at(index - 1)->offsetLength > 1e-10)
            marked = true;
        if (index < count - 1 && vertex.offsetLength > 1e-10) {
            ++fixes;
            marked = true;
        }
        if (marked)
            anchor = index;
    }

    AcGeVector3d shift;
    if (definition.closure >= 0 && count == 5)
        shift = -largest / 2.0;
    else if (fixes >= 1 && fixes <= 2 && anchor >= 0)
        shift = chain.at(anchor)->point - chain.at(anchor)->drawnPoint;
    definition.drawnShift = shift;
    if (shift.isZeroLength())
        return;
    for (OmRcBarVertex* vertex : chain)
        vertex->drawnPoint += shift;
}

/// The section of the bar where it turns from `incoming` into the next leg,
/// `count` samples about the vertex's drawn point in the mitre plane square
/// to `axis` (the bisector of the two directions), with the frame the 3D
/// drawing uses. The bar's round section meets that plane in an ellipse:
/// across the turn it reaches radius / cos(half the turn) from the vertex, so
/// that each leg's tube keeps its radius up to the mitre. Where the bar runs
/// on (or at an end, with no incoming direction) the section is the circle.
void placeSection(OmRcBarVertex& vertex, const AcGeVector3d& axis, const AcGeVector3d& incoming,
                  int count, double radius) {
    const AcGeVector3d side = axis.perpVector();
    const double step = count > 0 ? kTwoPi / count : 0.0;
    const AcGeVector3d along = incoming.normal();
    const double cosine = along.dotProduct(axis);
    AcGeVector3d acrossTurn = along - axis * cosine;
    const bool turns = !acrossTurn.isZeroLength() && cosine > 0.0;
    if (turns)
        acrossTurn.normalize();
    vertex.samplePoints->removeAll();
    for (int sample = 0; sample < count; ++sample) {
        AcGeVector3d spoke = side;
        spoke.rotateBy(sample * step, axis);
        if (turns)
            spoke += acrossTurn * (spoke.dotProduct(acrossTurn) * (1.0 / cosine - 1.0));
        vertex.samplePoints->append(vertex.drawnPoint + spoke * radius);
    }
    vertex.axisVector = axis;
    vertex.sideVector = side;
    vertex.binormalVector = axis.crossProduct(side);
}

/// The direction of the bar along the arc at its point nearest `point`: the
/// arc's first derivative there, as a unit vector.
AcGeVector3d arcDirectionAt(const AcGeCircArc3d& arc, const AcGePoint3d& point) {
    AcGeVector3dArray derivatives;
    arc.evalPoint(arc.paramOf(point), /*numDeriv=*/1, derivatives);
    return derivatives.isEmpty() ? AcGeVector3d() : derivatives[0].normal();
}

/// The tube samples of every vertex, each section in the plane of the
/// bisector of the directions in and out of its vertex. The directions are
/// unit vectors, on an arc as on a straight leg, so that the bisector halves
/// the turn where an arc meets a leg at an angle.
Acad::ErrorStatus buildTubeSamples(OmRcBarDefinition& definition) {
    OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    const int samples = definition.getIsolineCount();
    for (int index = 0; index < count; ++index) {
        OmRcBarVertex& vertex = *chain.at(index);
        if (vertex.samplePoints == nullptr)
            vertex.samplePoints = std::make_unique<AcGePoint3dArray>();
        else
            vertex.samplePoints->removeAll();
        if (index < count - 1 && vertex.isArcStart() && chain.at(index + 1)->isArcStart())
            return Acad::eConsecutiveArcStarts;
    }

    auto drawn = [&chain](int i) { return chain.at(i)->drawnPoint; };
    const bool closed = definition.effectiveClosure >= 0;
    const double radius = definition.diameter / 2.0;
    std::optional<AcGeCircArc3d> arc;
    AcGeVector3d previousOut;
    AcGeVector3d firstIn;
    for (int index = 0; index < count; ++index) {
        const bool last = index == count - 1;
        const bool opensArc = chain.at(index)->isArcStart();
        if (opensArc && index + 2 < count)
            arc.emplace(drawn(index), drawn(index + 1), drawn(index + 2));
        const bool onArc = opensArc || (index > 0 && chain.at(index - 1)->isArcStart());
        AcGeVector3d in;
        AcGeVector3d out;
        if (onArc && arc && !last) {
            in = arcDirectionAt(*arc, drawn(index));
            out = arcDirectionAt(*arc, drawn(index + 1));
        } else if (!last) {
            in = (drawn(index + 1) - drawn(index)).normal();
            out = in;
        }
        if (index == 0)
            firstIn = in;

        AcGeVector3d bisector = previousOut + (last && closed ? firstIn : in);
        if (bisector.isZeroLength())
            return Acad::eChainTurnsBack;
        bisector.normalize();
        placeSection(*chain.at(index), bisector, previousOut, samples, radius);
        // The tube of a closed shape ends on the section it starts with.
        if (last && closed)
            placeSection(*chain.at(0), bisector, previousOut, samples, radius);
        previousOut = out;
    }
    return Acad::eOk;
}

/// The maximum-length check and the segment checks of a rebuild with check.
Acad::ErrorStatus checkBarLimits(const OmRcBarDefinition& definition) {
    const double total = definition.getLength(/*stored=*/true, /*withEnds=*/true,
                                              /*byVariant=*/false, /*variant=*/0);
    // A length that overflows (points near the largest double) is no
    // length: the shape cannot be filed, whatever the limit.
    if (!std::isfinite(total))
        return Acad::eInvalidInput;
    const double maximum = readMaxBarLength(definition.diameter * 1000.0);
    if (maximum > 1e-10 && maximum < total && (definition.checkFlags & kCheckMaxBarLength) != 0)
        return Acad::eAboveMaxBarLength;
    return checkSegmentLengths(definition, /*drawn=*/true, /*vertex=*/nullptr, /*segment=*/nullptr);
}

} // namespace

double OmRcBarDefinition::getArcLength(AcGeCircArc3d arc) const {
    if (segmentLengths.length() == 1)
        return segmentLengths[0];
    return arcCurveLength(arc);
}

double OmRcBarDefinition::getSegmentLength(int segment, bool stored, int variant) const {
    if (variant >= 0 && answersByVariant(*this)) {
        const std::unique_ptr<OmRcBarDefinition> copy = makeVariantCopy(*this, variant);
        return copy != nullptr ? copy->getSegmentLength(segment, stored, /*variant=*/-1) : -1.0;
    }
    if (vertices == nullptr || segment < 0 || segment > vertices->length() - 2)
        return -1.0;
    const int start = segmentStartVertex(*vertices, segment);
    if (start < 0)
        return -1.0;
    return stored ? storedSegmentLength(*this, segment) : measuredSegmentLength(*this, start);
}

Acad::ErrorStatus OmRcBarDefinition::checkSegmentConstant(int segment) const {
    if ((variable == 0 && variableTransient == 0) || variants == nullptr)
        return Acad::eInvalidInput;
    // Variant 0 is the reference: a bar of a single variant is constant.
    const int count = static_cast<int>(variants->size());
    const double reference =
        count > 0 ? getSegmentLength(segment, /*stored=*/true, /*variant=*/0) : 0.0;
    for (int variant = 1; variant < count; ++variant)
        if (std::fabs(getSegmentLength(segment, /*stored=*/true, variant) - reference) > 1e-10)
            return Acad::eProductRefused;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::rebuildGeometry(bool check, bool lengthsOnly) {
    if (vertices == nullptr || vertices->length() < 2)
        return Acad::eDegenerateGeometry;
    computeSegmentLengths(lengthsOnly);
    if (lengthsOnly)
        return Acad::eOk;
    const Acad::ErrorStatus status = check ? checkBarLimits(*this) : Acad::eOk;
    if (const Acad::ErrorStatus es = buildTubeSamples(*this); es != Acad::eOk)
        return es;
    return status;
}

Acad::ErrorStatus OmRcBarDefinition::computeSegmentLengths(bool keepEndLengths) {
    if (vertices == nullptr || vertices->length() < 2)
        return Acad::eDegenerateGeometry;
    OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();

    segmentLengths.removeAll();
    for (OmRcBarVertex* vertex : chain)
        vertex->drawnPoint = vertex->point;
    for (int vertex = 0; vertex <= count - 2; ++vertex)
        if (vertex == 0 || !chain.at(vertex - 1)->isArcStart())
            segmentLengths.append(enteredLength(measuredSegmentLength(*this, vertex)));
    const AcGeDoubleArray measured = segmentLengths;

    const bool singleSegment = count == 2 || (count == 3 && chain.at(0)->isArcStart());
    AcGeDoubleArray rounded =
        singleSegment ? roundSingleSegment(*this) : SegmentRounder(*this).roundAll();
    // An arc mark on the second to last vertex opens no arc, and the walk
    // ends before its segment; that segment keeps its entered length, so the
    // list still holds one entry per segment.
    while (rounded.length() < measured.length())
        rounded.append(measured[rounded.length()]);
    segmentLengths = unifyEqualLengths(measured, rounded);

    if (!keepEndLengths)
        roundEndLengths();
    joinClosedEnds(*this);
    anchorDrawnPoints(*this);
    return Acad::eOk;
}

void OmRcBarDefinition::recomputeSegmentLengths() {
    if (vertices == nullptr)
        return;
    const OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();
    int segment = 0;
    for (int vertex = 0; vertex < count - 1; ++segment) {
        double length = 0.0;
        if (chain.at(vertex)->isArcStart()) {
            if (vertex > count - 3)
                break;
            length = arcCurveLength(AcGeCircArc3d(chain.at(vertex)->drawnPoint,
                                                  chain.at(vertex + 1)->drawnPoint,
                                                  chain.at(vertex + 2)->drawnPoint));
            vertex += 2;
        } else {
            length = chain.at(vertex)->drawnPoint.distanceTo(chain.at(vertex + 1)->drawnPoint);
            vertex += 1;
        }
        segmentLengths.setLogicalLength(segment + 1);
        segmentLengths[segment] = length;
    }
}

void OmRcBarDefinition::roundEndLengths() {
    const bool hooked[2] = {ends[0].type > 0, ends[1].type > 0};
    if (!hooked[0] && !hooked[1])
        return;

    double total =
        getLength(/*stored=*/true, /*withEnds=*/false, /*byVariant=*/false, /*variant=*/0);
    double allowance[2] = {0.0, 0.0};
    for (int side = 0; side < 2; ++side) {
        if (!hooked[side])
            continue;
        OmRcBarEnd& end = ends[side];
        lengthsFromRequested(&end, diameter);
        allowance[side] = end.hookFactor * diameter / 2.0 * (kPi - end.angle - 1.0);
        end.roundedLength =
            roundWhenFractional(end.length + allowance[side], segmentStep, Rounding::Up);
        end.length = end.roundedLength - allowance[side];
        total += end.roundedLength;
    }

    const double unrounded = total;
    total = roundWhenFractional(total, totalStep, Rounding::Up);
    // The ratio may lie a rounding error above a whole number; that must not
    // cost a whole step more.
    if (std::fabs(extraTotalStep) > kSmallestStep)
        total = ceilToInteger(total / extraTotalStep) * extraTotalStep;
    const double difference = total - unrounded;
    if (difference <= 1e-10)
        return;

    if (hooked[0] && hooked[1]) {
        double toStart = difference / 2.0;
        double toEnd = difference / 2.0;
        if ((endRoundingMode & 1) != 0 && roundsByStep(segmentStep)) {
            const double half = ceilToInteger(difference / 2.0 / segmentStep) * segmentStep;
            const bool halfToStart = (endRoundingMode & 2) != 0;
            toStart = halfToStart ? half : difference - half;
            toEnd = halfToStart ? difference - half : half;
        }
        ends[0].roundedLength += toStart;
        ends[1].roundedLength += toEnd;
    } else {
        ends[hooked[0] ? 0 : 1].roundedLength += difference;
    }
    for (int side = 0; side < 2; ++side)
        if (hooked[side])
            ends[side].length = ends[side].roundedLength - allowance[side];
}

double OmRcBarDefinition::getMinSegmentLength() {
    const VxDataBar* settings = currentDataBar();
    return settings != nullptr ? settings->values[VxDataBar::kMinSegmentLength] : -1.0;
}

bool hasDistinctEnds(const OmRcBarDefinition& definition) {
    const OmRcBarVertexArray* chain = definition.vertices.get();
    if (chain == nullptr || chain->isEmpty())
        return true;
    return chain->firstVertex()->point != chain->lastVertex()->point;
}

AcGeDoubleArray unifyEqualLengths(const AcGeDoubleArray& measured, const AcGeDoubleArray& rounded) {
    AcGeDoubleArray unified = rounded;
    if (measured.length() != rounded.length())
        return unified;
    for (int later = 1; later < measured.length(); ++later) {
        for (int earlier = 0; earlier < later; ++earlier) {
            if (isWithinTolerance(measured[later], measured[earlier], /*tolerance=*/1e-7)) {
                unified[later] = rounded[earlier];
                break;
            }
        }
    }
    return unified;
}

bool hasFractionAt3Decimals(double x) {
    // Half a thousandth rounds up as it reads in decimals, even when the
    // double lies a rounding error below it.
    const double thousandths = std::floor(std::fabs(x) * 1000.0 + 0.5 + 1e-7);
    return std::fmod(thousandths, 1000.0) != 0.0;
}
