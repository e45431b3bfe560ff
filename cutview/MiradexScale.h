// The scale text of a cut view: a text that shows its own string followed by
// the view's scale.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbText.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcRxClass.h"

#include <string>

class OmRcDrawContext;

/// A single-line text drawn as its string, a blank and "1:" with the drawing
/// scale of the current unit settings divided by `scale`, to the nearest
/// hundredth without trailing zeros ("A 1:12.5"). Its string is the label's
/// prefix and never changed by the label; position, height, rotation, style,
/// layer and colour are the text's. The text's own data is filed ahead of
/// the label's items, so a saved label keeps its text.
class MiradexScale : public AcDbText {
    ACRX_DECLARE_MEMBERS(MiradexScale);

    /// The record's version; another one is refused in DWG.
    static constexpr Adesk::UInt32 kVersion = 0;

    /// An empty text of scale 1.
    MiradexScale();
    MiradexScale(const AcGePoint3d& position, const ACHAR* text, double scale,
                 AcDbObjectId textStyleId, double height, double rotation);
    ~MiradexScale() override = default;

    /// Registers the class below "AcDbText" (23/0, proxy flags 0x7D,
    /// "MIRADEXSCALE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// Answers false: the label is drawn in the viewport draw.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The text's data, then class mark 23, version (UInt32 each), scale.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// The text's data, then 100 "MiradexScale", 70 class mark (written as a
    /// Boolean), 70 version, 40 scale.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The text's values (its height and width factor above 0, and what it
    /// composes as cuts/HeldParts.h's holdText says), a version this code
    /// reads and a scale the label divides the drawing scale by.
    std::wstring heldValueFault() const override;
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    double getScale() const;
    void setScale(double value);

    /// The label: the text's string, " 1:" and the scale, or the string
    /// alone when the quotient is not finite.
    std::wstring labelText() const;
    /// Draws the label at the text's position along its rotation.
    void formatScaleText(const OmRcDrawContext& context);
    /// `textStyleId` and `drawStyle` from the text's style (the current
    /// style of the working database for none), height and width factor.
    void syncTextStyle();

    Adesk::UInt32 version = kVersion;
    double scale = 1.0;
    /// The style the label was last drawn with. Not filed.
    AcDbObjectId textStyleId;
    /// The style the label draws with. Not filed.
    AcGiTextStyle drawStyle;

protected:
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    /// One plain text with the label, in the label's traits.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// The box of the label as drawn, its scale included, so that the view
    /// that counts the text in its frame holds the whole label.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// Any grip moves the whole label by `offset`.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
};
