// The cross marker's class and construction.
#include "bar/family/OmCbCross.h"

#include "core/ClassRegistration.h"

// Registers the cross marker with createObject as pseudo-constructor, through which the host makes
// a default marker before reading one from a drawing, and answers the marked point under a read
// check.
OMRC_DEFINE_MEMBERS(OmCbCross)
OMRC_DEFINE_REGISTRATION(OmCbCross, L"AcDbEntity", 23, 0, 0, createObject, L"OMCBCROSS",
                         L"OmCbCross")

OmCbCross::OmCbCross(const AcGePoint3d& point, const AcGeVector3d& normal, Adesk::Int16 colorIndex,
                     bool diagonal)
    : center(point), normal(normal), faceColorIndex(colorIndex), diagonal(diagonal) {}

AcRxObject* OmCbCross::createObject() {
    return new OmCbCross();
}

AcGePoint3d OmCbCross::point() const {
    assertReadEnabled();
    return center;
}

Adesk::Boolean OmCbCross::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}
