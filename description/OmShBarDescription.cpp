// The bar description: construction, the members' upkeep and the answers
// the template expansion asks of it. Its filing, layout, drawing, grips and
// links to bar cuts come with the bar description's own work; until then the
// slots that stand for them keep one-line bodies.
#include "description/OmShBarDescription.h"

#include "core/ClassRegistration.h"

#include <cwchar>

// Builds a bar description with its defaults, frees its bubble texts, and answers what it refers
// to and how it is set. Two sources say what it labels: the reference lines, which supply the ids,
// bar indices and points, and describedId, which stands in when the base finds no first reference.
// Getters assert that the object is open for read and setters that it is open for write before
// touching a member, so callers must open it accordingly. Setters store one value and do no layout
// themselves. Several host operations name AcDbEntity directly and so pass over OmShDescription.
OMRC_DEFINE_MEMBERS(OmShBarDescription)
OMRC_DEFINE_REGISTRATION(OmShBarDescription, L"OmShDescription", 23, 0, 125, createObject,
                         L"OMSHBARDESCRIPTION", L"OmShBarDescription")

AcRxObject* OmShBarDescription::createObject() {
    return new OmShBarDescription();
}

// A virtual call made during construction stops at this class, so an override of setDefaults in a
// derived class is not reached from here.
OmShBarDescription::OmShBarDescription() {
    setDefaults();
}

// Walks the whole array and not just the first bubbleTextCount entries, because setDefaults puts
// the count to 0 without releasing the entities.
OmShBarDescription::~OmShBarDescription() {
    for (AcDbText* text : bubbleTexts)
        delete text;
}

void OmShBarDescription::setDefaults() {
    // The base goes first so that the values set below win over whatever it assigns to the same
    // members.
    OmShDescription::setDefaults();
    landingOnLeft = false;
    userSized = false;
    // Only the count is reset; the entities stay in bubbleTexts, which may be longer than the
    // count but not shorter.
    bubbleTextCount = 0;
    describedId = AcDbObjectId::kNull;
    hideTexts = false;
    applyDefaultSettings();
    updateTextStyle();
    // Set after the settings and style calls, so the flag ends up false whatever they do.
    storedFlag6 = false;
}

// The host's operations: the base's filing, snaps, transform and listing
// until the bar description's own come; the host's defaults for the rest.

void OmShBarDescription::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus OmShBarDescription::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus OmShBarDescription::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

void OmShBarDescription::subList() const {
    assertReadEnabled();
    AcDbEntity::subList();
}

Acad::ErrorStatus
OmShBarDescription::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const {
    return OmShDescription::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint,
                                              viewXform, snapPoints, geomIds);
}

Acad::ErrorStatus OmShBarDescription::subTransformBy(const AcGeMatrix3d& xform) {
    return OmShDescription::subTransformBy(xform);
}

Acad::ErrorStatus OmShBarDescription::subExplode(AcDbVoidPtrArray& entitySet) const {
    return AcDbEntity::subExplode(entitySet);
}

Acad::ErrorStatus OmShBarDescription::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                       AcDbIntArray& osnapModes,
                                                       AcDbIntArray& geomIds) const {
    return AcDbEntity::subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus OmShBarDescription::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                          const AcGeVector3d& offset) {
    return AcDbEntity::subMoveGripPointsAt(indices, offset);
}

Acad::ErrorStatus OmShBarDescription::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return AcDbEntity::subGetStretchPoints(stretchPoints);
}

Acad::ErrorStatus OmShBarDescription::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                             const AcGeVector3d& offset) {
    return AcDbEntity::subMoveStretchPointsAt(indices, offset);
}

// The entity family's and the description base's operations.

Adesk::Int32 OmShBarDescription::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmShBarDescription::capabilityB(void*) {
    return 1;
}

void OmShBarDescription::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmShBarDescription::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

// Takes the ids from the reference lines alone and ignores the flag; describedId is not added, so
// a caller that needs it must ask getDescribedObjectId.
void OmShBarDescription::getReferencedIds(AcDbObjectIdArray& ids, bool) const {
    assertReadEnabled();
    referenceLines.getReferencedIds(ids);
}

// The kinds reported are the bar indices held by the reference lines.
void OmShBarDescription::getReferenceKinds(AcArray<int>& kinds) const {
    assertReadEnabled();
    referenceLines.getBarIndices(kinds);
}

void OmShBarDescription::remapReferences(AcDbIdMapping& mapping) {
    OmShDescription::remapReferences(mapping);
}

// The base's answer takes precedence; describedId is used only when that is null, and the result
// is null when both are.
AcDbObjectId OmShBarDescription::getFirstReferencedId() const {
    assertReadEnabled();
    const AcDbObjectId first = OmShDescription::getFirstReferencedId();
    return first.isNull() ? describedId : first;
}

// Own operations.

void OmShBarDescription::getReferencePoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    referenceLines.getFirstPoints(points);
}

// Searches the stored template lines, not their expansion, for "&B", the bars pointed at. The
// match is case-sensitive and "&N" does not count: "&N &B" gives true, "&N" alone false. Lines
// without text are skipped.
bool OmShBarDescription::hasBarCountPlaceholder() const {
    assertReadEnabled();
    for (int i = 0; i < templateLines.length(); ++i) {
        const ACHAR* text = templateLines.at(i).getText();
        if (text != nullptr && std::wcsstr(text, L"&B") != nullptr)
            return true;
    }
    return false;
}

bool OmShBarDescription::setLastReferencePoint(const AcGePoint3d&) {
    return false;
}

Adesk::Int32 OmShBarDescription::getUserValue() const {
    assertReadEnabled();
    return userValue;
}

void OmShBarDescription::setUserValue(Adesk::Int32 value) {
    // Must come before the assignment: the host records the undo state here, so a change made
    // earlier would be missing from undo.
    assertWriteEnabled();
    userValue = value;
}

void OmShBarDescription::snapReferenceLines() {}

Acad::ErrorStatus OmShBarDescription::registerWithDescribed() {
    return Acad::eInvalidInput;
}

double OmShBarDescription::getBubbleRadius() const {
    assertReadEnabled();
    return bubbleRadius;
}

AcDbObjectId OmShBarDescription::getDescribedObjectId() const {
    assertReadEnabled();
    return describedId;
}

// Replaces the fallback that getFirstReferencedId uses; a null id clears it. The reference lines
// stay as they are.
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

int OmShBarDescription::getReferenceLineCount() const {
    assertReadEnabled();
    return referenceLines.getLineCount();
}

void OmShBarDescription::barCutChanged(const OmRcBarCut*) {}

void OmShBarDescription::removeReferenceLines(const AcDbObjectIdArray&) {}

bool OmShBarDescription::moveGripPoint(const AcGeVector3d&) {
    return false;
}

void OmShBarDescription::getDescriptionGrips(AcGePoint3dArray&) const {}

// Half the width, as getMarkerHalfHeight is half the height: both give bubbleRadius, so a radius
// of 2.5 means a marker 5 wide and 5 high.
double OmShBarDescription::getMarkerHalfWidth() const {
    assertReadEnabled();
    return bubbleRadius;
}

double OmShBarDescription::getMarkerHalfHeight() const {
    assertReadEnabled();
    return bubbleRadius;
}
