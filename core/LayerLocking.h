// Unlocking layers for the time of an edit, and locking them again after.
//
// Editing entities on a locked layer is refused by the host, so a command
// that must rewrite entities wherever they lie unlocks their layers first,
// remembers which ones it unlocked, and locks exactly those again.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

/// With a layer id: opens that layer for write and, when it is locked,
/// unlocks it and appends its id to `unlocked` (when given); answers the
/// open's failure or the close's status. With the null id: does so for
/// every layer of the working database's layer table, passing over layers
/// that cannot be opened; answers the failure to open the table (eNoDatabase
/// without a working database), else eOk.
Acad::ErrorStatus unlockLayers(AcDbObjectId layerId, AcDbObjectIdArray* unlocked);

/// Locks every layer of the list again, as found in the working database's
/// layer table; layers that are not there or cannot be opened are passed
/// over. Nothing for a null or empty list.
void relockLayers(const AcDbObjectIdArray* layerIds);
