// The making of a new cut view: the cut line drawn in a cut view of the
// current element and the cut dialog, or the drawing-cut dialog, in which
// the cut is defined through the dialog's callbacks.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

class CutDialogLibrary;

/// The body of the product command that makes a cut view. Locked layers are
/// unlocked for the command and locked again on every exit.
OM_EXPORT void MakeCutView();

/// True when model space holds a cut view of the current formwork element.
bool hasCutViewOfActualElement();
/// Stores the largest section name of the cut views in the base module's
/// formwork drawing record ("0" without one); nothing without the record.
void findHighestCutViewName();

/// Makes the view of the current settings, dragged into place at the
/// command's fixed start angle (createCutView). A view that gives up took
/// back what it changed, and the batch forgets what that recorded: the
/// command's end must not carry out changes no longer made (it would cut
/// the placements anew in the element's other views).
Acad::ErrorStatus createCutViewOfCommand(const AcGePoint3d* position);

/// The cut dialog over the current settings; its answer 1 makes the view,
/// dragged into place.
void showCutDialog(const CutDialogLibrary& library);
/// The drawing-cut dialog over the current settings: its answer 14 makes the
/// view, and the dialog comes again while that fails.
void showDrawCutDialog(const CutDialogLibrary& library);

/// A point of the current UCS in world coordinates, and a world point in
/// the current UCS.
AcGePoint3d ucsToWorld(const AcGePoint3d& ucsPoint);
AcGePoint3d worldToUcs(const AcGePoint3d& worldPoint);

/// The cut geometry of the current settings from the cut line `first` to
/// `second`, its middle and the dragged depth point, all in the UCS: the
/// depth point moved onto the perpendicular through the middle on the
/// dragged side; the mark's points and depth in world coordinates; the cut
/// line, depth and plane in the element's coordinates (`worldToElement`).
/// The plane needs the defining cut: without it the plane stays.
void computeCutPlane(const AcGePoint3d& first, const AcGePoint3d& second,
                     const AcGePoint3d& depthPoint, const AcGePoint3d& middle, int dragStatus,
                     const AcGeMatrix3d& worldToElement);

/// a - b brought into [0, 2 pi].
double angleDifference(double a, double b);
