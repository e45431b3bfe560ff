// A row's moves handed to the row dimensions its attached bar cuts keep.
// The bar cut's view placement and row dimension ids come with its record;
// until then nothing is handed on.
#include "bar/rows/OmRcBarRowReference.h"

void OmRcBarRowReference::transformRowDimensions(const AcGeMatrix3d*) const {}

void OmRcBarRowReference::moveRowDimensionsBy(const AcGeVector3d& vector) const {
    const AcGeMatrix3d move = AcGeMatrix3d::translation(vector);
    transformRowDimensions(&move);
}
