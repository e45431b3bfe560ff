// The bar cut's geometry, derived from its placement, definition and
// formwork cut.
#include "cuts/OmRcBarCut.h"

Acad::ErrorStatus OmRcBarCut::recomputeGeometry(int, AcDbObject*) {
    return Acad::eInvalidInput;
}
