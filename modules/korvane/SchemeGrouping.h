// How the bar summary commands decide which summaries to make: the bar cuts
// of the chosen cut views are gathered and grouped by position number and
// placement matrix into an in-plane, an edge-on and an oblique list, and the
// bar definitions placed in the chosen formworks that no cut view shows get a
// list of their own. A bar seen in plane in one view takes over what other
// views show of the same number, so its summary stands where the shape is seen
// in its true form. Every list ends sorted by position number.
#pragma once

#include "summary/SchemeGroup.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class OmRcBarCut;
struct SummaryDialogLists;
struct SummaryParameters;

/// Appends to `barCuts` the bar cuts of `cutViews` (views that do not open are
/// skipped; no id twice). In scope 2 a bar cut that opens is kept only when it
/// is shown and visible, or when one of its annotations is a bar row
/// dimension; a bar cut that does not open is kept.
void collectCutViewItems(Adesk::Int32 scope, const AcDbObjectIdArray& cutViews,
                         AcDbObjectIdArray* barCuts);

/// The matrix that maps the bar's definition space into the drawing as `cut`
/// (open for read) shows it. A row cut takes its first present bar matrix and
/// answers false when it has none.
bool cutDrawMatrix(const OmRcBarCut* cut, AcGeMatrix3d* matrix);

/// Sorts `barCuts` into groups of the three view-kind lists, under the layer
/// and formwork filters of `parameters` and the mergeOrientations option of
/// `lists`. Each list ends sorted by position number.
void groupSchemeItems(const AcDbObjectIdArray& barCuts, const SummaryDialogLists& lists,
                      const SummaryParameters& parameters, SchemeGroupArray* inPlane,
                      SchemeGroupArray* edgeOn, SchemeGroupArray* oblique);

/// Appends to `definitions` one group per bar definition placed in the
/// formworks of the formwork filter (else of formworkIds) that none of the
/// four lists holds yet, its matrix turned by definitionAngle about world Z;
/// sorted by position number. Answers the status of the last formwork opened,
/// or 6 when a group could not be made (the groups made so far stay).
Acad::ErrorStatus
collectGroupsOfDefinitions(const SchemeGroupArray& inPlane, const SchemeGroupArray& edgeOn,
                           const SchemeGroupArray& oblique, const SummaryDialogLists& lists,
                           const SummaryParameters& parameters, SchemeGroupArray* definitions);

/// -1, 0 or 1 as the position number of `first` is below, equal to or above
/// that of `second`.
Adesk::Int32 compareGroupNumbers(const SchemeGroup* first, const SchemeGroup* second);
