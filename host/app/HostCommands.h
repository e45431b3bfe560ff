// The host's own commands, as the command stack lists them: PLINE, ERASE,
// UNDO, U, REDO, SAVEAS, OPEN and SVGOUT, in the group "CADHOST", each under
// the same global and local name.
#pragma once

/// Registers the host's commands; those registered already stay as they are.
void registerHostCommands();

/// Removes them again.
void removeHostCommands();
