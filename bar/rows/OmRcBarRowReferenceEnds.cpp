// The bar row's path ends: moving the first or last vertex of the path, and
// fitting the spacing groups and offsets to the changed length at that end.
//
// On a curved path the end vertex follows the drag and the groups absorb
// the change of length at that end: whole spacings become bars added or
// removed, and what is left becomes a one-bar remainder group next to that
// end, recognised by its spacing at the next move. On a straight path the
// end moves only along the path, by what the bars and the offsets in use
// allow for the extension asked for.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/UnitsAndInputs.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

/// Spacings closer than this are equal: a remainder group is known by it.
constexpr double kEqualSpacing = 1e-10;
/// A group spacing closer to 0 than this counts as none when groups are
/// refitted to a new length.
constexpr double kNoSpacing = 1e-6;

bool isUsableSpacing(double spacing) {
    return std::isfinite(spacing) && spacing > 0.0;
}

/// The part of `offset` along the unit direction `along` within the plane
/// of `normal`: the sideways part and then the part along the normal taken
/// away.
double partAlong(const AcGeVector3d& offset, const AcGeVector3d& along,
                 const AcGeVector3d& normal) {
    AcGeVector3d side = normal.crossProduct(along);
    AcGeVector3d inPlane = offset;
    if (!side.isZeroLength())
        inPlane = inPlane.orthoProject(side.normal());
    if (!normal.isZeroLength())
        inPlane = inPlane.orthoProject(normal.normal());
    return inPlane.dotProduct(along);
}

} // namespace

// The group share list.

void OmRcBarRowReference::fillGroupShares() const {
    groupShares.setLogicalLength(0);
    const int groups = getGroupCount();
    const double length = getPathLength();
    for (int k = 0; k < groups; ++k) {
        double share = (*spacings)[2 * k] * (*spacings)[2 * k + 1];
        if (k == 0)
            share += startOffset;
        if (k == groups - 1)
            share += endOffset;
        groupShares.append(length != 0.0 ? share / length : 0.0);
    }
}

// Absorbing a move of one end into the end group.

Acad::ErrorStatus OmRcBarRowReference::adjustGroupsAtEnd(int atEnd, double d) {
    assertWriteEnabled();
    if (getGroupCount() == 0)
        return Acad::eInvalidInput;
    const bool atStart = atEnd == 0;
    const AcGeDoubleArray kept = *spacings;
    const auto restore = [&] {
        *spacings = kept;
        return Acad::eInvalidInput;
    };
    // The end group as (count, spacing), and its removal.
    const auto endIndex = [&] { return atStart ? 0 : spacings->length() - 2; };
    const auto endCount = [&] { return (*spacings)[endIndex()]; };
    const auto endSpacing = [&] { return (*spacings)[endIndex() + 1]; };
    const auto removeEnd = [&] {
        if (atStart)
            removeFirstSpacingPair();
        else
            removeLastSpacingPair();
    };

    double& remainder = atStart ? startRemainder : endRemainder;
    double s = endSpacing();
    double n = 0.0;
    // Takes `count` spacings of the end group into the distance and removes
    // the group; false when no group is left or the next one's spacing
    // cannot divide the distance.
    const auto takeEndGroup = [&](double count) {
        d += count * s;
        removeEnd();
        if (getGroupCount() == 0)
            return false;
        s = endSpacing();
        if (!isUsableSpacing(s))
            return false;
        n = std::floor(d / s);
        return true;
    };
    if (remainder != 0.0 && std::fabs(s - remainder) < kEqualSpacing) {
        // The remainder group of the last move goes back into the distance.
        if (!takeEndGroup(1.0))
            return restore();
    } else {
        if (!isUsableSpacing(s))
            return restore();
        n = std::floor(d / s);
    }
    while (n < 0.0 && std::fabs(n) >= endCount()) {
        if (!takeEndGroup(endCount()))
            return restore();
    }
    const double count = endCount() + n;
    const double r = std::fabs(d - n * s);
    remainder = r;
    removeEnd();
    const double one = 1.0;
    if (atStart) {
        insertSpacingPair(/*index=*/0, &count, &s);
        insertSpacingPair(/*index=*/0, &one, &r);
    } else {
        addSpacing(&count, &s);
        addSpacing(&one, &r);
    }
    return Acad::eOk;
}

// Fitting bars and offsets to a moved end of a straight path.

Acad::ErrorStatus OmRcBarRowReference::fitEndsMove(bool atStart, double d, double* move) {
    const double tol = 1e-6 * UnitsAndInputs().sizeFactor();
    std::vector<double> gaps;
    forEachGap([&](double spacing) {
        gaps.push_back(spacing);
        return true;
    });
    const double entered = startOffsetEntered + endOffsetEntered;
    const double inUse = startOffset + endOffset;
    const double excess = inUse - entered;
    double ws = 0.5;
    double we = 0.5;
    if (std::fabs(excess) > tol) {
        ws = (startOffset - startOffsetEntered) / excess;
        we = (endOffset - endOffsetEntered) / excess;
    }
    // The spacing at the moved end, and its removal.
    const auto endGap = [&] { return atStart ? gaps.front() : gaps.back(); };
    const auto removeEndGap = [&] {
        if (atStart)
            gaps.erase(gaps.begin());
        else
            gaps.pop_back();
    };

    if (d > 0.0) {
        double v = d;
        if (d + excess >= 0.0) {
            v = d + excess;
            const double s = gaps.empty() ? 0.0 : endGap();
            const double k = s > tol ? std::floor(v / s) : 0.0;
            gaps.insert(atStart ? gaps.begin() : gaps.end(), static_cast<size_t>(k), s);
            v = v - k * s - excess;
        }
        startOffset += ws * v;
        endOffset += we * v;
        *move = d;
    } else {
        double v = excess > 0.0 ? std::fabs(d) - excess : std::fabs(d);
        while (gaps.size() > 1 && v > 0.0) {
            v -= endGap();
            removeEndGap();
        }
        if (excess > 0.0)
            v += excess;
        if (gaps.size() < 2) {
            if (v > inUse) {
                startOffset = endOffset = 0.0;
                v -= inUse;
            } else {
                const double share = inUse <= tol ? 0.5 : startOffset / inUse;
                const double endShare = inUse <= tol ? 0.5 : endOffset / inUse;
                startOffset -= share * v;
                endOffset -= endShare * v;
                v = 0.0;
            }
        } else if (v > excess) {
            startOffset = startOffsetEntered;
            endOffset = endOffsetEntered;
            v -= excess;
        } else {
            startOffset -= ws * v;
            endOffset -= we * v;
            v = 0.0;
        }
        *move = d + v + tol;
    }
    if (spacings != nullptr)
        spacings->setLogicalLength(0);
    const double one = 1.0;
    for (double gap : gaps)
        addSpacing(&one, &gap);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::fitStartMove(double d, double* move) {
    return fitEndsMove(/*atStart=*/true, d, move);
}

Acad::ErrorStatus OmRcBarRowReference::fitEndMove(double d, double* move) {
    return fitEndsMove(/*atStart=*/false, d, move);
}

// Refitting all groups to a new path length by their shares of the old one.

double OmRcBarRowReference::fittedGroupLength(int i, bool fromStart, double length,
                                              double* carry) const {
    const int groups = getGroupCount();
    const double s = (*spacings)[2 * i + 1];
    const bool first = i == 0;
    const bool last = i == groups - 1;
    // The group the rounding looks at: the next one in walk order.
    const int next = fromStart ? i + 1 : i - 1;
    const bool hasNext = next >= 0 && next < groups;
    const double nextSpacing = hasNext ? (*spacings)[2 * next + 1] : 0.0;
    const auto rounded = [&](double x) {
        return hasNext && s > nextSpacing ? std::floor(x / s) : std::ceil(x / s);
    };
    const double t = groupShares[i] * length;
    double x = t + *carry;
    double len = 0.0;
    const bool counted = s >= kNoSpacing && std::isfinite(s);
    if (!counted) {
        // No spacing to count in: the group takes no length, and the
        // carry steps below would never end.
    } else if (first && last) {
        x -= startOffsetEntered + endOffsetEntered;
        len = startOffsetEntered + endOffsetEntered + std::floor(x / s) * s;
    } else if (fromStart ? first : last) {
        const double entered = fromStart ? startOffsetEntered : endOffsetEntered;
        x -= entered;
        len = entered + rounded(x) * s;
    } else if (fromStart ? last : first) {
        const double entered = fromStart ? endOffsetEntered : startOffsetEntered;
        x -= entered;
        len = entered + std::floor(x / s) * s;
    } else {
        len = rounded(x) * s;
    }
    *carry += t - len;
    if (counted) {
        while (*carry > s || std::fabs(*carry - s) < kEqualSpacing) {
            len += s;
            *carry -= s;
        }
        while (*carry <= -s) {
            len -= s;
            *carry += s;
        }
    }
    return len;
}

Acad::ErrorStatus OmRcBarRowReference::takeFittedGroups(FittedGroups& fitted, double length,
                                                        double total, double carry,
                                                        bool fromStart) {
    double s = fitted.back().second;
    if (fromStart)
        carry = length - total;
    if (std::fabs(s) < kNoSpacing) {
        s = 0.1 * UnitsAndInputs().sizeFactor();
        total += s;
        fitted.emplace_back(s, s);
    }
    if (!fromStart)
        carry = length - total;
    // What is left goes to the last group walked, a spacing at a time.
    while (carry >= s) {
        carry -= s;
        fitted.back().first += s;
        total += s;
    }
    if (!fromStart)
        std::reverse(fitted.begin(), fitted.end());
    fitted.front().first -= startOffsetEntered;
    fitted.back().first -= endOffsetEntered;
    for (size_t k = 0; k < fitted.size(); ++k) {
        const auto& [len, spacing] = fitted[k];
        if (len < 0.0)
            return Acad::eInvalidInput;
        if (k == 0)
            spacings->setLogicalLength(0);
        const double count = len / spacing;
        addSpacing(&count, &spacing);
    }
    startOffset = std::fabs(startOffsetEntered + carry / 2.0);
    endOffset = std::fabs(endOffsetEntered + carry / 2.0);
    recalcLength();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::fitGroupsToLength(double length, bool fromStart) {
    assertWriteEnabled();
    const int groups = getGroupCount();
    if (groups == 0 || groupShares.length() != groups)
        return Acad::eInvalidInput;
    // Walk order: from the first group, or from the last.
    FittedGroups fitted;
    double carry = 0.0;
    double total = 0.0;
    for (int w = 0; w < groups; ++w) {
        const int i = fromStart ? w : groups - 1 - w;
        const double len = fittedGroupLength(i, fromStart, length, &carry);
        total += len;
        fitted.emplace_back(len, (*spacings)[2 * i + 1]);
    }
    return takeFittedGroups(fitted, length, total, carry, fromStart);
}

Acad::ErrorStatus OmRcBarRowReference::fitGroupsFromStart(double length) {
    return fitGroupsToLength(length, /*fromStart=*/true);
}

Acad::ErrorStatus OmRcBarRowReference::fitGroupsFromEnd(double length) {
    return fitGroupsToLength(length, /*fromStart=*/false);
}

// Path ends.

void OmRcBarRowReference::setPathVertex(unsigned int index, const AcGePoint3d& point) {
    const AcGePoint3d local = AcGeMatrix3d::worldToPlane(path->normal()) * point;
    path->setPointAt(index, AcGePoint2d(local.x, local.y));
}

double OmRcBarRowReference::getPartialSegmentLength(const AcDbPolyline* polyline,
                                                    unsigned int index, const AcGePoint3d& point,
                                                    bool fromPointToEnd) const {
    switch (polyline->segType(index)) {
    case AcDbPolyline::kLine: {
        AcGeLineSeg3d line;
        if (polyline->getLineSegAt(index, line) != Acad::eOk)
            return 0.0;
        return fromPointToEnd ? point.distanceTo(line.endPoint())
                              : line.startPoint().distanceTo(point);
    }
    case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (polyline->getArcSegAt(index, arc) != Acad::eOk)
            return 0.0;
        AcGePoint3d start;
        AcGePoint3d end;
        polyline->getPointAt(index, start);
        polyline->getPointAt((index + 1) % polyline->numVerts(), end);
        double startParam = 0.0;
        double endParam = 0.0;
        double startDist = 0.0;
        double endDist = 0.0;
        AcGePoint3d middle;
        if (polyline->getParamAtPoint(start, startParam) != Acad::eOk ||
            polyline->getDistAtParam(startParam, startDist) != Acad::eOk)
            return 0.0;
        // The closing segment ends where the polyline does.
        if (index + 1 == polyline->numVerts())
            polyline->getEndParam(endParam);
        else
            endParam = index + 1;
        if (polyline->getDistAtParam(endParam, endDist) != Acad::eOk ||
            polyline->getPointAtDist((startDist + endDist) / 2.0, middle) != Acad::eOk)
            return 0.0;
        const AcGeCircArc3d through = fromPointToEnd ? AcGeCircArc3d(point, middle, end)
                                                     : AcGeCircArc3d(start, middle, point);
        const double length = through.radius() * std::fabs(through.startAng() - through.endAng());
        return std::isfinite(length) ? length : 0.0;
    }
    default:
        return 0.0;
    }
}

Acad::ErrorStatus OmRcBarRowReference::movePathEnds(bool atStart, const AcGeVector3d& offset) {
    assertWriteEnabled();
    switch (classify(kPathShape)) {
    case kBentPath: {
        const unsigned int vertex = atStart ? 0 : path->numVerts() - 1;
        const unsigned int segment = atStart ? 0 : vertex - 1;
        AcGePoint2d kept;
        path->getPointAt(vertex, kept);
        AcGePoint3d moved;
        path->getPointAt(vertex, moved);
        const double before = getPathSegmentLength(segment);
        // Only the part of the drag in the path's plane moves the vertex, so
        // only that part is measured.
        const AcGePoint3d inPlane = AcGePlane(moved, path->normal()).closestPointTo(moved + offset);
        const double after =
            getPartialSegmentLength(path.get(), segment, inPlane, /*fromPointToEnd=*/atStart);
        setPathVertex(vertex, inPlane);
        if (adjustGroupsAtEnd(atStart ? 0 : 1, after - before) != Acad::eOk) {
            path->setPointAt(vertex, kept);
            return Acad::eInvalidInput;
        }
        return Acad::eOk;
    }
    case kStraightPath: {
        if (!atStart)
            return extendPathEnd(offset);
        AcGePoint3d s;
        AcGePoint3d t;
        path->getPointAt(/*index=*/0, s);
        path->getPointAt(/*index=*/1, t);
        const AcGeVector3d along = (t - s).normal();
        // A drag away from the row, against its direction, lengthens it.
        const double x = -partAlong(offset, along, path->normal());
        double y = 0.0;
        if (fitStartMove(x, &y) != Acad::eOk)
            return Acad::eOk;
        setPathVertex(/*index=*/0, s - y * along);
        return Acad::eOk;
    }
    default:
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus OmRcBarRowReference::movePathStart(const AcGeVector3d& offset) {
    return movePathEnds(/*atStart=*/true, offset);
}

Acad::ErrorStatus OmRcBarRowReference::movePathEnd(const AcGeVector3d& offset) {
    return movePathEnds(/*atStart=*/false, offset);
}

Acad::ErrorStatus OmRcBarRowReference::extendPathEnd(const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (path == nullptr || path->numVerts() < 2)
        return Acad::eOk;
    const unsigned int e = path->numVerts() - 1;
    AcGePoint3d s;
    AcGePoint3d t;
    path->getPointAt(e - 1, s);
    path->getPointAt(e, t);
    const AcGeVector3d along = (t - s).normal();
    const double x = partAlong(offset, along, path->normal());
    double y = 0.0;
    if (fitEndMove(x, &y) == Acad::eOk)
        setPathVertex(e, t + y * along);
    return Acad::eOk;
}
