// The view of the editor's one viewport, and acedVports2VportTableRecords,
// which writes it into the drawing's viewport table. The editor shows a
// single viewport; its view starts as the plan view (looking down the Z
// axis at the origin), 100 units high and wide. VIEWSIZE reads its height.
#pragma once

#include "host/db/AcDbViewTableRecord.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"

#include <vector>

class AcDbDatabase;
class AcDbViewport;

/// What the editor's viewport shows; the host and tests set it.
struct ActiveViewport {
    AcGePoint2d centerPoint{0.0, 0.0};
    double height = 100.0;
    double width = 100.0;
    AcGePoint3d target{0.0, 0.0, 0.0};
    /// From the target towards the viewer.
    AcGeVector3d viewDirection{0.0, 0.0, 1.0};
    double viewTwist = 0.0;
    /// The viewport's height on the screen, in pixels: VIEWSIZE drawing
    /// units fill it, which sizes the pick box.
    double heightInPixels = 800.0;
};

/// The editor's viewport.
ActiveViewport& hostActiveViewport();

/// The rigid turn from world coordinates to those the view shows (parallel
/// projection: X to the right, Y up, Z towards the viewer). Untwisted, the
/// view's X axis is the X axis of the arbitrary-axis system of the view
/// direction (the world X seen from above; the horizontal line across any
/// other view); the twist then turns what is seen by its angle,
/// counter-clockwise.
AcGeMatrix3d worldToView(const AcGeVector3d& viewDirection, double viewTwist);

/// The twist that shows `xAxis` to the right when looking along
/// `viewDirection` (towards the viewer); 0 when the axis is seen end-on.
double twistShowingAxis(const AcGeVector3d& viewDirection, const AcGeVector3d& xAxis);

/// Writes the editor's viewport into the working database's viewport table:
/// the first record named "*Active" takes its view (one is added when there
/// is none); further "*Active" records are left as they are. eNoDatabase
/// without a working database; the status of a failing open otherwise (83
/// while the table or the record is open for write elsewhere).
Acad::ErrorStatus acedVports2VportTableRecords();

/// Makes `view` the editor's view and writes it into the working drawing's
/// "*Active" record at once: the record follows the editor's view whenever
/// the view changes, inside the command that changes it (and its undo
/// step), so a later acedVports2VportTableRecords finds the record holding
/// that view already, and a command that leaves the view alone leaves the
/// saved drawing alone. The status of the write (the editor's view changes
/// all the same).
Acad::ErrorStatus setEditorView(const ActiveViewport& view);

/// Makes the editor's view the one the first "*Active" record of `database`
/// holds: after UNDO, U or REDO put the record back, the editor shows the
/// view the drawing saves. Nothing when the drawing has no such record.
void takeSavedView(AcDbDatabase* database);

/// Makes `view` the current view of the editor's viewport (the viewport
/// argument is not used: the editor has one) through setEditorView, and
/// records the call.
/// eInvalidInput, nothing changing, for a null view, a view without a
/// direction or without a positive, finite width and height.
Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport* viewport);

/// Every view acedSetCurrentView was given, in order, refused ones too;
/// tests read and clear it.
std::vector<AcDbViewTableRecord>& recordedViewChanges();
