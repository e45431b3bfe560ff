// The exports through which other product modules make a cut summary for a
// bar cut, bring it up to date, and read its display settings back.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

class AcGePoint3d;
struct CutSchemeParameters;

/// With a valid `*summaryId`: the cut summary it names takes `index` as its
/// bar index when above 0, the cut line (z dropped), `ownerId` and the bar
/// cut, and rebuilds when next drawn; the settings are not read and an id of
/// anything but a cut summary changes nothing. Otherwise a new cut summary
/// of the bar cut's bar is made from `parameters` in the current space, its
/// id written to `*summaryId`; bars of rings, springs, spatial and base
/// definitions get none. Every failure is silent; a summary that cannot
/// join its definition's list is erased again and `*summaryId` set null.
OM_EXPORT void droopScheme2Cut(AcDbObjectId* barCutId, AcGePoint3d* lineStart, AcGePoint3d* lineEnd,
                               Adesk::Int32 index, CutSchemeParameters* parameters,
                               AcDbObjectId ownerId, AcDbObjectId* summaryId);

/// Fills `parameters` (when not null) with the settings of the cut summary
/// `*summaryId` and answers 0; the status of the open when the id does not
/// open as a cut summary, the record then untouched.
OM_EXPORT Adesk::Int32 getSchemeCutParam(AcDbObjectId* summaryId, CutSchemeParameters* parameters);

/// Export signatures, shared with the modules that call them by name.
using DroopScheme2CutFunction = void (*)(AcDbObjectId*, AcGePoint3d*, AcGePoint3d*, Adesk::Int32,
                                         CutSchemeParameters*, AcDbObjectId, AcDbObjectId*);
using GetSchemeCutParamFunction = Adesk::Int32 (*)(AcDbObjectId*, CutSchemeParameters*);
