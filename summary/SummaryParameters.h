// The settings of bar summaries as the summary dialogs read and change them.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

/// The settings a bar summary is made or edited with: layers, text style and
/// sizes, label templates, the view of a spatial summary, display switches,
/// the description's direction, colour, the formwork and layer filters, and a
/// change mask with one bit per setting. The summary commands own the record
/// for one command and hand it by pointer to the dialog library, which reads
/// and changes it in place; its byte layout is that interface.
///
/// Texts are UTF-16 units, always terminated inside their field, so a text
/// holds at most kTextUnits - 1 units; write and read them with
/// copyBounded and textOfField (core/BoundedText.h). The prompts are not
/// owned by the record.
struct SummaryParameters {
    /// Units of each text field.
    static constexpr int kTextUnits = 300;
    /// Units a layer keyword or the text style name is copied with.
    static constexpr int kKeywordUnits = 195;

    /// The defaults: layers "0", style "STANDARD", the standard templates,
    /// a 330-degree azimuth and 30-degree elevation, empty filters (no
    /// storage, grow length 8), a clear change mask and selectionActive 1.
    SummaryParameters();

    /// Writes a layer keyword or text style name into its field with at most
    /// kKeywordUnits units; the terminator stays inside the field.
    static void copyKeyword(std::wstring_view text, std::span<char16_t, kTextUnits> field);

    /// Layer keywords of the summary (layer group 5) and of its description's
    /// third (group 7), first (group 8) and fourth (group 11) layers.
    char16_t summaryLayerKeyword[kTextUnits] = {};
    char16_t descriptionLayer3Keyword[kTextUnits] = {};
    char16_t descriptionLayerKeyword[kTextUnits] = {};
    char16_t descriptionLayer4Keyword[kTextUnits] = {};
    char16_t summaryTextStyle[kTextUnits] = {};
    /// Label templates in the placeholder language of the descriptions.
    char16_t mainLabelTemplate[kTextUnits] = {};
    char16_t secondaryLabelTemplate[kTextUnits] = {};
    char16_t radiusTemplate[kTextUnits] = {};
    char16_t bendTemplate[kTextUnits] = {};
    /// The axonometric view of a spatial summary, radians.
    double viewAzimuth;
    double viewElevation;
    /// Gap between a text and its line, as a fraction of the text height.
    double gapRatio;
    /// In the base module's unit of text sizes.
    double textHeight;
    double textWidthFactor;
    /// Bars thicker than this also get texts on their bends.
    double thickBarDiameter;
    /// The description's direction from the UCS X axis (mode 0), or relative
    /// to the summary's direction (mode 1), radians.
    double descriptionAngle;
    double descriptionRelativeAngle;
    /// 0: the UCS X axis turned by descriptionAngle; 1: relative to the
    /// summary's direction; 2: along the summary's direction.
    Adesk::Int32 descriptionAngleMode;
    Adesk::Int32 drawBarWidth;
    Adesk::Int32 labelBendRadii;
    Adesk::Int32 autoObliqueLabels;
    Adesk::Int32 showMainLabel;
    Adesk::Int32 showSecondaryLabel;
    /// With labelBendRadii: non-zero makes bend annotations, zero radius marks.
    Adesk::Int32 showBendAnnotation;
    /// Empty: no filter.
    AcDbObjectIdArray formworkFilter;
    AcDbObjectIdArray layerFilter;
    Adesk::Int32 colourIndex;
    /// The host's RGB value of colourIndex, for the dialog only.
    Adesk::Int32 colourRgb;
    /// One bit per setting: the k...Bit constants below.
    Adesk::UInt32 changeMask;
    const char16_t* summaryDragPrompt;
    const char16_t* descriptionPointPrompt;
    const char16_t* descriptionAnglePrompt;
    /// 1 while the extraction command waits in a crossing selection.
    Adesk::UInt8 selectionActive;
    /// 1 when the drawing's summary settings record held all four values.
    Adesk::UInt8 settingsFromDrawing;

    // The bits of changeMask; 0x8000 and 0x200000 are not used.
    static constexpr Adesk::UInt32 kSummaryLayerKeywordBit = 0x1;
    static constexpr Adesk::UInt32 kDescriptionLayer3KeywordBit = 0x2;
    static constexpr Adesk::UInt32 kDescriptionLayerKeywordBit = 0x4;
    static constexpr Adesk::UInt32 kDescriptionLayer4KeywordBit = 0x8;
    static constexpr Adesk::UInt32 kSummaryTextStyleBit = 0x10;
    static constexpr Adesk::UInt32 kMainLabelTemplateBit = 0x20;
    static constexpr Adesk::UInt32 kSecondaryLabelTemplateBit = 0x40;
    static constexpr Adesk::UInt32 kRadiusTemplateBit = 0x80;
    static constexpr Adesk::UInt32 kViewAzimuthBit = 0x100;
    static constexpr Adesk::UInt32 kViewElevationBit = 0x200;
    static constexpr Adesk::UInt32 kGapRatioBit = 0x400;
    static constexpr Adesk::UInt32 kTextHeightBit = 0x800;
    static constexpr Adesk::UInt32 kTextWidthFactorBit = 0x1000;
    static constexpr Adesk::UInt32 kThickBarDiameterBit = 0x2000;
    static constexpr Adesk::UInt32 kDescriptionAngleBit = 0x4000;
    /// Covers descriptionRelativeAngle too.
    static constexpr Adesk::UInt32 kDescriptionAngleModeBit = 0x10000;
    static constexpr Adesk::UInt32 kDrawBarWidthBit = 0x20000;
    static constexpr Adesk::UInt32 kLabelBendRadiiBit = 0x40000;
    static constexpr Adesk::UInt32 kAutoObliqueLabelsBit = 0x80000;
    static constexpr Adesk::UInt32 kColourIndexBit = 0x100000;
    static constexpr Adesk::UInt32 kShowMainLabelBit = 0x400000;
    static constexpr Adesk::UInt32 kShowSecondaryLabelBit = 0x800000;
    static constexpr Adesk::UInt32 kShowBendAnnotationBit = 0x1000000;
    static constexpr Adesk::UInt32 kBendTemplateBit = 0x2000000;
    static constexpr Adesk::UInt32 kFormworkFilterBit = 0x4000000;
    static constexpr Adesk::UInt32 kLayerFilterBit = 0x8000000;
};

static_assert(std::is_standard_layout_v<SummaryParameters>);
static_assert(sizeof(SummaryParameters) == 5592);
static_assert(offsetof(SummaryParameters, summaryLayerKeyword) == 0);
static_assert(offsetof(SummaryParameters, descriptionLayer3Keyword) == 600);
static_assert(offsetof(SummaryParameters, descriptionLayerKeyword) == 1200);
static_assert(offsetof(SummaryParameters, descriptionLayer4Keyword) == 1800);
static_assert(offsetof(SummaryParameters, summaryTextStyle) == 2400);
static_assert(offsetof(SummaryParameters, mainLabelTemplate) == 3000);
static_assert(offsetof(SummaryParameters, secondaryLabelTemplate) == 3600);
static_assert(offsetof(SummaryParameters, radiusTemplate) == 4200);
static_assert(offsetof(SummaryParameters, bendTemplate) == 4800);
static_assert(offsetof(SummaryParameters, viewAzimuth) == 5400);
static_assert(offsetof(SummaryParameters, viewElevation) == 5408);
static_assert(offsetof(SummaryParameters, gapRatio) == 5416);
static_assert(offsetof(SummaryParameters, textHeight) == 5424);
static_assert(offsetof(SummaryParameters, textWidthFactor) == 5432);
static_assert(offsetof(SummaryParameters, thickBarDiameter) == 5440);
static_assert(offsetof(SummaryParameters, descriptionAngle) == 5448);
static_assert(offsetof(SummaryParameters, descriptionRelativeAngle) == 5456);
static_assert(offsetof(SummaryParameters, descriptionAngleMode) == 5464);
static_assert(offsetof(SummaryParameters, drawBarWidth) == 5468);
static_assert(offsetof(SummaryParameters, labelBendRadii) == 5472);
static_assert(offsetof(SummaryParameters, autoObliqueLabels) == 5476);
static_assert(offsetof(SummaryParameters, showMainLabel) == 5480);
static_assert(offsetof(SummaryParameters, showSecondaryLabel) == 5484);
static_assert(offsetof(SummaryParameters, showBendAnnotation) == 5488);
static_assert(offsetof(SummaryParameters, formworkFilter) == 5496);
static_assert(offsetof(SummaryParameters, layerFilter) == 5520);
static_assert(offsetof(SummaryParameters, colourIndex) == 5544);
static_assert(offsetof(SummaryParameters, colourRgb) == 5548);
static_assert(offsetof(SummaryParameters, changeMask) == 5552);
static_assert(offsetof(SummaryParameters, summaryDragPrompt) == 5560);
static_assert(offsetof(SummaryParameters, descriptionPointPrompt) == 5568);
static_assert(offsetof(SummaryParameters, descriptionAnglePrompt) == 5576);
static_assert(offsetof(SummaryParameters, selectionActive) == 5584);
static_assert(offsetof(SummaryParameters, settingsFromDrawing) == 5585);
