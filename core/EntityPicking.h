// Picking one entity together with the selection marker of the part of it
// that was picked.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

/// Asks the user for one entity with `prompt`, object snaps off for the
/// time of the question. A pick that hits nothing asks again. RTNORM (5100)
/// with the entity and the selection marker of the picked part; otherwise
/// the input result: RTNONE (5000) for an empty answer, RTCAN (-5002),
/// RTREJ (-5003), RTKWORD (-5005), or RTERROR (-5001) when the picked point
/// finds nothing to take the marker from. OSMODE is as it was on every path.
int pickEntityWithMarker(const ACHAR* prompt, AcDbObjectId* entityId, Adesk::Int32* marker);

/// True when the input function that just answered RTERROR met an empty
/// answer (Enter), not a pick that hit nothing: the host tells them apart
/// by ERRNO only.
bool isEmptyAnswer();
