// What ties bar placements to their definitions outside the definition
// itself: the product's bar table, told when a placement changes its
// definition, and the placements of a definition found through formwork cuts.
#pragma once

#include "host/db/AcDbObjectId.h"

/// Tells the bar-table module "OmShBarTable.arx" that a placement went from
/// one definition to another, when that module is loaded already (it is
/// never loaded for this call). Its answer; false when it is not loaded or
/// lacks changeIdFreeLenTbl.
bool notifyBarTableIdChange(AcDbObjectId* previousId, AcDbObjectId* newId);

/// For each formwork cut of `cutIds` that opens, in order, the placements of
/// `definitionId` it holds are moved to the end of `targetIds`: an id held
/// already is taken out first, so every id is listed once, in the order met
/// last.
void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds);
