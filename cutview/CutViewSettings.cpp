// The cut-view settings record: its defaults and the copy the edit command
// makes of it.
#include "cutview/CutViewSettings.h"

#include "core/BoundedText.h"

#include <algorithm>
#include <span>

namespace {

// The record comes from the dialog library, which may leave a text without
// its zero unit: a copy never reads past the source's field.
void copyText(const char16_t (&source)[CutViewSettings::kTextUnits],
              char16_t (&target)[CutViewSettings::kTextUnits]) {
    copyBounded(std::span<const char16_t>(source), std::span<char16_t>(target));
}

} // namespace

CutViewSettings::CutViewSettings() {
    // The member initializers have already zeroed the flags when this body runs, so the ones must
    // be set here.
    std::fill(std::begin(sameForAll), std::end(sameForAll), Adesk::UInt8{1});
    copyBounded(L"STANDARD", titleTextStyle);
    copyBounded(L"STANDARD", labelTextStyle);
}

// The fields are copied one by one, so a field added to the record must be added here too, or the
// target silently keeps its old value. A defaulted operator would also overwrite the three mark
// fields and copy each text as a whole array, terminated or not.
CutViewSettings& CutViewSettings::operator=(const CutViewSettings& source) {
    // Without this, each text would be copied onto itself, source and target being the same field.
    if (this == &source)
        return *this;
    mainWindow = source.mainWindow;
    anchorPosition = source.anchorPosition;
    cutPlane = source.cutPlane;
    depthVector = source.depthVector;
    // markDepthVector is passed over just before this line, so afterwards it may belong to another
    // cut than depthVector.
    cutLineStart = source.cutLineStart;
    cutLineEnd = source.cutLineEnd;
    elementId = source.elementId;
    definingCutId = source.definingCutId;
    sourceViewId = source.sourceViewId;
    // The flags are replaced, not merged: a 0 in the target becomes 1 where the source holds 1.
    std::copy(std::begin(source.sameForAll), std::end(source.sameForAll), sameForAll);
    rotation = source.rotation;
    scale = source.scale;
    scaleTextShown = source.scaleTextShown;
    copyText(source.scaleText, scaleText);
    copyText(source.sectionName, sectionName);
    showObliqueCuts = source.showObliqueCuts;
    barCutWideOff = source.barCutWideOff;
    titleShown = source.titleShown;
    copyText(source.titlePrefix, titlePrefix);
    copyText(source.titleLayer, titleLayer);
    titleStyle = source.titleStyle;
    markShown = source.markShown;
    wholeSectionLine = source.wholeSectionLine;
    copyText(source.sectionLineLinetype, sectionLineLinetype);
    copyText(source.markLayer, markLayer);
    sectionLineWidth = source.sectionLineWidth;
    endPieceLength = source.endPieceLength;
    endMarksShown = source.endMarksShown;
    endMarkStyle = source.endMarkStyle;
    endMarkSize = source.endMarkSize;
    labelsShown = source.labelsShown;
    labelDirection = source.labelDirection;
    copyText(source.titleTextStyle, titleTextStyle);
    copyText(source.labelTextStyle, labelTextStyle);
    titleTextHeight = source.titleTextHeight;
    labelTextHeight = source.labelTextHeight;
    titleWidthFactor = source.titleWidthFactor;
    labelWidthFactor = source.labelWidthFactor;
    barCutEndStyle = source.barCutEndStyle;
    barCutOption = source.barCutOption;
    barCutDashed = source.barCutDashed;
    barCutDrawMode = source.barCutDrawMode;
    // The body is copied as it stands, not rebuilt from sectionName and titleStyle, so the three
    // agree here only as far as they do in the source.
    copyText(source.titleBody, titleBody);
    elementTextShown = source.elementTextShown;
    copyText(source.elementTextPrefix, elementTextPrefix);
    copyText(source.elementValueText, elementValueText);
    return *this;
}
