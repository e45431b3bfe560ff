// The cut summary: registration, construction, filing, its erase with and
// without its owner, its definition list and its settings exchange.
#include "summary/KorvaneCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/BoundedText.h"
#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "description/DescriptionLibrary.h"
#include "description/OmShDescription.h"
#include "description/OmShDimension.h"
#include "summary/CutSchemeParameters.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/ed/AcedColour.h"

#include <span>

OMRC_DEFINE_MEMBERS(KorvaneCut)
OMRC_DEFINE_REGISTRATION(KorvaneCut, L"Korvane", 23, 0, 1, createObject, L"KORVANECUT",
                         L"KorvaneCut")

namespace {

constexpr Adesk::UInt32 kCutSummaryKind = 3;
constexpr double kDefaultGapRatio = 0.2;
constexpr double kSmallHeight = 1e-6;

/// The direction the figure is read along in the working database's UCS:
/// the UCS y axis crossed with the world Z axis while the UCS lies in the
/// drawing plane, else the world X axis.
AcGeVector3d baseDirectionOfUcs() {
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    if (const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase()) {
        const AcGeVector3d x = db->ucsxdir();
        const AcGeVector3d y = db->ucsydir();
        if (x.crossProduct(y).isParallelTo(AcGeVector3d::kZAxis)) {
            direction = y.crossProduct(AcGeVector3d::kZAxis);
            direction.z = 0.0;
        }
    }
    if (direction.isZeroLength())
        return AcGeVector3d::kXAxis;
    return direction.normalize();
}

} // namespace

KorvaneCut::KorvaneCut() {
    summaryKind = kCutSummaryKind;
}

KorvaneCut::KorvaneCut(const CutSchemeParameters& parameters, AcDbObjectId definition,
                       const AcGeMatrix3d& placementMatrix) {
    showSegmentTexts = parameters.showSegmentTexts != 0;
    labelTemplate[0] = 0;
    secondaryLabelTemplate[0] = 0;
    radiusTemplate[0] = 0;

    textHeight = parameters.textHeight;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    units.RozmerTextuProNacteniAcad(&textHeight, nullptr);
    textOffset = textHeight * parameters.gapRatio;
    textWidthFactor = parameters.textWidthFactor;
    itemColor = static_cast<Adesk::Int16>(parameters.colourIndex);

    filletDiameter = 1000.0;
    drawBarWidth = parameters.drawBarWidth != 0;
    labelBends = false;
    autoLabelDirections = false;
    secondary = true;
    openingOn = false;
    showHiddenTexts = true;
    updateFlags = 0xFFFFFFFFu;
    summaryKind = kCutSummaryKind;
    openingAngle1 = 0.0;
    openingAngle2 = 0.0;

    definitionId = definition;
    placement = placementMatrix;
    descriptionOnMain = false;
    descriptionOnSecondary = false;
    labelBendDiameters = 0;
    baseDirection = baseDirectionOfUcs();
}

KorvaneCut::~KorvaneCut() = default;

AcRxObject* KorvaneCut::createObject() {
    return new KorvaneCut();
}

// Filing.

Acad::ErrorStatus KorvaneCut::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (const Acad::ErrorStatus es = Korvane::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(barIndex);
    filer->writeBoolean(showSegmentTexts ? Adesk::kTrue : Adesk::kFalse);
    filer->writePoint3d(alignLineStart);
    filer->writePoint3d(alignLineEnd);
    filer->writeSoftPointerId(ownerEntityId);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneCut::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = Korvane::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::Boolean shown = Adesk::kFalse;
    filer->readInt32(&barIndex);
    filer->readBoolean(&shown);
    filer->readPoint3d(&alignLineStart);
    filer->readPoint3d(&alignLineEnd);
    AcDbSoftPointerId owner;
    filer->readSoftPointerId(&owner);
    const Acad::ErrorStatus es = filer->filerStatus();
    if (es == Acad::eOk) {
        showSegmentTexts = shown != Adesk::kFalse;
        ownerEntityId = owner;
    }
    return es;
}

Acad::ErrorStatus KorvaneCut::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (const Acad::ErrorStatus es = Korvane::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"KorvaneCut");
    filer->writeInt32(AcDb::kDxfInt32, barIndex);
    filer->writeInt32(AcDb::kDxfInt32, showSegmentTexts ? 1 : 0);
    filer->writePoint3d(AcDb::kDxfXCoord, alignLineStart);
    filer->writePoint3d(AcDb::kDxfXCoord, alignLineEnd);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, ownerEntityId);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneCut::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = Korvane::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"KorvaneCut"))
        return filer->filerStatus();
    Adesk::Int32 index = 0;
    bool shown = false;
    AcGePoint3d start;
    AcGePoint3d end;
    AcDbObjectId owner;
    // The groups in their written order; the first out of place ends the read.
    Acad::ErrorStatus es = readPositional(filer, AcDb::kDxfInt32, &index);
    if (es == Acad::eOk)
        es = readPositional(filer, AcDb::kDxfInt32, &shown);
    if (es == Acad::eOk)
        es = readPositional(filer, AcDb::kDxfXCoord, &start);
    if (es == Acad::eOk)
        es = readPositional(filer, AcDb::kDxfXCoord, &end);
    if (es == Acad::eOk)
        es = readPositional(filer, AcDb::kDxfSoftPointerId, &owner);
    if (es != Acad::eOk)
        return es;
    barIndex = index;
    showSegmentTexts = shown;
    alignLineStart = start;
    alignLineEnd = end;
    ownerEntityId = owner;
    return filer->filerStatus();
}

// Erasing.

Acad::ErrorStatus KorvaneCut::subErase(Adesk::Boolean erasing) {
    if (const Acad::ErrorStatus es = Korvane::subErase(erasing); es != Acad::eOk)
        return es;
    if (!erasing || erasingFromOwner || isUndoing() || isExplodeCommand(false, true))
        return Acad::eOk;
    {
        AcDbObjectPointer<OmVxEntity> owner(ownerEntityId, AcDb::kForWrite);
        if (owner.openStatus() == Acad::eOk)
            owner->relatedObjectErased(this, Adesk::kTrue);
    }
    AcDbEntity* cut = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(cut, sourceId, AcDb::kForWrite);
    if (es == Acad::eWasOpenForRead)
        es = acdbOpenObject(cut, sourceId, AcDb::kForNotify);
    if (es == Acad::eOk) {
        if (cut->isKindOf(OmRcBarCut::desc()))
            cut->erase(Adesk::kTrue);
        cut->close();
    }
    return Acad::eOk;
}

void KorvaneCut::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr || !erasing ||
        !(source->isKindOf(OmShDescription::desc()) || source->isKindOf(OmShDimension::desc())))
        return;
    const Acad::ErrorStatus es = upgradeOpen();
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite)
        return;
    erasingFromOwner = true;
    erase(Adesk::kTrue);
    erasingFromOwner = false;
}

// The definition's list of summaries, the owner and the ids.

Acad::ErrorStatus KorvaneCut::attachToDefinition(bool assertWrite) {
    if (assertWrite)
        assertWriteEnabled();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    return definition->addSummaryId(objectId());
}

Acad::ErrorStatus KorvaneCut::detachFromDefinition() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    return definition->removeSummaryId(objectId());
}

Acad::ErrorStatus KorvaneCut::transformKeepingDescription(const AcGeMatrix3d&) {
    return Acad::eOk;
}

void KorvaneCut::setOwnerEntity(AcDbObjectId owner) {
    assertWriteEnabled();
    ownerEntityId = owner;
}

AcDbObjectId KorvaneCut::ownerEntity() const {
    assertReadEnabled();
    return ownerEntityId;
}

AcDbObjectId KorvaneCut::remapIds(AcDbIdMapping& mapping) {
    const AcDbObjectId answer = Korvane::remapIds(mapping);
    AcDbIdPair pair(ownerEntityId, AcDbObjectId::kNull, false);
    if (mapping.compute(pair) && pair.isCloned())
        ownerEntityId = pair.value();
    return answer;
}

void KorvaneCut::setBarIndex(int index) {
    assertWriteEnabled();
    barIndex = index;
}

void KorvaneCut::setAlignLine(const double start[3], const double end[3]) {
    assertWriteEnabled();
    alignLineStart.set(start[0], start[1], 0.0);
    alignLineEnd.set(end[0], end[1], 0.0);
}

bool KorvaneCut::addReferenceId(AcDbObjectId placementId) {
    assertWriteEnabled();
    if (!referenceIds.contains(placementId))
        referenceIds.append(placementId);
    return true;
}

AcDbObjectId KorvaneCut::barPlacementId() const {
    AcDbObjectPointer<OmRcBarCut> cut(sourceId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    return cut->getPlacementId();
}

// The lazy update.

void KorvaneCut::updateIfFlagged() {
    if (updateFlags == 0)
        return;
    const bool upgraded = upgradeOpen() == Acad::eOk;
    if ((updateFlags & kUpdateGeometry) != 0) {
        updateFromSource();
        rebuildGeometry();
        if (!showSegmentTexts) {
            textDirections.clear();
            textPositions.clear();
            textFlags.clear();
            texts.clear();
            textMatrices.clear();
        }
    }
    updateFlags = 0;
    if (upgraded)
        downgradeOpen();
}

// The settings exchange.

void KorvaneCut::getCutSchemeParameters(CutSchemeParameters* parameters) const {
    assertReadEnabled();
    if (parameters == nullptr)
        return;
    parameters->colourIndex = itemColor;
    parameters->rgb = acedGetRGB(itemColor);
    parameters->drawBarWidth = drawBarWidth ? 1 : 0;
    parameters->showSegmentTexts = showSegmentTexts ? 1 : 0;
    parameters->gapRatio = textHeight > kSmallHeight ? textOffset / textHeight : kDefaultGapRatio;
    parameters->textWidthFactor = textWidthFactor;

    std::span<char16_t> styleName(parameters->textStyleName);
    copyBounded(std::wstring_view(L"STANDARD"), styleName);
    AcDbObjectPointer<AcDbTextStyleTableRecord> style(textStyleId, AcDb::kForRead);
    const ACHAR* name = nullptr;
    // The field keeps its terminator: a longer name is cut to 255 units.
    if (style.openStatus() == Acad::eOk && style->getName(name) == Acad::eOk && name != nullptr)
        copyBounded(std::wstring_view(name), styleName);

    double unit = 1.0;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    units.RozmerTextuProNacteniAcad(&unit, nullptr);
    if (unit > kSmallHeight)
        parameters->textHeight = textHeight / unit;
}

// Interim: the bar cut's part of the editing operations comes with the cut
// view work; until then the summary's own answers.

Acad::ErrorStatus KorvaneCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    return Korvane::subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus KorvaneCut::subTransformBy(const AcGeMatrix3d& xform) {
    return Korvane::subTransformBy(xform);
}

Acad::ErrorStatus KorvaneCut::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                               AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const {
    return Korvane::subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus KorvaneCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    return Korvane::subMoveGripPointsAt(indices, offset);
}

void KorvaneCut::loadDefinitionVertices(OmRcBarDefinition* definition,
                                        OmRcBarVertexArray* shapeVertices,
                                        std::vector<double>* lengths) {
    Korvane::loadDefinitionVertices(definition, shapeVertices, lengths);
}

void KorvaneCut::updateFromSource() {}

int KorvaneCut::barVariantIndex() const {
    return -1;
}

void KorvaneCut::alignOffset(const AcGePoint3d&, const AcGeVector3d&, AcGeVector3d*) const {}
