// Making a cut view from the settings of the creation in progress
// (currentCutViewSettings, cutViewCreationMode, cutViewFormworkCuts).
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"

class Miradex;

/// Makes a cut view. Its section comes, by cutViewCreationMode, from the
/// chosen formwork cuts (1 and 3; the view belongs to the actual formwork)
/// or from a new section cut of the settings' formwork along the drawn cut
/// line (any other mode; that cut is the view's own). The defining cut takes
/// the settings' depth vector; the view is regenerated, placed by the
/// placement jig (at `position` without asking when given; unturned at first
/// with `fixedStartAngle`), and in mode 2 only gets its section mark. Its
/// formwork lists it. The view's id goes to `viewId` when given.
///
/// 0 when the view was made, also when the user cancelled placing its title;
/// eProductRefused when the regeneration failed or placing the view was
/// cancelled (its bar cuts are erased, no view is left); else the status of
/// the open or the section that failed. A section cut already made and the
/// depth vector already set stay as they are.
Acad::ErrorStatus createCutView(const AcGePoint3d* position, AcDbObjectId* viewId,
                                bool fixedStartAngle);

/// The section of the chosen formwork cuts (cutViewFormworkCuts) into the
/// current settings' cutPlane and depthVector, and the defining cut into
/// `definingCutId`. One cut gives its own plane and depth. Of several, the
/// two that lie farthest apart along their normal define it: the plane of
/// one and a depth that reaches the other. False when no cut or pair gives
/// a section. The list is emptied once read, except when the pair cannot be
/// ordered.
bool cutPlaneFromFormworkCuts(AcDbObjectId* definingCutId);

/// Notes the placement of each bar cut of the view just made (open for
/// read at least), so that the end-of-command update of a later command
/// visits only the cuts of the placements that command changed, not every
/// cut the view shows.
void knowBarCutsOfNewView(const Miradex& view);
