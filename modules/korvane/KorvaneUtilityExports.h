// The summary module's small exports, called by name by the other product
// modules and the dialog library: the host's colour and text style dialogs, a
// construction line dragged to pick a direction point, one bar definition's
// texts, a summary's stirrup-opening parameters, a definition's summary
// outline as a polyline, the side database of sample bars with its viewer
// call, and the formworks of a document.
//
// Each export stands alone. The side database is the one state kept between
// calls; deleteDatabase frees it, and the module calls it when it unloads.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/win/WinTypes.h"

class AcApDocument;
class AcDbObject;
class AcDbPolyline;
class Korvane;
struct OpeningParameters;

/// Shows the host's colour dialog on *colorIndex (ByLayer and ByBlock
/// allowed). 1 when a colour was chosen: the index is left in *colorIndex and
/// its RGB value stored in *rgb; 0 when cancelled.
OM_EXPORT int acadColorDlg(int* colorIndex, int* rgb);

/// Runs the host's text style command with its dialog, with the current
/// document locked for the call. The command call's code: 5100 normally, else
/// the code of the "ERRNO" read.
OM_EXPORT int acadTStyleDlg();

/// Drags a red construction line at `angle` (radians, in the current UCS)
/// through the cursor and stores the last acquired x and y (z = 0) in *point,
/// also when the drag was cancelled. True when the drag ended normally.
OM_EXPORT bool dragXline(double angle, const wchar_t* prompt, AcGePoint3d* point);

/// Fills the six buffers (each of at least 300 characters) with the texts of
/// the bar definition at `index`: item, diameter in millimetres, length,
/// text 1, name text and the name of its formwork (empty when it has none).
/// False, outputs untouched, for a null array or an index outside it; true
/// otherwise, also when the object is no definition (outputs untouched).
OM_EXPORT bool getItemParameters(const AcDbObjectIdArray* definitions, int index, wchar_t* item,
                                 wchar_t* diameter, wchar_t* length, wchar_t* text1,
                                 wchar_t* shapeName, wchar_t* element);

/// Gives a summary its stirrup-opening parameters and has it redrawn. The open
/// status when it cannot be opened for write; else the repaint request's
/// result (non-zero).
OM_EXPORT int setSumOpenParams(const AcDbObjectId* summary, const OpeningParameters* parameters);

/// Appends the outline of the summary figure of a definition to *polyline,
/// with the definition's own placement when resetPlacement is not 0. The open
/// status when the definition does not open; 0 otherwise, and when the summary
/// code fails.
OM_EXPORT int getSchemeAsPoly(const AcDbObjectId* definition, AcDbPolyline* polyline,
                              int resetPlacement);

/// Reads the side database from "SampleBars.dwg" in the folder VXRCBIN names,
/// replacing any side database. 0 on success; 76 without VXRCBIN, 6 when the
/// database cannot be made, or the read status (each failure shown).
OM_EXPORT int createDatabase();

/// Deletes the side database: true when there was one.
OM_EXPORT bool deleteDatabase();

/// Shows sample bar `kind` (0 to 3) of the side database in the viewer module.
/// True when the viewer's function was called.
OM_EXPORT bool LoadBarToSlide(int kind);

/// The model-space formworks the end-of-command passes found, and whether the
/// list may still miss some (true before the first pass or without a
/// document).
OM_EXPORT void getAllForms(AcApDocument* document, AcDbObjectIdArray* formworks, bool* incomplete);

/// A new summary of a definition object, belonging to no database, of the
/// class the definition's kind asks for (spring, ring, spatial, else the
/// plain summary). The caller deletes it; null for an object that is no bar
/// definition.
Korvane* temporarySummaryFor(const AcDbObject* definition);
