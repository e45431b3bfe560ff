// The summary's settings as the summary dialogs read and change them. The
// dialogs fill one record over several summaries: a field's change bit is set
// when the summaries differ in it, and applying takes only the fields whose
// bit is clear.
#include "summary/Korvane.h"

#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/UnitsAndInputs.h"
#include "core/VxConcreteLayer.h"
#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ge/AcGeVector3d.h"

#include <cmath>
#include <cwctype>
#include <span>
#include <string>

namespace {

using Parameters = SummaryParameters;

constexpr double kTolerance = 1e-6;

// Compares lower-cased characters pairwise, so "Standard" and "STANDARD" count as one name. The
// size test has to come first because the loop reads b at positions taken from a. Two empty texts
// are equal.
bool equalNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

/// Marks the bit when the field holds another text, then writes the text.
void exchangeText(Parameters* record, Adesk::UInt32 bit, std::span<char16_t> field,
                  const std::wstring& value) {
    // The comparison must run before copyBounded overwrites the held text. Texts that differ only
    // in case set no bit, yet the newer spelling still replaces the held one.
    if (!equalNoCase(textOfField(field), value))
        record->changeMask |= bit;
    copyBounded(value, field);
}

// Compares with what the record held before the call, then writes the value whether or not the bit
// was set. Holding 2.5 and receiving 3.0 sets the bit and leaves 3.0, so after several summaries
// the field shows the last one read and the bit tells that they differed.
void exchangeDouble(Parameters* record, Adesk::UInt32 bit, double* field, double value) {
    if (std::fabs(*field - value) > kTolerance)
        record->changeMask |= bit;
    *field = value;
}

void exchangeInt(Parameters* record, Adesk::UInt32 bit, Adesk::Int32* field, Adesk::Int32 value) {
    if (*field != value)
        record->changeMask |= bit;
    *field = value;
}

// A set bit makes the take methods keep the summary's own value, and a clear bit lets the record's
// value through.
bool isClear(const Parameters* record, Adesk::UInt32 bit) {
    return (record->changeMask & bit) == 0;
}

// The buffer starts zeroed, so the result is an empty text if getLayerName writes nothing.
// getParameters relies on that emptiness to skip the summary's own layer.
std::wstring layerNameOf(AcDbObjectId id) {
    ACHAR name[kSymbolNameBufferSize] = {};
    getLayerName(id, name);
    return name;
}

// Falls back to the world X axis when there is no working database or the stored direction has
// practically no length, since no angle can be measured from a zero vector. getParameters measures
// the description angle from this direction and takeDescriptionAngle adds it back, so the two must
// go on using the same one.
AcGeVector3d ucsXDirection() {
    const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcGeVector3d x = db != nullptr ? db->ucsxdir() : AcGeVector3d::kXAxis;
    if (x.length() < kTolerance)
        x = AcGeVector3d::kXAxis;
    return x;
}

// The description's item settings, one change bit each.
constexpr int kStyleBit = 0x1;
// These bits are separate from those in SummaryParameters::changeMask. getDescriptionSettings sets
// them and setDescriptionSettings reads them as its mask, so each value must stay a distinct power
// of two.
constexpr int kHeightBit = 0x2;
constexpr int kWidthFactorBit = 0x4;
constexpr int kFrameModeBit = 0x8;
constexpr int kMarkerDiameterBit = 0x10;
constexpr int kMarkerFactorBit = 0x20;
constexpr int kStyle2Bit = 0x40;
constexpr int kHeight2Bit = 0x80;
constexpr int kWidthFactor2Bit = 0x100;

// Unlike exchangeDouble this only marks the bit. The caller has to store the new value itself,
// after the comparison.
void compareDouble(int bit, double held, double value, int* bits) {
    if (std::fabs(held - value) > kTolerance)
        *bits |= bit;
}

// A null name is treated as an empty text, so null against "" is no change, while null against a
// real name sets the bit.
void compareName(int bit, const wchar_t* held, const wchar_t* value, int* bits) {
    if (!equalNoCase(held != nullptr ? held : L"", value != nullptr ? value : L""))
        *bits |= bit;
}

} // namespace

// Each exchange compares this summary with the record's earlier contents and then overwrites them.
// Bits are added and not cleared here, so a caller that starts a new round must reset changeMask
// itself, or bits from the earlier round will hold fields back in setParameters.
Acad::ErrorStatus Korvane::getParameters(SummaryParameters* parameters) const {
    assertReadEnabled();
    Parameters* record = parameters;
    exchangeInt(record, Parameters::kDrawBarWidthBit, &record->drawBarWidth, drawBarWidth ? 1 : 0);
    exchangeDouble(record, Parameters::kThickBarDiameterBit, &record->thickBarDiameter,
                   filletDiameter);
    exchangeInt(record, Parameters::kAutoObliqueLabelsBit, &record->autoObliqueLabels,
                autoLabelDirections ? 1 : 0);
    exchangeInt(record, Parameters::kLabelBendRadiiBit, &record->labelBendRadii,
                labelBends ? 1 : 0);
    exchangeText(record, Parameters::kRadiusTemplateBit, record->radiusTemplate,
                 radiusTemplate.c_str());
    exchangeText(record, Parameters::kBendTemplateBit, record->bendTemplate,
                 bendDiameterTemplate.c_str());

    // Without the base module's conversion the height goes out as it is.
    double height = textHeight;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    // The conversion works on the local copy, so the stored textHeight stays as it is. The gap
    // ratio below is still formed from that unconverted height.
    units.RozmerTextuProUlozeniAcad(/*settings=*/nullptr, &height);
    exchangeDouble(record, Parameters::kTextHeightBit, &record->textHeight, height);

    exchangeDouble(record, Parameters::kTextWidthFactorBit, &record->textWidthFactor,
                   textWidthFactor);
    exchangeInt(record, Parameters::kColourIndexBit, &record->colourIndex, itemColor);
    // The offset is handed out as a share of the text height: offset 1.25 at height 2.5 gives 0.5.
    // With a zero height there is no ratio, and both the field and its bit stay as they were.
    if (textHeight != 0.0)
        exchangeDouble(record, Parameters::kGapRatioBit, &record->gapRatio,
                       textOffset / textHeight);

    ACHAR styleName[kSymbolNameBufferSize] = {};
    getTextStyleName(textStyleId, styleName);
    exchangeText(record, Parameters::kSummaryTextStyleBit, record->summaryTextStyle, styleName);

    const std::wstring ownLayer = layerNameOf(layerId());
    // An empty layer name is not exchanged, so it neither marks a difference nor wipes the keyword
    // taken from an earlier summary.
    if (!ownLayer.empty())
        exchangeText(record, Parameters::kSummaryLayerKeywordBit, record->summaryLayerKeyword,
                     ownLayer);

    // Mode and relative angle are reset without a comparison, so this method sets no bit for them.
    // Mode 0 tells takeDescriptionAngle to read descriptionAngle as measured from the UCS X
    // direction.
    record->descriptionAngleMode = 0;
    record->descriptionRelativeAngle = 0.0;
    const double readable =
        description != nullptr ? OmShDescription::readableTextAngle(*description) : 0.0;
    // The readable angle becomes a world vector and is measured from the UCS X direction about the
    // world Z axis. With the UCS turned by 30 degrees and the text at 75 degrees, the record gets
    // 45 degrees, in radians. Without a description the readable angle counts as 0.
    const double angle = ucsXDirection().angleTo(
        AcGeVector3d(std::cos(readable), std::sin(readable), 0.0), AcGeVector3d::kZAxis);
    exchangeDouble(record, Parameters::kDescriptionAngleBit, &record->descriptionAngle, angle);

    exchangeText(record, Parameters::kMainLabelTemplateBit, record->mainLabelTemplate,
                 labelTemplate.c_str());
    exchangeText(record, Parameters::kSecondaryLabelTemplateBit, record->secondaryLabelTemplate,
                 secondaryLabelTemplate.c_str());

    // Without a description the three layer keywords keep what the record held. The line layer is
    // fetched because getLayers hands out four ids together, but it has no field in the record.
    if (description != nullptr) {
        AcDbObjectId descriptionLayer, lineLayer, bubbleTextLayer, textLayer;
        description->getLayers(&descriptionLayer, &lineLayer, &bubbleTextLayer, &textLayer);
        exchangeText(record, Parameters::kDescriptionLayerKeywordBit,
                     record->descriptionLayerKeyword, layerNameOf(descriptionLayer));
        exchangeText(record, Parameters::kDescriptionLayer3KeywordBit,
                     record->descriptionLayer3Keyword, layerNameOf(bubbleTextLayer));
        exchangeText(record, Parameters::kDescriptionLayer4KeywordBit,
                     record->descriptionLayer4Keyword, layerNameOf(textLayer));
    }

    exchangeInt(record, Parameters::kShowMainLabelBit, &record->showMainLabel,
                descriptionOnMain ? 1 : 0);
    exchangeInt(record, Parameters::kShowSecondaryLabelBit, &record->showSecondaryLabel,
                descriptionOnSecondary ? 1 : 0);
    exchangeInt(record, Parameters::kShowBendAnnotationBit, &record->showBendAnnotation,
                labelBendDiameters);

    // These bits are set whether or not the values differ, so takeLabelParameters leaves both
    // filters alone unless the caller clears their bits first. The filters themselves are still
    // copied out for display.
    record->changeMask |= Parameters::kViewAzimuthBit | Parameters::kViewElevationBit |
                          Parameters::kFormworkFilterBit | Parameters::kLayerFilterBit;
    record->formworkFilter = formworkIds;
    record->layerFilter = layerFilter;
    return Acad::eOk;
}

// Hands the record to four take methods, each of which tests the change bits of its own fields.
// One layer helper serves both the text and the description step. The update flags are raised even
// if every bit was set and nothing was taken.
Acad::ErrorStatus Korvane::setParameters(const SummaryParameters* parameters) {
    assertWriteEnabled();
    const Parameters& record = *parameters;
    VxConcreteLayer layers;
    setCurrentVersion();
    takeShapeParameters(record);
    takeTextParameters(record, layers);
    takeDescriptionParameters(record, layers);
    takeLabelParameters(record);
    updateFlags |= kUpdateGeometry | kUpdateText;
    return Acad::eOk;
}

void Korvane::takeShapeParameters(const SummaryParameters& record) {
    if (isClear(&record, Parameters::kDrawBarWidthBit))
        drawBarWidth = record.drawBarWidth != 0;
    if (isClear(&record, Parameters::kThickBarDiameterBit))
        filletDiameter = record.thickBarDiameter;
    // Goes through the setter because switching this option also replaces the stored label
    // directions, which a plain assignment would leave out of step.
    if (isClear(&record, Parameters::kAutoObliqueLabelsBit))
        setAutoLabelDirections(record.autoObliqueLabels != 0);
    if (isClear(&record, Parameters::kLabelBendRadiiBit))
        labelBends = record.labelBendRadii != 0;
    if (isClear(&record, Parameters::kRadiusTemplateBit))
        radiusTemplate = textOfField(record.radiusTemplate);
    if (isClear(&record, Parameters::kBendTemplateBit))
        bendDiameterTemplate = textOfField(record.bendTemplate);
}

// Keeps the stored directions when the option does not change, so applying the same settings again
// does not discard them. A real change clears the list and fills it anew, either computed from the
// outline or with defaults.
void Korvane::setAutoLabelDirections(bool automatic) {
    if (automatic == autoLabelDirections)
        return;
    autoLabelDirections = automatic;
    labelDirections.clear();
    if (automatic) {
        computeObliqueLabelDirections(vertices, bulges, baseDirection, &labelDirections,
                                      openingCount1 != 0, openingCount2 != 0);
    } else if (!vertices.empty()) {
        // The defaults are counted per segment, one fewer than the vertices: 4 vertices ask for 3.
        // The emptiness test above prevents a count of -1.
        appendDefaultObliqueLabelDirections(static_cast<int>(vertices.size()) - 1,
                                            &labelDirections);
    }
}

void Korvane::takeTextParameters(const SummaryParameters& record, VxConcreteLayer& layers) {
    if (isClear(&record, Parameters::kTextHeightBit)) {
        // Without the base module's conversion the height comes in as it is.
        textHeight = record.textHeight;
        UnitsAndInputs units;
        units.loadTextSizeFunctions();
        // Counterpart of the conversion in getParameters, applied to the member in place. It has
        // to finish before the gap ratio below is multiplied by textHeight.
        units.RozmerTextuProNacteniAcad(&textHeight, /*settings=*/nullptr);
    }
    if (isClear(&record, Parameters::kTextWidthFactorBit))
        textWidthFactor = record.textWidthFactor;
    if (isClear(&record, Parameters::kColourIndexBit))
        itemColor = static_cast<Adesk::Int16>(record.colourIndex & 0xFFFF);
    // Uses the height just taken, so ratio 0.5 at a new height of 5 gives an offset of 2.5. If the
    // ratio's bit is set, the offset keeps its absolute size even when the height changes.
    if (isClear(&record, Parameters::kGapRatioBit))
        textOffset = record.gapRatio * textHeight;
    if (isClear(&record, Parameters::kSummaryTextStyleBit)) {
        const std::wstring name = textOfField(record.summaryTextStyle);
        AcDbObjectId styleId;
        // A name that finds no text style leaves the current style in place.
        if (findTextStyleId(name.c_str(), &styleId) == Acad::eOk)
            setTextStyle(styleId);
    }
    if (isClear(&record, Parameters::kSummaryLayerKeywordBit)) {
        const std::wstring keyword = textOfField(record.summaryLayerKeyword);
        const AcDbObjectId layer = layers.makeConcreteLayer(keyword.c_str(), kSummaryLayerGroup,
                                                            /*value=*/0, /*extra=*/nullptr);
        // A null id from makeConcreteLayer keeps the summary on its present layer.
        if (!layer.isNull())
            setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    }
}

// The angle is handled before the null check because takeDescriptionAngle makes its own. For the
// layers, the description's present ids are read first and then replaced one by one, so a field
// that gives no answer is written back unchanged.
void Korvane::takeDescriptionParameters(const SummaryParameters& record, VxConcreteLayer& layers) {
    if (isClear(&record, Parameters::kDescriptionAngleModeBit))
        takeDescriptionAngle(record);
    if (description == nullptr)
        return;
    AcDbObjectId descriptionLayer, lineLayer, bubbleTextLayer, textLayer;
    description->getLayers(&descriptionLayer, &lineLayer, &bubbleTextLayer, &textLayer);
    // Replaces the layer id only if the field's bit is clear and a layer came back; otherwise the
    // id read by getLayers stands. The span restores the field length that the plain pointer has
    // lost, so that length must match the record's text fields.
    const auto answered = [&layers, &record](Adesk::UInt32 bit, const char16_t* field,
                                             Adesk::Int16 group, AcDbObjectId* layer) {
        if (!isClear(&record, bit))
            return;
        const std::wstring keyword =
            textOfField(std::span<const char16_t>(field, Parameters::kTextUnits));
        const AcDbObjectId made =
            layers.makeConcreteLayer(keyword.c_str(), group, /*value=*/0, /*extra=*/nullptr);
        if (!made.isNull())
            *layer = made;
    };
    answered(Parameters::kDescriptionLayerKeywordBit, record.descriptionLayerKeyword,
             kDescriptionLayerGroup, &descriptionLayer);
    answered(Parameters::kDescriptionLayer3KeywordBit, record.descriptionLayer3Keyword,
             kBubbleTextLayerGroup, &bubbleTextLayer);
    answered(Parameters::kDescriptionLayer4KeywordBit, record.descriptionLayer4Keyword,
             kTextLayerGroup, &textLayer);
    // The line layer goes back as it was read, since the record has no keyword for it. The
    // description entity itself is then put on the description layer.
    description->setLayers(descriptionLayer, lineLayer, bubbleTextLayer, textLayer);
    description->setLayer(descriptionLayer, Adesk::kTrue, /*allowHiddenLayer=*/false);
}

// Mode 0 applies the recorded angle if its bit is clear, and mode 2 takes the direction of the
// placement without looking at that bit. Any other mode leaves the description's angle unchanged.
void Korvane::takeDescriptionAngle(const SummaryParameters& record) {
    bool hasAngle = false;
    double angle = 0.0;
    if (record.descriptionAngleMode == 0) {
        if (isClear(&record, Parameters::kDescriptionAngleBit)) {
            // Turns the UCS-relative angle back into a world angle: a UCS at 30 degrees plus a
            // recorded 45 degrees gives 75 degrees, the reverse of the step in getParameters.
            angle = AcGeVector3d::kXAxis.angleTo(ucsXDirection(), AcGeVector3d::kZAxis) +
                    record.descriptionAngle;
            hasAngle = true;
        }
    } else if (record.descriptionAngleMode == 2) {
        AcGeVector3d direction;
        angle = AcGeVector3d::kXAxis.angleTo(placementXDirection(&direction), AcGeVector3d::kZAxis);
        hasAngle = true;
    }
    if (hasAngle && description != nullptr)
        description->setAngle(angle);
}

void Korvane::takeLabelParameters(const SummaryParameters& record) {
    if (isClear(&record, Parameters::kMainLabelTemplateBit))
        labelTemplate = textOfField(record.mainLabelTemplate);
    if (isClear(&record, Parameters::kSecondaryLabelTemplateBit))
        secondaryLabelTemplate = textOfField(record.secondaryLabelTemplate);
    if (isClear(&record, Parameters::kShowMainLabelBit))
        descriptionOnMain = record.showMainLabel != 0;
    if (isClear(&record, Parameters::kShowSecondaryLabelBit))
        descriptionOnSecondary = record.showSecondaryLabel != 0;
    if (isClear(&record, Parameters::kShowBendAnnotationBit))
        labelBendDiameters = record.showBendAnnotation;
    if (isClear(&record, Parameters::kFormworkFilterBit))
        formworkIds = record.formworkFilter;
    if (isClear(&record, Parameters::kLayerFilterBit))
        layerFilter = record.layerFilter;
}

// The new id is stored before the reload and stays stored whatever status the reload returns.
Acad::ErrorStatus Korvane::setTextStyle(AcDbObjectId styleId) {
    assertWriteEnabled();
    textStyleId = styleId;
    return reloadTextStyle();
}

// Follows the same pattern as getParameters with its own set of bits: compare with the held value,
// mark, then overwrite. A summary without a description returns early and leaves settings and bits
// untouched, so it does not count as a difference.
void Korvane::getDescriptionSettings(VxDataItemingBar* settings, int* bits) const {
    assertReadEnabled();
    if (description == nullptr)
        return;
    VxDataItemingBar own;
    description->getSettings(&own);
    compareName(kStyleBit, settings->getTextStyle(), own.getTextStyle(), bits);
    settings->setTextStyle(own.getTextStyle());
    compareDouble(kHeightBit, settings->textHeight1, own.textHeight1, bits);
    settings->textHeight1 = own.textHeight1;
    compareDouble(kWidthFactorBit, settings->widthFactor1, own.widthFactor1, bits);
    settings->widthFactor1 = own.widthFactor1;
    if (settings->frameMode != own.frameMode)
        *bits |= kFrameModeBit;
    settings->frameMode = own.frameMode;
    compareDouble(kMarkerDiameterBit, settings->markerDiameter, own.markerDiameter, bits);
    settings->markerDiameter = own.markerDiameter;
    compareDouble(kMarkerFactorBit, settings->markerFactor, own.markerFactor, bits);
    settings->markerFactor = own.markerFactor;
    compareName(kStyle2Bit, settings->getTextStyle2(), own.getTextStyle2(), bits);
    settings->setTextStyle2(own.getTextStyle2());
    compareDouble(kHeight2Bit, settings->textHeight2, own.textHeight2, bits);
    settings->textHeight2 = own.textHeight2;
    compareDouble(kWidthFactor2Bit, settings->widthFactor2, own.widthFactor2, bits);
    settings->widthFactor2 = own.widthFactor2;
}

// Here a set bit in the mask means that the description keeps its own value. Without a description
// the call does nothing.
void Korvane::setDescriptionSettings(const VxDataItemingBar* settings, int mask) {
    assertWriteEnabled();
    if (description == nullptr)
        return;
    VxDataItemingBar fresh;
    // Starting from the description's own settings means that masked fields are written back with
    // the values they already had.
    description->getSettings(&fresh);
    // The angle has no mask bit. It is refreshed from the description's readable angle so that
    // applySettings does not receive one from the dialog.
    fresh.textAngle = OmShDescription::readableTextAngle(*description);
    if ((mask & kStyleBit) == 0)
        fresh.setTextStyle(settings->getTextStyle());
    if ((mask & kHeightBit) == 0)
        fresh.textHeight1 = settings->textHeight1;
    if ((mask & kWidthFactorBit) == 0)
        fresh.widthFactor1 = settings->widthFactor1;
    if ((mask & kFrameModeBit) == 0)
        fresh.frameMode = settings->frameMode;
    if ((mask & kMarkerDiameterBit) == 0)
        fresh.markerDiameter = settings->markerDiameter;
    if ((mask & kMarkerFactorBit) == 0)
        fresh.markerFactor = settings->markerFactor;
    if ((mask & kStyle2Bit) == 0)
        fresh.setTextStyle2(settings->getTextStyle2());
    if ((mask & kHeight2Bit) == 0)
        fresh.textHeight2 = settings->textHeight2;
    if ((mask & kWidthFactor2Bit) == 0)
        fresh.widthFactor2 = settings->widthFactor2;
    description->applySettings(&fresh);
}
