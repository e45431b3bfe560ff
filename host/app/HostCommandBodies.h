// The functions of the host's commands (registered by registerHostCommands),
// grouped by the files that hold them.
#pragma once

class AcDbDatabase;

// HostEditCommands.cpp

/// PLINE: a polyline through the points given, in the plane of the current
/// UCS at the first point's height. Enter ends it, "Close" closes it and
/// ends it, "Undo" takes the last point back; a cancel draws nothing. It is
/// added to model space when it has two points or more.
void plineCommand();

/// ERASE: erases the entities of one selection (the current selection set
/// while it works). An entity on a locked layer is left and counted.
void eraseCommand();

// HostUndoCommands.cpp

/// UNDO: undoes the number of commands asked for (1 on Enter).
void undoCommand();
/// U: undoes the last command.
void uCommand();
/// REDO: re-applies what the last UNDO or U undid.
void redoCommand();

// HostFileCommands.cpp

/// SAVEAS: saves the drawing in the form asked for (Dxf or Binary) under
/// the name asked for.
void saveAsCommand();
/// OPEN: opens a drawing of the form and name asked for; it replaces the
/// current drawing once the command has ended.
void openCommand();
/// SVGOUT: writes a picture of model space to the file named.
void svgOutCommand();

/// The drawing the commands work on (the working database); null when
/// there is none.
AcDbDatabase* commandDrawing();
