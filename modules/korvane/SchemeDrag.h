// The drag of one extracted summary: the summary made from a group and the
// summary parameters follows the cursor, then its description is dragged to
// its place and turned; only then does the summary enter the drawing.
#pragma once

#include "host/ed/AcEdJig.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

class Korvane;
class OmShBarDescription;
class VxDataItemingBar;
struct SchemeGroup;
struct SummaryParameters;

/// The allocation of an extracted summary's description; tests replace it to
/// make the allocation fail.
using DragDescriptionAllocator = OmShBarDescription* (*)();
extern DragDescriptionAllocator allocateDragDescription;

class VxDragScheme : public AcEdJig {
public:
    /// Axes of the ortho guide from the working database's UCS when both lie
    /// in the world XY plane, else world X and Y.
    VxDragScheme();
    /// Deletes a summary the jig still holds (one whose description could
    /// not be made or appended): it never entered the drawing.
    ~VxDragScheme() override;

    /// The point input of the summary or description drag, or the angle
    /// input of the description; "DBOX" answers kKW1 in every input.
    DragStatus sampler() override;
    /// Moves the summary, or moves or turns its description; true.
    Adesk::Boolean update() override;
    /// The summary for targets 0 and 1, else null.
    AcDbEntity* entity() const override;

    /// Moves the summary so that its chosen end vertex lies at `schemePoint`;
    /// with a source cut and ORTHOMODE on, its anchor point stays on the
    /// horizontal or vertical line through the source point instead.
    void rebuildDraggedScheme();

    // The data, in declaration order.

    bool startAtFirstVertex = true;
    /// 0 the summary, 1 its description.
    Adesk::Int32 target = 0;
    /// 0 point input, 1 angle input.
    Adesk::Int32 inputKind = 0;
    /// Not in a database while the jig holds it.
    Korvane* summary = nullptr;
    /// Owned by the summary once attached.
    OmShBarDescription* description = nullptr;
    AcGePoint3d schemePoint;
    AcGePoint3d descriptionPoint;
    double currentAngle = 0.0;
    double defaultAngle = 0.0;
    /// Set by the caller, not owned.
    SchemeGroup* group = nullptr;
    SummaryParameters* parameters = nullptr;
    VxDataItemingBar* itemSettings = nullptr;
    bool hasSourcePoint = false;
    AcGePoint3d sourcePoint;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
};

/// Runs one extraction with the jig's group, parameters and item settings:
/// 0 placed, appended and linked (the group's summaryId is its id); kKW1 for
/// "DBOX" (the summary deleted in the summary drag, kept for a repeat in a
/// description drag); another status the user ended a drag with (the summary
/// deleted); -1 for a failure. A repeat call, with a summary still held,
/// rebuilds it at the last point without the summary drag.
int dragExtractedScheme(VxDragScheme* jig);
