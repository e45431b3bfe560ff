// The settings of one cut view to be made or edited, as the cut-view
// commands, the cut dialogs and the cut-view creation exchange them.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <type_traits>

/// Where a cut lies, which element and formwork cut it belongs to, its scale,
/// its title, scale and element texts, its section mark and how its bar cuts
/// are drawn. The commands own the record and pass it by pointer to the
/// dialog library, which reads and writes it by address: every field keeps
/// its byte offset. Texts are UTF-16 units terminated inside their field;
/// write and read them with copyBounded and textOfField (core/BoundedText.h).
/// The plane is an object of its own, constructed, copied and destroyed with
/// the record, never copied bytewise.
struct CutViewSettings {
    /// Units of each text field.
    static constexpr int kTextUnits = 100;
    /// Editable fields whose `sameForAll` flag says all edited views agree.
    static constexpr int kSameForAllCount = 33;

    /// The index of each field's flag in `sameForAll`.
    enum SameForAll : int {
        kRotationSame,
        kScaleSame,
        kScaleTextShownSame,
        kScaleTextSame,
        kSectionNameSame,
        kTitleShownSame,
        kTitlePrefixSame,
        kTitleLayerSame,
        kTitleStyleSame,
        kMarkShownSame,
        kWholeSectionLineSame,
        kSectionLineLinetypeSame,
        kMarkLayerSame,
        kSectionLineWidthSame,
        kEndPieceLengthSame,
        kEndMarksShownSame,
        kEndMarkStyleSame,
        kEndMarkSizeSame,
        kLabelsShownSame,
        kLabelDirectionSame,
        kTitleTextStyleSame,
        kLabelTextStyleSame,
        kTitleTextHeightSame,
        kLabelTextHeightSame,
        kTitleWidthFactorSame,
        kLabelWidthFactorSame,
        kBarCutEndStyleSame,
        kBarCutOptionSame,
        kBarCutDashedSame,
        kBarCutDrawModeSame,
        kTitleBodySame,
        kElementTextShownSame,
        kElementTextPrefixSame,
    };
    static_assert(kElementTextPrefixSame + 1 == kSameForAllCount);

    /// Every flag of `sameForAll` 1, both text styles "STANDARD", text heights
    /// 0.25, width factors and scale 1, the world XY plane, and zero, empty or
    /// null for the rest.
    CutViewSettings();
    CutViewSettings(const CutViewSettings&) = delete;
    /// Copies every field but markDepthVector, markLineStart and markLineEnd,
    /// which keep this record's values: the mark stays where the edited view
    /// was cut. A text is copied up to its zero unit but never past its field,
    /// and always ends terminated.
    CutViewSettings& operator=(const CutViewSettings& source);
    ~CutViewSettings() = default;

    /// The dialog's owner window.
    HWND mainWindow = nullptr;
    /// The anchor of the view's insertion point on the extents of its 2-D
    /// cuts: 0 to 8, a 3 by 3 grid.
    Adesk::Int32 anchorPosition = 0;
    /// Through cutLineStart, its normal pointing away from the depth side.
    AcGePlane cutPlane;
    /// From the middle of the cut line to the depth point, in the element's
    /// model coordinates; its length is the depth.
    AcGeVector3d depthVector;
    /// The same depth in world coordinates where the cut line was picked.
    AcGeVector3d markDepthVector;
    /// The cut line in the element's model coordinates.
    AcGePoint3d cutLineStart;
    AcGePoint3d cutLineEnd;
    /// The cut line in world coordinates: the ends of the section mark.
    AcGePoint3d markLineStart;
    AcGePoint3d markLineEnd;
    /// The element (formwork) of the view.
    AcDbObjectId elementId;
    /// The formwork cut whose coordinate system the view follows.
    AcDbObjectId definingCutId;
    /// The cut view the cut line was drawn in; it receives the section mark.
    AcDbObjectId sourceViewId;
    /// One flag per editable field (SameForAll): 1 when all edited views
    /// agree on it.
    Adesk::UInt8 sameForAll[kSameForAllCount] = {};
    /// Radians, added to the angle the placement drag gives.
    double rotation = 0.0;
    double scale = 1.0;
    Adesk::UInt8 scaleTextShown = 0;
    /// Printed before the scale value.
    char16_t scaleText[kTextUnits] = {};
    /// Labels the mark and makes the title body.
    char16_t sectionName[kTextUnits] = {};
    /// 1 shows bars cut obliquely.
    Adesk::Int32 showObliqueCuts = 0;
    Adesk::Int32 barCutWideOff = 0;
    Adesk::UInt8 titleShown = 0;
    char16_t titlePrefix[kTextUnits] = {};
    /// Layer of the title, scale and element texts.
    char16_t titleLayer[kTextUnits] = {};
    /// Title body from the section name: 0 empty, 1 the name twice joined by
    /// " - ", 2 twice joined by "-", 3 the name once.
    Adesk::Int32 titleStyle = 0;
    Adesk::UInt8 markShown = 0;
    /// 1 draws the section line whole, 0 only its two end pieces.
    Adesk::UInt8 wholeSectionLine = 0;
    char16_t sectionLineLinetype[kTextUnits] = {};
    char16_t markLayer[kTextUnits] = {};
    double sectionLineWidth = 0.0;
    double endPieceLength = 0.0;
    Adesk::UInt8 endMarksShown = 0;
    /// 0 to 8.
    Adesk::Int32 endMarkStyle = 0;
    double endMarkSize = 0.0;
    Adesk::UInt8 labelsShown = 0;
    /// 0 along the X axis, 1 along the Y axis, else along the section line.
    Adesk::Int32 labelDirection = 0;
    /// Style of the title, scale and element texts.
    char16_t titleTextStyle[kTextUnits] = {};
    char16_t labelTextStyle[kTextUnits] = {};
    double titleTextHeight = 0.25;
    double labelTextHeight = 0.25;
    double titleWidthFactor = 1.0;
    double labelWidthFactor = 1.0;
    /// The bar-cut display values; the view takes them in the order
    /// barCutDrawMode, barCutEndStyle, barCutOption, barCutDashed.
    Adesk::Int32 barCutEndStyle = 0;
    Adesk::Int32 barCutOption = 0;
    Adesk::Int32 barCutDashed = 0;
    /// 0 dots at the crossing points, 1 segments, 2 shortened segments.
    Adesk::Int32 barCutDrawMode = 0;
    /// The title after the blank.
    char16_t titleBody[kTextUnits] = {};
    Adesk::UInt8 elementTextShown = 0;
    char16_t elementTextPrefix[kTextUnits] = {};
    /// The element's value formatted for display.
    char16_t elementValueText[kTextUnits] = {};
};

static_assert(std::is_standard_layout_v<CutViewSettings>);
static_assert(sizeof(CutViewSettings) == 2576);
static_assert(offsetof(CutViewSettings, mainWindow) == 0);
static_assert(offsetof(CutViewSettings, anchorPosition) == 8);
static_assert(offsetof(CutViewSettings, cutPlane) == 16 && sizeof(AcGePlane) == 16);
static_assert(offsetof(CutViewSettings, depthVector) == 32);
static_assert(offsetof(CutViewSettings, markDepthVector) == 56);
static_assert(offsetof(CutViewSettings, cutLineStart) == 80);
static_assert(offsetof(CutViewSettings, cutLineEnd) == 104);
static_assert(offsetof(CutViewSettings, markLineStart) == 128);
static_assert(offsetof(CutViewSettings, markLineEnd) == 152);
static_assert(offsetof(CutViewSettings, elementId) == 176);
static_assert(offsetof(CutViewSettings, definingCutId) == 184);
static_assert(offsetof(CutViewSettings, sourceViewId) == 192);
static_assert(offsetof(CutViewSettings, sameForAll) == 200);
static_assert(offsetof(CutViewSettings, rotation) == 240);
static_assert(offsetof(CutViewSettings, scale) == 248);
static_assert(offsetof(CutViewSettings, scaleTextShown) == 256);
static_assert(offsetof(CutViewSettings, scaleText) == 258);
static_assert(offsetof(CutViewSettings, sectionName) == 458);
static_assert(offsetof(CutViewSettings, showObliqueCuts) == 660);
static_assert(offsetof(CutViewSettings, barCutWideOff) == 664);
static_assert(offsetof(CutViewSettings, titleShown) == 668);
static_assert(offsetof(CutViewSettings, titlePrefix) == 670);
static_assert(offsetof(CutViewSettings, titleLayer) == 870);
static_assert(offsetof(CutViewSettings, titleStyle) == 1072);
static_assert(offsetof(CutViewSettings, markShown) == 1076);
static_assert(offsetof(CutViewSettings, wholeSectionLine) == 1077);
static_assert(offsetof(CutViewSettings, sectionLineLinetype) == 1078);
static_assert(offsetof(CutViewSettings, markLayer) == 1278);
static_assert(offsetof(CutViewSettings, sectionLineWidth) == 1480);
static_assert(offsetof(CutViewSettings, endPieceLength) == 1488);
static_assert(offsetof(CutViewSettings, endMarksShown) == 1496);
static_assert(offsetof(CutViewSettings, endMarkStyle) == 1500);
static_assert(offsetof(CutViewSettings, endMarkSize) == 1504);
static_assert(offsetof(CutViewSettings, labelsShown) == 1512);
static_assert(offsetof(CutViewSettings, labelDirection) == 1516);
static_assert(offsetof(CutViewSettings, titleTextStyle) == 1520);
static_assert(offsetof(CutViewSettings, labelTextStyle) == 1720);
static_assert(offsetof(CutViewSettings, titleTextHeight) == 1920);
static_assert(offsetof(CutViewSettings, labelTextHeight) == 1928);
static_assert(offsetof(CutViewSettings, titleWidthFactor) == 1936);
static_assert(offsetof(CutViewSettings, labelWidthFactor) == 1944);
static_assert(offsetof(CutViewSettings, barCutEndStyle) == 1952);
static_assert(offsetof(CutViewSettings, barCutOption) == 1956);
static_assert(offsetof(CutViewSettings, barCutDashed) == 1960);
static_assert(offsetof(CutViewSettings, barCutDrawMode) == 1964);
static_assert(offsetof(CutViewSettings, titleBody) == 1968);
static_assert(offsetof(CutViewSettings, elementTextShown) == 2168);
static_assert(offsetof(CutViewSettings, elementTextPrefix) == 2170);
static_assert(offsetof(CutViewSettings, elementValueText) == 2370);
