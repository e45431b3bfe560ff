// Helpers the summary commands share around their selection and dialog: the
// ids of a selection set, the item settings handed to the summary dialog and
// the text styles they name.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AdsDefs.h"

class VxDataItemingBar;

/// Empties `ids`, then appends the object id of every entity of the set in
/// its order, leaving out null ids and ids already present. Answers the
/// number of entities in the set, or the status of the length query when
/// that is not RTNORM.
int selectionToIds(const ads_name selection, AcDbObjectIdArray* ids);

/// False, with the answer refused in words (a script stops there), for an
/// angle (radians) typed beyond a full turn either way, or not finite: it
/// cannot be meant (1e308 degrees gives no direction one could see), and
/// the command changes nothing.
bool isTakenAngle(double angle);

/// Prepares the item settings for the summary dialog: a copy of the base
/// module's current settings (answering true) or, without them, the defaults
/// kept (false); either way the reference-line, leader and angle settings
/// are cleared. Text styles, text sizes, the line gap and the marker frame
/// stay.
bool initItemingSettings(VxDataItemingBar* settings);

/// Replaces each of the two text style names of the settings that is
/// missing, empty or not in the working drawing's text style table by the
/// drawing's current text style ("STANDARD" when its name cannot be read).
void applyItemingTextStyle(VxDataItemingBar* settings);
