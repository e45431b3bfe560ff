// The fields of the summary records as the stand-in dialogs offer them to
// the script, by member name; an edit of a summary setting sets its bit in
// the record's change mask, as the user's edit does.
#pragma once

#include "host/standins/dialogs/ScriptDialog.h"

class AcGeMatrix3d;
struct OpeningParameters;
struct SummaryDialogLists;
struct SummaryParameters;
class VxDataItemingBar;

void addListFields(DialogControls& dialog, SummaryDialogLists* lists);
void addParameterFields(DialogControls& dialog, SummaryParameters* parameters);
void addItemingFields(DialogControls& dialog, VxDataItemingBar* iteming);
void addOpeningFields(DialogControls& dialog, OpeningParameters* opening);
/// `matrix[i]` for entry i of the 16, row by row.
void addMatrixField(DialogControls& dialog, AcGeMatrix3d* matrix);
