// The UCSs the editor left in each open drawing, which the UCS command's
// "Previous" goes back to. Kept while the drawing lives, not saved; a
// drawing's list goes when the drawing is destroyed.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <vector>

class AcDbDatabase;

/// A UCS as the editor keeps it: origin and unit axes.
struct UcsFrame {
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
};

/// The UCSs left in `database`, the last one last.
std::vector<UcsFrame>& previousUcsList(const AcDbDatabase* database);

/// Forgets the list of a drawing being destroyed.
void forgetPreviousUcs(const AcDbDatabase* database);
