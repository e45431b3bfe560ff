// The pieces of a cut view's regeneration that other code uses on its own:
// making one bar cut, the visibility of a bar definition, and the numbered
// user texts of the cut-view code.
#pragma once

#include "cutview/Miradex.h"

#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class OmRcBarDefinition;

/// A formwork cut's coordinate system: its origin and axes. The origin
/// and zero axes for a cut that is not given.
struct CutSystem {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;

    static CutSystem of(const OmRcFormworkCut* cut) {
        CutSystem system;
        if (cut != nullptr)
            cut->getCoordSystem(&system.origin, &system.x, &system.y, &system.z);
        return system;
    }
    /// Through the origin, spanned by the X and Y axes.
    AcGePlane plane() const { return AcGePlane(origin, x, y); }
    /// The matrix that carries this system onto the world's.
    AcGeMatrix3d toWorld() const {
        return AcGeMatrix3d::alignCoordSys(origin, x, y, z, AcGePoint3d::kOrigin,
                                           AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                           AcGeVector3d::kZAxis);
    }
};

/// The texts loadConcreteString answers with, by number.
inline constexpr Adesk::UInt32 kOnlyBarCutsShownText = 5400; // Yes/No: keep a view of bar cuts?
inline constexpr Adesk::UInt32 kNothingToShowText = 5401;

/// Makes the bar cut of `placementId` for `view`: a row cut over every
/// matrix for a row, else a ring cut or a plain cut over the first matrix,
/// on the placement's layer and with its properties, appended to model
/// space, listed by the view and by the placement. `definition`, when given,
/// is the changed definition whose hidden flag decides the visibility;
/// otherwise the placement's definition is looked at. When `*between` is 0
/// it becomes 1, and the formwork cut joins the view's shown cuts when it
/// is parallel to the cut plane.
///
/// A placement on a locked layer is written with its layer unlocked, and
/// the layer is locked again on every path. A placement open elsewhere (for
/// read or write) is used as it is and left open; one opened here is closed.
/// The status of the first open, upgrade or append that fails.
Acad::ErrorStatus createBarCut(Miradex* view, AcDbObjectId placementId,
                               OmRcBarDefinition* definition, AcDbObjectId formworkCutId,
                               CrossingMatrices matrices, bool isRow, Adesk::UInt8 shapeInCutPlane,
                               Adesk::UInt8* between, AcDbObjectId* barCutId);

/// True when the definition opens for read and is not hidden.
bool isBarDefinitionVisible(AcDbObjectId definitionId);

/// The text numbered `id` of "OmRcConcrete.vxr" (loaded and freed again for
/// this call), cut to 999 characters; a text saying the library is missing
/// when it does not load. One static buffer that the next call overwrites.
const ACHAR* loadConcreteString(Adesk::UInt32 id);
