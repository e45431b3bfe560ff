// The circle, the helix, their tube sections, lengths, rounding and limits.
#include "bar/subclasses/RingGeometry.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/AngleUtilities.h"
#include "core/ProductSettings.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

namespace {

// Turns the few numbers of a ring or spring into geometry: a chain of generated vertices, a length
// rounded to the definition's step, and sample points for the tube around the chain. The chain
// functions append to the array they are given, while the tube sections are built on the
// definition's finished chain and so must come after it. The functions at the end carry a resize
// to its close, either by filing a numbered copy as a new item or by settling a change made in
// place; both put a length conflict to the user.
constexpr double kTenDegrees = radiansFromDegrees(10.0);

constexpr double kSmallStep = 1e-6;
constexpr double kSmall = 1e-10;

/// The point at `distance` in direction `angle` from `from`, in its XY plane.
AcGePoint3d polarPoint(const AcGePoint3d& from, double angle, double distance) {
    return {from.x + distance * std::cos(angle), from.y + distance * std::sin(angle), from.z};
}

/// A section winds when its pitch and height are numbers of one sign; the
/// others add nothing. A height that is no number would never be reached.
bool winds(double pitch, double height) {
    return std::isfinite(pitch) && std::isfinite(height) && pitch * height >= kSmall;
}

// Compared exactly, without a tolerance: a component of 1e-12 already makes the vector count as
// set and moves roundRingLength to its last rule.
bool isZeroVector(const AcGeVector3d& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

/// Every sample of `previous` carried along `direction` onto `plane`; a
/// sample whose line misses the plane keeps the previous sample's point.
void carrySamples(const OmRcBarVertex& previous, const AcGeVector3d& direction,
                  const AcGePlane& plane, OmRcBarVertex& vertex) {
    // Order and count of the samples are kept, so sample k of neighbouring vertices joins into one
    // line along the tube. Both vertices need their sample array allocated beforehand.
    for (const AcGePoint3d& sample : *previous.samplePoints) {
        AcGePoint3d met = sample;
        AcGePoint3d crossing;
        if (plane.intersectWith(AcGeLine3d(sample, direction), crossing))
            met = crossing;
        vertex.samplePoints->append(met);
    }
}

} // namespace

// The vertex comes back as a raw pointer, so the caller must give it an owner; the chain functions
// below append it to their array at once.
OmRcBarVertex* makeGeneratedVertex(const AcGePoint3d& point) {
    auto* vertex = new OmRcBarVertex(point, AcGeVector3d(0.0, 0.0, 0.0), 0.0, 0, 0, 0.0, 0.0);
    vertex->drawnPoint = point;
    return vertex;
}

void appendRingCircle(OmRcBarVertexArray& chain, double ringDiameter, double sweepAngle) {
    const double step = kTenDegrees;
    const double radius = ringDiameter / 2.0;
    double angle = 0.0;
    bool atEnd = false;
    for (;;) {
        // The first angle past the sweep is pulled back to the sweep itself and ends the loop. A
        // sweep of 25 degrees gives points at 0, 10, 20 and 25 degrees.
        if (!atEnd && angle > sweepAngle + kSmall) {
            angle = sweepAngle;
            atEnd = true;
        }
        chain.append(makeGeneratedVertex(polarPoint(AcGePoint3d::kOrigin, angle, radius)));
        if (atEnd)
            break;
        angle += step;
    }
    // A sweep that is a multiple of the step is met once by stepping and once by the pull-back.
    // For a full turn the point at 360 degrees is appended twice, and dropping one leaves 37
    // points.
    if (chain.length() >= 2 &&
        chain.at(chain.length() - 1)->point == chain.at(chain.length() - 2)->point)
        chain.removeLast();
}

// Pitches 0.1 and 0.2 with heights 1.0 and 3.0 give 10 + 15 = 25 turns. A tiny pitch under a huge
// height can overflow the sum to infinity, which appendHelix tests for beside its limit.
double helixTurns(const AcGeDoubleArray& pitches, const AcGeDoubleArray& heights) {
    const int sections = std::min(pitches.length(), heights.length());
    double turns = 0.0;
    for (int i = 0; i < sections; ++i)
        if (winds(pitches[i], heights[i]))
            turns += heights[i] / pitches[i];
    return turns;
}

void appendHelix(OmRcBarVertexArray& chain, double ringDiameter, const AcGeDoubleArray& pitches,
                 const AcGeDoubleArray& heights) {
    const double radius = ringDiameter / 2.0;
    const double step = kTenDegrees;
    const int sections = std::min(pitches.length(), heights.length());
    // Sections of more than two hundred turns in all come only from a
    // damaged drawing: they make no chain, rather than one no drawing could
    // hold.
    if (const double turns = helixTurns(pitches, heights);
        !std::isfinite(turns) || turns > kMostHelixTurns)
        return;
    double angleOffset = 0.0;
    double heightOffset = 0.0;
    // Lets the first point in without a distance test, because lastPoint holds no point of the
    // chain yet.
    bool appended = false;
    AcGePoint3d lastPoint;
    for (int i = 0; i < sections; ++i) {
        const double pitch = pitches[i];
        const double height = heights[i];
        if (!winds(pitch, height))
            continue;
        double angle = 0.0;
        bool atEnd = false;
        for (;;) {
            double rise = angle / kTwoPi * pitch;
            // The step that would climb past the section's height is cut back to the angle that
            // meets it. With pitch 0.36 and height 0.125 each step rises 0.01; 130 degrees would
            // reach 0.13, so the section ends at 125 degrees.
            if (!atEnd && rise > height) {
                angle = height * kTwoPi / pitch;
                atEnd = true;
                rise = angle / kTwoPi * pitch;
            }
            const AcGePoint3d point(radius * std::cos(angleOffset + angle),
                                    radius * std::sin(angleOffset + angle), heightOffset + rise);
            // Drops the point that opens a section where the last one closed, and the second copy
            // of an end that a whole step already met. A repeated point would leave a chord of no
            // length for the tube sections.
            if (!appended || point.distanceTo(lastPoint) > kSmall) {
                chain.append(makeGeneratedVertex(point));
                lastPoint = point;
                appended = true;
            }
            if (atEnd)
                break;
            angle += step;
        }
        // The angle is the cut-back end, not a multiple of the step. After a section ending at 125
        // degrees the next one starts there and goes on to 135.
        angleOffset += angle;
        heightOffset += height;
    }
}

double helixLength(double ringDiameter, const AcGeDoubleArray& pitches,
                   const AcGeDoubleArray& heights) {
    if (pitches.isEmpty() || heights.isEmpty() || pitches.length() != heights.length())
        return 0.0;
    const double radius = ringDiameter / 2.0;
    double length = 0.0;
    // One turn unrolls into the hypotenuse of its circumference and its pitch. A circumference of
    // 3 with pitch 4 gives 5 per turn, so a height of 8, two turns, adds 10. This is the true
    // curve, slightly longer than the chords of the generated chain.
    for (int i = 0; i < pitches.length(); ++i) {
        const double pitch = pitches[i];
        const double turns = pitch > kSmall ? heights[i] / pitch : 0.0;
        if (pitch > kSmall && turns > 0.0)
            length += turns * kTwoPi * std::hypot(radius, pitch / kTwoPi);
    }
    return length;
}

double withEndLengths(const OmRcBarDefinition& definition, double length, bool stored) {
    for (const OmRcBarEnd& end : definition.ends)
        if (end.type > 0)
            length += stored ? end.roundedLength : end.length;
    return length;
}

void roundRingLength(const OmRcBarDefinition& definition, Adesk::Int32 adjustDiameter,
                     RingRounding rule, double* length, double* ringDiameter) {
    const double step = definition.totalStep;
    if (std::fabs(step) < kSmallStep)
        return;
    // The length in steps, worked out after the test above because the step is the divisor. A
    // length of 3.12 with step 0.05 gives 62.4.
    const double ratio = *length / step;
    const bool zeroVectors =
        isZeroVector(definition.startVector) && isZeroVector(definition.endVector);
    if (zeroVectors && adjustDiameter == 0) {
        // The diameter stays as it is on this path. For 62.4 steps of 0.05, mode -1 gives 3.10,
        // mode 1 gives 3.15 and any other mode the nearest, 3.10.
        switch (definition.segmentRoundingMode) {
        case -1:
            *length = std::floor(ratio) * step;
            break;
        case 1:
            *length = std::ceil(ratio) * step;
            break;
        default:
            *length = std::floor(ratio + 0.5) * step;
            break;
        }
        return;
    }
    if (zeroVectors) {
        const bool up = rule == RingRounding::Plain
                            ? definition.shapeType == kShapeCode36 || adjustDiameter == 1
                            : adjustDiameter == -1;
        const double rounded = (up ? std::ceil(ratio) : std::floor(ratio)) * step;
        // The diameter must be scaled before the length is overwritten, since the ratio needs the
        // unrounded value. Rounding 3.12 down to 3.10 turns a diameter of 1.0 into about 0.9936.
        if (*length > 0.0 && rounded > 0.0)
            *ringDiameter *= rounded / *length;
        *length = rounded;
        return;
    }
    // With a shape vector set the diameter is left alone, whatever adjustDiameter holds. For 62.4
    // steps of 0.05, a start vector with z of -1 gives 3.10, and one with z of 1 and a zero end
    // vector gives 3.15.
    const bool down = definition.startVector.z < -kSmall || definition.endVector.z > kSmall;
    *length = (down ? std::floor(ratio) : std::ceil(ratio)) * step;
}

Acad::ErrorStatus checkRingLimits(const OmRcBarDefinition& definition, double length,
                                  double ringDiameter) {
    const double d = definition.diameter;
    const double minimum = OmRcBarDefinition::getMinSegmentLength();
    const double maximum = readMaxBarLength(d * 1000.0);
    // A limit of 1e-10 or less counts as not set. The first check that fails gives the answer, so
    // a ring both too long and too tight reports its length.
    if (maximum > kSmall && length > maximum)
        return Acad::eAboveMaxBarLength;
    if (minimum > kSmall && length < minimum)
        return Acad::eBelowMinSegment;
    const double factor = d < 20.0 ? definition.minBendFactorSmall : definition.minBendFactorLarge;
    if (factor * d / 2.0 > ringDiameter)
        return Acad::eRingBendCheck;
    return Acad::eOk;
}

Acad::ErrorStatus buildRingSampleCircles(OmRcBarDefinition& definition) {
    OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    const int samples = definition.getIsolineCount();
    // Each vertex gets an empty sample array before the walk starts, so leaving early at a
    // straight stretch leaves the later ones empty rather than null or holding old samples.
    for (OmRcBarVertex* vertex : chain) {
        vertex->samplePoints = std::make_unique<AcGePoint3dArray>(0, 8);
        vertex->samplePoints->setPhysicalLength(std::max(samples, 0));
    }
    const double radius = definition.diameter / 2.0;
    for (int i = 0; i < count; ++i) {
        OmRcBarVertex& vertex = *chain.at(i);
        const AcGePoint3d& point = vertex.point;
        AcGeVector3d normal;
        if (i == 0) {
            if (count < 2)
                break;
            normal = chain.at(1)->point - point;
            // The first section is made from a spoke square to the first chord, turned about that
            // chord. The spoke has no z part, so it stays square to a chord that climbs. On a
            // circle the first chord heads at 95 degrees and the spoke at 185, towards the centre.
            const double along = std::atan2(normal.y, normal.x);
            const AcGeVector3d spoke = polarPoint(point, along + kPi / 2.0, radius) - point;
            for (int k = 0; k < samples; ++k) {
                AcGeVector3d turned = spoke;
                turned.rotateBy(k * kTwoPi / samples, normal);
                vertex.samplePoints->append(point + turned);
            }
        } else if (i < count - 1) {
            // Both vectors point away from the vertex, one back and one ahead, so the sum of their
            // unit vectors halves the corner. The plane through that bisector and the bend axis is
            // the mitre between the two chords.
            const AcGeVector3d in = chain.at(i - 1)->point - point;
            const AcGeVector3d out = chain.at(i + 1)->point - point;
            const AcGeVector3d bisector = in.normal() + out.normal();
            vertex.sideVector = AcGeVector3d(0.0, 0.0, 0.0);
            vertex.binormalVector = AcGeVector3d(0.0, 0.0, 0.0);
            // On a straight run the two unit vectors cancel, (1,0,0) with (-1,0,0), and no plane
            // can be spanned from the bisector.
            if (bisector.length() < AcGeContext::gTol.equalVector()) {
                vertex.axisVector = in.normal();
                vertex.binormalVector = vertex.axisVector;
                return Acad::eChainTurnsBack;
            }
            const AcGeVector3d bend = in.crossProduct(out);
            const AcGePlane plane(point, bisector, bend);
            carrySamples(*chain.at(i - 1), in, plane, vertex);
            normal = plane.normal();
            vertex.sideVector = bisector.normal();
            vertex.binormalVector = bend.normal();
        } else {
            // The last vertex has no chord ahead, so its section is square to the incoming one.
            normal = point - chain.at(i - 1)->point;
            carrySamples(*chain.at(i - 1), -normal, AcGePlane(point, normal), vertex);
        }
        vertex.axisVector = normal.normal();
    }
    return Acad::eOk;
}

Acad::ErrorStatus nextResizedItem(std::wstring* item) {
    // With 17 as the highest booked number the text is "18". On failure the caller's text is left
    // untouched.
    int last = 0;
    if (Acad::ErrorStatus es = OmRcItemsRegister(nullptr).getLastItem(&last); es != Acad::eOk)
        return es;
    *item = std::to_wstring(last + 1);
    return Acad::eOk;
}

Acad::ErrorStatus fileResizedItem(std::unique_ptr<OmRcBarDefinition> made, AcDbObjectId* newId,
                                  AcGeMatrix3d* matrix) {
    // While `made` still owns the copy, an early return deletes it.
    Acad::ErrorStatus status = made->addToDictionary(/*itemBuffer=*/nullptr, newId, matrix,
                                                     /*shift=*/nullptr, /*checkKey=*/true);
    if (!isAcceptedFiling(status))
        return status;
    // Filed, the new item belongs to the drawing: it is closed, never
    // deleted, from here on; a refused question has erased it.
    OmRcBarDefinition* filed = made.release();
    if (isLengthConflict(status) &&
        confirmDefinitionConflict(filed, status, /*passObject=*/true) == 1)
        status = Acad::eOk;
    // An equal shape with another text counts as filed too. After a refused conflict this block is
    // skipped, so newId is not set from the object here and the conflict status goes back.
    if (status == Acad::eOk || status == Acad::eEqualShapeOtherText) {
        if (newId != nullptr)
            *newId = filed->objectId();
        status = Acad::eNewItemMade;
    }
    // Closing comes last because the pointer must not be used once the object is closed.
    filed->close();
    return status;
}

Acad::ErrorStatus settleResizeInPlace(OmRcBarDefinition& definition, Acad::ErrorStatus status,
                                      const std::function<void()>& restore) {
    if (isLengthConflict(status)) {
        if (confirmDefinitionConflict(&definition, status, /*passObject=*/false) == 1) {
            status = Acad::eOk;
        } else {
            // The old value has to be back before the rebuild, which generates lengths, chain and
            // samples from it. The rebuild's own status is dropped, as the answer is the refusal
            // either way.
            restore();
            definition.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
            status = Acad::eProductRefused;
        }
    }
    return status == Acad::eEqualShapeOtherText ? Acad::eOk : status;
}
