// The formwork module's cut command, OMRCCUT (global and local name alike;
// the document lock reports it as "#OMRCCUT"): a formwork cut with the name
// and type answered and the world axes, appended to model space, whose
// outline pieces are the entities picked, which are erased. Only curves are
// taken: a selection with anything else makes no cut and says so. It writes
// the status of taking the entities and does nothing else.
#pragma once

#include "host/db/AcDbObjectId.h"

/// Registers the command in the module's own group.
void registerFormworkCutCommand();
/// Removes the module's group again.
void removeFormworkCutCommand();
/// The ids of one selection answered; empty when nothing was selected.
AcDbObjectIdArray selectEntities();
