// What ties bar placements to their definitions outside the definition
// itself: the product's bar table, told when a placement changes its
// definition. The placements of a definition found through formwork cuts are
// collected by collectLinkedIds in formwork/OmRcFormworkCut.h.
#pragma once

#include "host/db/AcDbObjectId.h"

/// Tells the bar-table module "OmShBarTable.arx" that a placement went from
/// one definition to another, when that module is loaded already (it is
/// never loaded for this call). Its answer; false when it is not loaded or
/// lacks changeIdFreeLenTbl.
bool notifyBarTableIdChange(AcDbObjectId* previousId, AcDbObjectId* newId);
