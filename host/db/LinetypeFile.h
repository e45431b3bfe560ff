// Linetype files: the host's own "acad.lin" (inch patterns) and "acadiso.lin"
// (millimetre patterns) in its support folder, and acdbLoadLineTypeFile,
// which reads linetypes from them into a drawing.
//
// The format is the host's: ";;" starts a comment line; "*NAME,description"
// starts a linetype, and the next line "A,dash,dash,..." gives its pattern
// (above 0 a dash, below 0 a gap, 0 a dot). Names compare without regard to
// case. A pattern with shapes or texts ("[...]") is not one the stand-in
// draws: such a linetype is loaded with its simple dashes only.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

#include <string>
#include <string_view>

class AcDbDatabase;

/// The folder the host reads its support files from: "support" in the
/// module folder unless the host sets another.
std::wstring hostSupportFolder();

/// A host setting: support files are read from `folder` from now on; an
/// empty text restores the default.
void setHostSupportFolder(std::wstring_view folder);

/// Loads the linetype `name` ("*" for all of the file) from the linetype
/// file `fileName` into `database` (null: the working database). A bare file
/// name is looked up in the support folder only; a name with a folder in it
/// is refused. Linetypes the drawing has already are left as they are.
/// eOk; eInvalidInput for a null or empty argument or a refused file name;
/// eNoDatabase without a database; eFileNotFound when the file cannot be
/// read; eKeyNotFound when the file has no linetype of that name;
/// eBadLinetypeFile for a linetype asked for whose definition is damaged
/// (no pattern line, or a dash that is no number).
Acad::ErrorStatus acdbLoadLineTypeFile(const ACHAR* name, const ACHAR* fileName,
                                       AcDbDatabase* database);
