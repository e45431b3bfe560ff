// The formwork module's cut-view command, OMRCMAKECUTVIEW (global and local
// name alike; the document lock reports it as "#OMRCMAKECUTVIEW"). It hands
// over to the cut-view module's MakeCutView, called by name, which asks for
// everything itself; without that export it writes status 76.
#pragma once

/// Registers the command in the module's own group.
void registerCutViewCommand();
