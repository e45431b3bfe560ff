// The defaults of the summary settings exchanged with the summary dialogs.
#include "summary/SummaryParameters.h"

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"

// The view angles and the description's angle are the product's turns
// (kHalfTurn's parts), not π/6 and π/2 to the last bit.
SummaryParameters::SummaryParameters()
    : viewAzimuth(11 * kTwelfthTurn), viewElevation(kTwelfthTurn), gapRatio(0.4), textHeight(0.002),
      textWidthFactor(1.0), thickBarDiameter(0.032), descriptionAngle(0.0),
      descriptionRelativeAngle(kQuarterTurn), descriptionAngleMode(1), drawBarWidth(1),
      labelBendRadii(0), autoObliqueLabels(1), showMainLabel(1), showSecondaryLabel(1),
      showBendAnnotation(0), colourIndex(0), colourRgb(0), changeMask(0),
      summaryDragPrompt(nullptr), descriptionPointPrompt(nullptr), descriptionAnglePrompt(nullptr),
      selectionActive(1), settingsFromDrawing(0) {
    copyKeyword(L"STANDARD", summaryTextStyle);
    copyBounded(L"&N&P&S&D1/&L1 - &T ks", mainLabelTemplate);
    copyBounded(L"&N&P&S&D1/&L1", secondaryLabelTemplate);
    copyBounded(L"R=&R1", radiusTemplate);
    copyBounded(L"dbr=&D1", bendTemplate);
    copyKeyword(L"0", summaryLayerKeyword);
    copyKeyword(L"0", descriptionLayer3Keyword);
    copyKeyword(L"0", descriptionLayerKeyword);
    copyKeyword(L"0", descriptionLayer4Keyword);
}

void SummaryParameters::copyKeyword(std::wstring_view text, std::span<char16_t, kTextUnits> field) {
    // The limit counts the copied units; the terminator takes the next unit.
    copyBounded(text, std::span<char16_t>(field).first(kKeywordUnits + 1));
}
