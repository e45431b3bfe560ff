// The shared polyline: the host's lightweight polyline as the system's owner
// entities hold it.
#pragma once

#include "host/db/AcDbPolyline.h"
#include "host/rx/AcRxClass.h"

/// A host polyline with a base grip count. Drawing files hold exactly the host
/// polyline; copy, undo and clone streams carry the count after it.
///
/// It draws segment by segment under markers from 1 (an arc through three
/// points, a straight segment as a two-point polyline), offers one more grip
/// at the middle of every straight segment after the host's own grips
/// (dragging it moves the segment's two vertices), and a stretch of every
/// point moves it as a whole.
class OmShPolyline : public AcDbPolyline {
    ACRX_DECLARE_MEMBERS(OmShPolyline);

    OmShPolyline() = default;
    /// The constructor for converting a plain host polyline: with
    /// `skipNextRead`, the next dwgInFields reads only the polyline's own
    /// fields, since a plain polyline writes no base grip count.
    explicit OmShPolyline(bool skipNextRead);

    /// Registers the class below "AcDbPolyline" (1/0, proxy flags 125,
    /// "OMSHPOLYLINE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The polyline's fields (their failure is answered); then, unless the
    /// skip flag is set (it is cleared instead), the Int32 base grip count for
    /// every filer but a file filer. Answers the filer's status.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    /// The mirror of dwgInFields: a reader that expects the count after the
    /// polyline's fields must find it there.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// Every vertex, bulge and width within the drawing's reach.
    std::wstring heldValueFault() const override;

    /// Sets the colour, layer, linetype and linetype scale, then draws the
    /// segments; true.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The segments alone: the traits are the caller's.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The world draw on the save's draw.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    /// The host's grips (their number becomes the base grip count), then the
    /// middle of every straight segment in vertex order.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// One index below the base grip count is the host's grip; one at or
    /// above it moves the two host grips of its straight segment's ends.
    /// Several indices go to the host one by one, unmapped. Answers 0.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// Every stretch point named: the polyline moves by the offset; otherwise
    /// the host's stretch.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;

    /// The grips the host's polyline gives; -1 while not known. A cache of
    /// the last grip query, which sets it.
    mutable Adesk::Int32 baseGripCount = -1;
    bool skipNextRead = false;

private:
    void drawSegments(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const;
};

/// The system's shared polyline (OmShPolyline) with the data of `polyline`: the status
/// of its loading. eProductRefused (20092) for null.
Acad::ErrorStatus convertToShPolyline(const AcDbPolyline* polyline, OmShPolyline** shared);
