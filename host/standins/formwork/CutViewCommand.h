// The formwork module's cut-view command, OMRCGENCUTVIEW (global and local
// name alike; the document lock reports it as "#OMRCGENCUTVIEW"). It stands in
// for the confirmation of the product's cut dialog: it fills a cut-view
// settings record from its defaults and the answers, hands the record, the
// formwork cuts picked and the view's position to the cut-view module's
// GenCutView, called by name, and writes the status of that call. It does
// nothing else.
// OMRCMAKECUTVIEW hands over to the cut-view module's MakeCutView, called by
// name, which asks for everything itself.
#pragma once

/// Registers the command in the module's own group.
void registerCutViewCommand();
