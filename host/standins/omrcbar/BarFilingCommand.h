// The module's filing command, OMRCBAR (global and local name alike; the
// document lock reports it as "#OMRCBAR", as the host does for every
// command): a bar definition from a diameter, an item text and picked points, filed in the
// working drawing's dictionary under its item. It writes the filing's status
// to the transcript and does nothing else.
#pragma once

/// Registers the command in the module's own group.
void registerBarFilingCommand();
/// Removes the module's group again.
void removeBarFilingCommand();
