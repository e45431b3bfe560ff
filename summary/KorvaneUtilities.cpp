// The summary's editing utilities: text and dimension lists, hidden texts,
// oblique labels, the placement, and the embedded description's share of
// drawing, explode and grips.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/UnitsAndInputs.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryArcRecord.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keeps the lists behind a summary's texts, dimensions and oblique labels in step, derives values
// from its placement and vertices, and forwards drawing, explode and grip calls to the embedded
// description. A text is identified by one index shared by texts, textMatrices, textPositions,
// textDirections and textFlags, so removing a label takes its two texts out of all five lists and
// renumbers the labels that point further on. A label reaches its direction record through
// segmentIndex, and the direction setters change that record and raise bits in updateFlags. The
// description calls share one visibility test and do nothing when it fails.
constexpr int kFirstTextMarker = Korvane::kOutlineMarker + 1;
// A label direction set for every label at once.
constexpr Adesk::Int32 kDirectionSetForAll = 2;

// Removes the pair only when both entries exist: with at = 2, a list of four loses entries 2 and
// 3, while a list of three is left alone. Each list is tested by its own size, so one that is
// shorter than the others does not cause an erase past its end.
template <class List> void eraseTwoAt(List* list, std::size_t at) {
    if (at + 1 < list->size())
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(at),
                    list->begin() + static_cast<std::ptrdiff_t>(at + 2));
}

template <class Record>
void resizeItems(std::vector<std::unique_ptr<Record>>* list, std::size_t count) {
    // A matching count keeps the existing records and whatever they hold. On any other count all
    // of them are destroyed and replaced by new ones, so pointers to old records must not be kept
    // across a resize.
    if (list->size() == count)
        return;
    while (!list->empty())
        list->pop_back();
    for (std::size_t i = 0; i < count; ++i)
        list->push_back(std::make_unique<Record>());
}

// Takes the vector by value, so the caller's copy keeps its z.
AcGeVector3d inPlan(AcGeVector3d v) {
    v.z = 0.0;
    return v;
}

} // namespace

int Korvane::resizeTextArrays() {
    const std::size_t count = texts.size();
    // A changed count discards every matrix instead of only adding or dropping some, since an
    // index may now belong to a different text.
    if (textMatrices.size() != count) {
        textMatrices.clear();
        for (std::size_t i = 0; i < count; ++i)
            textMatrices.push_back(std::make_unique<AcGeMatrix3d>());
    }
    // Resetting to 0 also clears kTextHidden, so hidden texts become visible again when the number
    // of texts changes. With an unchanged count the flags survive.
    if (textFlags.size() != count)
        textFlags.assign(count, 0);
    return static_cast<int>(count);
}

int Korvane::resizeDimensionItems(bool withBends) {
    std::size_t arcs = 0;
    std::size_t bends = 0;
    // Any other value of labelBendDiameters leaves both counts at 0, which empties both lists
    // below.
    if (labelBendDiameters == 0) {
        arcs =
            static_cast<std::size_t>(std::count(vertexKinds.begin(), vertexKinds.end(), kShapeArc));
        if (withBends)
            bends = static_cast<std::size_t>(
                std::count(vertexKinds.begin(), vertexKinds.end(), kBendFillet));
    }
    resizeItems(&arcDimensions, arcs);
    resizeItems(&bendDimensions, bends);
    // Returns the number of bend items only; the number of arc items has to be read from
    // arcDimensions.
    return static_cast<int>(bends);
}

int Korvane::toggleTextsByMarkers(const AcArray<int>& markers) {
    assertWriteEnabled();
    for (int marker : markers) {
        // Markers are numbered from kFirstTextMarker, so that marker gives text 0 and the next one
        // text 1. The subtraction is done in long long so that an extreme marker cannot overflow
        // int; markers below the first text or past the last flag are ignored.
        const long long k = static_cast<long long>(marker) - kFirstTextMarker;
        if (k >= 0 && k < static_cast<long long>(textFlags.size()))
            textFlags[static_cast<std::size_t>(k)] ^= kTextHidden;
    }
    // Counts the markers passed in, including ignored ones. A marker listed twice is flipped twice
    // and leaves its text as it was.
    return markers.length();
}

int Korvane::setAllTextsHidden(bool hidden) {
    assertWriteEnabled();
    // Touches only the kTextHidden bit, so other bits in each entry are preserved.
    for (Adesk::Int32& flags : textFlags)
        flags = hidden ? (flags | kTextHidden) : (flags & ~kTextHidden);
    return static_cast<int>(textFlags.size());
}

int Korvane::setShowHiddenTexts(int value) {
    assertWriteEnabled();
    // Stores just zero or non-zero, while the caller gets its own value back unchanged.
    showHiddenTexts = value != 0;
    return value;
}

bool Korvane::removeObliqueLabel(int index) {
    assertWriteEnabled();
    setCurrentVersion();
    if (index < 0 || static_cast<std::size_t>(index) >= obliqueLabels.size())
        return false;
    // Ownership is moved out before the slot is erased, because the label's text and segment
    // indices are still needed below. An empty slot is erased too.
    std::unique_ptr<ObliqueLabel> label = std::move(obliqueLabels[static_cast<std::size_t>(index)]);
    obliqueLabels.erase(obliqueLabels.begin() + index);
    if (label == nullptr)
        return false;

    const Adesk::Int32 first = label->firstTextIndex;
    // Both texts of the pair must exist, so first + 1 is tested as well as first. The five lists
    // must lose the same positions, or later texts would pick up another text's matrix, position,
    // direction or flags.
    if (first >= 0 && static_cast<std::size_t>(first) + 1 < texts.size()) {
        const auto at = static_cast<std::size_t>(first);
        eraseTwoAt(&texts, at);
        eraseTwoAt(&textMatrices, at);
        eraseTwoAt(&textPositions, at);
        eraseTwoAt(&textDirections, at);
        eraseTwoAt(&textFlags, at);
    }
    // The direction record stays in its list, because the other labels address these records by
    // segment index; only its kLabelled bit is cleared.
    const Adesk::Int32 direction = label->segmentIndex;
    if (direction >= 0 && static_cast<std::size_t>(direction) < labelDirections.size() &&
        labelDirections[static_cast<std::size_t>(direction)] != nullptr)
        labelDirections[static_cast<std::size_t>(direction)]->flags &=
            ~ObliqueLabelDirection::kLabelled;
    label.reset();
    // Labels whose texts came after the removed pair now point two too far. For example, with
    // pairs at 2-3, 4-5 and 6-7, removing the middle one turns 6-7 into 4-5 and leaves 2-3 alone.
    for (const auto& other : obliqueLabels) {
        if (other != nullptr && other->firstTextIndex > first && other->firstTextIndex > 1 &&
            other->secondTextIndex > 1) {
            other->firstTextIndex -= 2;
            other->secondTextIndex -= 2;
        }
    }
    return false;
}

// Ends because each call on index 0 erases one slot, even an empty one. Going through
// removeObliqueLabel also removes the texts and clears the kLabelled bits, which clearing the list
// directly would not do.
void Korvane::removeAllObliqueLabels() {
    while (!obliqueLabels.empty())
        removeObliqueLabel(0);
}

// Reports whether a record was found and changed. The label index is first translated to a segment
// index, and both are range-checked because they address different lists.
bool Korvane::setObliqueDirection(int labelIndex, const AcGeVector3d& direction) {
    assertWriteEnabled();
    setCurrentVersion();
    bool set = false;
    if (labelIndex >= 0 && static_cast<std::size_t>(labelIndex) < obliqueLabels.size()) {
        const ObliqueLabel* label = obliqueLabels[static_cast<std::size_t>(labelIndex)].get();
        if (label != nullptr && label->segmentIndex >= 0 &&
            static_cast<std::size_t>(label->segmentIndex) < labelDirections.size()) {
            ObliqueLabelDirection* record =
                labelDirections[static_cast<std::size_t>(label->segmentIndex)].get();
            if (record != nullptr) {
                // Stored at unit length, whatever length the caller passes.
                record->direction = direction.normal();
                set = true;
            }
        }
    }
    // Raised even when no label matched, so a false result still requests a geometry update.
    updateFlags |= kUpdateGeometry;
    return set;
}

// Only the segments that carry a label take the direction, and only where it
// can dimension them: a direction along or across a segment would turn its
// label into one leg of the segment's own length and one of nought, and given
// to a segment without a label it would make a straight leg of the figure
// oblique (a vertical leg of a crank at 45 degrees). Such labels keep theirs.
void Korvane::setAllObliqueDirections(const AcGeVector3d& direction) {
    assertWriteEnabled();
    setCurrentVersion();
    for (const auto& label : obliqueLabels) {
        if (label == nullptr || label->segmentIndex < 0 ||
            static_cast<std::size_t>(label->segmentIndex) >= labelDirections.size())
            continue;
        ObliqueLabelDirection* record =
            labelDirections[static_cast<std::size_t>(label->segmentIndex)].get();
        // The label's own segment, from start to end, decides whether the direction suits it; a
        // refused label keeps both its direction and its flags.
        if (record == nullptr ||
            !dimensionsObliquely(label->segmentEnd - label->segmentStart, direction))
            continue;
        record->direction = direction;
        // Added to the record's existing flags, so kLabelled is not lost.
        record->flags |= kDirectionSetForAll;
    }
    updateFlags |= kUpdateGeometry;
    updateFlags |= kUpdateLabelDirections;
}

AcGeVector3d Korvane::placementXDirection(AcGeVector3d* direction) const {
    assertReadEnabled();
    *direction = inPlan(placement * AcGeVector3d::kXAxis);
    // When the placement's X axis stands nearly upright, its plan projection has almost no length
    // and could not be normalized to a meaningful direction, so the Y axis is projected instead.
    if (direction->length() < 1e-6)
        *direction = inPlan(placement * AcGeVector3d::kYAxis);
    direction->normalize();
    // The same unit vector is delivered both through the pointer, which must not be null, and as
    // the result.
    return *direction;
}

void Korvane::resetPlacementToDefinition() {
    assertWriteEnabled();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    // If the definition cannot be opened, the current placement is kept as it is.
    if (definition.openStatus() != Acad::eOk)
        return;
    placement = definition->placementMatrix();
    // Replaces the first three entries of the Z row by 0, 0, 1, so that local X and Y no longer
    // contribute to height. The Z translation in (2, 3) is kept from the definition.
    placement(2, 0) = 0.0;
    placement(2, 1) = 0.0;
    placement(2, 2) = 1.0;
}

double Korvane::outlineWidth(UnitsAndInputs* units) const {
    assertReadEnabled();
    if (!drawBarWidth)
        return 0.0;
    // Without units the diameter is scaled by the placement alone. For example, a scale of 2, a
    // diameter of 10 and a size factor of 0.5 give a width of 10.
    const double sizeFactor = units != nullptr ? units->sizeFactor() : 1.0;
    return placement.scale() * barDiameter * sizeFactor;
}

void Korvane::roundToMultiple(double step, double* value) {
    // For values of zero or more this rounds to the nearest multiple, halves upwards: 23 with step
    // 5 gives 4.6 + 0.5 = 5.1, cut to 5, hence 25. A step of 1e-6 or less leaves the value alone
    // and avoids dividing by zero.
    if (step > 1e-6)
        *value = std::trunc(*value / step + 0.5) * step;
}

void Korvane::findOpeningPosition(const AcGePoint3d& point, int* position, int* countAfter) const {
    assertReadEnabled();
    *position = 0;
    *countAfter = 0;
    // Both lists are read at the same index, so the walk stops at the end of the shorter one.
    const std::size_t walked = std::min(vertices.size(), vertexKinds.size());
    int mainCount = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < walked; ++i) {
        // Other vertices, such as bend fillets, are neither measured nor counted, so the resulting
        // position is a rank among main vertices and not an index into vertices.
        if ((vertexKinds[i] & (kStraight | kShapeArc | kLastVertex)) == 0)
            continue;
        const double distance = vertices[i].distanceTo(point);
        // The strict comparison lets the earliest vertex win a tie.
        if (distance < nearest) {
            nearest = distance;
            *position = mainCount;
        }
        ++mainCount;
    }
    // The opening is kept off the first and last main vertices. With five of them and the last one
    // nearest, position 4 is clamped to 3 and countAfter becomes 5 - 3 - 1 = 1. At least three are
    // needed for the clamp range to be valid; with fewer, the position stays unclamped and
    // countAfter stays 0.
    if (mainCount > 2) {
        *position = std::clamp(*position, 1, mainCount - 2);
        *countAfter = mainCount - *position - 1;
    }
}

std::unique_ptr<SummaryArcRecord> Korvane::getArcRecord(const AcGePoint3d& first,
                                                        const AcGePoint3d& second, double bulge,
                                                        double width, const double textExtents[2],
                                                        double offset, AcGePoint3d* textPosition,
                                                        AcGeVector3d* textDirection, int) {
    // Unpacks textExtents into two separate arguments, so the array must hold two values.
    return createArcItem(first, second, bulge, width, textExtents[0], textExtents[1], offset,
                         textPosition, textDirection);
}

bool Korvane::isDescriptionShown() const {
    // A description without a live definition is treated as hidden, whatever the two display
    // switches say.
    if (description == nullptr || !definitionId.isValid() || definitionId.isErased())
        return false;
    return secondary ? descriptionOnSecondary : descriptionOnMain;
}

void Korvane::drawDescription(AcGiWorldDraw* worldDraw) const {
    if (!isDescriptionShown())
        return;
    // The description takes this summary's colour and definition at each draw, so a change to
    // either shows the next time it is drawn.
    description->setColorIndex(colorIndex(), Adesk::kTrue);
    description->setDescribedObjectId(definitionId);
    AcDbObjectId descriptionLayerId;
    AcDbObjectId lineLayerId;
    AcDbObjectId bubbleTextLayerId;
    AcDbObjectId textLayerId;
    description->getLayers(&descriptionLayerId, &lineLayerId, &bubbleTextLayerId, &textLayerId);
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // The layer in force is remembered and put back after the description, so that whatever is
    // drawn next does not land on the description's layer.
    const AcDbObjectId layer = traits.layerId();
    traits.setLayer(descriptionLayerId);
    description->worldDraw(worldDraw);
    traits.setLayer(layer);
}

void Korvane::drawDescriptionProxy(AcGiWorldDraw* worldDraw, int) const {
    if (!isDescriptionShown())
        return;
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // Colour and fill are saved here and restored after drawing, because the caller's later
    // geometry uses the same traits.
    const Adesk::UInt16 color = traits.color();
    const AcGiFillType fill = traits.fillType();
    traits.setColor(256);
    traits.setFillType(kAcGiFillNever);
    description->worldDraw(worldDraw);
    traits.setFillType(fill);
    traits.setColor(color);
}

Acad::ErrorStatus Korvane::explodeDescription(AcDbVoidPtrArray& entitySet) const {
    // A hidden description counts as success and adds nothing to entitySet.
    if (!isDescriptionShown())
        return Acad::eOk;
    return description->explode(entitySet);
}

Acad::ErrorStatus Korvane::getDescriptionGrips(AcGePoint3dArray& gripPoints,
                                               AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const {
    if (!isDescriptionShown())
        return Acad::eOk;
    return description->getGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus Korvane::moveDescriptionGrips(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    if (!isDescriptionShown())
        return Acad::eOk;
    // The indices are passed on unchanged, so they must already be in the description's own grip
    // numbering.
    return description->moveGripPointsAt(indices, offset);
}
