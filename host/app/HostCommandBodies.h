// The functions of the host's commands (registered by registerHostCommands),
// grouped by the files that hold them.
#pragma once

#include "host/rx/AdsDefs.h"

#include <optional>

class AcDbDatabase;
class RecordingDraw;

// HostEditCommands.cpp

/// PLINE: a polyline through the points given, in the plane of the current
/// UCS at the first point's height. Enter ends it, "Close" closes it and
/// ends it, "Undo" takes the last point back; a cancel draws nothing. It is
/// added to model space when it has two points or more.
void plineCommand();

/// ERASE: erases the entities of one selection (the current selection set
/// while it works). An entity on a locked layer is left and counted.
void eraseCommand();

// The editing commands. Each works on one selection, which is the current
// selection set while it works, and asks its points in the UCS.

/// MOVE: base point, second point; each entity opened for write,
/// transformed, closed. An entity that refuses is named in the transcript
/// and left as it was.
void moveCommand();
/// ROTATE: base point, angle in degrees about the UCS Z axis.
void rotateCommand();
/// SCALE: base point, factor (greater than 0).
void scaleCommand();
/// MIRROR: two points of the mirror line (the mirror plane holds it and
/// the UCS Z axis), then whether to erase the source: Yes transforms the
/// entities as MOVE does, No copies them as COPY does.
void mirrorCommand();
/// COPY: base point, second point. The selection is deep-cloned (plain
/// copy) into its block and each primary copy is then transformed. When a
/// copy fails the command fails, every copy it made is erased and none is
/// transformed.
void copyCommand();
/// EXPLODE: each entity's parts not yet in a database go to its block, and
/// the entity is erased once it has exploded; a refusal is named in the
/// transcript and changes nothing.
void explodeCommand();
/// STRETCH: a crossing window (two corners in the UCS, compared in its
/// plane) and a displacement (base point, second point). Each entity of
/// the current space with stretch points inside the window is selected,
/// with those points: while the user drags, a copy outside the database
/// (clone) gets moveStretchPointsAt and is drawn as dragged, then deleted;
/// on release the entity itself is opened for write, gets
/// moveStretchPointsAt with the same indices and is closed. An entity
/// wholly inside the window gets all of its points.
void stretchCommand();
/// GRIP_STRETCH: the drag of hot grips. An entity picked, its hot grips
/// (each by index, or "Point" and a point on a grip) until Enter, and a
/// displacement (base point, second point). A copy outside the database
/// (clone) gets moveGripPointsAt and is drawn as dragged, then deleted;
/// on release the entity is opened for write, gets moveGripPointsAt and is
/// closed. A grip index or point that names no grip fails the command.
void gripStretchCommand();
/// REGEN: draws model space under the host's draw open.
void regenCommand();
/// A finite number asked for, `onEnter` for Enter when it is given;
/// nothing for a cancel, or for an answer that is no number, which fails
/// the command.
std::optional<double> askNumber(const ACHAR* prompt, std::optional<double> onEnter = std::nullopt);

/// LINE: a line from each point given to the next; Enter or a cancel ends.
void lineCommand();
/// ARC: an arc through a start point, a second point and an end point.
void arcCommand();
/// CIRCLE: a centre and a radius, in the UCS plane through the centre.
void circleCommand();
/// ELLIPSE: a centre, the end of one axis and the distance to the other,
/// in the UCS plane through the centre; the longer axis is the major one.
void ellipseCommand();

// HostViewCommands.cpp

/// VPOINT: sets the view direction of the viewport (from the target towards
/// the viewer) to the vector given in world coordinates, as the host takes
/// it; the view is not twisted.
void vpointCommand();
/// PLAN: the plan view of the current UCS ("Current", Enter) or of the
/// world ("World"): seen down the Z axis, the X axis to the right.
void planCommand();
/// UCS: sets the current UCS. A point moves the origin there; a second
/// point (Enter keeps the axes) turns the X axis towards it about the Z
/// axis; a third (Enter keeps the plane) turns the XY plane about the new X
/// axis to hold it. "Origin" asks the new origin; "3point" asks the three
/// points; "X", "Y" or "Z" and an angle in degrees (90 on Enter) turns the
/// UCS about that axis; "World" (or Enter) sets the world; "Previous" goes
/// back to the UCS the command left last. Points are given in the current
/// UCS. The old UCS is kept for "Previous"; U undoes the change.
void ucsCommand();

// HostUndoCommands.cpp

/// UNDO: undoes the number of commands asked for (1 on Enter).
void undoCommand();
/// U: undoes the last command.
void uCommand();
/// REDO: re-applies what the last UNDO or U undid.
void redoCommand();

// HostVariableCommands.cpp

/// SETVAR: a variable's name, then its new value, read as the type the
/// variable has; an unknown name or a refused value fails the command.
void setvarCommand();
/// SETQ: a symbol's name, then its value: T, nil (which unbinds it), a
/// number (a real) or any other text.
void setqCommand();

// HostFileCommands.cpp

/// SAVEAS: saves the drawing in the form asked for (Dxf or Binary) under
/// the name asked for.
void saveAsCommand();
/// OPEN: opens a drawing of the form and name asked for; it replaces the
/// current drawing once the command has ended.
void openCommand();
/// SVGOUT: writes a picture of model space to the file named.
void svgOutCommand();
/// Draws every visible entity of model space into `recorder` under the host's draw
/// open, in the order they were appended.
void drawModelSpace(AcDbDatabase* database, RecordingDraw& recorder);

/// The drawing the commands work on (the working database); null when
/// there is none.
AcDbDatabase* commandDrawing();

// HostModuleCommands.cpp

/// ARX: Load or Unload, then a module's file name. Load loads it (message 1)
/// and sends message 3 for each open drawing; Unload sends message 4 for
/// each open drawing, then message 2, and frees it. A module loaded already,
/// not loaded, or locked is named in the transcript and stays as it is.
void arxCommand();
