// The bar summary command: the user types an angle while selecting cut
// views or their items, confirms the summary dialog of "Korvane.dll", and
// gets one summary per bar shape shown in the views and, on request, per bar
// definition placed in the chosen formworks, laid out in rows.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class VxDataItemingBar;
struct SummaryDialogLists;
struct SummaryParameters;

/// The command body; keeps nothing after it returns.
OM_EXPORT void BarScheme();

/// Offers the named formworks of formworkIds and the layer keywords of layer
/// group 2 in the dialog function `functionName` of "Korvane.dll" and, when
/// the dialog is confirmed (1), writes the changed element counts and summary
/// flags back into the formworks and rebuilds both filters of `parameters`.
/// Answers the dialog's answer; 0 when no dialog was shown (no layer
/// keywords listed, the library or the function missing). formworkIds keeps
/// the offered formworks; the other lists are emptied.
Adesk::Int32 showSummaryDialog(SummaryDialogLists* lists, SummaryParameters* parameters,
                               VxDataItemingBar* settings, const char* functionName);

/// Appends to `cutViews` the cut views the selected objects name: a cut view
/// itself, the view of a bar cut or of a 2D formwork cut; no id twice.
/// Answers the status of the last open.
Acad::ErrorStatus findSchemeSelection(const AcDbObjectIdArray& selected,
                                      AcDbObjectIdArray* cutViews);
