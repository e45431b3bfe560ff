// The host's single-line text. Callers can rely on: positions are world
// points, filed in the object coordinate system of the normal in DXF;
// angles are in radians (the rotation measured from the X axis of that
// system, counter-clockwise about the normal); a null style id means the
// database's "STANDARD" when filed by name; the class is meant to be derived
// from, and a subclass files its own data after AcDbText's.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <string>

namespace AcDb {

/// Horizontal alignment; the numbers are those of the drawing format.
enum TextHorzMode : int {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5
};
/// Vertical alignment; the numbers are those of the drawing format.
enum TextVertMode : int { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

} // namespace AcDb

class AcDbText : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbText);

    /// An empty text at the origin, height 0 (so it must be given one),
    /// width factor 1, no style.
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId(),
             double height = 0.0, double rotation = 0.0);

    /// A copy as a new[] text, which the caller frees with delete[].
    ACHAR* textString() const;
    /// The text's own string, valid while it lives and keeps it.
    const ACHAR* textStringConst() const;
    /// A null text is taken as empty.
    Acad::ErrorStatus setTextString(const ACHAR* text);

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& point);
    /// The point the alignment refers to, for alignments other than left on
    /// the base line.
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
    AcDb::TextHorzMode horizontalMode() const;
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const;
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);

    double height() const;
    /// eInvalidInput unless above 0.
    Acad::ErrorStatus setHeight(double value);
    double rotation() const;
    Acad::ErrorStatus setRotation(double angle);
    double widthFactor() const;
    /// eInvalidInput unless above 0.
    Acad::ErrorStatus setWidthFactor(double factor);
    double oblique() const;
    Acad::ErrorStatus setOblique(double angle);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId styleId);

    /// Puts the position where the alignment point asks for the text drawn
    /// in its style with its height and width factor, as the database's
    /// metric measures it (null: the working database): along the text the
    /// point is the start (left), the middle (centre, mid) or the end
    /// (right); across it the base line (base), the lowest ink (bottom), half
    /// the height (middle, and mid) or the height (top). Left on the base
    /// line, and the two-point alignments (aligned, fit), keep the position.
    Acad::ErrorStatus adjustAlignment(const AcDbDatabase* database = nullptr);

    /// The text at its position in its style (fonts, slant) with its own
    /// height, width factor and oblique angle, along its rotation, backward
    /// and upside down as its generation flags say.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// DWG: position, alignment point (points), text (text), style (hard
    /// pointer), height, rotation, width factor, oblique (doubles), normal
    /// (vector), horizontal mode with the generation flags times 256 above it
    /// (Int16), vertical mode (Int16). DXF: 100 "AcDbText",
    /// 10 position, 40 height, 1 text, 50 rotation, 41 width factor, 51
    /// oblique, 7 style name, 71 generation flags (2 mirrored in X, 4 in Y),
    /// 72 horizontal mode, 11
    /// alignment point, 210 normal, 100 "AcDbText", 73 vertical mode; points
    /// in object coordinates, angles in degrees.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Transforms that keep circles in the text's plane; others give
    /// eNotApplicable (AcDbTextTransform.cpp).
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// One grip at the position, which moves the text; extents by the text
    /// metric (AcDbTextGrips.cpp).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// The extents the text would have with `shown` for its string, for a
    /// subclass that draws another string than its own; eDegenerateGeometry
    /// for a string or a height that gives no box.
    Acad::ErrorStatus getExtentsShowing(const ACHAR* shown, AcDbExtents& extents) const;

private:
    /// What the setters accept; a file holding anything else is refused.
    bool hasValidValues() const;

    std::wstring text;
    AcGePoint3d textPosition;
    AcGePoint3d alignment;
    AcDbObjectId style;
    double textHeight = 0.0;
    double textRotation = 0.0;
    double textWidthFactor = 1.0;
    double textOblique = 0.0;
    AcGeVector3d textNormal = AcGeVector3d::kZAxis;
    AcDb::TextHorzMode horizontal = AcDb::kTextLeft;
    AcDb::TextVertMode vertical = AcDb::kTextBase;
    /// Mirrored in X (2, drawn backward) and in Y (4, upside down): the
    /// generation flags a text keeps.
    static constexpr Adesk::Int16 kMirroredInX = 2;
    static constexpr Adesk::Int16 kMirroredInY = 4;
    static constexpr Adesk::Int16 kMirrorFlags = kMirroredInX | kMirroredInY;
    Adesk::Int16 generationFlags = 0;
};
