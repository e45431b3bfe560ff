// The two words each base level of a persistent class adds to the DWG stream
// after its parent's data: the mark 23 and the level's version. They are
// written for the benefit of other readers of the stream; our readers accept
// whatever they find there.
#pragma once

#include "host/db/AcDbDwgFiler.h"

/// The mark that opens every base level's words.
constexpr Adesk::UInt32 kSavingHeaderMark = 23;

/// Writes the mark and `version` as two UInt32; answers the filer's status.
Acad::ErrorStatus dwgOutSavingHeader(AcDbDwgFiler* filer, Adesk::UInt32 version);

/// Reads the two words back without testing either and answers the mark
/// read (0 once the filer has failed).
Adesk::UInt32 dwgInSavingHeader(AcDbDwgFiler* filer);
