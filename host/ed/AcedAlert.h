// acedAlert: the host's alert box, which the stand-in writes to the
// transcript.
#pragma once

#include "host/rx/AdsDefs.h"

/// Shows the message in an alert box with its one button: the transcript
/// gets "[alert]" on a line of its own, then the message and a line break.
/// A null message shows an empty box. Answers RTNORM.
int acedAlert(const ACHAR* message);
