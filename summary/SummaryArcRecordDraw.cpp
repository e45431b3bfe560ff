// The bend-radius annotation drawn, exploded into entities, and filed.
#include "summary/SummaryArcRecord.h"

#include "core/AngleUtilities.h"
#include "core/PositionalDxf.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "summary/Arrowheads.h"

#include <cmath>
#include <new>
#include <string>

namespace {

// Renders a laid-out bend annotation in two ways, directly through a world draw or as separate
// entities, and files its fields to DWG and DXF. Both renderings choose the diameter line or the
// two leaders by the stored mode, add the arrowheads, and then show the circle or ellipse unless
// the ratio has shrunk to nothing. They measure nothing anew but use the points on the diagonal as
// they are, so the record must have been computed or read beforehand. The readers depend on the
// exact field order of the writers.
constexpr double kZero = 1e-6;

/// The direction from `from` to `to`.
AcGeVector3d unitFrom(const AcGePoint3d& from, const AcGePoint3d& to) {
    return (to - from).normal();
}

void drawLine(AcGiWorldDraw* worldDraw, const AcGePoint3d& from, const AcGePoint3d& to) {
    const AcGePoint3d points[2] = {from, to};
    worldDraw->geometry().polyline(2, points);
}

/// Takes the reference's properties and the colour, and hands the entity to
/// the array; nothing when it could not be made.
void appendEntity(AcDbVoidPtrArray& entities, AcDbEntity* entity, const AcDbEntity* reference,
                  Adesk::Int16 colorIndex) {
    // The callers allocate with nothrow new, so an entity that could not be allocated arrives here
    // as null and is passed over.
    if (entity == nullptr)
        return;
    if (reference != nullptr)
        entity->setPropertiesFrom(reference, /*doSubents=*/true);
    // The colour has to follow the reference's properties, which would otherwise replace it.
    entity->setColorIndex(static_cast<Adesk::UInt16>(colorIndex), /*doSubents=*/true);
    // The array holds bare pointers, so from here on the entity belongs to whoever receives the
    // array.
    entities.append(entity);
}

} // namespace

void SummaryArcRecord::draw(AcGiWorldDraw* worldDraw, AcDbObjectId linetype,
                            double arrowSize) const {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // Both traits are read before anything is drawn, so that the values put back at the end are
    // the caller's own.
    const AcDbObjectId linetypeFound = traits.lineTypeId();
    const AcGiFillType fillFound = traits.fillType();

    if (mode == 0) {
        drawLine(worldDraw, upperPoint, lowerPoint);
        // Both arrowheads lie on one diagonal, so a single direction serves them, negated for the
        // lower one. The layout picks mode 0 only when the two points are apart, which gives the
        // direction a length.
        const AcGeVector3d outward = unitFrom(lowerPoint, upperPoint);
        drawFilledArrowhead(worldDraw, upperPoint, outward, arrowSize);
        drawFilledArrowhead(worldDraw, lowerPoint, -outward, arrowSize);
    } else if (mode == 1) {
        drawLine(worldDraw, upperPoint, upperLeaderEnd);
        drawLine(worldDraw, lowerPoint, lowerLeaderEnd);
        // The direction is taken along the leader, not between the two figure points: those
        // coincide when the figure is squeezed to nothing, while the leader is still as long as
        // the text's width and height together.
        const AcGeVector3d inward = unitFrom(upperLeaderEnd, upperPoint);
        drawFilledArrowhead(worldDraw, upperPoint, inward, arrowSize);
        drawFilledArrowhead(worldDraw, lowerPoint, -inward, arrowSize);
    }

    // Written so that a NaN ratio also returns here. This method has not yet changed a trait
    // itself, so it has nothing to put back.
    if (!(ratio > kZero))
        return;
    traits.setFillType(kAcGiFillNever);
    if (!linetype.isNull())
        traits.setLineType(linetype);
    // The circle squeezed along the minor axis is the ellipse.
    const AcGeVector3d toCentre = centre.asVector();
    // The matrix starts as the identity, and scaling its Y entry squeezes across the X axis.
    AcGeMatrix3d squeezeY;
    squeezeY(1, 1) = ratio;
    // Applied from right to left: move the centre to the origin, turn the major axis onto X,
    // squeeze Y, turn back, move back. With radius 10, angle 90 degrees and ratio 0.5, the point
    // 10 to the right of the centre ends 5 to the right, while the one 10 above stays.
    const AcGeMatrix3d squeeze =
        AcGeMatrix3d::translation(toCentre) *
        AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) * squeezeY *
        AcGeMatrix3d::rotation(-angle, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) *
        AcGeMatrix3d::translation(-toCentre);
    worldDraw->geometry().pushModelTransform(squeeze);
    worldDraw->geometry().circle(centre, radius, AcGeVector3d::kZAxis);
    // The pop must match the push, or whatever is drawn next would be squeezed too.
    worldDraw->geometry().popModelTransform();
    traits.setLineType(linetypeFound);
    traits.setFillType(fillFound);
}

void SummaryArcRecord::explode(AcDbVoidPtrArray& entities, const AcDbEntity* reference,
                               AcDbObjectId linetype, Adesk::Int16 colorIndex,
                               double arrowSize) const {
    const auto colour = static_cast<Adesk::UInt16>(colorIndex);
    if (mode == 0) {
        appendEntity(entities, new (std::nothrow) AcDbLine(upperPoint, lowerPoint), reference,
                     colorIndex);
        const AcGeVector3d outward = unitFrom(lowerPoint, upperPoint);
        addArrowheadSolid(entities, reference, colour, upperPoint, outward, arrowSize);
        addArrowheadSolid(entities, reference, colour, lowerPoint, -outward, arrowSize);
    } else if (mode == 1) {
        appendEntity(entities, new (std::nothrow) AcDbLine(upperPoint, upperLeaderEnd), reference,
                     colorIndex);
        appendEntity(entities, new (std::nothrow) AcDbLine(lowerPoint, lowerLeaderEnd), reference,
                     colorIndex);
        const AcGeVector3d inward = unitFrom(upperLeaderEnd, upperPoint);
        addArrowheadSolid(entities, reference, colour, upperPoint, inward, arrowSize);
        addArrowheadSolid(entities, reference, colour, lowerPoint, -inward, arrowSize);
    }

    AcDbEntity* figure = nullptr;
    // A ratio within 1e-6 of 1 gives a true circle, a smaller one above 1e-6 an ellipse, and
    // anything at or below 1e-6, or NaN, no figure.
    if (std::fabs(ratio - 1.0) <= kZero) {
        figure = new (std::nothrow) AcDbCircle(centre, AcGeVector3d::kZAxis, radius);
    } else if (ratio > kZero) {
        // The major axis vector carries both size and direction: radius 10 at 90 degrees gives (0,
        // 10, 0).
        const AcGeVector3d major(radius * std::cos(angle), radius * std::sin(angle), 0.0);
        figure =
            new (std::nothrow) AcDbEllipse(centre, AcGeVector3d::kZAxis, major, ratio, 0.0, kTwoPi);
    }
    if (figure == nullptr)
        return;
    appendEntity(entities, figure, reference, colorIndex);
    // Set after appendEntity, because copying the reference's properties would overwrite the
    // linetype. The pointer is still good, as the array only stores it.
    figure->setLinetype(linetype, /*doSubents=*/true);
}

// ---- Filing ----------------------------------------------------------------

void SummaryArcRecord::stateHeldValues(HeldValues& held) const {
    // A ratio of 0 is within the range: it stands for a figure squeezed flat, for which draw and
    // explode leave out the circle.
    held.real(L"bend annotation's radius", radius)
        .real(L"bend annotation's angle", angle)
        .within(L"bend annotation's ratio", ratio, 0.0, 1.0)
        .point(L"bend annotation's centre", centre)
        .point(L"bend annotation's upper point", upperPoint)
        .point(L"bend annotation's lower point", lowerPoint)
        .point(L"bend annotation's upper leader end", upperLeaderEnd)
        .point(L"bend annotation's lower leader end", lowerLeaderEnd);
}

// DWG values carry no tags, so dwgInFields must read exactly this sequence; a changed layout needs
// a higher kVersion, by which older readers refuse it.
Acad::ErrorStatus SummaryArcRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(kVersion);
    filer->writeInt32(mode);
    filer->writeDouble(radius);
    filer->writeDouble(angle);
    filer->writeDouble(ratio);
    for (const AcGePoint3d* point :
         {&centre, &upperPoint, &lowerPoint, &upperLeaderEnd, &lowerLeaderEnd})
        filer->writePoint3d(*point);
    return filer->filerStatus();
}

Acad::ErrorStatus SummaryArcRecord::dwgInFields(AcDbDwgFiler* filer) {
    Adesk::Int32 version = 0;
    filer->readInt32(&version);
    // Tested before the other fields are read, so a refused record keeps the values it had. Any
    // version up to kVersion is read with this one layout.
    if (version > kVersion) {
        filer->setFilerStatus(Acad::eNewerDataVersion);
        return filer->filerStatus();
    }
    filer->readInt32(&mode);
    filer->readDouble(&radius);
    filer->readDouble(&angle);
    filer->readDouble(&ratio);
    for (AcGePoint3d* point : {&centre, &upperPoint, &lowerPoint, &upperLeaderEnd, &lowerLeaderEnd})
        filer->readPoint3d(point);
    return filer->filerStatus();
}

Acad::ErrorStatus SummaryArcRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeInt32(AcDb::kDxfInt32, kVersion);
    filer->writeInt32(static_cast<AcDb::DxfCode>(AcDb::kDxfInt32 + 1), mode);
    filer->writeDouble(AcDb::kDxfReal, radius);
    filer->writeDouble(static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 1), angle);
    filer->writeDouble(static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 2), ratio);
    // The five points share one group code, so only their order tells them apart.
    for (const AcGePoint3d* point :
         {&centre, &upperPoint, &lowerPoint, &upperLeaderEnd, &lowerLeaderEnd})
        filer->writePoint3d(AcDb::kDxfXCoord, *point);
    return filer->filerStatus();
}

Acad::ErrorStatus SummaryArcRecord::dxfInFields(AcDbDxfFiler* filer) {
    Adesk::Int32 version = 0;
    if (Acad::ErrorStatus es = readPositional(filer, AcDb::kDxfInt32, &version); es != Acad::eOk)
        return es;
    // A later record is another program's: its owner is left out, and the
    // rest of the drawing opens.
    if (version > kVersion)
        return filer->refuseValue(L"its bend annotation's data version " +
                                  std::to_wstring(version) + L" is newer than this program reads");
    Acad::ErrorStatus es =
        readPositional(filer, static_cast<AcDb::DxfCode>(AcDb::kDxfInt32 + 1), &mode);
    // Reading stops at the first failure: if the angle fails, mode and radius are already taken
    // over, while the ratio and the points keep their former values.
    double* const reals[] = {&radius, &angle, &ratio};
    for (int i = 0; i < 3 && es == Acad::eOk; ++i)
        es = readPositional(filer, static_cast<AcDb::DxfCode>(AcDb::kDxfReal + i), reals[i]);
    for (AcGePoint3d* point : {&centre, &upperPoint, &lowerPoint, &upperLeaderEnd, &lowerLeaderEnd})
        if (es == Acad::eOk)
            es = readPositional(filer, AcDb::kDxfXCoord, point);
    // A failed read is answered ahead of the filer's own status, so the first error is the one
    // reported.
    return es == Acad::eOk ? filer->filerStatus() : es;
}
