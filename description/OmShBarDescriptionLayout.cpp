// The bar description's layout: the marker centred on the insertion point,
// the bubble texts inside it, the description lines beside it on the side
// away from the reference lines, and the two landings on the two sides of
// the marker. Every layout starts from an empty cache and expands every
// template anew; queries that need positions lay out first.
#include "core/AngleReduction.h"
#include "core/AngleUtilities.h"
#include "description/OmShBarDescription.h"

#include "description/DescriptionTemplate.h"

#include "host/db/AcDbExtents.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

/// Reference lines arriving from this window of angles, measured from the
/// text direction, put the description lines on the marker's left: 120 to
/// 240 degrees.
constexpr double kLeftSideFrom = 2 * kHalfTurn / 3;
constexpr double kLeftSideTo = 4 * kHalfTurn / 3;
/// Measured for the height of a description line: capitals and descenders.
constexpr const ACHAR* kHeightSample = L"ABCDjqgp";

/// The angle from world X to `direction` about world Z, in [0, 2 pi).
double angleFromX(const AcGeVector3d& direction) {
    return angleWithinTurn(AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis),
                           kFullTurn14Places);
}

/// +1 for a text that reads along its direction, -1 for one turned round.
double readingSign(double angle) {
    return angle <= OmShDescription::kTextTurnThreshold ? 1.0 : -1.0;
}

AcGePoint3d turnedAbout(AcGePoint3d point, double angle, const AcGePoint3d& centre) {
    return point.rotateBy(angle, AcGeVector3d::kZAxis, centre);
}

/// Width and height of a text as the layout measures it: spaces at either
/// end count, placeholders of the text format are read.
AcGePoint2d measured(const AcGiTextStyle& style, const ACHAR* text) {
    return style.extents(text, Adesk::kTrue, /*length=*/-1, Adesk::kFalse);
}

/// The crossings of the circle around `centre` in the XY plane with the
/// line through `from` and `centre`, the one nearer to `from` first; false
/// when the line does not meet it.
bool circleCrossings(const AcGePoint3d& centre, double radius, const AcGePoint3d& from,
                     AcGePoint3d* nearer, AcGePoint3d* farther) {
    if (radius <= 0.0 || from.isEqualTo(centre))
        return false;
    const AcGeCircArc3d circle(centre, AcGeVector3d::kZAxis, radius);
    int count = 0;
    AcGePoint3d a;
    AcGePoint3d b;
    circle.intersectWith(AcGeLine3d(from, centre), count, a, b);
    if (count == 0)
        return false;
    if (count == 1)
        b = a;
    const bool swap = from.distanceTo(b) < from.distanceTo(a);
    *nearer = swap ? b : a;
    *farther = swap ? a : b;
    return true;
}

} // namespace

// The layout.

void OmShBarDescription::updateLayout(StoreGeomAndText& cache, bool force) {
    AcDbObjectId objectId = referenceLines.getFirstReferencedId();
    if (objectId.isNull())
        objectId = describedId;
    AcDbExtents extents;
    buildLayout(position, bubbleStyle, textStyle, objectId, cache, extents, force);
}

void OmShBarDescription::buildLayout(const AcGePoint3d& centre, AcGiTextStyle& bubbleTextStyle,
                                     AcGiTextStyle& lineStyle, AcDbObjectId objectId,
                                     StoreGeomAndText& cache, AcDbExtents& extents, bool force) {
    // A direction past a half turn is laid out turned back; only a
    // description open for write keeps the turn.
    if (isWriteEnabled())
        textDirection = turnedTextDirection();

    cache.clear();
    const double spacing = lineStyle.textSize();
    layoutBubbleTexts(centre, bubbleTextStyle, objectId, cache, extents, spacing, force);

    if (!userSized || (!circleMode && boxAutoWidth)) {
        double widest = 0.0;
        for (int k = 0; k < bubbleTextCount; ++k)
            widest = std::max(widest, measured(bubbleTextStyle, cache.getText(k)).x);
        updateSizes(extents, widest);
    }

    double referenceAngle = 0.0;
    computeUnderline(centre, cache, &referenceAngle, /*forceSide=*/false);
    placeTextLines(centre, lineStyle, objectId, cache, extents, referenceAngle, spacing, force);

    if (!verticalLeader && templateLines.length() > bubbleTextCount) {
        const ACHAR* first = templateLines.at(bubbleTextCount).getText();
        if (first != nullptr && *first != L'\0')
            computeUnderline(centre, cache, &referenceAngle, /*forceSide=*/true);
    }
}

void OmShBarDescription::layoutBubbleTexts(const AcGePoint3d& centre, AcGiTextStyle& style,
                                           AcDbObjectId objectId, StoreGeomAndText& cache,
                                           AcDbExtents&, double, bool) {
    const int count = std::min({static_cast<int>(bubbleTextCount), 2, templateLines.length(),
                                static_cast<int>(bubbleTexts.length())});
    double totalHeight = 0.0;
    for (int k = 0; k < count; ++k) {
        ACHAR* text = nullptr;
        expandTemplateOf(templateLines.at(k).getText(), &text, objectId, this, /*spans=*/nullptr,
                         /*prefixOnlyWithCounts=*/false);
        totalHeight += measured(style, text).y;
        bubbleTexts[k]->setTextString(text);
        cache.add(text, AcGePoint3d::kOrigin, /*segment=*/nullptr, /*secondSegment=*/nullptr);
    }

    const double angle = angleFromX(turnedTextDirection());
    const double sign = readingSign(angle);
    const int n = static_cast<int>(bubbleTextCount);
    for (int k = 0; k < count; ++k) {
        double y = centre.y;
        if (n % 2 == 0)
            y = k + 1 <= n / 2 ? centre.y + totalHeight * (n / 2 - 0.5 * sign)
                               : centre.y - totalHeight * (n / 2);
        const AcGePoint3d point = turnedAbout(AcGePoint3d(centre.x, y, 0.0), angle, centre);
        cache.setPoint(k, point);
        AcDbText* entity = bubbleTexts[k];
        entity->setHorizontalMode(AcDb::kTextCenter);
        entity->setVerticalMode(AcDb::kTextVertMid);
        entity->setAlignmentPoint(point);
    }
}

// A circle sized by the factor alone holds one digit, and an item number of
// two stood out of it: the circle grows to hold the box of its widest bubble
// text, with the rectangle's margin, centred in it. A size the user gave is
// kept as given.
void OmShBarDescription::updateSizes(AcDbExtents&, double widestBubbleText) {
    if (!userSized) {
        const double height = bubbleHeightVector.length();
        bubbleRadius = height * bubbleFactor / 2.0;
        if (circleMode)
            bubbleRadius = std::max(bubbleRadius, std::hypot(widestBubbleText, height) * 1.1 / 2.0);
    }
    if (!circleMode && boxAutoWidth)
        boxHalfWidth = widestBubbleText * 1.1 / 2.0;
}

void OmShBarDescription::computeUnderline(const AcGePoint3d& centre, StoreGeomAndText& cache,
                                          double* referenceAngle, bool forceSide) {
    const double angle = angleFromX(turnedTextDirection());
    const double e = leaderExtension;
    AcGePoint3d a0 = centre;
    AcGePoint3d a1 = centre;
    AcGePoint3d b0 = centre;
    AcGePoint3d b1 = centre;
    if (verticalLeader) {
        a0.y += getMarkerHalfHeight();
        a1.y = a0.y + e;
        b0.y -= getMarkerHalfHeight();
        b1.y = b0.y - e;
    } else {
        a0.x += getMarkerHalfWidth();
        a1.x = a0.x + e;
        b0.x -= getMarkerHalfWidth();
        b1.x = b0.x - e;
    }
    a0 = turnedAbout(a0, angle, centre);
    a1 = turnedAbout(a1, angle, centre);
    b0 = turnedAbout(b0, angle, centre);
    b1 = turnedAbout(b1, angle, centre);

    if (forceSide) {
        landingOnLeft = !textOnLeft;
    } else if (autoSide) {
        const OmShRefLine* line = nullptr;
        for (int i = 0; i < referenceLines.getNodeCount() && line == nullptr; ++i)
            if (const OmShRefLineNode* node = referenceLines.getNode(i))
                line = node->getFirstLine();
        *referenceAngle = 0.0;
        if (line != nullptr && line->getPointCount() > 0) {
            const AcGePoint3d q = line->getPoint(0);
            AcGePoint3d sideA = a1;
            AcGePoint3d sideB = b1;
            AcGePoint3d nearer;
            AcGePoint3d farther;
            if (!leaderMode && circleCrossings(centre, bubbleRadius, q, &nearer, &farther)) {
                // Each landing end is replaced by the crossing on its side.
                const bool nearerOnA = nearer.distanceTo(a1) <= farther.distanceTo(a1);
                sideA = nearerOnA ? nearer : farther;
                sideB = nearerOnA ? farther : nearer;
            }
            landingOnLeft = sideA.distanceTo(q) > sideB.distanceTo(q);
            const AcGeVector3d v = (landingOnLeft ? sideB : sideA) - q;
            *referenceAngle = AcGeVector3d::kXAxis.angleTo(v, AcGeVector3d::kZAxis);
        }
    }

    const bool left = landingOnLeft;
    cache.setSegment(0, new AcGeLineSeg3d(left ? b0 : a0, left ? b1 : a1));
    cache.setSegment(1, new AcGeLineSeg3d(left ? a0 : b0, left ? a1 : b1));
}

void OmShBarDescription::placeTextLines(const AcGePoint3d& centre, AcGiTextStyle& style,
                                        AcDbObjectId objectId, StoreGeomAndText& cache,
                                        AcDbExtents&, double referenceAngle, double spacing, bool) {
    const int n = templateLines.length() - bubbleTextCount;
    const double angle = angleFromX(turnedTextDirection());
    const double sign = readingSign(angle);
    const double h = getMarkerHalfWidth();
    const double g = lineGap;
    const int m = n / 2;
    const double d = referenceAngle - angle;
    const bool toLeft = d >= kLeftSideFrom && d <= kLeftSideTo && referenceLines.getNodeCount() > 0;
    for (int i = 0; i < n; ++i) {
        const int line = bubbleTextCount + i;
        std::wstring expanded;
        expandTemplate(templateLines.at(line).getText(), &expanded, objectId, i != 0);
        if (expanded.empty())
            continue;
        const double w = measured(style, expanded.c_str()).x;

        double x = 0.0;
        if (toLeft)
            x = sign > 0.0 ? centre.x - h - g - w : centre.x - h - g;
        else
            x = sign > 0.0 ? centre.x + h + g : centre.x + h + g + w;
        textOnLeft = toLeft;

        double y = 0.0;
        if (n % 2 == 1)
            y = i == 0 || i < m ? centre.y + spacing * (m + (0.5 - (i + 1)) * sign)
                                : centre.y - spacing * m;
        else
            y = i + 1 > m ? centre.y - spacing * m : centre.y + spacing * (m - 0.5 * sign);

        const AcGePoint3d point = turnedAbout(AcGePoint3d(x, y, 0.0), angle, centre) +
                                  templateLines.vector + templateLines.at(line).vector;
        auto* text = new ACHAR[expanded.size() + 1];
        std::copy(expanded.c_str(), expanded.c_str() + expanded.size() + 1, text);
        cache.add(text, point, /*segment=*/nullptr, /*secondSegment=*/nullptr);
    }
}

// Positions and sizes.

AcGePoint3d OmShBarDescription::getTextPosition(int index) const {
    assertReadEnabled();
    if (index >= 0 && index < bubbleTextCount && index < bubbleTexts.length())
        return bubbleTexts[index]->position();
    return layout.getPoint(index);
}

AcGePoint3d OmShBarDescription::getAttachPoint(const AcGePoint3d& from) const {
    assertReadEnabled();
    AcGePoint3d nearer;
    AcGePoint3d farther;
    return circleCrossings(position, bubbleRadius, from, &nearer, &farther) ? nearer : position;
}

AcGePoint3d OmShBarDescription::getLineEndPoint(const AcGePoint3d& from, int index) const {
    assertReadEnabled();
    if (leaderMode) {
        const AcGeLineSeg3d* segment = layout.getSegment(index);
        return segment != nullptr ? segment->endPoint() : from;
    }
    // Only a crossing between `from` and the insertion point ends the line.
    AcGePoint3d nearer;
    AcGePoint3d farther;
    if (circleCrossings(position, bubbleRadius, from, &nearer, &farther) &&
        from.distanceTo(nearer) <= from.distanceTo(position) &&
        position.distanceTo(nearer) <= position.distanceTo(from))
        return nearer;
    return from;
}

bool OmShBarDescription::isTextOnLeft() {
    assertReadEnabled();
    updateTextStyle();
    updateLayout(layout, /*force=*/false);
    return textOnLeft;
}

void OmShBarDescription::getTextSize(double* width, double* height) {
    assertReadEnabled();
    updateTextStyle();
    updateLayout(layout, /*force=*/false);
    AcDbExtents extents;
    getBubbleExtents(extents);
    const double lineHeight = measured(textStyle, kHeightSample).y;
    for (int i = bubbleTextCount; i < layout.getTextCount(); ++i) {
        AcGePoint3d p = layout.getPoint(i);
        p.z = 0.0;
        extents.addPoint(p);
        extents.addPoint(p +
                         AcGeVector3d(measured(textStyle, layout.getText(i)).x, lineHeight, 0.0));
    }
    *width = extents.maxPoint().x - extents.minPoint().x;
    *height = extents.maxPoint().y - extents.minPoint().y;
}

void OmShBarDescription::getBubbleExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    if (circleMode) {
        const AcGePoint3d centre(position.x, position.y, 0.0);
        extents.addPoint(centre - AcGeVector3d(bubbleRadius, bubbleRadius, 0.0));
        extents.addPoint(centre + AcGeVector3d(bubbleRadius, bubbleRadius, 0.0));
        return;
    }
    for (const AcGePoint3d& corner : markerCorners())
        extents.addPoint(corner);
}

void OmShBarDescription::computeExtents(AcDbExtents& extents, bool withLines) const {
    getBubbleExtents(extents);
    const double angle = layoutTextAngle();
    for (int i = bubbleTextCount; i < layout.getTextCount(); ++i) {
        const AcGePoint3d p = layout.getPoint(i);
        const AcGePoint2d size = measured(textStyle, layout.getText(i));
        extents.addPoint(p);
        extents.addPoint(p +
                         AcGeVector3d(size.x, size.y, 0.0).rotateBy(angle, AcGeVector3d::kZAxis));
    }
    if (!withLines)
        return;
    AcGePoint3dArray ends;
    referenceLines.getEndPoints(ends, layout, *this);
    for (const AcGePoint3d& end : ends)
        extents.addPoint(end);
}

Acad::ErrorStatus OmShBarDescription::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    computeExtents(extents, /*withLines=*/true);
    return Acad::eOk;
}

void OmShBarDescription::placeAt(const AcGePoint3d& point) {
    assertWriteEnabled();
    const double h = circleMode ? bubbleRadius : boxHalfWidth;
    double w = 0.0;
    double unusedHeight = 0.0;
    getTextSize(&w, &unusedHeight);
    position = AcGePoint3d(point.x - (w / 2.0 - h), point.y, 0.0);
    if (isTextOnLeft())
        position = AcGePoint3d(point.x + (w / 2.0 - h), point.y, 0.0);
}

LineEndShape OmShBarDescription::getBubbleShape() const {
    assertReadEnabled();
    return LineEndShape::onCircle(position, bubbleRadius);
}

AcGeVector3d OmShBarDescription::turnedTextDirection() const {
    AcGeVector3d direction = textDirection;
    if (angleFromX(direction) >= kHalfTurn)
        direction.rotateBy(-kHalfTurn, AcGeVector3d::kZAxis);
    return direction;
}

double OmShBarDescription::layoutTextAngle() const {
    double angle = angleFromX(turnedTextDirection());
    if (angle > kTextTurnThreshold)
        angle += kHalfTurn;
    return angle;
}

std::array<AcGePoint3d, 4> OmShBarDescription::markerCorners() const {
    AcGeVector3d along = turnedTextDirection();
    along.z = 0.0;
    along = along.isZeroLength() ? AcGeVector3d::kXAxis : along.normal();
    const AcGeVector3d u = along * boxHalfWidth;
    const AcGeVector3d v =
        AcGeVector3d(along).rotateBy(kHalfTurn / 2.0, AcGeVector3d::kZAxis) * bubbleRadius;
    return {position - u - v, position + u - v, position + u + v, position - u + v};
}
