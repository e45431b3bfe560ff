// Making the summaries of a summary command and laying them out in two rows
// so that they do not overlap: a first row along the dialog's row direction
// from its first start point, and a second row across it from the second.
// Summaries of bars seen in cut views stay beside their bars across the row
// and slide along it to the first free place; summaries of definitions taken
// from formworks line up from the row start. The summary factory and the
// main-summary test serve the extraction command as well.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AcDbObject;
class Korvane;
class OmRcBarDefinition;
struct SchemeGroup;
class SchemeGroupArray;
class VxDataItemingBar;
struct SummaryDialogLists;
struct SummaryParameters;

/// Status of createSummaries when the summary layers cannot be made.
constexpr Adesk::Int32 kStatusNoSummaryLayers = 173;
/// Status of a placement whose group names no bar definition.
constexpr Adesk::Int32 kStatusNotBarDefinition = 34;
/// Status of a placement whose summary shape could not be built.
constexpr Adesk::Int32 kStatusShapeFailed = 3;
/// Status when no summary or rectangle could be allocated.
constexpr Adesk::Int32 kStatusNoSummary = 6;

/// The part of a row a placed summary takes: the corner with the smallest
/// coordinates along both row directions, its extent across the row and its
/// extent along it.
struct OccupiedRect {
    AcGePoint3d origin;
    double across = 0.0;
    double along = 0.0;
};

/// Values in ascending order, kept in blocks of bounded size so that a value
/// goes in or out by moving the values of its own block alone, where one
/// sorted array moves every value after it: a row whose boxes keep joining
/// and leaving a search in its middle stays linear in the boxes.
class SortedOffsets {
public:
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    double front() const { return blocks.front().front(); }
    double back() const { return blocks.back().back(); }
    /// The value of the given place, 0 the smallest.
    double operator[](std::size_t place) const;
    /// Puts `value` in after its equals; its place.
    std::size_t insert(double value);
    /// Takes out the first value equal to `value`, which is among them; its
    /// place.
    std::size_t erase(double value);
    /// Takes `sorted` (ascending) for the values.
    void assign(const std::vector<double>& sorted);
    /// Reads the values in order from a place on.
    class Reader {
    public:
        Reader(const SortedOffsets& read, std::size_t first);
        /// The value at the reader's place, which then moves to the next;
        /// only while places are left.
        double next();

    private:
        const SortedOffsets* offsets;
        std::size_t block;
        std::size_t within;
    };

private:
    /// The block that holds `place` and the place within it.
    std::pair<std::size_t, std::size_t> locate(std::size_t place) const;
    /// The places of the values before block `block`.
    std::size_t placesBefore(std::size_t block) const;

    /// No block is empty; each holds fewer than twice the block size.
    std::vector<std::vector<double>> blocks;
    std::size_t count = 0;
};

/// The boxes of one row in the order they were placed, with an index that
/// lets the search for a free place find what reading every box would find
/// without reading the whole row: where each box lies across the row, so
/// that a search reads only the boxes in its band, and the row's running
/// frontier along it while boxes join its end in order, so that a search
/// whose band holds every box reads a few boxes at the frontier. The index
/// is made for the row directions of the first search and kept up as boxes
/// join; a search along other directions makes it again.
class OccupiedRects {
public:
    OccupiedRects() = default;
    OccupiedRects(std::initializer_list<OccupiedRect> rects) : boxes(rects) {}

    void push_back(const OccupiedRect& rect) { boxes.push_back(rect); }
    void clear();
    std::size_t size() const { return boxes.size(); }
    bool empty() const { return boxes.empty(); }
    const OccupiedRect& operator[](std::size_t i) const { return boxes[i]; }
    std::vector<OccupiedRect>::const_iterator begin() const { return boxes.begin(); }
    std::vector<OccupiedRect>::const_iterator end() const { return boxes.end(); }

    /// The positions in the row, ascending, of the boxes that may lie less
    /// than `acrossExtent` after `candidate` across the row and reach past
    /// it: every box whose offset from `candidate` along `across`, as the
    /// free-place search works it out, is within (-box.across, acrossExtent)
    /// is among them, with a margin far wider than any rounding. Nullopt
    /// when the band holds a good part of the row, so that reading every box
    /// costs less, or when a value of the search is not finite.
    std::optional<std::vector<std::size_t>> boxesInBand(const AcGePoint3d& candidate,
                                                        const AcGeVector3d& along,
                                                        const AcGeVector3d& across,
                                                        double acrossExtent) const;

    /// The offset findFreeOffset answers, worked out at the row's frontier:
    /// only when every box surely overlaps the candidate across the row and
    /// the boxes lie along it in the order they joined, each beginning and
    /// ending clearly after the one before. Nullopt otherwise, or when more
    /// than a few gaps of the row come near the box's length.
    std::optional<double> freeOffsetAtFrontier(const AcGePoint3d& candidate,
                                               const AcGeVector3d& along,
                                               const AcGeVector3d& across, double acrossExtent,
                                               double alongExtent) const;

    /// The offset findFreeOffset answers, for a candidate the search before
    /// asked about too (the summaries of definitions all start from the
    /// row start): the offsets of that candidate's boxes are kept sorted
    /// from one search to the next, with the longest gap up to each; only
    /// the boxes that joined since are read, and a change of the extent
    /// across takes in or lets go of the boxes between the extents asked
    /// before and now. A few such searches are kept, each for the extents
    /// of its own: summaries of bars of several shapes take turns of
    /// extents far apart, and a search of the kept ones with few boxes
    /// between its extent and the one asked answers, or else a new one is
    /// made. Nullopt for a candidate met once, when the offsets could sort
    /// otherwise (zeros of both signs, a value that is not finite), or when
    /// the row has been read again, or boxes taken in and let go, too often
    /// for its size.
    std::optional<double> freeOffsetOfRepeatedCandidate(const AcGePoint3d& candidate,
                                                        const AcGeVector3d& along,
                                                        const AcGeVector3d& across,
                                                        double acrossExtent,
                                                        double alongExtent) const;

private:
    /// What the index knows of the boxes, for one pair of row directions;
    /// boxes with a value that is not finite are kept apart and always read.
    /// Positions along and across the row are measured from the drawing's
    /// origin, so that they do not depend on the candidate.
    struct RowIndex {
        AcGeVector3d along;
        AcGeVector3d across;
        bool isMade = false;
        std::size_t indexedCount = 0;
        std::set<std::pair<double, std::size_t>> byAcross;
        std::vector<std::size_t> unindexed;
        /// The largest extent across the row and the largest size of the
        /// values a box's offsets are worked out from.
        double largestAcross = 0.0;
        double largestMagnitude = 0.0;
        /// Where the boxes begin across the row at the latest and end at
        /// the earliest.
        double latestAcrossStart = 0.0;
        double earliestAcrossEnd = 0.0;
        /// The frontier: whether each box began and ended after the one
        /// before along the row, the smallest such steps, where the last box
        /// begins and ends, and the gap from each box's end to the next
        /// box's start with the largest of them up to each.
        bool isInOrder = true;
        double smallestStartStep = 0.0;
        double smallestEndStep = 0.0;
        double lastStart = 0.0;
        double lastEnd = 0.0;
        std::vector<double> gaps;
        std::vector<double> largestGapSoFar;
    };

    void catchUp(const AcGeVector3d& along, const AcGeVector3d& across) const;
    void addToIndex(std::size_t position) const;
    /// The margin by which values of the index may be off those the search
    /// works out for `candidate` and the extents, with room to spare.
    double roundingMargin(const AcGePoint3d& candidate, double acrossExtent,
                          double alongExtent) const;

    /// The sorted offsets along the row of the boxes a repeated candidate's
    /// search reads, as that search works them out. The boxes it reads are
    /// those whose offset across the row is above minus their extent
    /// across and below the extent asked: the boxes that pass the first
    /// test are kept by their offset across, those read and those left out
    /// for the extent the offsets were sorted for, so that another extent
    /// moves only the boxes between the two from one to the other.
    struct RepeatedSearch {
        AcGePoint3d candidate;
        AcGeVector3d along;
        AcGeVector3d across;
        bool isMade = false;
        std::size_t readCount = 0;
        double acrossExtent = 0.0;
        std::set<std::pair<double, std::size_t>> read;
        std::set<std::pair<double, std::size_t>> left;
        SortedOffsets starts;
        SortedOffsets ends;
        /// The largest of starts[i + 1] - ends[i] up to each i, worked out
        /// up to `gapsValid`.
        std::vector<double> largestGapSoFar;
        std::size_t gapsValid = 0;
        /// Whether either list holds a zero of either sign.
        bool zeros[2][2] = {{false, false}, {false, false}};
        /// When it was asked last, in the row's searches of repeated
        /// candidates.
        std::size_t lastAsked = 0;
    };
    /// The candidate and directions of the search before.
    struct SearchKey {
        AcGePoint3d candidate;
        AcGeVector3d along;
        AcGeVector3d across;
        bool isSet = false;
    };

    /// Files the box at `position` among the boxes of `repeated` the
    /// search of its extent across reads or leaves out; true when it reads
    /// it.
    bool fileInRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const;
    /// Puts the offsets along of the box at `position` into their sorted
    /// places, or takes them out; false when they could sort otherwise.
    bool insertIntoRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const;
    void eraseFromRepeatedSearch(RepeatedSearch& repeated, std::size_t position) const;
    /// How many boxes a change of `repeated`'s extent across to
    /// `acrossExtent` would take in or let go, counted up to `most` + 1.
    static std::size_t boxesBetweenExtents(const RepeatedSearch& repeated, double acrossExtent,
                                           std::size_t most);
    /// Moves the boxes between `repeated`'s extent across and
    /// `acrossExtent` between those read and those left out; false when
    /// the offsets could sort otherwise or the row's allowance of boxes
    /// moved is spent.
    bool changeRepeatedExtent(RepeatedSearch& repeated, double acrossExtent) const;
    /// Makes `repeated` for the candidate from every box of the row; false
    /// when the offsets could sort otherwise.
    bool makeRepeatedSearch(RepeatedSearch& repeated, const AcGePoint3d& candidate,
                            const AcGeVector3d& along, const AcGeVector3d& across,
                            double acrossExtent) const;
    /// The kept search of `candidate` and the directions that takes in or
    /// lets go of the fewest boxes for `acrossExtent`, and how many it
    /// would (up to `most` + 1); null when none is kept.
    RepeatedSearch* nearestKeptSearch(const AcGePoint3d& candidate, const AcGeVector3d& along,
                                      const AcGeVector3d& across, double acrossExtent,
                                      std::size_t most, std::size_t* between) const;
    /// A place for a new search: a free one, or that of the search asked
    /// least lately.
    RepeatedSearch& placeForNewSearch() const;

    std::vector<OccupiedRect> boxes;
    /// Kept up by the const searches as boxes join: the row's content is
    /// the boxes alone.
    mutable RowIndex index;
    /// The searches of repeated candidates kept, a few at most, and how
    /// many times one was asked.
    mutable std::vector<RepeatedSearch> kept;
    mutable std::size_t repeatedSearches = 0;
    mutable SearchKey lastSearch;
    /// The boxes read by every making of a kept search, against which the
    /// row's size bounds how often one is made again.
    mutable std::size_t boxesReadAgain = 0;
    /// The boxes taken in and let go by changes of the extent across, which
    /// the row's size bounds too.
    mutable std::size_t boxesMoved = 0;
};

/// What every placement of one createSummaries call shares: the settings,
/// the row frame, the rows taken so far, the definitions whose summary shape
/// failed, and the style, linetype and four layers (groups 5, 7, 8 and 11)
/// of the summaries.
struct SummaryPlacement {
    const SummaryParameters* parameters = nullptr;
    const VxDataItemingBar* settings = nullptr;
    /// First and second row directions, unit vectors in the drawing plane.
    AcGeVector3d u = AcGeVector3d::kXAxis;
    AcGeVector3d v = AcGeVector3d::kYAxis;
    AcGePoint3d firstRowStart;
    AcGePoint3d secondRowStart;
    bool useSecondRow = false;
    /// Largest angle between a bar and u that lets its summary take the
    /// second row.
    double crossRowLimit = 0.0;
    OccupiedRects firstRow;
    OccupiedRects secondRow;
    /// Definitions whose summary shape failed, each once.
    AcDbObjectIdArray leftovers;
    AcDbObjectId textStyleId;
    AcDbObjectId linetypeId;
    /// Layers of the summary (group 5) and of its description (7, 8, 11).
    AcDbObjectId summaryLayer;
    AcDbObjectId descriptionLayers[3];
};

/// Makes and places the summaries of the four group lists in the current
/// space of the working database: the in-plane groups, then (unless scope 2
/// asks for in-plane only) the edge-on and oblique groups, then names in
/// message 5933 the definitions whose summary shape failed, then (unless
/// scope is 2) the definition groups. Each placed group gets its summary's
/// id. 0, or kStatusNoSummaryLayers with nothing made when the layer manager
/// is missing or a layer cannot be made.
Adesk::Int32 createSummaries(SchemeGroupArray* inPlane, SchemeGroupArray* edgeOn,
                             SchemeGroupArray* oblique, SchemeGroupArray* definitions,
                             const SummaryDialogLists* lists, const SummaryParameters* parameters,
                             const VxDataItemingBar* settings);

/// The first and second row directions of the dialog's row angle (radians),
/// taken through the current UCS of the working drawing into the drawing
/// plane and normalised; the untransformed pair when the UCS lays either onto
/// nothing.
void summaryRowDirections(double rowAngle, AcGeVector3d* u, AcGeVector3d* v);

/// Makes, attaches and places the summary of a cut-view group of view kind
/// 0 (in plane), 1 (edge-on) or 2 (oblique): across its row it keeps the
/// bar's position, along it it takes the first free place from the row start.
/// 0 on success; kStatusNotBarDefinition, kStatusShapeFailed (the definition
/// noted in the leftovers), kStatusNoSummary, or the failing host status.
Adesk::Int32 placeCutViewSummary(SchemeGroup* group, SummaryPlacement* placement,
                                 Adesk::Int32 viewKind);

/// The same for a definition group: the summary is built at the group's
/// matrix and its outline corner goes to the row start, moved along the row
/// to the first free place. A failed shape is not noted in the leftovers.
Adesk::Int32 placeDefinitionSummary(SchemeGroup* group, SummaryPlacement* placement,
                                    Adesk::Int32 viewKind);

/// The offset along `along` from `candidate` at which a box of extents
/// `acrossExtent` × `alongExtent` fits between the rectangles of the row
/// that overlap it across the row (strictly); a gap must be longer than the
/// box. Through the row's index it reads only the boxes in the candidate's
/// band across the row, and finds what reading every box would.
double findFreeOffset(const OccupiedRects& rects, const AcGePoint3d& candidate,
                      const AcGeVector3d& along, const AcGeVector3d& across, double acrossExtent,
                      double alongExtent);

/// The same search reading every box of the row, as findFreeOffset does
/// when the new box's band holds a good part of it.
double findFreeOffsetReadingEveryBox(const OccupiedRects& rects, const AcGePoint3d& candidate,
                                     const AcGeVector3d& along, const AcGeVector3d& across,
                                     double acrossExtent, double alongExtent);

/// Records a rectangle in the row; 0, or kStatusNoSummary when there is no
/// memory for it.
Adesk::Int32 addOccupiedRect(OccupiedRects* rects, const AcGePoint3d& origin, double acrossExtent,
                             double alongExtent);

/// The direction of the bar in the drawing plane, normalised: its first
/// shape segment through the matrix for view kinds 0 and 2 and the plain,
/// binder and spatial definition classes; else the matrix's X axis (its Y
/// axis when X projects to nothing).
void orientationOfDefinition(OmRcBarDefinition* definition, const AcGeMatrix3d& matrix,
                             Adesk::Int32 viewKind, AcGeVector3d* direction);

/// The summary classes a bar definition can be summarised by.
enum class SummaryClass { None, Plain, Ring, Spring, Spatial };

/// How a definition's class chooses its summary class: by the kind of its
/// class (a derived class counts as its base), or by the exact class only
/// (a derived class gets the plain summary).
enum class SummaryClassMatch { Kind, Exact };

/// The summary class for a definition object; None when it is no bar
/// definition.
SummaryClass summaryClassFor(const AcDbObject* definition, SummaryClassMatch match);

/// A new summary of the definition, not yet in a database, by the exact
/// class of the definition: ring and spring summaries are built with only the
/// scale of the matrix, spatial ones with the whole matrix, every other
/// definition gets a plain summary with the whole matrix laid into the
/// drawing plane for the view kind. Its colour is BYLAYER. Null when it
/// cannot be made.
Korvane* createSummaryFor(OmRcBarDefinition* definition, const SummaryParameters* parameters,
                          const SchemeGroup* group, const AcGeMatrix3d& matrix,
                          AcDbObjectId textStyleId, AcDbObjectId linetypeId, Adesk::Int32 viewKind);

/// The item texts of the bar definitions of the list, each followed by one
/// blank, in list order; objects that do not open or have no item text are
/// left out. False when the text cannot be made.
bool listDefinitionNames(const AcDbObjectIdArray& ids, std::wstring* names);

/// Whether the definition already has a main summary made from summary
/// parameters (kind 1, not secondary).
bool hasSummary(AcDbObjectId definitionId);
