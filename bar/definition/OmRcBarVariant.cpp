// Construction and comparison of the variants of a variable-length bar.
#include "bar/definition/OmRcBarVariant.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/ge/AcGeTol.h"

namespace {

// Builds variants sized to a vertex chain and compares them offset by offset within a tolerance of
// 0.001. One comparison wants identical offsets, the other accepts a constant displacement between
// the two.
AcGeTol offsetTolerance() {
    AcGeTol tol;
    tol.setEqualVector(0.001);
    return tol;
}

} // namespace

OmRcBarVariant::OmRcBarVariant(const OmRcBarVertexArray* chain) {
    if (chain != nullptr)
        offsets.setLogicalLength(chain->length());
}

bool OmRcBarVariant::isEqualOffsets(const OmRcBarVariant& other) const {
    if (offsets.length() != other.offsets.length())
        return false;
    const AcGeTol tol = offsetTolerance();
    for (int i = 0; i < offsets.length(); ++i)
        if (!offsets[i].isEqualTo(other.offsets[i], tol))
            return false;
    return true;
}

bool OmRcBarVariant::isUniformOffset(const OmRcBarVariant& other, AcGeVector3d* translation) const {
    if (offsets.length() != other.offsets.length())
        return false;
    // Offset 0 is the reference for all others, so an empty variant has nothing to compare;
    // isEqualOffsets, by contrast, calls two empty variants equal.
    if (offsets.isEmpty())
        return false;
    const AcGeTol tol = offsetTolerance();
    // Subtracting offset 0 removes any common displacement. Offsets {0, 10} and {5, 15} along one
    // axis both leave 10, so they match with a translation of 5.
    for (int i = 1; i < offsets.length(); ++i) {
        const AcGeVector3d own = offsets[i] - offsets[0];
        const AcGeVector3d others = other.offsets[i] - other.offsets[0];
        if (!own.isEqualTo(others, tol))
            return false;
    }
    if (translation != nullptr)
        *translation = other.offsets[0] - offsets[0];
    return true;
}
