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

/// The DWG writer of a base level whose parent has no words of its own to
/// add: read access asserted, the parent's data, then the level's words.
template <class Parent, class Level>
Acad::ErrorStatus dwgOutBaseLevel(const Level* level, AcDbDwgFiler* filer, Adesk::UInt32 version) {
    level->assertReadEnabled();
    if (Acad::ErrorStatus es = level->Parent::dwgOutFields(filer); es != Acad::eOk)
        return es;
    return dwgOutSavingHeader(filer, version);
}

/// The matching reader, after the level's own write assertion (the levels
/// differ in when they make it): the parent's data, then the two words.
template <class Parent, class Level>
Acad::ErrorStatus dwgInBaseLevel(Level* level, AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = level->Parent::dwgInFields(filer); es != Acad::eOk)
        return es;
    dwgInSavingHeader(filer);
    return filer->filerStatus();
}
