// One variant of a variable-length bar.
#pragma once

#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

class OmRcBarVertexArray;

/// A variant of a variable-length bar: one displacement per vertex of the
/// definition's chain (a zero vector leaves its vertex in place) and the
/// number of bars made in this variant. The definition keeps the offset count
/// equal to its vertex count.
struct OmRcBarVariant {
    /// One zero offset per vertex of `chain` (none without one), one bar.
    explicit OmRcBarVariant(const OmRcBarVertexArray* chain = nullptr);

    /// The same number of offsets, each equal to the other's within 0.001.
    bool isEqualOffsets(const OmRcBarVariant& other) const;
    /// True when the two variants differ by one constant displacement: the
    /// same number of offsets, and every offset relative to offset 0 equal
    /// within 0.001. That displacement (other's offset 0 minus this one's)
    /// then goes to `translation`, which is otherwise left as it was.
    bool isUniformOffset(const OmRcBarVariant& other, AcGeVector3d* translation) const;

    AcGeVector3dArray offsets;
    Adesk::Int32 quantity = 1;
};
