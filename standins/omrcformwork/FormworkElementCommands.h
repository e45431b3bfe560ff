// The formwork module's element commands (global and local name alike):
// OMRCFORMWORK makes a formwork of the depth and name answered, appends the
// cuts picked, makes the first its actual cut and the base modules' actual
// formwork; a taken name, or a cut picked that already belongs to an element,
// is written to the transcript and nothing is made.
// OMRCCURRENTFORMWORK makes the formwork element picked the actual one, as
// choosing an element does in the product.
// OMRCSECTION adds a section through two picked points on the actual
// formwork's actual cut.
#pragma once

/// Registers the commands in the module's own group.
void registerFormworkElementCommands();
