// The current UCS set from a matrix, as the modules set it around their
// input, and the record of those calls that tests read.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcadErrorStatus.h"

#include <vector>

/// Makes the coordinate system of `ucs` (origin and X and Y axes as its
/// columns) the working drawing's current UCS, and records the call.
/// eNoDatabase without a working drawing; eInvalidInput, nothing changing,
/// when the axes are not finite, have no length or are not perpendicular.
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs);

/// The working drawing's current UCS as a matrix (origin and axes as its
/// columns); eNoDatabase without a working drawing.
Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs);

/// Every matrix acedSetCurrentUCS was given, in order, refused ones too;
/// tests read and clear it.
std::vector<AcGeMatrix3d>& recordedUcsChanges();

class AcDbDatabase;

/// The current UCS of `database` (the working drawing when null) as a
/// matrix, origin and axes as its columns: true; false, `ucs` unchanged,
/// without a drawing.
bool acdbUcsMatrix(AcGeMatrix3d& ucs, AcDbDatabase* database = nullptr);
