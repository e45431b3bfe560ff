// The explode draw's fixed answers.
#include "core/VxExplodeDraw.h"

namespace {

// Poses as the host's world draw so that a drawing routine can run unchanged while its primitives
// are collected as entities. The routine sets properties through subEntityTraits and draws through
// geometry or rawGeometry, which return the same object; that object reads the same traits store.
// The other answers are fixed.
constexpr Adesk::UInt32 kIsolines = 15;
constexpr double kDeviation = 1.0;

} // namespace

// explodeGeometry is declared before traits and so is built first. It may keep the address passed
// here, but must not read the traits in its constructor.
VxExplodeDraw::VxExplodeDraw(AcArray<AcDbEntity*>* entitySet)
    : explodeGeometry(entitySet, &traits) {}

VxExplodeDraw::~VxExplodeDraw() = default;

AcGiRegenType VxExplodeDraw::regenType() const {
    return kAcGiStandardDisplay;
}

Adesk::Boolean VxExplodeDraw::regenAbort() const {
    return Adesk::kFalse;
}

AcGiSubEntityTraits& VxExplodeDraw::subEntityTraits() const {
    return traits;
}

AcGiGeometry* VxExplodeDraw::rawGeometry() const {
    return &explodeGeometry;
}

Adesk::Boolean VxExplodeDraw::isDragging() const {
    return Adesk::kFalse;
}

double VxExplodeDraw::deviation(AcGiDeviationType, const AcGePoint3d&) const {
    return kDeviation;
}

Adesk::UInt32 VxExplodeDraw::numberOfIsolines() const {
    return kIsolines;
}

AcGiContext* VxExplodeDraw::context() {
    return &explodeContext;
}

bool VxExplodeDraw::secondaryCall() const {
    return false;
}

AcGiWorldGeometry& VxExplodeDraw::geometry() const {
    return explodeGeometry;
}
