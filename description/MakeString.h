// The joint text of several bar cuts, as a plain bar description shows it.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

class OmShDescription;

/// Sets the owned output text (new[], null first) to the template expanded
/// for groups of the described bar cuts, joined by " + ". Cuts read the same
/// and form one group when their definitions have the same diameter and
/// first text; with "&A", "&T" or "&L" in the template, when they have the
/// same definition and expand alike. A group shows its first cut's
/// expansion with the bar counts ("&N") and bars per length ("&F") summed
/// over the group. An id that is no bar cut leaves a null output; a
/// definition that does not open ends the text with the groups finished.
/// An empty list or template leaves the output untouched.
void makeString(const ACHAR* templateText, ACHAR** output, const AcDbObjectIdArray& ids,
                OmShDescription* description);
