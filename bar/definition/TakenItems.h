// The items of the definitions a file brought that the drawing cannot file
// as they are.
#pragma once

#include <string>
#include <vector>

class AcDbDatabase;

/// Brings the bar dictionary of `database`, the working drawing, to what
/// the commands leave: each definition files under its item number, written
/// as the drawing writes numbers ("5", never "05" or "+5"), and no two
/// definitions hold one number. Items compare as numbers: of the definitions
/// that hold one, the first in handle order keeps it, and each other one,
/// like one without an item, takes the first number that no definition, no
/// key and no booking of the register holds, as a clash renumbers a bar. A
/// definition is filed again under its number when its key is another, and
/// its item text is written anew when it is not the number's; the register
/// books every new number and frees each number left without a definition,
/// and the descriptions of the bar cuts show the new text. A file another
/// program edited brings such items; the system never files a bar without
/// an item, under a taken one or under another key. Answers a line for each
/// definition changed.
std::vector<std::wstring> renumberTakenItems(AcDbDatabase* database);
