// A clipping boundary pushed on the geometry: a polygon in its own plane and
// optional front and back clipping along the plane's normal.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

/// The boundary's polygon is given in clip space, which m_xToClipSpace
/// reaches from model space.
struct AcGiClipBoundary {
    AcGeVector3d m_vNormal = AcGeVector3d::kZAxis;
    AcGePoint3d m_ptPoint;
    AcArray<AcGePoint2d> m_aptPoints;
    AcGeMatrix3d m_xToClipSpace;
    AcGeMatrix3d m_xInverseBlockRefXForm;
    Adesk::Boolean m_bClippingFront = Adesk::kFalse;
    Adesk::Boolean m_bClippingBack = Adesk::kFalse;
    double m_dFrontClipZ = 0.0;
    double m_dBackClipZ = 0.0;
    Adesk::Boolean m_bDrawBoundary = Adesk::kFalse;
};
