// Item relaying: chosen placements of one bar definition move to another
// definition that the user picks in the dialog "showDlgItemRelaying", with
// the transform chosen there.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/win/WinTypes.h"
#include "modules/korvane/KorvaneDialogs.h"

/// The command body: the source item (pre-selected or picked by crossing),
/// the placements of its definition to move, the dialog, the relinking.
OM_EXPORT void ItemRelaying();

/// The dialog's callbacks: every usable target offered; an item picked in
/// the drawing; a target name checked (true rejects it).
bool listRelayTargets(RelayTargetOffer offer);
void pickRelayTarget(char16_t* itemText);
bool checkRelayTargetName(const char16_t* itemText);

/// The placement behind an item (a placement, a bar cut or a cut summary).
/// With `first` the placement's definition is written to `definition`;
/// without it a placement of another definition than `definition` gives
/// null. Null when anything does not open.
AcDbObjectId resolveRelayItem(AcDbObjectId item, AcDbObjectId* definition, bool first);

/// The definition of a placement, a bar cut or a summary; null otherwise.
AcDbObjectId definitionOfItem(AcDbObjectId item);

/// False only for a bar definition of fixed lengths.
bool isVariableDefinition(AcDbObjectId definition);

/// True for a yard or base definition, and for anything that is no bar definition.
bool isYardOrBaseDefinition(AcDbObjectId definition);

/// The placement matrix with its Z axis made the world's and the X and Y
/// axes brought into the XY plane's frame: entries (0,2), (1,2), (2,0) and
/// (2,1) become 0 and (2,2) 1; the translation stays.
AcGeMatrix3d flattenedPlacement(AcGeMatrix3d matrix);
