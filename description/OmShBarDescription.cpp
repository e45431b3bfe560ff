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

void OmShBarDescription::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShBarDescription::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

void OmShBarDescription::subList() const {
    assertReadEnabled();
    AcDbEntity::subList();
}

// The entity family's and the description base's operations.

Adesk::Int32 OmShBarDescription::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShBarDescription::capabilityB(void*) {
    return 1;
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

void OmShBarDescription::setHideTexts(bool value) {
    assertWriteEnabled();
    hideTexts = value;
}

void OmShBarDescription::setCircleMode(bool value) {
    assertWriteEnabled();
    circleMode = value;
}

double OmShBarDescription::getMarkerHalfWidth() const {
    assertReadEnabled();
    return bubbleRadius;
}

double OmShBarDescription::getMarkerHalfHeight() const {
    assertReadEnabled();
    return bubbleRadius;
}
