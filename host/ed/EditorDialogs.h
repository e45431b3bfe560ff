// The host's own dialogs and commands as the modules call them: the colour
// dialog, the request that the next command show its dialog, and a host
// command run from a module. Each is answered from the scripted answers and
// recorded, so tests can see what was asked and what ran.
#pragma once

#include "host/rx/AdsDefs.h"

#include <string>
#include <vector>

/// Shows the colour dialog on `colorIndex`. The script answers a colour
/// index (0 ByBlock and 256 ByLayer only with `allowMetaColor`, else 1 to
/// 255): true with the index in `colorIndex`. Enter, Esc, no answer, or an
/// index the dialog does not offer (refused) cancel: false, `colorIndex`
/// unchanged. `currentLayerColor` is only shown.
bool acedSetColorDialog(int& colorIndex, bool allowMetaColor, int currentLayerColor);

/// Asks that the next command run with acedCommand shows its dialog (1) or
/// its command-line prompts (0). RTNORM.
int acedInitDialog(int useDialog = 1);

/// Runs a host command from a module: pairs of a result type and a value, of
/// which only RTSTR texts are taken, ended by RTNONE (or 0). The texts joined
/// by spaces are recorded (recordedCommandCalls). The host knows STYLE (also
/// "_STYLE", "'STYLE" and "_'STYLE"): with a dialog requested it shows the
/// text style dialog, which takes a number from the script (unanswered it
/// answers 0); without one it asks for a style name. RTNORM when the command
/// ran, RTCAN when the script cancels it; RTREJ, with ERRNO 1, for an empty
/// call, a value of another type or a command the host does not know.
int acedCommand(int resultType, ...);

/// Every call of acedCommand, as its texts joined by spaces, in order; tests
/// read and clear it.
std::vector<std::wstring>& recordedCommandCalls();

/// Asks the host to regenerate the graphics of an entity. RTNORM for a live
/// entity, recorded (recordedEntityUpdates); RTERROR for anything else.
int acdbEntUpd(const ads_name entity);

/// The handles of the entities acdbEntUpd updated, in order.
std::vector<Adesk::UInt64>& recordedEntityUpdates();
