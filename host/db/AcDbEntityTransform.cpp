// The entity's transform entry point, and what follows any transform as the
// host does it for every class: the extended data kept in world space moves
// with the entity, and an associative hatch on a moved boundary lets go.
#include "host/db/AcDbEntity.h"

#include "host/db/HatchAssociativity.h"
#include "host/db/ResultBuffers.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

namespace {

constexpr short kXdWorldPosition = 1011;
constexpr short kXdWorldDisplacement = 1012;
constexpr short kXdWorldDirection = 1013;
constexpr short kXdDistance = 1041;
constexpr short kXdScaleFactor = 1042;

/// Moves the world-space values of an extended-data chain by `xform`:
/// positions as points, displacements as vectors (turned and scaled, not
/// moved), directions turned but kept at their length, distances and
/// scale factors scaled. Answers whether the chain holds any such value.
bool transformWorldData(resbuf* chain, const AcGeMatrix3d& xform) {
    bool any = false;
    for (resbuf* item = chain; item != nullptr; item = item->rbnext) {
        double* at = item->resval.rpoint;
        switch (item->restype) {
        case kXdWorldPosition: {
            const AcGePoint3d moved = AcGePoint3d(at[0], at[1], at[2]).transformBy(xform);
            at[0] = moved.x;
            at[1] = moved.y;
            at[2] = moved.z;
            break;
        }
        case kXdWorldDisplacement:
        case kXdWorldDirection: {
            const AcGeVector3d before(at[0], at[1], at[2]);
            AcGeVector3d moved = AcGeVector3d(before).transformBy(xform);
            if (item->restype == kXdWorldDirection && !moved.isZeroLength())
                moved *= before.length() / moved.length();
            at[0] = moved.x;
            at[1] = moved.y;
            at[2] = moved.z;
            break;
        }
        case kXdDistance:
        case kXdScaleFactor:
            item->resval.rreal *= xform.scale();
            break;
        default:
            continue;
        }
        any = true;
    }
    return any;
}

} // namespace

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus es = subTransformBy(xform);
    if (es != Acad::eOk)
        return es;
    if (resbuf* xdata = xData(); xdata != nullptr) {
        if (transformWorldData(xdata, xform))
            setXData(xdata);
        acutRelRb(xdata);
    }
    dropAssociativityOfHatchesOn(*this);
    return es;
}

Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) {
    return Acad::eNotApplicable;
}
