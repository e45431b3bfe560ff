// The bar description: construction, the members' upkeep and the answers
// the template expansion asks of it. Its filing, layout, drawing, grips and
// links to bar cuts come with the bar description's own work; until then the
// slots that stand for them keep one-line bodies.
#include "description/OmShBarDescription.h"

#include "core/ClassRegistration.h"

#include <cwchar>

OMRC_DEFINE_MEMBERS(OmShBarDescription)
OMRC_DEFINE_REGISTRATION(OmShBarDescription, L"OmShDescription", 23, 0, 125, createObject,
                         L"OMSHBARDESCRIPTION", L"OmShBarDescription")

AcRxObject* OmShBarDescription::createObject() {
    return new OmShBarDescription();
}

OmShBarDescription::OmShBarDescription() {
    setDefaults();
}

OmShBarDescription::~OmShBarDescription() {
    for (AcDbText* text : bubbleTexts)
        delete text;
}

void OmShBarDescription::setDefaults() {
    OmShDescription::setDefaults();
    landingOnLeft = false;
    userSized = false;
    bubbleTextCount = 0;
    describedId = AcDbObjectId::kNull;
    hideTexts = false;
    applyDefaultSettings();
    updateTextStyle();
    storedFlag6 = false;
}

// The host's operations: the base's filing, snaps, transform and listing
// until the bar description's own come; the host's defaults for the rest.

Adesk::Boolean OmShBarDescription::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}

void OmShBarDescription::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShBarDescription::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

void OmShBarDescription::saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) {
    AcDbEntity::saveAs(mode, saveType);
}

void OmShBarDescription::subList() const {
    assertReadEnabled();
    AcDbEntity::subList();
}

Acad::ErrorStatus OmShBarDescription::subGetGeomExtents(AcDbExtents& extents) const {
    return AcDbEntity::subGetGeomExtents(extents);
}

// The entity family's and the description base's operations.

Adesk::Int32 OmShBarDescription::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShBarDescription::capabilityB(void*) {
    return 1;
}

AcGePoint3d OmShBarDescription::getTextPosition(int) const {
    return AcGePoint3d::kOrigin;
}

AcGePoint3d OmShBarDescription::getAttachPoint(const AcGePoint3d&) const {
    return AcGePoint3d::kOrigin;
}

AcGePoint3d OmShBarDescription::getLineEndPoint(int) const {
    return AcGePoint3d::kOrigin;
}

// Own operations.

bool OmShBarDescription::hasBarCountPlaceholder() const {
    assertReadEnabled();
    for (int i = 0; i < templateLines.length(); ++i) {
        const ACHAR* text = templateLines.at(i).getText();
        if (text != nullptr && std::wcsstr(text, L"&B") != nullptr)
            return true;
    }
    return false;
}

Adesk::Int32 OmShBarDescription::getUserValue() const {
    assertReadEnabled();
    return userValue;
}

void OmShBarDescription::setUserValue(Adesk::Int32 value) {
    assertWriteEnabled();
    userValue = value;
}

bool OmShBarDescription::isTextOnLeft() {
    return false;
}

void OmShBarDescription::getTextSize(double*, double*) {}

double OmShBarDescription::getBubbleRadius() const {
    assertReadEnabled();
    return bubbleRadius;
}

AcDbObjectId OmShBarDescription::getDescribedObjectId() const {
    assertReadEnabled();
    return describedId;
}

void OmShBarDescription::setDescribedObjectId(AcDbObjectId id) {
    assertWriteEnabled();
    describedId = id;
}

bool OmShBarDescription::isAutoSide() const {
    assertReadEnabled();
    return autoSide;
}

void OmShBarDescription::setAutoSide(bool value) {
    assertWriteEnabled();
    autoSide = value;
}

void OmShBarDescription::placeAt(const AcGePoint3d&) {}

void OmShBarDescription::setHideTexts(bool value) {
    assertWriteEnabled();
    hideTexts = value;
}

void OmShBarDescription::setCircleMode(bool value) {
    assertWriteEnabled();
    circleMode = value;
}

void OmShBarDescription::drawDescription(AcGiWorldDraw*) {}

void OmShBarDescription::drawTexts(AcGiWorldDraw*) {}

void OmShBarDescription::drawReferenceLines(AcGiWorldDraw*, int*) {}

void OmShBarDescription::drawBubble(AcGiWorldDraw*) {}

double OmShBarDescription::getMarkerHalfWidth() const {
    assertReadEnabled();
    return bubbleRadius;
}

double OmShBarDescription::getMarkerHalfHeight() const {
    assertReadEnabled();
    return bubbleRadius;
}

void OmShBarDescription::getBubbleExtents(AcGePoint3d*, AcGePoint3d*) const {}

void OmShBarDescription::updateSizes() {}

LineEndShape OmShBarDescription::getBubbleShape() const {
    return LineEndShape::onCircle(position, 0.0);
}

void OmShBarDescription::layoutBubbleTexts() {}

void OmShBarDescription::computeUnderline() {}

void OmShBarDescription::placeTextLines() {}

void OmShBarDescription::updateLayout() {}
