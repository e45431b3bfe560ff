// What the shared drawing entities (line, arc, circle, ellipse) have in
// common: the tolerance of their intersections, and the
// bodies of operations they share.
#pragma once

#include "core/AngleUtilities.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/ge/AcGeTol.h"

class AcDbDwgFiler;

class AcGePlane;

namespace shfamily {

/// Points and vectors of the family's intersections without a plane.
AcGeTol intersectionTolerance();

/// The family's current class versions; a reader refuses a newer one.
inline constexpr Adesk::UInt32 kLineVersion = 1;
inline constexpr Adesk::UInt32 kArcVersion = 1;
inline constexpr Adesk::UInt32 kCircleVersion = 1;
inline constexpr Adesk::UInt32 kEllipseVersion = 2;

/// The mark every class of the family files before its version.
inline constexpr Adesk::UInt32 kClassMark = 23;

/// Writes the class mark and `version`; answers the filer's status.
Acad::ErrorStatus dwgOutClassHeader(AcDbDwgFiler* filer, Adesk::UInt32 version);
/// Reads the class mark (ignored) and the version into `version`:
/// eNewerDataVersion (301) above `current`, else the filer's status.
Acad::ErrorStatus dwgInClassHeader(AcDbDwgFiler* filer, Adesk::UInt32 current,
                                   Adesk::UInt32& version);

/// True for the line, arc, circle and ellipse of the family.
bool isFamilyPiece(const AcDbEntity* entity);

/// The intersection seen along a plane, for a piece: the piece and (when it
/// is one of the family) the other entity are exploded, and the first host
/// entities meet through the host's rule. eNotDone (1) when an explode gives
/// nothing; otherwise the host's answer.
Acad::ErrorStatus intersectExploded(const AcDbEntity* piece, const AcDbEntity* other,
                                    AcDb::Intersect intType, const AcGePlane& projPlane,
                                    AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                    Adesk::LongPtr otherGsMarker);

/// The transformed copy of the arc and the circle: the host's clone moved by
/// `xform` through its transformBy. eNotDone (1) when no clone can be made.
Acad::ErrorStatus transformedClone(const AcDbEntity* piece, const AcGeMatrix3d& xform,
                                   AcDbEntity*& copy);

/// The shared point class of another module, looked up by name like the
/// family's classes; null while no module registered it.
AcRxClass* pointClass();
/// `object` when it is a shared point (or of a class below it), else null.
AcDbEntity* castToPoint(const AcRxObject* object);

} // namespace shfamily
