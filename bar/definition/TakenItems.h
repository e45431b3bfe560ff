// The items of the definitions a file brought that the drawing cannot file
// as they are.
#pragma once

#include <string>
#include <vector>

class AcDbDatabase;

/// Gives each definition filed in the bar dictionary of `database`, the
/// working drawing, whose item a definition before it (in handle order)
/// holds, or that has no item, the first free number, as a clash renumbers
/// a bar: the dictionary files it under that number, the register books it
/// in place of the number it was filed under, and the descriptions of its
/// bar cuts show it. A file another program edited brings them; the system
/// never files a bar without an item or under a taken one. Answers a line
/// for each definition renumbered.
std::vector<std::wstring> renumberTakenItems(AcDbDatabase* database);
