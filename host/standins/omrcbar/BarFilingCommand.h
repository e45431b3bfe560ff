// The module's filing commands (global and local name alike; the document
// lock reports each as "#" and its name, as the host does for every command):
// OMRCBAR files a bar definition from a diameter, an item text and picked
// points, OMRCRING a full ring from a bar diameter, an item text and a ring
// diameter, each in the working drawing's dictionary under its item. They
// write the filing's status to the transcript and do nothing else.
#pragma once

/// Registers the commands in the module's own group.
void registerBarFilingCommand();
/// Removes the module's group again.
void removeBarFilingCommand();
