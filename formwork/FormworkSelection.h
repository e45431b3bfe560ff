// Layer locks and selection tests shared by the formwork and its cuts.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbDatabase;

/// Locks the layer; the open status.
Acad::ErrorStatus lockLayer(AcDbObjectId layerId);
/// Unlocks the layer when it is locked: true then; false otherwise or when
/// it cannot be opened.
bool unlockLayer(AcDbObjectId layerId);
/// Unlocks the layer of the entity when it is locked and puts its id out
/// (null otherwise); 0, or the failing open status.
Acad::ErrorStatus unlockEntityLayer(AcDbObjectId entityId, AcDbObjectId* layerId);
/// The host's current selection set: the objects the running command works
/// on.
Acad::ErrorStatus getSelectionIds(AcDbObjectIdArray* ids, AcDbDatabase* database);
/// True when the current selection holds a formwork, or formwork cuts that
/// cover every shown cut of each formwork they belong to.
bool isWholeFormworkSelected();
/// True while the running command (CMDNAMES) is `name`.
bool isRunningCommand(const ACHAR* name);
/// True when both are formwork cuts whose planes are parallel (their Z axes
/// point the same or the opposite way): cuts one cut view may show together.
/// False when either is no formwork cut or does not open.
bool areParallelFormworkCuts(AcDbObjectId first, AcDbObjectId second);
