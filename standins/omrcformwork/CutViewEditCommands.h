// The formwork module's cut-view editing commands, each a thin call of the
// cut-view module's export by name (global and local names alike):
// OMRCEDITCUTVIEW edits the settings of the cut views among the entities
// selected; OMRCEDITCUTVIEWDRAWING edits how a view's bar cuts are shown.
// Without the cut-view module each writes that its export is missing.
#pragma once

/// Registers the commands in the module's own group.
void registerCutViewEditCommands();
