// The summary's segment texts: a length beside every segment, radius and
// bend-diameter labels with their items, and the queries other code asks of
// the laid-out figure (its size, the segment under a point, the label under
// a selection marker, the description's place).
#include "core/AngleUtilities.h"
#include "summary/Korvane.h"

#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryArcRecord.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbTextStyleConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The room the base module's length text is written into.
constexpr int kLengthTextSize = 300;

/// A segment shorter than this has no direction to write a text along.
constexpr double kShortestSegment = 1e-6;

/// The midpoint of the segment, in the drawing plane.
AcGePoint3d planeMidpoint(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
}

/// The projections of points on two directions, widened point by point.
struct Ranges {
    void add(const AcGePoint3d& point, const AcGeVector3d& u, const AcGeVector3d& v) {
        const AcGeVector3d p = point.asVector();
        minU = std::min(minU, p.dotProduct(u));
        maxU = std::max(maxU, p.dotProduct(u));
        minV = std::min(minV, p.dotProduct(v));
        maxV = std::max(maxV, p.dotProduct(v));
    }
    AcGePoint3d corner(const AcGeVector3d& u, const AcGeVector3d& v, double lessU) const {
        AcGePoint3d point = AcGePoint3d::kOrigin + u * (minU - lessU) + v * minV;
        point.z = 0.0;
        return point;
    }

    double minU = std::numeric_limits<double>::max();
    double maxU = std::numeric_limits<double>::lowest();
    double minV = std::numeric_limits<double>::max();
    double maxV = std::numeric_limits<double>::lowest();
};

} // namespace

bool Korvane::turnsForReading(const AcGeVector3d& direction) const {
    const double angle = baseDirection.angleTo(direction, AcGeVector3d::kZAxis);
    return angle > kUpsideDownFrom && angle < kUpsideDownTo;
}

AcGeVector3d Korvane::segmentDirection(const AcGePoint3d& start, const AcGePoint3d& end) {
    const AcGeVector3d d = end - start;
    if (d.length() < kShortestSegment) {
        summaryKind |= kDegenerateSegment;
        return AcGeVector3d::kXAxis;
    }
    return d.normal();
}

AcGePoint2d Korvane::textExtents(const std::wstring& text, bool raw) const {
    return textStyle.extents(text.c_str(), Adesk::kTrue, /*length=*/-1,
                             raw ? Adesk::kTrue : Adesk::kFalse);
}

void Korvane::appendText(const std::wstring& text, const AcGePoint3d& position,
                         const AcGeVector3d& direction) {
    texts.push_back(text);
    textPositions.push_back(position);
    textDirections.push_back(direction);
}

std::wstring Korvane::lengthText(UnitsAndInputs* units, double value) const {
    ACHAR buffer[kLengthTextSize] = {};
    writeFigureLength(units, labelLengthUnit(), value, buffer);
    buffer[kLengthTextSize - 1] = L'\0';
    return buffer;
}

void Korvane::addHookText(UnitsAndInputs* units, std::size_t a, std::size_t b, std::size_t c,
                          double length) {
    SummaryTextList hookText;
    hookText.keepsFlags = false;
    addSegmentText(units, labelLengthUnit(), vertices[a], vertices[b], vertices[c], baseDirection,
                   length, textStyle, textOffset, &hookText);
    for (std::size_t i = 0; i < hookText.strings.size(); ++i)
        appendText(hookText.strings[i], hookText.positions[i], hookText.directions[i]);
}

void Korvane::placeStraightLengthText(const AcGePoint3d& start, const AcGePoint3d& end,
                                      const std::wstring& text) {
    if (textSide == 2) {
        placeStraightText(start, end, text.c_str(), /*side=*/nullptr);
        return;
    }
    AcGeVector3d side = (end - start).crossProduct(AcGeVector3d::kZAxis);
    if (textSide == 0)
        side = -side;
    placeStraightText(start, end, text.c_str(), &side);
}

void Korvane::addRadiusText(UnitsAndInputs* units, const AcGePoint3d& start, const AcGePoint3d& end,
                            double bulge, double radius, double roundedRadius, double sizeFactor,
                            DimensionItem* item) {
    AcGeVector3d normal = AcGeVector3d::kZAxis.crossProduct(segmentDirection(start, end));
    if (bulge < 0.0)
        normal = -normal;
    const AcGePoint3d centre =
        planeMidpoint(start, end) +
        normal * (radius * sizeFactor * std::cos(2.0 * std::atan(bulge)) * placement.scale());
    const std::wstring label = expandValuePlaceholders(units, radiusTemplate.view(), roundedRadius);
    placeRadiusText(centre, start, end, label.c_str());
    if (item == nullptr)
        return;
    const double offset = textExtents(label, /*raw=*/true).x + 2.0 * textOffset;
    item->firstPoint = start;
    item->secondPoint = end;
    item->linePoint = centre;
    item->minimumOffset = offset;
    item->setOffsetOnce(offset);
}

void Korvane::addBendDiameterText(UnitsAndInputs* units, const AcGePoint3d& start,
                                  const AcGePoint3d& end, double bulge, double roundedRadius,
                                  double width, int arcIndex, bool ownRecord) {
    const std::wstring label =
        expandValuePlaceholders(units, bendDiameterTemplate.view(), roundedRadius);
    const AcGePoint2d size = textExtents(label, /*raw=*/true);
    const double extents[2] = {size.x, size.y};
    AcGePoint3d position;
    AcGeVector3d direction;
    std::unique_ptr<SummaryArcRecord> record =
        ownRecord
            ? getArcRecord(start, end, bulge, width, extents, textOffset, &position, &direction,
                           arcIndex)
            : std::unique_ptr<SummaryArcRecord>(createArcItem(
                  start, end, bulge, width, size.x, size.y, textOffset, &position, &direction));
    if (record == nullptr)
        return;
    arcRecords.push_back(std::move(record));
    appendText(label, position, direction);
}

struct Korvane::TextLayout {
    UnitsAndInputs* units = nullptr;
    const std::vector<double>& values;
    const std::vector<double>& arcRadii;
    const std::vector<double>& cornerRadii;
    bool bendLabels = false;
    bool showBends = false;
    /// What bend labels are rounded to.
    double step = 0.0;
    double sizeFactor = 0.0;
    double width = 0.0;
    /// The next length of `values`, arc of the shape, corner radius, bend
    /// dimension and main segment.
    std::size_t lengthIndex = 0;
    std::size_t arcIndex = 0;
    std::size_t cornerIndex = 0;
    std::size_t bendIndex = 0;
    std::size_t mainIndex = 0;
    double cornerRadius = 0.0;

    double value(std::size_t index) const { return index < values.size() ? values[index] : 0.0; }
};

void Korvane::addRadiusLabel(const TextLayout& layout, const AcGePoint3d& start,
                             const AcGePoint3d& end, double bulge, double radius,
                             double roundedRadius, DimensionItem* item, bool ownRecord) {
    if (labelBendDiameters == 0)
        addRadiusText(layout.units, start, end, bulge, radius, roundedRadius, layout.sizeFactor,
                      item);
    else
        addBendDiameterText(layout.units, start, end, bulge, roundedRadius, layout.width,
                            static_cast<int>(layout.arcIndex), ownRecord);
}

void Korvane::layoutStraightText(TextLayout& layout, const AcGePoint3d& start,
                                 const AcGePoint3d& end, bool interior) {
    std::wstring text;
    if (!variableText(layout.units, layout.mainIndex, &text))
        text = isBaseDefinition ? std::wstring(L"lx")
                                : lengthText(layout.units, layout.value(layout.lengthIndex));
    placeStraightLengthText(start, end, text);
    ++layout.lengthIndex;
    if (interior)
        ++layout.cornerIndex;
    ++layout.mainIndex;
}

void Korvane::layoutBendText(TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                             double bulge) {
    if (layout.cornerIndex < layout.cornerRadii.size())
        layout.cornerRadius = layout.cornerRadii[layout.cornerIndex];
    const double radius = layout.cornerRadius;
    // A corner bent on no radius stays sharp: its fillet has no length to
    // write and no radius to label, but keeps its place in the lists.
    if (start.distanceTo(end) < kShortestSegment) {
        if (layout.showBends)
            ++layout.lengthIndex;
        if (layout.bendLabels)
            ++layout.bendIndex;
        return;
    }
    if (layout.showBends) {
        placeArcText(start, end, bulge, radius * layout.sizeFactor,
                     lengthText(layout.units, layout.value(layout.lengthIndex)).c_str(),
                     /*inside=*/false);
        ++layout.lengthIndex;
    }
    if (!layout.bendLabels)
        return;
    double rounded = labelBendDiameters == 0 ? radius : 2.0 * radius - barDiameter;
    roundToMultiple(layout.step, &rounded);
    DimensionItem* item =
        layout.bendIndex < bendDimensions.size() ? bendDimensions[layout.bendIndex].get() : nullptr;
    addRadiusLabel(layout, start, end, bulge, radius, rounded, item, /*ownRecord=*/false);
    ++layout.bendIndex;
}

void Korvane::layoutArcText(TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                            double bulge, bool interior) {
    const std::size_t arc = layout.arcIndex;
    const double radius = arc < layout.arcRadii.size() ? layout.arcRadii[arc] : 0.0;
    std::wstring text;
    if (!variableText(layout.units, layout.mainIndex, &text))
        text = lengthText(layout.units, layout.value(layout.lengthIndex));
    placeSegmentText(start, end, bulge, radius * layout.sizeFactor, text.c_str(),
                     static_cast<int>(arc));
    DimensionItem* item = arc < arcDimensions.size() ? arcDimensions[arc].get() : nullptr;
    addRadiusLabel(layout, start, end, bulge, radius,
                   labelBendDiameters == 0 ? radius : 2.0 * radius - barDiameter, item,
                   /*ownRecord=*/true);
    ++layout.lengthIndex;
    ++layout.arcIndex;
    if (interior)
        ++layout.cornerIndex;
    ++layout.mainIndex;
}

void Korvane::layoutTexts(bool bendLabels, bool showBends, const std::vector<double>& values,
                          const std::vector<double>& arcRadii,
                          const std::vector<double>& cornerRadii, double step) {
    UnitsAndInputs units;
    TextLayout layout{&units, values, arcRadii, cornerRadii, bendLabels, showBends, step};
    layout.sizeFactor = units.sizeFactor();
    const std::size_t count = vertices.size();
    std::size_t first = 0;
    std::size_t last = count == 0 ? 0 : count - 1;
    std::size_t minimum = 2;
    if (hasStartHook) {
        if (count >= 3)
            addHookText(&units, 0, 1, 2, layout.value(0) + layout.value(1));
        first = 2;
        layout.lengthIndex = 2;
        minimum += 2;
    }
    if (hasEndHook) {
        last = last >= 2 ? last - 2 : 0;
        minimum += 2;
    }
    if (count < minimum)
        return;
    textPositions.reserve(textPositions.size() + count);
    textDirections.reserve(textDirections.size() + count);
    layout.width = outlineWidth(&units);

    for (std::size_t segment = first; segment < last && segment + 1 < count; ++segment) {
        const AcGePoint3d& start = vertices[segment];
        const AcGePoint3d& end = vertices[segment + 1];
        const bool interior = first < segment && segment + 1 < last;
        switch (vertexKinds[segment]) {
        case kStraight:
            layoutStraightText(layout, start, end, interior);
            break;
        case kBendFillet:
            layoutBendText(layout, start, end, bulges[segment]);
            break;
        case kShapeArc:
            layoutArcText(layout, start, end, bulges[segment], interior);
            break;
        default:
            break;
        }
    }
    if (hasEndHook && count >= 3)
        addHookText(&units, count - 1, count - 2, count - 3,
                    layout.value(layout.lengthIndex) + layout.value(layout.lengthIndex + 1));
}

bool Korvane::variableText(UnitsAndInputs* units, std::size_t index, std::wstring* text) const {
    if (variableLengths == nullptr)
        return false;
    std::optional<std::wstring> found =
        variableLengths->rangeText(units, /*format=*/3, static_cast<Adesk::Int32>(index));
    if (!found)
        return false;
    *text = std::move(*found);
    return true;
}

void Korvane::placeSegmentText(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                               double radius, const ACHAR* text, int) {
    placeArcText(start, end, bulge, radius, text, /*inside=*/false);
}

void Korvane::placeStraightText(const AcGePoint3d& start, const AcGePoint3d& end, const ACHAR* text,
                                const AcGeVector3d* side) {
    AcGeVector3d d = segmentDirection(start, end);
    if (turnsForReading(d))
        d = -d;
    AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(d);
    const std::wstring string = text != nullptr ? text : L"";
    const AcGePoint2d size = textExtents(string, /*raw=*/true);
    double offset = textOffset;
    if (side != nullptr && across.dotProduct(*side) < 0.0) {
        across = -across;
        offset += size.y;
    }
    appendText(string, planeMidpoint(start, end) + across * offset - d * (size.x / 2.0), d);
}

void Korvane::placeArcText(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                           double radius, const ACHAR* text, bool inside) {
    const AcGeVector3d d = segmentDirection(start, end);
    const bool turned = turnsForReading(d);
    const AcGeVector3d reading = turned ? -d : d;
    double offset = textOffset;
    if ((turned && bulge < 0.0) || (!turned && bulge >= 0.0))
        offset += textHeight;
    offset += radius - radius * std::cos(2.0 * std::atan(bulge));
    AcGeVector3d normal = d.crossProduct(AcGeVector3d::kZAxis);
    if (bulge < 0.0)
        normal = -normal;
    const std::wstring string = text != nullptr ? text : L"";
    const AcGePoint2d size = textExtents(string, /*raw=*/true);
    if (inside)
        offset -= size.x * std::fabs(bulge) + textHeight + textOffset;
    appendText(string, planeMidpoint(start, end) + normal * offset - reading * (size.x / 2.0),
               reading);
}

void Korvane::placeRadiusText(const AcGePoint3d& centre, const AcGePoint3d& start,
                              const AcGePoint3d& end, const ACHAR* text) {
    const AcGeVector3d u = (centre - start).normal();
    const double z = (end - start).crossProduct(u).z;
    AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(u);
    const std::wstring string = text != nullptr ? text : L"";
    const AcGePoint2d size = textExtents(string, /*raw=*/true);
    AcGeVector3d direction = u;
    double along = textOffset;
    double acrossBy = textOffset;
    if (turnsForReading(u)) {
        direction = -u;
        along = size.x + textOffset;
        if (z < 0.0)
            across = -across;
        else
            acrossBy = textOffset + textHeight;
    } else if (z < 0.0) {
        across = -across;
        acrossBy = textOffset + textHeight;
    }
    appendText(string, start + across * acrossBy + u * along, direction);
}

bool Korvane::dimensionsObliquely(const AcGeVector3d& segment, const AcGeVector3d& direction) {
    const double e = std::fmod(segment.angleTo(direction), kQuarterTurn);
    return e >= 0.01 && std::fabs(kQuarterTurn - e) >= 0.01;
}

void Korvane::refreshLabelDirections() {
    const std::size_t segments = vertices.empty() ? 0 : vertices.size() - 1;
    if (labelDirections.size() != segments) {
        labelDirections.clear();
        if (autoLabelDirections)
            computeObliqueLabelDirections(vertices, bulges, baseDirection, &labelDirections,
                                          openingCount1 != 0, openingCount2 != 0);
        else
            appendDefaultObliqueLabelDirections(static_cast<int>(segments), &labelDirections);
    } else if ((updateFlags & kUpdateLabelDirections) != 0) {
        for (std::size_t i = 0; i < labelDirections.size(); ++i) {
            ObliqueLabelDirection* record = labelDirections[i].get();
            if (record == nullptr || (record->flags & kDirectionChanged) == 0)
                continue;
            record->flags &= ~kDirectionChanged;
            const AcGeVector3d segment = vertices[i + 1] - vertices[i];
            if (vertexKinds[i] != kStraight || !dimensionsObliquely(segment, record->direction)) {
                record->flags &= ~ObliqueLabelDirection::kLabelled;
            } else {
                record->flags |= ObliqueLabelDirection::kLabelled;
                if (segment.dotProduct(record->direction) < 0.0)
                    record->direction = -record->direction;
            }
        }
    }
    if (variableLengths != nullptr)
        for (std::size_t i = 0; i < labelDirections.size(); ++i)
            variableLengths->setFlag(
                static_cast<Adesk::Int32>(i),
                labelDirections[i] != nullptr && labelDirections[i]->isLabelled() ? 1 : 0);
}

void Korvane::getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                              AcGePoint3d* corner, AcGePoint3d* outlineCorner,
                              bool outlineAndLabelsOnly) const {
    if (vertices.empty())
        return;
    Ranges ranges;
    for (const AcGePoint3d& vertex : vertices)
        ranges.add(vertex, u, v);
    if (outlineCorner != nullptr)
        *outlineCorner = ranges.corner(u, v, /*lessU=*/0.0);
    for (const std::unique_ptr<ObliqueLabel>& label : obliqueLabels)
        if (label != nullptr)
            ranges.add(label->corner, u, v);
    if (!outlineAndLabelsOnly) {
        for (std::size_t i = 0; i < texts.size() && i < textPositions.size(); ++i) {
            const AcGePoint3d& p = textPositions[i];
            const AcGeVector3d e = textDirections[i];
            const AcGeVector3d f = AcGeVector3d::kZAxis.crossProduct(e);
            const AcGePoint2d extent = textExtents(texts[i], /*raw=*/false);
            for (const AcGePoint3d& point :
                 {p, p + e * extent.x, p + f * extent.y, p + e * extent.x + f * extent.y})
                ranges.add(point, u, v);
        }
    }
    if (size != nullptr) {
        size[0] = ranges.maxU - ranges.minU + 2.0 * textHeight;
        size[1] = ranges.maxV - ranges.minV;
    }
    if (corner != nullptr)
        *corner = ranges.corner(u, v, textHeight);
}

void Korvane::extendBoundsByDescription(const AcGeVector3d& u, const AcGeVector3d& v,
                                        const double descriptionSize[2], AcGePoint3d* corner,
                                        double extent[2]) const {
    AcGePoint3d insertion = AcGePoint3d::kOrigin;
    AcGeVector3d e;
    if (description != nullptr) {
        insertion = description->position;
        const double alpha = OmShDescription::readableTextAngle(*description);
        e = AcGeVector3d(std::cos(alpha), std::sin(alpha), 0.0);
    }
    const AcGeVector3d f = AcGeVector3d::kZAxis.crossProduct(e);
    const double w = descriptionSize[0];
    const double h = descriptionSize[1];
    const AcGePoint3d k0 = insertion - e * (h / 2.0) - f * (h / 2.0);
    const AcGePoint3d k1 = k0 + e * w;
    const AcGePoint3d k2 = k1 + f * h;
    const AcGePoint3d k3 = k0 + f * h;
    Ranges ranges;
    const AcGeVector3d c = corner->asVector();
    ranges.minU = c.dotProduct(u);
    ranges.maxU = ranges.minU + extent[0];
    ranges.minV = c.dotProduct(v);
    ranges.maxV = ranges.minV + extent[1];
    for (const AcGePoint3d& point : {k0, k1, k2, k3})
        ranges.add(point, u, v);
    *corner = ranges.corner(u, v, /*lessU=*/0.0);
    extent[0] = ranges.maxU - ranges.minU;
    extent[1] = ranges.maxV - ranges.minV;
}

bool Korvane::descriptionPosition(AcGePoint3d* point) const {
    if (description == nullptr)
        return false;
    *point = description->position;
    return true;
}

int Korvane::segmentAtPoint(const AcGePoint3d& point, int) const {
    AcDbPolyline outline;
    appendOutlineVertices(&outline);
    if (vertices.size() == 2)
        return 0;
    AcDbExtents extents;
    if (outline.getGeomExtents(extents) == Acad::eOk) {
        const AcGePoint3d low = extents.minPoint();
        const AcGePoint3d high = extents.maxPoint();
        const double cx = (low.x + high.x) / 2.0, cy = (low.y + high.y) / 2.0;
        const double hx = 1.5 * (high.x - low.x) / 2.0, hy = 1.5 * (high.y - low.y) / 2.0;
        if (point.x < cx - hx - 1e-6 || point.x > cx + hx + 1e-6 || point.y < cy - hy - 1e-6 ||
            point.y > cy + hy + 1e-6)
            return -1;
    }
    AcGePoint3d closest;
    double parameter = 0.0;
    if (outline.getClosestPointTo(point, closest, Adesk::kFalse) != Acad::eOk ||
        outline.getParamAtPoint(closest, parameter) != Acad::eOk)
        return -1;
    const double s = std::floor(parameter);
    int count = -1;
    for (std::size_t i = 0; i < vertexKinds.size() && static_cast<double>(i) <= s; ++i)
        if (vertexKinds[i] == kStraight || vertexKinds[i] == kShapeArc)
            ++count;
    return std::max(count, 0);
}

bool Korvane::getItemAtMarker(int marker, int* index, AcGePoint3d* first, AcGePoint3d* second,
                              AcGeVector3d* direction) const {
    *index = -1;
    const long long m = static_cast<long long>(marker) - (kOutlineMarker + 1);
    const auto textCount = static_cast<long long>(texts.size());
    long long found = -1;
    if (m >= 0 && m < textCount) {
        for (std::size_t j = 0; j < obliqueLabels.size() && found < 0; ++j) {
            const ObliqueLabel* label = obliqueLabels[j].get();
            if (label != nullptr && (label->firstTextIndex == m || label->secondTextIndex == m))
                found = static_cast<long long>(j);
        }
    } else if (m - textCount >= 0 && m - textCount < static_cast<long long>(obliqueLabels.size())) {
        found = m - textCount;
    }
    if (found < 0)
        return false;
    const ObliqueLabel* label = obliqueLabels[static_cast<std::size_t>(found)].get();
    if (label == nullptr || label->segmentIndex < 0 ||
        static_cast<std::size_t>(label->segmentIndex) >= labelDirections.size())
        return false;
    const ObliqueLabelDirection* record =
        labelDirections[static_cast<std::size_t>(label->segmentIndex)].get();
    if (record == nullptr)
        return false;
    *index = static_cast<int>(found);
    *first = label->segmentStart;
    *second = label->corner;
    *direction = record->direction;
    return true;
}

Acad::ErrorStatus Korvane::reloadTextStyle() {
    const Acad::ErrorStatus es = fromAcDbTextStyle(textStyle, textStyleId);
    textStyle.loadStyleRec();
    textStyle.setTextSize(textHeight);
    textStyle.setXScale(textWidthFactor);
    return es;
}
