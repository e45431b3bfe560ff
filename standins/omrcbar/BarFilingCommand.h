// The module's filing commands (global and local name alike; the document
// lock reports each as "#" and its name, as the host does for every command):
// OMRCBAR files a bar definition from a diameter, an item text and picked
// points, OMRCRING a full ring from a bar diameter, an item text and a ring
// diameter, each in the working drawing's dictionary under its item. What
// they take is in drawing units and what they file in metres, as every
// definition keeps it: the size factor of the current unit settings carries
// one into the other. They write the filing's status to the transcript and
// do nothing else.
// OMRCPLACE places a filed item: an item number, an origin and a point on
// the bar's X direction in the UCS plane; the placement joins the actual cut
// of the current formwork element when there is one, else model space
// without an owner, which the transcript says, since no schedule of an
// element counts it. An item not filed is refused in words. OMRCUNITS sets the drawing
// units per metre and OMRCSCALE the drawing scale, both kept in the drawing
// by the base module. OMRCROW builds a row of a picked
// placement's bar along a picked polyline, from the offsets, orientation
// mode, overlap hiding and groups answered, and adds it to the placement's
// owner cut, or to model space without one; a row made from a single
// placement takes its place, so that the bar is not counted twice. OMRCVARROW puts a variable row
// in the place of a picked row, sets its guide curves from picked polylines
// (each with the side it guides) or, without one, builds them from its bars,
// and rebuilds its variants.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AdsDefs.h"

/// Registers the commands in the module's own group.
void registerBarFilingCommand();
/// Adds the placing and unit commands to `group` (BarPlacingCommand.cpp).
void registerBarPlacingCommands(const ACHAR* group);
/// Adds the row command to `group` (BarRowCommand.cpp).
void registerBarRowCommand(const ACHAR* group);
/// Adds the variable-row command to `group` (BarVariableRowCommand.cpp).
void registerBarVariableRowCommand(const ACHAR* group);
/// Says in the transcript that `what` ("The bar", "The row") went into no
/// formwork element when the cut of `cutId` is none or belongs to no
/// element, so that no element's schedule counts it (BarPlacingCommand.cpp).
void reportWhenInNoElement(const ACHAR* what, AcDbObjectId cutId);
/// Removes the module's group again.
void removeBarFilingCommand();
/// Adds the commands that call the summary module to `group`
/// (SummaryModuleCommands.cpp).
void registerSummaryModuleCommands(const ACHAR* group);
