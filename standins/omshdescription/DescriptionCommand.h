// The description module's bar description command, OMRCBDESC (global and
// local name alike; the document lock reports it as "#OMRCBDESC"): a bar
// description of the picked bar cut at the point answered, with one reference
// line from the pick, added to model space, snapped to its cut and listed by
// it. It writes the status and does nothing else.
#pragma once

/// Registers the command in the module's own group.
void registerDescriptionCommand();
/// Removes the module's group again.
void removeDescriptionCommand();
