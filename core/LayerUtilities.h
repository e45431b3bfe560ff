// Layers of the bar library: testing and adding them, and working around a
// locked layer through the product's layer manager.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbDatabase;
class AcDbEntity;
class AcDbObject;

/// True when the layer table of `database` (null: the working database)
/// holds a live layer named `name`; false also when the table cannot be
/// opened.
bool layerExists(AcDbDatabase* database, const ACHAR* name);

/// Adds the layer "OmRcTemplate<n>" with the smallest n from 1 that no layer
/// has yet and hands out its id; the host's status when the layer table
/// cannot be opened for write or the layer cannot be added.
Acad::ErrorStatus addTemplateLayer(AcDbDatabase* database, AcDbObjectId* layerId);

/// The modes of checkLockLayer, as the layer manager takes them.
constexpr Adesk::Int16 kUnlockLayer = 1;
constexpr Adesk::Int16 kRelockLayer = 0;

/// Asks the product's layer manager (loaded for this one call) to unlock the
/// layer (kUnlockLayer), noting it in *state, or to lock again a layer *state
/// names as unlocked by it (kRelockLayer). Callers start with a state of 0.
/// Nothing happens when the layer manager is missing; it reports that itself.
void checkLockLayer(AcDbDatabase* database, AcDbObjectId layerId, Adesk::Int16 mode,
                    Adesk::Int32* state);

/// The rest of a write open past a locked layer, once the object whose write
/// open answered eOnLockedLayer is open for read: its layer is unlocked
/// through the layer manager, which notes it in *layerId and *lockState, and
/// the open upgraded. eOk when the object can then be written, also when the
/// upgrade answers eWasOpenForWrite (the object is write-enabled already):
/// the object stays open and the caller relocks the layer (relockLayer) once
/// it is done with it. On any other status the object is closed and nothing
/// stays unlocked: eOnLockedLayer for an object that is no entity, else the
/// upgrade's status. Every holder of an open past a lock takes this one
/// answer.
Acad::ErrorStatus upgradePastLockedLayer(AcDbObject* opened, AcDbObjectId* layerId,
                                         Adesk::Int32* lockState);

/// Locks again a layer that the layer manager unlocked for this code, as
/// *lockState notes; does nothing (and loads no layer manager) otherwise.
void relockLayer(AcDbObjectId layerId, Adesk::Int32* lockState);

/// True when the entity's layer is locked; true also when the layer table
/// of `database` (null: the working database) cannot be opened or holds no
/// layer of the entity's layer name, since then the entity cannot be shown
/// to be writable.
bool isEntityLayerLocked(AcDbDatabase* database, const AcDbEntity* entity);
