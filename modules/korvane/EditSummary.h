// Editing the settings of several bar summaries at once: the settings they
// have in common go to the edit dialog of the summary dialog library, with
// the formworks and layers whose bars they count, and a confirmed dialog is
// written back into every summary.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/win/WinTypes.h"

/// The command body, called by the product's command with the summary ids.
/// Ids that do not open or are no summaries are skipped; an empty list or a
/// null pointer does nothing.
OM_EXPORT void EditSummary(AcDbObjectIdArray* summaryIds);
