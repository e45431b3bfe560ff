// Conversions between the world, an entity's ECS and the current UCS.
#include "host/db/CoordinateConversions.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ge/AcGeMatrix3d.h"

namespace {

// Each branch computes the whole result before writing any of it, so `to` may be the same array as
// `from`. The type chosen decides whether the matrix's translation counts: a shift of 10 along X
// takes the point (1,2,3) to (11,2,3) but leaves the same displacement unchanged.
int convert(const ads_point from, ads_point to, const AcGeMatrix3d& matrix, bool vec) {
    if (vec) {
        const AcGeVector3d result = matrix * AcGeVector3d(from[0], from[1], from[2]);
        to[0] = result.x;
        to[1] = result.y;
        to[2] = result.z;
    } else {
        const AcGePoint3d result = matrix * AcGePoint3d(from[0], from[1], from[2]);
        to[0] = result.x;
        to[1] = result.y;
        to[2] = result.z;
    }
    return RTNORM;
}

/// The matrix from the current UCS of the working database to the world;
/// false without a working database.
bool ucsToWorld(AcGeMatrix3d& matrix) {
    const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return false;
    const AcGeVector3d x = db->ucsxdir();
    const AcGeVector3d y = db->ucsydir();
    // The Z axis comes from the X and Y directions, in that order, for a right-handed system;
    // swapping them would flip it.
    matrix.setCoordSystem(db->ucsorg(), x, y, x.crossProduct(y));
    return true;
}

} // namespace

int acdbWcs2Ecs(const ads_point from, ads_point to, const ads_point normal, bool vec) {
    if (from == nullptr || to == nullptr || normal == nullptr)
        return RTERROR;
    const AcGeVector3d axis(normal[0], normal[1], normal[2]);
    // A zero normal defines no plane, so it is refused before a matrix is built from it.
    if (axis.isZeroLength())
        return RTERROR;
    return convert(from, to, AcGeMatrix3d::worldToPlane(axis), vec);
}

int acdbWcs2Ucs(const ads_point from, ads_point to, bool vec) {
    AcGeMatrix3d matrix;
    if (from == nullptr || to == nullptr || !ucsToWorld(matrix))
        return RTERROR;
    // ucsToWorld gives the opposite direction, hence the inverse: with the origin at (10,0,0) and
    // world axes, the point (12,5,0) becomes (2,5,0).
    return convert(from, to, matrix.inverse(), vec);
}

int acdbUcs2Wcs(const ads_point from, ads_point to, bool vec) {
    AcGeMatrix3d matrix;
    if (from == nullptr || to == nullptr || !ucsToWorld(matrix))
        return RTERROR;
    return convert(from, to, matrix, vec);
}
