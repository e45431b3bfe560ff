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

#include <string>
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
using OccupiedRects = std::vector<OccupiedRect>;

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
/// box.
double findFreeOffset(const OccupiedRects& rects, const AcGePoint3d& candidate,
                      const AcGeVector3d& along, const AcGeVector3d& across, double acrossExtent,
                      double alongExtent);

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
