// The section mark: where another cut view cuts, shown in the drawing of a
// cut view.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcRxClass.h"

struct CutViewSettings;

/// So far the class and the members the cut view calls.
///
/// TODO: the mark's geometry, drawing, editing, filing and settings come
/// with the section mark; until then it files only its base level, its
/// transform and settings change nothing and nothing makes marks.
class MiradexMark : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(MiradexMark);

    /// Units of the mark's text fields, terminator included.
    static constexpr int kTextUnits = 1000;

    MiradexMark() = default;
    ~MiradexMark() override = default;

    /// Registers the class below "OmRcEntity" (23/1, proxy flags 0x7D,
    /// "MIRADEXMARK") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order.

    virtual Acad::ErrorStatus transformGeometry(const AcGeMatrix3d& matrix, bool pushToView);

    // Members that are not virtual.

    /// Takes the mark part of the settings.
    void applySettings(const CutViewSettings* settings);
    /// The label becomes `text` (cut to the field); null leaves it empty.
    void setSectionName(const ACHAR* text);
    /// `shown`; the two other flags into the pointers that are given.
    bool getDisplayFlags(bool* endMarksShownOut, bool* labelsShownOut) const;
    void setDisplayFlags(bool shownValue, bool endMarksShownValue, bool labelsShownValue);
    /// A cut view erasing the mark with itself brackets the erase in these.
    void beginOwnerErase() { ++eraseGuard; }
    void endOwnerErase() { --eraseGuard; }

    bool isWholeLine() const { return wholeLine; }
    double getLineWidth() const { return lineWidth; }
    double getEndPieceLength() const { return endPieceLength; }
    Adesk::Int32 getEndMarkStyle() const { return endMarkStyle; }
    double getEndMarkSize() const { return endMarkSize; }
    double getTextHeight() const { return textHeight; }
    double getWidthFactor() const { return widthFactor; }
    Adesk::Int32 getTextDirectionMode() const { return textDirectionMode; }
    const ACHAR* getLinetypeName() const { return linetypeName; }
    const ACHAR* getTextStyleName() const { return textStyleName; }
    const ACHAR* getLabelText() const { return labelText; }

    bool shown = false;
    double lineWidth = 0.0;
    double endPieceLength = 0.0;
    ACHAR linetypeName[kTextUnits] = {};
    bool wholeLine = false;
    Adesk::Int32 endMarkStyle = 0;
    double endMarkSize = 0.0;
    bool endMarksShown = false;
    ACHAR labelText[kTextUnits] = {};
    ACHAR textStyleName[kTextUnits] = {};
    double textHeight = 0.0;
    double widthFactor = 0.0;
    Adesk::Int32 textDirectionMode = 0;
    bool labelsShown = false;
    /// Raised while a cut view erases the mark as one of its marks.
    Adesk::Int32 eraseGuard = 0;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
};
