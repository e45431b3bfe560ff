// What the bar description answers and takes as data: the placeholder
// values it gives itself ("&T", "&T1", "&T2", "&B"), the item number and
// formwork of the labelled object, its template expansion, its bubble texts
// and description lines, the exchange with the item-label settings records,
// its four layers and the row dimension indices.
//
// Lengths in the settings records are text sizes in the base module's stored
// form: each one taken from a record is converted into drawing size, each
// one written into a record back into the stored form.
#include "description/OmShBarDescription.h"

#include "bar/definition/SpaceEntityIterator.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/OmRcEntity.h"
#include "core/PlaceholderCodes.h"
#include "core/ProductSettings.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataItemingBar.h"
#include "core/VxDataItemingNet.h"
#include "cuts/OmRcBarCut.h"
#include "description/DescriptionLibrary.h"
#include "description/DescriptionTemplate.h"
#include "description/MakeString.h"
#include "description/OmShBarDescriptionPlain.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/ResultBuffers.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <memory>
#include <string>

namespace {

/// The group code of the index record's two values.
constexpr short kIndexGroup = 60;
/// Bubble texts and description lines a description takes at most.
constexpr int kMostBubbleTexts = 2;
constexpr int kMostTextLines = 2;
/// Where the bubble texts are made before the layout places them.
const AcGePoint3d kNewBubbleTextPoint(1.0, 1.0, 0.0);
/// A new bubble text's height until its style is applied.
constexpr double kNewBubbleTextHeight = 0.25;
/// The error box of an object that has no formwork.
constexpr const ACHAR* kSourcePath =
    L"..\\..\\..\\..\\Shared module\\Description\\Description_ARX\\OmShBarDescription";
constexpr int kNotAnEntityLine = 2435;
/// The marker factor reported for a marker of a given size.
constexpr double kUserSizedMarkerFactor = 1.5;

/// Text sizes between the settings records' stored form and drawing size.
class TextSizes {
public:
    TextSizes() { units.loadTextSizeFunctions(); }
    double fromRecord(double size) {
        units.RozmerTextuProNacteniAcad(&size, /*settings=*/nullptr);
        return size;
    }
    double toRecord(double size) {
        units.RozmerTextuProUlozeniAcad(/*settings=*/nullptr, &size);
        return size;
    }

private:
    UnitsAndInputs units;
};

AcGeVector3d heightVectorOf(double height) {
    return AcGeVector3d(height, 0.0, 0.0);
}

/// The style id of the record's style name; a missing name is "STANDARD".
void takeTextStyle(const ACHAR* name, AcDbObjectId& id) {
    getTextStyleId(name != nullptr ? name : L"STANDARD", id);
}

/// Copies at most size - 1 characters of the text and the terminator.
void copyCut(const ACHAR* text, ACHAR* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return;
    const size_t length =
        std::min(text != nullptr ? std::wcslen(text) : 0, static_cast<size_t>(size - 1));
    if (length > 0)
        std::wmemcpy(buffer, text, length);
    buffer[length] = L'\0';
}

ACHAR* newNumberText(int value) {
    const std::wstring text = std::to_wstring(value);
    auto* copy = new ACHAR[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/// The bars of the definition `definitionId` that model space places in
/// the element the formwork cut `formworkCutId` belongs to, each bar of a
/// row counted; `*count` is left as it is on a failure.
Acad::ErrorStatus countBarsOfElement(AcDbObjectId formworkCutId, AcDbObjectId definitionId,
                                     int* count) {
    AcDbObjectId formworkId;
    {
        AcDbObjectPointer<OmRcFormworkCut> formworkCut(formworkCutId, AcDb::kForRead);
        if (formworkCut.openStatus() != Acad::eOk)
            return formworkCut.openStatus();
        formworkId = formworkCut->formworkId();
    }
    AcDbObjectIdArray knownCuts;
    knownCuts.append(formworkCutId);

    SpaceEntityIterator entities;
    if (entities.openStatus() != Acad::eOk)
        return entities.openStatus();
    int bars = 0;
    Acad::ErrorStatus status = Acad::eOk;
    for (AcDbObjectId id; status == Acad::eOk && !entities.done();) {
        if (entities.getEntityId(&id, /*stepAfterwards=*/true) != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectId ownerId = placement->getOwnerId();
        bool counts = knownCuts.contains(ownerId);
        if (!counts) {
            AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForRead);
            status = owner.openStatus();
            if (status == Acad::eOk && owner->formworkId() == formworkId) {
                knownCuts.append(ownerId);
                counts = true;
            }
        }
        if (status == Acad::eOk && counts && placement->getDefinitionId() == definitionId) {
            auto* row = OmRcBarRowReference::cast(placement.object());
            bars += row != nullptr ? row->getBarCount(false) : 1;
        }
    }
    if (status != Acad::eOk)
        return status;
    *count = bars;
    return Acad::eOk;
}

} // namespace

AcDbText* OmShBarDescription::newBubbleText(const AcGePoint3d& point) {
    AcDbObjectId style;
    if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
        style = database->textstyle();
    return new AcDbText(point, L"1", style, kNewBubbleTextHeight, /*rotation=*/0.0);
}

// ---- Placeholder values and queries -----------------------------------------

AcDbObjectId OmShBarDescription::labelledObjectId() const {
    return describedId.isNull() ? referenceLines.getFirstReferencedId() : describedId;
}

Adesk::Int32 OmShBarDescription::getPlaceholderValue(unsigned int valueCode, ACHAR** text) {
    assertReadEnabled();
    int value = 0;
    switch (valueCode) {
    case Placeholder::kBarsPointedAt:
        value = referenceLines.getBarCount();
        break;
    case Placeholder::kBarsPlaced:
    case Placeholder::kBarsPlacedInFormwork:
    case Placeholder::kBarsPlacedPerElement: {
        // An erased object is dropped from the description: ask again for
        // the object that labels it now.
        Acad::ErrorStatus es = Acad::eOk;
        do
            es = countDescribedBars(labelledObjectId(), &value);
        while (es == Acad::eWasErased);
        if (es != Acad::eOk)
            return es;
        break;
    }
    default:
        return 1;
    }
    *text = newNumberText(value);
    return 0;
}

Acad::ErrorStatus OmShBarDescription::countDescribedBars(AcDbObjectId objectId, int* count) {
    *count = 0;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened = acdbOpenObject(object, objectId, AcDb::kForRead);
    if (opened == Acad::eWasErased) {
        // A description open for write drops the object as it is.
        const bool upgrade = !isWriteEnabled();
        if (upgrade)
            if (Acad::ErrorStatus es = upgradeOpen(); es != Acad::eOk)
                return es;
        dropErasedDescribed();
        if (upgrade)
            downgradeOpen();
        return Acad::eWasErased;
    }
    if (opened != Acad::eOk)
        return opened;
    AcDbObjectId formworkCutId;
    AcDbObjectId definitionId;
    if (auto* cut = OmRcBarCut::cast(object)) {
        formworkCutId = cut->getFormworkCutId();
        definitionId = cut->barDefinitionId();
    } else if (auto* placement = OmRcBarReference::cast(object)) {
        formworkCutId = placement->getOwnerId();
        definitionId = placement->getDefinitionId();
    }
    object->close();
    if (formworkCutId.isNull())
        return Acad::eNotDone;

    return countBarsOfElement(formworkCutId, definitionId, count);
}

Acad::ErrorStatus OmShBarDescription::getItemNumber(int* number) {
    assertReadEnabled();
    ACHAR* text = nullptr;
    expandTemplateOf(L"&I", &text, labelledObjectId(), this, /*spans=*/nullptr,
                     /*prefixOnlyWithCounts=*/false);
    const std::unique_ptr<ACHAR[]> owned(text);
    if (owned == nullptr || owned[0] == L'\0')
        return Acad::eNotApplicable;
    const long value = std::wcstol(owned.get(), nullptr, 10);
    *number = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    return Acad::eOk;
}

void OmShBarDescription::expandTemplate(const ACHAR* templateText, std::wstring* output,
                                        const AcDbObjectId& objectId, bool prefixOnlyWithCounts) {
    ACHAR* text = nullptr;
    if (OmShBarDescriptionPlain::cast(this) != nullptr) {
        const AcDbObjectIdArray ids = describedIds;
        makeString(templateText, &text, ids, this);
    } else {
        expandTemplateOf(templateText, &text, objectId.isNull() ? labelledObjectId() : objectId,
                         this, /*spans=*/nullptr, prefixOnlyWithCounts);
    }
    const std::unique_ptr<ACHAR[]> owned(text);
    output->assign(owned != nullptr ? owned.get() : L"");
}

Acad::ErrorStatus OmShBarDescription::getTemplateText(ACHAR* buffer, int length) const {
    assertReadEnabled();
    std::wstring joined;
    for (int i = bubbleTextCount; i < templateLines.length(); ++i) {
        if (i > bubbleTextCount)
            joined += L'\\';
        if (const ACHAR* line = templateLines.at(i).getText())
            joined += line;
    }
    if (static_cast<long long>(joined.size()) >= length)
        return Acad::eInvalidInput;
    std::wmemcpy(buffer, joined.c_str(), joined.size() + 1);
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::getFormworkId(AcDbObjectId* formworkId) const {
    assertReadEnabled();
    const AcDbObjectId objectId =
        referenceLines.getLineCount() > 0 ? referenceLines.getFirstReferencedId() : describedId;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, objectId, AcDb::kForRead) != Acad::eOk) {
        *formworkId = AcDbObjectId::kNull;
        return Acad::eOk;
    }
    if (auto* entity = OmRcEntity::cast(object)) {
        entity->getFormworkId(formworkId);
    } else {
        *formworkId = AcDbObjectId::kNull;
        showErrorBox(L"Object is not a OmRcEntity", kNotAnEntityLine, kSourcePath, L"" __DATE__,
                     L"" __TIME__, kSourcePath);
    }
    return object->close();
}

// ---- Bubble texts and description lines -------------------------------------

bool OmShBarDescription::addBubbleText(const ACHAR* text) {
    assertWriteEnabled();
    if (bubbleTextCount >= kMostBubbleTexts)
        return false;
    AcDbText* bubbleText = newBubbleText(kNewBubbleTextPoint);
    bubbleText->setHorizontalMode(AcDb::kTextCenter);
    bubbleText->setVerticalMode(AcDb::kTextVertMid);
    bubbleText->setAlignmentPoint(kNewBubbleTextPoint);
    bubbleText->setTextStyle(bubbleTextStyleId);
    bubbleTexts.append(bubbleText);
    insertTemplateLine(bubbleTextCount, DescString(text, /*type=*/0));
    ++bubbleTextCount;
    return true;
}

bool OmShBarDescription::addTextLine(const ACHAR* text) {
    assertWriteEnabled();
    if (templateLines.length() - bubbleTextCount == kMostTextLines)
        return false;
    addTemplateLine(DescString(text, /*type=*/0));
    return true;
}

void OmShBarDescription::setTextLines(const ACHAR* first, const ACHAR* second) {
    assertWriteEnabled();
    if (first == nullptr)
        return;
    while (templateLines.length() > bubbleTextCount)
        templateLines.removeAt(bubbleTextCount);
    addTextLine(first);
    if (second != nullptr)
        addTextLine(second);
}

void OmShBarDescription::clearTextLines() {
    assertWriteEnabled();
    bubbleTextCount = 0;
    templateLines.clear();
}

int OmShBarDescription::classifyLine(int lineNumber) const {
    assertReadEnabled();
    if (lineNumber <= 0)
        return 0;
    if (lineNumber == 1)
        return 1;
    if (lineNumber <= bubbleTextCount)
        return 2;
    if (lineNumber > templateLines.length())
        return 4;
    return 3;
}

void OmShBarDescription::getFirstTextLines(ACHAR* first, int firstSize, ACHAR* second,
                                           int secondSize) const {
    assertReadEnabled();
    auto line = [this](int i) -> const ACHAR* {
        const int index = bubbleTextCount + i;
        return index < templateLines.length() ? templateLines.at(index).getText() : nullptr;
    };
    copyCut(line(0), first, firstSize);
    copyCut(line(1), second, secondSize);
}

// ---- Settings ---------------------------------------------------------------

void OmShBarDescription::applyMarkerSize(const VxDataItemingBar& settings) {
    if (settings.frameMode == 1) {
        bubbleRadius = TextSizes().fromRecord(settings.markerDiameter) / 2.0;
        userSized = true;
    } else {
        bubbleFactor = settings.markerFactor;
        userSized = false;
    }
}

Acad::ErrorStatus OmShBarDescription::initialize(const VxDataItemingBar* settings,
                                                 const ACHAR* text, AcDbObjectId describedObject) {
    assertWriteEnabled();
    clearTextLines();
    addBubbleText(L"&I");
    if (text != nullptr) {
        const std::wstring whole(text);
        const size_t split = whole.find(L'\\');
        if (split == std::wstring::npos) {
            addTextLine(text);
        } else {
            addTextLine(whole.substr(0, split).c_str());
            addTextLine(whole.substr(split + 1).c_str());
        }
    }
    if (settings != nullptr) {
        applyMarkerSize(*settings);
        bubbleHeightVector = heightVectorOf(TextSizes().fromRecord(settings->textHeight1));
        bubbleWidthFactor = settings->widthFactor1;
    }
    describedId = describedObject;
    OmShBarDescription::applyDescriptionStyle(settings);
    autoSide = false;
    return Acad::eOk;
}

void OmShBarDescription::applyDefaultSettings() {
    applyItemingSettings(currentDataItemingBar(), currentDataItemingNet());
}

void OmShBarDescription::applyItemingSettings(const VxDataItemingBar* bar,
                                              const VxDataItemingNet* net) {
    assertWriteEnabled();
    if (bar == nullptr)
        return;
    TextSizes sizes;
    if (circleMode) {
        applyMarkerSize(*bar);
    } else if (net != nullptr) {
        // The rectangle's values come from the net record; without one the
        // marker keeps its size and only the texts are taken.
        boxAutoWidth = net->boxAutoWidth != 0;
        if (!boxAutoWidth)
            boxHalfWidth = sizes.fromRecord(net->boxWidth) / 2.0;
        if (net->boxFactorHeight != 0) {
            bubbleFactor = net->boxFactor;
        } else {
            bubbleRadius = sizes.fromRecord(net->boxHeight) / 2.0;
            userSized = true;
        }
    }
    bubbleHeightVector = heightVectorOf(sizes.fromRecord(bar->textHeight2));
    bubbleWidthFactor = bar->widthFactor2;
    applyDescriptionStyle(bar);
}

void OmShBarDescription::applyDescriptionStyle(const VxDataItemingBar* settings) {
    assertWriteEnabled();
    if (settings == nullptr)
        return;
    bubbleHeightVector = heightVectorOf(TextSizes().fromRecord(settings->textHeight1));
    bubbleWidthFactor = settings->widthFactor1;
    takeTextStyle(settings->getTextStyle(), bubbleTextStyleId);
    applyDescriptionSettings(*settings);
}

void OmShBarDescription::getSettings(VxDataItemingBar* settings) const {
    assertReadEnabled();
    if (settings == nullptr)
        return;
    TextSizes sizes;
    settings->leaderMode = leaderMode ? 1 : 0;
    settings->verticalLeader = verticalLeader ? 1 : 0;
    settings->leaderExtension = sizes.toRecord(leaderExtension);
    settings->refLineSeparateStyles = hasSeparateStyles() ? 1 : 0;
    settings->refLineCommonEndMark = getCommonEndMark();
    settings->refLineAssignedEndMark = getAssignedEndMark();
    settings->refLineFreeEndMark = getFreeEndMark();
    settings->refLineMarkSize = sizes.toRecord(getMarkSize());
    settings->markerDiameter = sizes.toRecord(2.0 * getBubbleRadius());
    settings->markerFactor = userSized ? kUserSizedMarkerFactor : bubbleFactor;
    settings->frameMode = userSized ? 1 : 0;
    settings->lineGap = sizes.toRecord(lineGap);
    settings->textAngle = baseDirection.angleTo(textDirection, AcGeVector3d::kZAxis);
    settings->textHeight2 = sizes.toRecord(heightVector.length());
    settings->textHeight1 = sizes.toRecord(bubbleHeightVector.length());
    settings->widthFactor2 = widthFactor;
    settings->widthFactor1 = bubbleWidthFactor;
    ACHAR* name = nullptr;
    if (getSymbolName(name, textStyleId)) {
        settings->setTextStyle2(name);
        delete[] name;
    }
    name = nullptr;
    if (getSymbolName(name, bubbleTextStyleId)) {
        settings->setTextStyle(name);
        delete[] name;
    }
}

void OmShBarDescription::getSettingsFor(VxDataItemingBar* settings, void*) const {
    assertReadEnabled();
    getSettings(settings);
}

void OmShBarDescription::applySettings(const VxDataItemingBar* settings) {
    assertWriteEnabled();
    if (settings == nullptr)
        return;
    TextSizes sizes;
    leaderMode = settings->leaderMode != 0;
    leaderExtension = sizes.fromRecord(settings->leaderExtension);
    verticalLeader = settings->verticalLeader != 0;
    setCommonEndMark(settings->refLineCommonEndMark);
    setAssignedEndMark(settings->refLineAssignedEndMark);
    setFreeEndMark(settings->refLineFreeEndMark);
    setMarkSize(sizes.fromRecord(settings->refLineMarkSize));
    applyMarkerSize(*settings);
    lineGap = sizes.fromRecord(settings->lineGap);
    textDirection = AcGeVector3d::kXAxis;
    textDirection.rotateBy(settings->textAngle, AcGeVector3d::kZAxis);
    heightVector = heightVectorOf(sizes.fromRecord(settings->textHeight2));
    bubbleHeightVector = heightVectorOf(sizes.fromRecord(settings->textHeight1));
    widthFactor = settings->widthFactor2;
    bubbleWidthFactor = settings->widthFactor1;
    takeTextStyle(settings->getTextStyle(), bubbleTextStyleId);
    takeTextStyle(settings->getTextStyle2(), textStyleId);
}

void OmShBarDescription::updateTextStyle() {
    OmShDescription::updateTextStyle();
    AcDbObjectId styleId = bubbleTextStyleId;
    if (styleId.isNull())
        if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
            styleId = database->textstyle();
    fromAcDbTextStyle(bubbleStyle, styleId);
    const double height = bubbleHeightVector.length();
    bubbleStyle.setXScale(bubbleWidthFactor);
    bubbleStyle.setTextSize(height);
    bubbleStyle.loadStyleRec();
    for (AcDbText* text : bubbleTexts) {
        text->setHeight(height);
        text->setWidthFactor(bubbleWidthFactor);
    }
}

bool OmShBarDescription::resetStyle(bool keepDirection) {
    assertWriteEnabled();
    const AcGeVector3d direction = textDirection;
    applyDefaultSettings();
    updateTextStyle();
    if (keepDirection)
        textDirection = direction;
    return keepDirection;
}

// ---- Layers and the row dimension indices -----------------------------------

void OmShBarDescription::setLayers(AcDbObjectId description, AcDbObjectId line,
                                   AcDbObjectId bubbleText, AcDbObjectId text) {
    assertWriteEnabled();
    if (!description.isNull()) {
        descriptionLayerId = description;
        setLayer(description, Adesk::kTrue, /*allowHiddenLayer=*/false);
    }
    if (!line.isNull())
        lineLayerId = line;
    if (!bubbleText.isNull())
        bubbleTextLayerId = bubbleText;
    if (!text.isNull()) {
        textLayerId = text;
        if (OmShBarDescriptionPlain::cast(this) != nullptr)
            setLayer(text, Adesk::kTrue, /*allowHiddenLayer=*/false);
    }
}

void OmShBarDescription::getLayers(AcDbObjectId* description, AcDbObjectId* line,
                                   AcDbObjectId* bubbleText, AcDbObjectId* text) const {
    assertReadEnabled();
    if (description != nullptr)
        *description = descriptionLayerId;
    if (line != nullptr)
        *line = lineLayerId;
    if (bubbleText != nullptr)
        *bubbleText = bubbleTextLayerId;
    if (text != nullptr)
        *text = textLayerId;
}

void OmShBarDescription::setXrecordValues(int first, int second) {
    assertWriteEnabled();
    resbuf* chain = acutNewRb(kIndexGroup);
    chain->resval.rint = static_cast<Adesk::Int16>(first);
    chain->rbnext = acutNewRb(kIndexGroup);
    chain->rbnext->resval.rint = static_cast<Adesk::Int16>(second);
    indexRecord.setFromRbChain(*chain);
    acutRelRb(chain);
}

bool OmShBarDescription::getXrecordValues(int* first, int* second) const {
    assertReadEnabled();
    resbuf* chain = nullptr;
    indexRecord.rbChain(&chain);
    const bool both = chain != nullptr && chain->restype == kIndexGroup &&
                      chain->rbnext != nullptr && chain->rbnext->restype == kIndexGroup;
    if (both) {
        *first = chain->resval.rint;
        *second = chain->rbnext->resval.rint;
    }
    acutRelRb(chain);
    return both;
}
