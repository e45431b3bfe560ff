// Summary creation and the two-row layout.
#include "modules/korvane/SchemeCreation.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/ProductMessageBox.h"
#include "core/ValueTexts.h"
#include "core/VxConcreteLayer.h"
#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/CurrentUcs.h"
#include "host/win/QuotedFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <tuple>

namespace {

constexpr double kZeroLength = 1e-6;
/// The names of the definitions whose summary shape failed, as its one "%s".
constexpr UINT kTextShapesFailed = 5933;
constexpr UINT kInformationIcon = 64;
constexpr Adesk::UInt16 kByLayer = 256;
constexpr Adesk::Int32 kInPlane = 0;
constexpr Adesk::Int32 kEdgeOn = 1;
constexpr Adesk::Int32 kOblique = 2;
/// The index's values may be off the search's own by rounding, some 1e-16
/// of the sizes they are worked out from: its margin is this share of those
/// sizes, and at least the smallest margin, for values near underflow.
constexpr double kMarginFactor = 1e-7;
constexpr double kSmallestMargin = 1e-290;
/// A band holding more than this part of the row (1/4) is not worth
/// sorting: the search reads every box instead.
constexpr std::size_t kBandShareOfRow = 4;
/// Gaps near a box's length that the frontier checks before it leaves the
/// search to reading every box.
constexpr int kMostGapsChecked = 16;
/// How many times the row's size the searches of repeated candidates may
/// read in all to make their sorted offsets again, for each search kept,
/// and, apart from that, take in and let go as their extents across change.
constexpr std::size_t kRereadsOfRow = 2;
/// The searches of repeated candidates a row keeps, and the boxes a kept
/// search may take in or let go for one extent across before a search of
/// that extent is made apart, while the row's allowance lasts.
constexpr std::size_t kKeptSearches = 4;
constexpr std::size_t kMostMovedAtOnce = 64;
/// The values a block of sorted offsets holds when it is made; it is split
/// in two when it reaches twice that.
constexpr std::size_t kOffsetsBlock = 512;

AcGeVector3d flattened(AcGeVector3d vector) {
    vector.z = 0.0;
    return vector;
}

AcGePoint3d flattened(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

/// Makes the four layers of the parameters' keywords; false when any of
/// them is null.
bool makeSummaryLayers(VxConcreteLayer* manager, const SummaryParameters& parameters,
                       SummaryPlacement* placement) {
    const struct {
        std::span<const char16_t> keyword;
        Adesk::Int16 group;
        AcDbObjectId* layer;
    } layers[] = {
        {parameters.summaryLayerKeyword, 5, &placement->summaryLayer},
        {parameters.descriptionLayer3Keyword, 7, &placement->descriptionLayers[0]},
        {parameters.descriptionLayerKeyword, 8, &placement->descriptionLayers[1]},
        {parameters.descriptionLayer4Keyword, 11, &placement->descriptionLayers[2]},
    };
    for (const auto& layer : layers) {
        const std::wstring keyword = textOfField(layer.keyword);
        *layer.layer = manager->makeConcreteLayer(keyword.c_str(), layer.group, /*value=*/0,
                                                  /*extra=*/nullptr);
        if (layer.layer->isNull())
            return false;
    }
    return true;
}

/// Shows message 5933 naming the definitions whose summary shape failed.
void reportFailedShapes(const AcDbObjectIdArray& leftovers) {
    std::wstring names;
    if (leftovers.isEmpty() || !listDefinitionNames(leftovers, &names))
        return;
    std::wstring format;
    if (readConcreteString(kTextShapesFailed, &format) <= 0)
        return;
    if (const std::optional<std::wstring> text = formatQuoted(format, names))
        showMessage(text->c_str(), kInformationIcon);
}

/// Why a summary of a bar could not be made, in the user's words and with
/// what they can do about it, from the status its placement answered.
std::wstring whyNoSummary(Adesk::Int32 status) {
    switch (status) {
    case kStatusShapeFailed:
        return L"a leg of its shape has no length (two of its points lie at one place), which "
               L"a figure cannot draw; file the bar again with its points apart";
    case kStatusNotBarDefinition:
        return L"what the schedule counted under it is no bar";
    case kStatusNoSummary:
        return L"there was no memory to make it; close what you can and run the schedule again";
    case Acad::eWasErased:
    case Acad::eNullObjectId:
        return L"its bar is no longer in the drawing; run the schedule again";
    default:
        return std::wstring(L"the drawing could not take it in: ") +
               acadErrorStatusMeaning(static_cast<Acad::ErrorStatus>(status)) +
               L"; undo with U and run the schedule again";
    }
}

/// Says on the command line why the group's bar got no summary.
void sayWhyNoSummary(const SchemeGroup& group, Adesk::Int32 status) {
    AcDbObjectIdArray ids;
    ids.append(group.definitionId);
    std::wstring names;
    if (!listDefinitionNames(ids, &names) || names.empty())
        names = L"? ";
    acutPrintf(L"\nNo summary of the bar item %ls: %ls.\n",
               names.substr(0, names.size() - 1).c_str(), whyNoSummary(status).c_str());
}

/// Places every group of the list, saying why of each that got no summary
/// but for a failed shape, which message 5933 names; false when the list
/// held none.
bool placeCutViewGroups(SchemeGroupArray* groups, SummaryPlacement* placement,
                        Adesk::Int32 viewKind) {
    bool placedAny = false;
    for (int i = 0; groups != nullptr && i < groups->length(); ++i) {
        if (SchemeGroup* const group = groups->at(i)) {
            const Adesk::Int32 status = placeCutViewSummary(group, placement, viewKind);
            if (status != 0 && status != kStatusShapeFailed)
                sayWhyNoSummary(*group, status);
            placedAny = true;
        }
    }
    return placedAny;
}

/// How far the box reaches behind its reference point along the row: the
/// first corner behind it, in the order of the corners, decides.
double overhangOf(const AcGeVector3d& corner0, double extentU, double extentV,
                  const AcGeVector3d& u, const AcGeVector3d& v, const AcGeVector3d& along) {
    const AcGeVector3d corner1 = corner0 + u * extentU;
    const AcGeVector3d corner2 = corner1 + v * extentV;
    const AcGeVector3d corner3 = corner0 + v * extentV;
    for (const AcGeVector3d& corner : {corner0, corner1, corner2, corner3}) {
        const double projection = corner.dotProduct(along);
        if (projection < 0.0)
            return -projection;
    }
    return 0.0;
}

/// The description of a summary on the row along `along`, laid beside the
/// figure; the box of the figure grows to cover it.
void describe(Korvane* summary, const SummaryPlacement& placement, const AcGeVector3d& along,
              double size[2], AcGePoint3d* corner) {
    const double layoutAngle = AcGeVector3d::kXAxis.angleTo(along, AcGeVector3d::kZAxis);
    double descriptionSize[2] = {0.0, 0.0};
    if (summary->createDescription(placement.parameters, placement.settings, layoutAngle,
                                   descriptionSize, &placement.descriptionLayers[0],
                                   &placement.descriptionLayers[1],
                                   &placement.descriptionLayers[2]) != Acad::eOk)
        return; // no description to make room for
    summary->extendBoundsByDescription(placement.u, placement.v, descriptionSize, corner, size);
}

/// Makes the summary of the group's definition with `matrix`, puts it on
/// its layer, appends it to the current space (the group gets its id) and
/// attaches it to its definition. On success the summary is answered open;
/// otherwise the status, with nothing left behind but an erased summary.
Adesk::Int32 makeAttachedSummary(SchemeGroup* group, SummaryPlacement* placement,
                                 const AcGeMatrix3d& matrix, Adesk::Int32 viewKind,
                                 bool reportFailedShape, AcGeVector3d* direction, Korvane** made) {
    std::unique_ptr<Korvane> summary;
    {
        AcDbObjectPointer<AcDbObject> opened(group->definitionId, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk)
            return opened.openStatus();
        OmRcBarDefinition* const definition = OmRcBarDefinition::cast(opened.object());
        if (definition == nullptr)
            return kStatusNotBarDefinition;
        orientationOfDefinition(definition, matrix, viewKind, direction);
        summary.reset(createSummaryFor(definition, placement->parameters, group, matrix,
                                       placement->textStyleId, placement->linetypeId, viewKind));
    }
    if (summary == nullptr)
        return kStatusNoSummary;
    summary->rebuildGeometry();
    if ((summary->summaryKind & Korvane::kDegenerateSegment) != 0) {
        if (reportFailedShape && !placement->leftovers.contains(group->definitionId))
            placement->leftovers.append(group->definitionId);
        return kStatusShapeFailed;
    }
    Acad::ErrorStatus es =
        summary->setLayer(placement->summaryLayer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    if (es != Acad::eOk)
        return es;
    es = appendToSpace(summary.get(), &group->summaryId, /*blockName=*/nullptr,
                       /*closeEntity=*/false,
                       /*reuseOpenBlock=*/false);
    if (es != Acad::eOk)
        return es;
    Korvane* const appended = summary.release();
    es = appended->attachToDefinition(true);
    if (es != Acad::eOk) {
        appended->erase(Adesk::kTrue);
        appended->close();
        return es;
    }
    *made = appended;
    return 0;
}

/// The row a placed summary takes, and the summary's box measured on it
/// with its description.
struct RowSlot {
    AcGeVector3d along;
    AcGeVector3d across;
    AcGePoint3d start;
    OccupiedRects* rects = nullptr;
    /// Extents of the box along u and v, its corner of smallest coordinates
    /// and the same corner of the outline alone.
    double size[2] = {0.0, 0.0};
    AcGePoint3d corner;
    AcGePoint3d outlineCorner;
    double alongExtent = 0.0;
    double acrossExtent = 0.0;
};

/// Measures the summary, chooses its row from the bar's direction and the
/// view kind, and lays its description beside it for that row.
RowSlot chooseRow(Korvane* summary, SummaryPlacement* placement, const AcGeVector3d& direction,
                  Adesk::Int32 viewKind) {
    const AcGeVector3d& u = placement->u;
    const AcGeVector3d& v = placement->v;
    RowSlot slot;
    summary->getOrientedSize(u, v, slot.size, &slot.corner, &slot.outlineCorner,
                             /*outlineAndLabelsOnly=*/false);
    double angle = u.angleTo(direction);
    if (angle > kQuarterTurn)
        angle = kHalfTurn - angle;
    const bool second =
        placement->useSecondRow && placement->crossRowLimit >= angle && viewKind != kInPlane;
    slot.along = second ? v : u;
    slot.across = second ? u : v;
    slot.start = second ? placement->secondRowStart : placement->firstRowStart;
    slot.rects = second ? &placement->secondRow : &placement->firstRow;
    describe(summary, *placement, slot.along, slot.size, &slot.corner);
    slot.alongExtent = second ? slot.size[1] : slot.size[0];
    slot.acrossExtent = second ? slot.size[0] : slot.size[1];
    return slot;
}

/// Records the box moved by `shift` in its row, then moves the summary and
/// its description by it, lets it rebuild there and closes it.
void moveIntoPlace(Korvane* summary, const RowSlot& slot, const AcGeVector3d& shift) {
    addOccupiedRect(slot.rects, flattened(slot.corner + shift), slot.acrossExtent,
                    slot.alongExtent);
    summary->moveDescriptionBy(shift);
    summary->clearUpdateFlags();
    summary->moveBy(shift);
    summary->updateIfFlagged();
    summary->close();
}

/// Where a box begins and ends along the row, measured from the candidate,
/// as the free-place search measures it.
struct AlongOffsets {
    double start = 0.0;
    double end = 0.0;
};

AlongOffsets offsetsAlong(const OccupiedRect& rect, const AcGePoint3d& candidate,
                          const AcGeVector3d& along) {
    const AcGeVector3d delta = rect.origin - candidate;
    return {delta.dotProduct(along), (delta + along * rect.along).dotProduct(along)};
}

/// The free-place search over the boxes of the row at `positions`
/// (ascending), or over every box when it is null: the boxes that overlap
/// the candidate across the row, strictly, give their offsets along it.
double freeOffsetAmong(const OccupiedRects& rects, const std::vector<std::size_t>* positions,
                       const AcGePoint3d& candidate, const AcGeVector3d& along,
                       const AcGeVector3d& across, double acrossExtent, double alongExtent) {
    const std::size_t count = positions != nullptr ? positions->size() : rects.size();
    std::vector<double> starts;
    std::vector<double> ends;
    starts.reserve(count);
    ends.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const OccupiedRect& rect = rects[positions != nullptr ? (*positions)[k] : k];
        const double offsetAcross = (rect.origin - candidate).dotProduct(across);
        if (!(-rect.across < offsetAcross && offsetAcross < acrossExtent))
            continue;
        const AlongOffsets offsets = offsetsAlong(rect, candidate, along);
        starts.push_back(offsets.start);
        ends.push_back(offsets.end);
    }
    if (starts.empty())
        return 0.0;
    // A row filled from its start lists its boxes in order already: sorted
    // lists are left as they are, so a long row is not sorted again for
    // every summary that joins it.
    for (std::vector<double>* offsets : {&starts, &ends})
        if (!std::ranges::is_sorted(*offsets))
            std::ranges::sort(*offsets);
    if (starts.front() > alongExtent)
        return 0.0;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        if (starts[i + 1] - ends[i] > alongExtent)
            return ends[i];
    }
    return ends.back();
}

bool isFinite(const AcGeVector3d& vector) {
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

/// Whether a search for a free offset is asked in finite terms, as the
/// shortcuts take it; the search that reads every box answers the rest.
bool isFiniteSearch(const AcGePoint3d& candidate, const AcGeVector3d& along,
                    const AcGeVector3d& across, double acrossExtent, double alongExtent) {
    return isFinite(along) && isFinite(across) && isFinite(candidate.asVector()) &&
           std::isfinite(acrossExtent) && std::isfinite(alongExtent);
}

/// The sum of the magnitudes of the terms of `point`'s dot products with
/// both row directions: what the rounding of those products, or of a
/// difference of points taken along the directions, is proportional to.
double termMagnitudes(const AcGePoint3d& point, const AcGeVector3d& along,
                      const AcGeVector3d& across) {
    return std::fabs(point.x) * (std::fabs(along.x) + std::fabs(across.x)) +
           std::fabs(point.y) * (std::fabs(along.y) + std::fabs(across.y)) +
           std::fabs(point.z) * (std::fabs(along.z) + std::fabs(across.z));
}

/// The square of the sum of the magnitudes of the direction's components:
/// a bound of what a length along it adds to the terms of a dot product.
double squaredReach(const AcGeVector3d& direction) {
    const double reach = std::fabs(direction.x) + std::fabs(direction.y) + std::fabs(direction.z);
    return reach * reach;
}

bool sameDirection(const AcGeVector3d& a, const AcGeVector3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// Whether two points or vectors are the same to the bit: a zero's sign
/// changes the offsets worked out from it.
template <class Triple> bool sameBits(const Triple& a, const Triple& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

/// Whether `value` keeps one place in a sorted list whatever the sort:
/// false when it is not finite or when it is a zero and the list holds a
/// zero of the other sign (noted among `zeros`, positive and negative),
/// which sorting may put before or after it.
bool sortsOneWay(double value, bool zeros[2]) {
    if (!std::isfinite(value))
        return false;
    if (value != 0.0)
        return true;
    zeros[std::signbit(value) ? 1 : 0] = true;
    return !(zeros[0] && zeros[1]);
}

} // namespace

Adesk::Int32 createSummaries(SchemeGroupArray* inPlane, SchemeGroupArray* edgeOn,
                             SchemeGroupArray* oblique, SchemeGroupArray* definitions,
                             const SummaryDialogLists* lists, const SummaryParameters* parameters,
                             const VxDataItemingBar* settings) {
    VxConcreteLayer layerManager;
    if (!layerManager.isLoaded())
        return kStatusNoSummaryLayers;
    SummaryPlacement placement;
    placement.parameters = parameters;
    placement.settings = settings;
    if (!makeSummaryLayers(&layerManager, *parameters, &placement))
        return kStatusNoSummaryLayers;
    const std::wstring styleName = textOfField(parameters->summaryTextStyle);
    if (findTextStyleId(styleName.c_str(), &placement.textStyleId) != Acad::eOk)
        placement.textStyleId = AcDbObjectId::kNull;
    if (loadLinetype(L"DASHED", &placement.linetypeId) != Acad::eOk)
        placement.linetypeId = AcDbObjectId::kNull;
    summaryRowDirections(lists->rowAngle, &placement.u, &placement.v);
    placement.firstRowStart = AcGePoint3d(lists->firstRowStart[0], lists->firstRowStart[1], 0.0);
    placement.secondRowStart = AcGePoint3d(lists->secondRowStart[0], lists->secondRowStart[1], 0.0);
    placement.useSecondRow = lists->useSecondRow != 0;
    placement.crossRowLimit = lists->crossRowLimit;

    bool firstPlaced = !placeCutViewGroups(inPlane, &placement, kInPlane);
    if (lists->scope != 2 || lists->inPlaneOnly == 0) {
        if (placeCutViewGroups(edgeOn, &placement, kEdgeOn))
            firstPlaced = false;
        if (placeCutViewGroups(oblique, &placement, kOblique))
            firstPlaced = false;
    }
    reportFailedShapes(placement.leftovers);

    if (lists->scope != 2) {
        for (int i = 0; definitions != nullptr && i < definitions->length(); ++i) {
            SchemeGroup* const group = definitions->at(i);
            if (group == nullptr)
                continue;
            if (!firstPlaced) {
                // Built at the row start once the cut-view summaries took
                // their places, so that it does not land among them.
                group->matrix(0, 3) = placement.firstRowStart.x;
                group->matrix(1, 3) = placement.firstRowStart.y;
            }
            if (const Adesk::Int32 status = placeDefinitionSummary(group, &placement, kOblique))
                sayWhyNoSummary(*group, status);
        }
    }
    return 0;
}

Adesk::Int32 placeCutViewSummary(SchemeGroup* group, SummaryPlacement* placement,
                                 Adesk::Int32 viewKind) {
    AcGeMatrix3d matrix = group->matrix;
    const AcGePoint3d origin = flattened(matrix * AcGePoint3d::kOrigin);
    for (int row = 0; row < 3; ++row)
        matrix(row, 3) = 0.0;

    AcGeVector3d direction;
    Korvane* summary = nullptr;
    const Adesk::Int32 status =
        makeAttachedSummary(group, placement, matrix, viewKind,
                            /*reportFailedShape=*/true, &direction, &summary);
    if (status != 0)
        return status;

    const RowSlot slot = chooseRow(summary, placement, direction, viewKind);
    AcGePoint3d centre;
    summary->centre(centre);
    const AcGeVector3d& along = slot.along;
    AcGePoint3d candidate = origin + (slot.corner - centre);
    candidate += along * (slot.start - candidate).dotProduct(along);
    const double overhang = overhangOf(slot.corner - centre, slot.size[0], slot.size[1],
                                       placement->u, placement->v, along);
    const double gap = findFreeOffset(*slot.rects, candidate, along, slot.across, slot.acrossExtent,
                                      slot.alongExtent);
    const AcGeVector3d shift =
        (origin - centre) + along * ((slot.start - origin).dotProduct(along) + overhang + gap);
    moveIntoPlace(summary, slot, shift);
    return 0;
}

Adesk::Int32 placeDefinitionSummary(SchemeGroup* group, SummaryPlacement* placement,
                                    Adesk::Int32 viewKind) {
    AcGeVector3d direction;
    Korvane* summary = nullptr;
    const Adesk::Int32 status =
        makeAttachedSummary(group, placement, group->matrix, viewKind,
                            /*reportFailedShape=*/false, &direction, &summary);
    if (status != 0)
        return status;

    const RowSlot slot = chooseRow(summary, placement, direction, viewKind);
    const AcGeVector3d& along = slot.along;
    // Taken from the outline corner, the point the move is measured from, so
    // that the box begins exactly at the free offset from the row start.
    const double overhang = std::max(0.0, -(slot.corner - slot.outlineCorner).dotProduct(along));
    const double gap = findFreeOffset(*slot.rects, slot.start, along, slot.across,
                                      slot.acrossExtent, slot.alongExtent);
    const AcGeVector3d shift = (slot.start - slot.outlineCorner) + along * (overhang + gap);
    moveIntoPlace(summary, slot, shift);
    return 0;
}

void summaryRowDirections(double rowAngle, AcGeVector3d* u, AcGeVector3d* v) {
    const AcGeVector3d plainU(std::cos(rowAngle), std::sin(rowAngle), 0.0);
    const AcGeVector3d plainV(-std::sin(rowAngle), std::cos(rowAngle), 0.0);
    AcGeMatrix3d ucs;
    acdbUcsMatrix(ucs, acdbHostApplicationServices()->workingDatabase());
    *u = flattened(ucs * plainU);
    *v = flattened(ucs * plainV);
    if (u->length() < kZeroLength || v->length() < kZeroLength) {
        *u = plainU;
        *v = plainV;
    }
    u->normalize();
    v->normalize();
}

double findFreeOffset(const OccupiedRects& rects, const AcGePoint3d& candidate,
                      const AcGeVector3d& along, const AcGeVector3d& across, double acrossExtent,
                      double alongExtent) {
    // The frontier answers from a few boxes, so it is asked first: the
    // sorted offsets of a repeated candidate are made only for the searches
    // it leaves, and their making does not spend the row's allowance on
    // summaries that pile up at the frontier.
    if (const std::optional<double> offset =
            rects.freeOffsetAtFrontier(candidate, along, across, acrossExtent, alongExtent))
        return *offset;
    if (const std::optional<double> offset = rects.freeOffsetOfRepeatedCandidate(
            candidate, along, across, acrossExtent, alongExtent))
        return *offset;
    const std::optional<std::vector<std::size_t>> band =
        rects.boxesInBand(candidate, along, across, acrossExtent);
    return freeOffsetAmong(rects, band ? &*band : nullptr, candidate, along, across, acrossExtent,
                           alongExtent);
}

double findFreeOffsetReadingEveryBox(const OccupiedRects& rects, const AcGePoint3d& candidate,
                                     const AcGeVector3d& along, const AcGeVector3d& across,
                                     double acrossExtent, double alongExtent) {
    return freeOffsetAmong(rects, /*positions=*/nullptr, candidate, along, across, acrossExtent,
                           alongExtent);
}

void OccupiedRects::clear() {
    boxes.clear();
    index = RowIndex();
    kept.clear();
    repeatedSearches = 0;
    lastSearch = SearchKey();
    boxesReadAgain = 0;
    boxesMoved = 0;
}

void OccupiedRects::catchUp(const AcGeVector3d& along, const AcGeVector3d& across) const {
    if (!index.isMade || !sameDirection(index.along, along) ||
        !sameDirection(index.across, across)) {
        index = RowIndex();
        index.along = along;
        index.across = across;
        index.isMade = true;
    }
    for (; index.indexedCount < boxes.size(); ++index.indexedCount)
        addToIndex(index.indexedCount);
}

void OccupiedRects::addToIndex(std::size_t position) const {
    const OccupiedRect& box = boxes[position];
    const AcGeVector3d origin = box.origin.asVector();
    const double acrossStart = origin.dotProduct(index.across);
    const double acrossEnd = acrossStart + box.across;
    const double start = origin.dotProduct(index.along);
    const double end = start + box.along * index.along.dotProduct(index.along);
    const double magnitude = termMagnitudes(box.origin, index.along, index.across) +
                             std::fabs(box.along) * squaredReach(index.along) +
                             std::fabs(box.across);
    if (!std::isfinite(acrossEnd) || !std::isfinite(end) || !std::isfinite(magnitude) ||
        !std::isfinite(box.across)) {
        index.unindexed.push_back(position);
        index.isInOrder = false;
        return;
    }
    index.byAcross.emplace(acrossStart, position);
    index.largestAcross = std::max(index.largestAcross, box.across);
    index.largestMagnitude = std::max(index.largestMagnitude, magnitude);
    if (position == 0) {
        index.latestAcrossStart = acrossStart;
        index.earliestAcrossEnd = acrossEnd;
        index.smallestStartStep = std::numeric_limits<double>::infinity();
        index.smallestEndStep = std::numeric_limits<double>::infinity();
    } else {
        index.latestAcrossStart = std::max(index.latestAcrossStart, acrossStart);
        index.earliestAcrossEnd = std::min(index.earliestAcrossEnd, acrossEnd);
        const double startStep = start - index.lastStart;
        const double endStep = end - index.lastEnd;
        if (!(startStep > 0.0 && endStep > 0.0))
            index.isInOrder = false;
        index.smallestStartStep = std::min(index.smallestStartStep, startStep);
        index.smallestEndStep = std::min(index.smallestEndStep, endStep);
        const double gap = start - index.lastEnd;
        index.gaps.push_back(gap);
        index.largestGapSoFar.push_back(
            index.largestGapSoFar.empty() ? gap : std::max(index.largestGapSoFar.back(), gap));
    }
    index.lastStart = start;
    index.lastEnd = end;
}

double OccupiedRects::roundingMargin(const AcGePoint3d& candidate, double acrossExtent,
                                     double alongExtent) const {
    // Rounding bounds every difference of the index's values from the
    // search's by a few units in the last place of the terms' sizes: the
    // margin is a billion times wider, and the search still decides on its
    // own values.
    return kMarginFactor *
               (index.largestMagnitude + termMagnitudes(candidate, index.along, index.across) +
                index.largestAcross + std::fabs(acrossExtent) + std::fabs(alongExtent)) +
           kSmallestMargin;
}

std::optional<std::vector<std::size_t>> OccupiedRects::boxesInBand(const AcGePoint3d& candidate,
                                                                   const AcGeVector3d& along,
                                                                   const AcGeVector3d& across,
                                                                   double acrossExtent) const {
    if (!isFinite(along) || !isFinite(across) || !isFinite(candidate.asVector()) ||
        !std::isfinite(acrossExtent))
        return std::nullopt;
    catchUp(along, across);
    const double key = candidate.asVector().dotProduct(across);
    const double margin = roundingMargin(candidate, acrossExtent, /*alongExtent=*/0.0);
    const double low = key - index.largestAcross - margin;
    const double high = key + acrossExtent + margin;
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;
    const std::size_t most = boxes.size() / kBandShareOfRow;
    std::vector<std::size_t> band = index.unindexed;
    for (auto it = index.byAcross.lower_bound({low, 0});
         it != index.byAcross.end() && it->first <= high; ++it) {
        if (band.size() >= most)
            return std::nullopt;
        band.push_back(it->second);
    }
    if (band.size() > most)
        return std::nullopt;
    std::ranges::sort(band);
    return band;
}

std::optional<double> OccupiedRects::freeOffsetAtFrontier(const AcGePoint3d& candidate,
                                                          const AcGeVector3d& along,
                                                          const AcGeVector3d& across,
                                                          double acrossExtent,
                                                          double alongExtent) const {
    if (boxes.empty() || !isFiniteSearch(candidate, along, across, acrossExtent, alongExtent))
        return std::nullopt;
    catchUp(along, across);
    if (!index.isInOrder)
        return std::nullopt;
    const double margin = roundingMargin(candidate, acrossExtent, alongExtent);
    if (!std::isfinite(margin))
        return std::nullopt;
    // Every box overlaps the candidate across the row, and the search's
    // starts and ends keep the order of the index's, so its sorted lists
    // are the boxes in the order they joined.
    const double key = candidate.asVector().dotProduct(across);
    if (!(index.earliestAcrossEnd - key > 2.0 * margin &&
          index.latestAcrossStart - key < acrossExtent - 2.0 * margin &&
          index.smallestStartStep > 4.0 * margin && index.smallestEndStep > 4.0 * margin))
        return std::nullopt;

    const auto offsets = [&](std::size_t position) {
        return offsetsAlong(boxes[position], candidate, along);
    };
    if (offsets(0).start > alongExtent)
        return 0.0;
    // The search's gap from each box to the next is the index's within a
    // margin or two: only a gap of the index near the box's length or
    // longer can be one the search takes, and it is checked on the search's
    // own values.
    const double shortest = alongExtent - 4.0 * margin;
    const auto near = std::ranges::upper_bound(index.largestGapSoFar, shortest);
    int checked = 0;
    for (auto i = static_cast<std::size_t>(near - index.largestGapSoFar.begin());
         i < index.gaps.size(); ++i) {
        if (index.gaps[i] <= shortest)
            continue;
        if (++checked > kMostGapsChecked)
            return std::nullopt;
        const double end = offsets(i).end;
        if (offsets(i + 1).start - end > alongExtent)
            return end;
    }
    return offsets(boxes.size() - 1).end;
}

bool OccupiedRects::fileInRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const {
    const OccupiedRect& rect = boxes[position];
    const double offsetAcross = (rect.origin - repeated.candidate).dotProduct(repeated.across);
    if (!(-rect.across < offsetAcross))
        return false; // left out whatever the extent across
    if (!(offsetAcross < repeated.acrossExtent)) {
        repeated.left.emplace(offsetAcross, position);
        return false;
    }
    repeated.read.emplace(offsetAcross, position);
    return true;
}

bool OccupiedRects::insertIntoRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const {
    const auto [start, end] = offsetsAlong(boxes[position], repeated.candidate, repeated.along);
    if (!sortsOneWay(start, repeated.zeros[0]) || !sortsOneWay(end, repeated.zeros[1]))
        return false;
    // The gap before a start's place and the one from an end's place on
    // change; the rest keep their values.
    const std::size_t startPlace = repeated.starts.insert(start);
    const std::size_t endPlace = repeated.ends.insert(end);
    repeated.gapsValid =
        std::min({repeated.gapsValid, startPlace > 0 ? startPlace - 1 : 0, endPlace});
    return true;
}

void OccupiedRects::eraseFromRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const {
    const auto [start, end] = offsetsAlong(boxes[position], repeated.candidate, repeated.along);
    // The offsets were put in as they are worked out again here, and zeros
    // of one sign only are kept: the first equal value is one of them.
    const std::size_t startPlace = repeated.starts.erase(start);
    const std::size_t endPlace = repeated.ends.erase(end);
    repeated.gapsValid =
        std::min({repeated.gapsValid, startPlace > 0 ? startPlace - 1 : 0, endPlace});
}

std::size_t OccupiedRects::boxesBetweenExtents(const RepeatedSearch& repeated, double acrossExtent,
                                               std::size_t most) {
    // Counted as changeRepeatedExtent moves them, up to one past `most`.
    std::size_t between = 0;
    for (auto it = repeated.left.begin();
         it != repeated.left.end() && it->first < acrossExtent && between <= most; ++it)
        ++between;
    for (auto it = repeated.read.rbegin();
         it != repeated.read.rend() && !(it->first < acrossExtent) && between <= most; ++it)
        ++between;
    return between;
}

bool OccupiedRects::changeRepeatedExtent(RepeatedSearch& repeated, double acrossExtent) const {
    std::set<std::pair<double, std::size_t>>& read = repeated.read;
    std::set<std::pair<double, std::size_t>>& left = repeated.left;
    const auto mayMove = [this] { return ++boxesMoved <= kRereadsOfRow * boxes.size(); };
    while (!left.empty() && left.begin()->first < acrossExtent) {
        const std::size_t position = left.begin()->second;
        read.insert(left.extract(left.begin()));
        if (!mayMove() || !insertIntoRepeatedSearch(repeated, position))
            return false;
    }
    while (!read.empty() && !(std::prev(read.end())->first < acrossExtent)) {
        const std::size_t position = std::prev(read.end())->second;
        left.insert(read.extract(std::prev(read.end())));
        if (!mayMove())
            return false;
        eraseFromRepeatedSearch(repeated, position);
    }
    repeated.acrossExtent = acrossExtent;
    return true;
}

bool OccupiedRects::makeRepeatedSearch(RepeatedSearch& repeated, const AcGePoint3d& candidate,
                                       const AcGeVector3d& along, const AcGeVector3d& across,
                                       double acrossExtent) const {
    repeated = RepeatedSearch();
    repeated.candidate = candidate;
    repeated.along = along;
    repeated.across = across;
    repeated.acrossExtent = acrossExtent;
    boxesReadAgain += boxes.size();
    std::vector<double> starts;
    std::vector<double> ends;
    for (; repeated.readCount < boxes.size(); ++repeated.readCount) {
        if (!fileInRepeatedSearch(repeated, repeated.readCount))
            continue;
        const AlongOffsets offsets = offsetsAlong(boxes[repeated.readCount], candidate, along);
        if (!sortsOneWay(offsets.start, repeated.zeros[0]) ||
            !sortsOneWay(offsets.end, repeated.zeros[1]))
            return false;
        starts.push_back(offsets.start);
        ends.push_back(offsets.end);
    }
    std::ranges::sort(starts);
    std::ranges::sort(ends);
    repeated.starts.assign(starts);
    repeated.ends.assign(ends);
    repeated.isMade = true;
    return true;
}

OccupiedRects::RepeatedSearch*
OccupiedRects::nearestKeptSearch(const AcGePoint3d& candidate, const AcGeVector3d& along,
                                 const AcGeVector3d& across, double acrossExtent, std::size_t most,
                                 std::size_t* between) const {
    RepeatedSearch* nearest = nullptr;
    for (RepeatedSearch& search : kept) {
        if (!search.isMade || !sameBits(search.candidate, candidate) ||
            !sameBits(search.along, along) || !sameBits(search.across, across))
            continue;
        const std::size_t moved = boxesBetweenExtents(search, acrossExtent, most);
        if (nearest == nullptr || moved < *between) {
            nearest = &search;
            *between = moved;
        }
    }
    return nearest;
}

OccupiedRects::RepeatedSearch& OccupiedRects::placeForNewSearch() const {
    for (RepeatedSearch& search : kept)
        if (!search.isMade)
            return search;
    if (kept.size() < kKeptSearches)
        return kept.emplace_back();
    return *std::ranges::min_element(kept, {}, &RepeatedSearch::lastAsked);
}

std::optional<double> OccupiedRects::freeOffsetOfRepeatedCandidate(const AcGePoint3d& candidate,
                                                                   const AcGeVector3d& along,
                                                                   const AcGeVector3d& across,
                                                                   double acrossExtent,
                                                                   double alongExtent) const {
    if (!isFiniteSearch(candidate, along, across, acrossExtent, alongExtent))
        return std::nullopt;
    const bool isRepeated = lastSearch.isSet && sameBits(lastSearch.candidate, candidate) &&
                            sameBits(lastSearch.along, along) &&
                            sameBits(lastSearch.across, across);
    lastSearch = {candidate, along, across, true};
    const bool mayMake =
        isRepeated && boxesReadAgain <= kRereadsOfRow * kKeptSearches * boxes.size();
    std::size_t between = 0;
    RepeatedSearch* found =
        nearestKeptSearch(candidate, along, across, acrossExtent, kMostMovedAtOnce, &between);
    // Summaries of another shape ask far from the kept extents: a search of
    // their own answers them, rather than one that would take in and let go
    // of many boxes at every turn.
    if (found != nullptr && between > kMostMovedAtOnce && mayMake)
        found = nullptr;
    bool isKept = found != nullptr && changeRepeatedExtent(*found, acrossExtent);
    for (; isKept && found->readCount < boxes.size(); ++found->readCount)
        isKept = !fileInRepeatedSearch(*found, found->readCount) ||
                 insertIntoRepeatedSearch(*found, found->readCount);
    if (!isKept) {
        if (found != nullptr)
            found->isMade = false;
        if (!mayMake)
            return std::nullopt;
        found = &(found != nullptr ? *found : placeForNewSearch());
        if (!makeRepeatedSearch(*found, candidate, along, across, acrossExtent)) {
            found->isMade = false;
            return std::nullopt;
        }
    }
    RepeatedSearch& repeated = *found;
    repeated.lastAsked = ++repeatedSearches;

    // The search over the sorted offsets: the first gap from an end to the
    // next start longer than the box, found through the largest gap up to
    // each end. Those are worked out only as far as a search needs them:
    // a box that joins where the last one was placed would otherwise have
    // every gap after it worked out again, the whole row past the pile.
    const SortedOffsets& starts = repeated.starts;
    const SortedOffsets& ends = repeated.ends;
    if (starts.empty() || starts.front() > alongExtent)
        return 0.0;
    std::vector<double>& largest = repeated.largestGapSoFar;
    largest.resize(starts.size() - 1);
    std::size_t i = std::min(repeated.gapsValid, largest.size());
    const auto known = std::upper_bound(
        largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(i), alongExtent);
    if (known != largest.begin() + static_cast<std::ptrdiff_t>(i))
        return ends[static_cast<std::size_t>(known - largest.begin())];
    SortedOffsets::Reader laterStarts(starts, i + 1);
    SortedOffsets::Reader laterEnds(ends, i);
    for (; i < largest.size(); ++i) {
        const double end = laterEnds.next();
        const double gap = laterStarts.next() - end;
        largest[i] = i == 0 ? gap : std::max(largest[i - 1], gap);
        if (largest[i] > alongExtent) {
            repeated.gapsValid = i + 1;
            return end;
        }
    }
    repeated.gapsValid = largest.size();
    return ends.back();
}

std::pair<std::size_t, std::size_t> SortedOffsets::locate(std::size_t place) const {
    std::size_t block = 0;
    while (place >= blocks[block].size()) {
        place -= blocks[block].size();
        ++block;
    }
    return {block, place};
}

std::size_t SortedOffsets::placesBefore(std::size_t block) const {
    std::size_t places = 0;
    for (std::size_t i = 0; i < block; ++i)
        places += blocks[i].size();
    return places;
}

double SortedOffsets::operator[](std::size_t place) const {
    const auto [block, within] = locate(place);
    return blocks[block][within];
}

std::size_t SortedOffsets::insert(double value) {
    if (blocks.empty())
        blocks.emplace_back();
    // The first block with a value above `value`, or the last: the place
    // after its equals is in it.
    std::size_t block = 0;
    while (block + 1 < blocks.size() && !(value < blocks[block].back()))
        ++block;
    std::vector<double>& values = blocks[block];
    const auto place = std::ranges::upper_bound(values, value);
    const auto within = static_cast<std::size_t>(place - values.begin());
    values.insert(place, value);
    ++count;
    if (values.size() >= 2 * kOffsetsBlock) {
        const auto half = values.begin() + static_cast<std::ptrdiff_t>(kOffsetsBlock);
        std::vector<double> later(half, values.end());
        values.erase(half, values.end());
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(later));
    }
    return placesBefore(block) + within;
}

std::size_t SortedOffsets::erase(double value) {
    std::size_t block = 0;
    while (blocks[block].back() < value)
        ++block;
    std::vector<double>& values = blocks[block];
    const auto place = std::ranges::lower_bound(values, value);
    const auto within = static_cast<std::size_t>(place - values.begin());
    values.erase(place);
    --count;
    const std::size_t before = placesBefore(block);
    if (values.empty())
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(block));
    return before + within;
}

void SortedOffsets::assign(const std::vector<double>& sorted) {
    blocks.clear();
    for (std::size_t first = 0; first < sorted.size(); first += kOffsetsBlock) {
        const std::size_t last = std::min(sorted.size(), first + kOffsetsBlock);
        blocks.emplace_back(sorted.begin() + static_cast<std::ptrdiff_t>(first),
                            sorted.begin() + static_cast<std::ptrdiff_t>(last));
    }
    count = sorted.size();
}

SortedOffsets::Reader::Reader(const SortedOffsets& read, std::size_t first)
    : offsets(&read), block(read.blocks.size()), within(0) {
    if (first < read.count)
        std::tie(block, within) = read.locate(first);
}

double SortedOffsets::Reader::next() {
    const double value = offsets->blocks[block][within];
    if (++within == offsets->blocks[block].size()) {
        ++block;
        within = 0;
    }
    return value;
}

Adesk::Int32 addOccupiedRect(OccupiedRects* rects, const AcGePoint3d& origin, double acrossExtent,
                             double alongExtent) {
    try {
        rects->push_back({origin, acrossExtent, alongExtent});
    } catch (const std::bad_alloc&) {
        return kStatusNoSummary;
    }
    return 0;
}

void orientationOfDefinition(OmRcBarDefinition* definition, const AcGeMatrix3d& matrix,
                             Adesk::Int32 viewKind, AcGeVector3d* direction) {
    if (viewKind == kInPlane || viewKind == kOblique) {
        const AcRxClass* const exact = definition->isA();
        if (exact == OmRcBarDefinition::desc() || exact == OmRcBarDefinitionBinder::desc() ||
            exact == OmRcBarDefinitionSpatial::desc()) {
            OmRcBarVertexArray* shape = nullptr;
            definition->getShape(&shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
            if (shape != nullptr && shape->length() >= 2) {
                const AcGeVector3d first =
                    flattened(matrix * (shape->at(1)->point - shape->at(0)->point));
                if (first.length() > kZeroLength) {
                    *direction = first.normal();
                    return;
                }
            }
        }
    }
    AcGeVector3d axis = flattened(matrix * AcGeVector3d::kXAxis);
    if (axis.length() < kZeroLength)
        axis = flattened(matrix * AcGeVector3d::kYAxis);
    *direction = axis.normal();
}

SummaryClass summaryClassFor(const AcDbObject* definition, SummaryClassMatch match) {
    if (OmRcBarDefinition::cast(definition) == nullptr)
        return SummaryClass::None;
    const auto is = [definition, match](AcRxClass* wanted) {
        return match == SummaryClassMatch::Exact ? definition->isA() == wanted
                                                 : definition->isKindOf(wanted);
    };
    // A spring is a kind of ring: asked first.
    if (is(OmRcBarDefinitionSpring::desc()))
        return SummaryClass::Spring;
    if (is(OmRcBarDefinitionRing::desc()))
        return SummaryClass::Ring;
    if (is(OmRcBarDefinitionSpatial::desc()))
        return SummaryClass::Spatial;
    return SummaryClass::Plain;
}

Korvane* createSummaryFor(OmRcBarDefinition* definition, const SummaryParameters* parameters,
                          const SchemeGroup* group, const AcGeMatrix3d& matrix,
                          AcDbObjectId textStyleId, AcDbObjectId linetypeId,
                          Adesk::Int32 viewKind) {
    const AcGeMatrix3d scaleOnly = AcGeMatrix3d::scaling(matrix.scale());
    Korvane* made = nullptr;
    switch (summaryClassFor(definition, SummaryClassMatch::Exact)) {
    case SummaryClass::None:
        return nullptr;
    case SummaryClass::Ring:
        made =
            new (std::nothrow) KorvaneRing(*parameters, *group, scaleOnly, textStyleId, linetypeId);
        break;
    case SummaryClass::Spring:
        made = new (std::nothrow)
            KorvaneSpring(*parameters, *group, scaleOnly, textStyleId, linetypeId);
        break;
    case SummaryClass::Spatial:
        made =
            new (std::nothrow) KorvaneSpatial(*parameters, *group, matrix, textStyleId, linetypeId);
        break;
    case SummaryClass::Plain:
        made = new (std::nothrow) Korvane(*parameters, *group, matrix, textStyleId, linetypeId);
        if (made != nullptr)
            made->orientPlacement(viewKind);
        break;
    }
    if (made != nullptr)
        made->setColorIndex(kByLayer);
    return made;
}

bool listDefinitionNames(const AcDbObjectIdArray& ids, std::wstring* names) {
    try {
        std::wstring text;
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<AcDbObject> opened(id, AcDb::kForRead);
            if (opened.openStatus() != Acad::eOk)
                continue;
            const OmRcBarDefinition* const definition = OmRcBarDefinition::cast(opened.object());
            if (definition == nullptr || definition->getItem() == nullptr)
                continue;
            text += definition->getItem();
            text += L' ';
        }
        *names = std::move(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool hasSummary(AcDbObjectId definitionId) {
    AcDbObjectIdArray summaries;
    {
        AcDbObjectPointer<AcDbObject> opened(definitionId, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk)
            return false;
        const OmRcBarDefinition* const definition = OmRcBarDefinition::cast(opened.object());
        if (definition == nullptr || definition->getSummaryIds() == nullptr)
            return false;
        summaries = *definition->getSummaryIds();
    }
    for (const AcDbObjectId& id : summaries) {
        AcDbObjectPointer<AcDbObject> opened(id, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk)
            continue;
        const Korvane* const summary = Korvane::cast(opened.object());
        if (summary != nullptr && !summary->secondary &&
            summary->madeFrom() == Korvane::kMadeFromParameters)
            return true;
    }
    return false;
}
