// The fields of the summary records as the stand-in dialogs offer them to
// the script, by member name. An edit of a summary setting marks its bit in
// the record's change mask, as the user's edit does: the making dialogs set
// it, the edit dialog clears it (a cleared bit applies the setting to every
// summary edited).
#pragma once

#include "host/rx/Adesk.h"
#include "standins/dialogs/ScriptDialog.h"

class AcGeMatrix3d;
struct OpeningParameters;
struct SummaryDialogLists;
struct SummaryParameters;
class VxDataItemingBar;

/// What an edit does to the edited setting's bit of the change mask.
enum class MaskEdit { setBit, clearBit };

/// With `mask`, an edit of a formwork field (the formwork choice, flags and
/// element counts) clears the formwork filter's bit in it, and an edit of a
/// layer field (the layer choice and checks) the layer filter's bit.
void addListFields(DialogControls& dialog, SummaryDialogLists* lists,
                   Adesk::UInt32* mask = nullptr);
void addParameterFields(DialogControls& dialog, SummaryParameters* parameters,
                        MaskEdit edit = MaskEdit::setBit);
/// `changeMask`, set outright by the script.
void addChangeMaskField(DialogControls& dialog, SummaryParameters* parameters);
void addItemingFields(DialogControls& dialog, VxDataItemingBar* iteming);
void addOpeningFields(DialogControls& dialog, OpeningParameters* opening);
/// `matrix[i]` for entry i of the 16, row by row.
void addMatrixField(DialogControls& dialog, AcGeMatrix3d* matrix);
