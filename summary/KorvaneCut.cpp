// The cut summary: registration, construction, filing, its erase with and
// without its owner, its definition list, its settings exchange, and how it
// follows, moves, grips and copies its bar cut.
#include "summary/KorvaneCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/ClassRegistration.h"
#include "core/OmRcException.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/DescriptionLibrary.h"
#include "description/OmShBarRowDimension.h"
#include "description/OmShDescription.h"
#include "description/OmShDimension.h"
#include "summary/CutSchemeParameters.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/AcDbTransactionManager.h"
#include "host/db/HeldValues.h"
#include "host/ed/AcedColour.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeLine2d.h"
#include "host/ge/AcGeLineSeg2d.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <span>

// Keeps a drawn summary of one bar in step with the bar cut named by sourceId, and saves, erases,
// moves and copies the two together. updateIfFlagged drives the figure: updateFromSource takes the
// definition and placement from the bar cut, then rebuildGeometry draws from them. The definition
// lists the summary by id, so a change of definition has to leave the old list before joining the
// new one. Erasing runs from the summary to its owner and bar cut, while an erase started by a
// description or dimension stops at the summary.
OMRC_DEFINE_MEMBERS(KorvaneCut)
OMRC_DEFINE_REGISTRATION(KorvaneCut, L"Korvane", 23, 0, 1, createObject, L"KORVANECUT",
                         L"KorvaneCut")

namespace {

constexpr Adesk::UInt32 kCutSummaryKind = 3;
constexpr double kDefaultGapRatio = 0.2;
// Serves as the lower limit for two divisors in the settings exchange, the text height and the
// text size unit. At or below it no division is made.
constexpr double kSmallHeight = 1e-6;
// A segment whose bulge is smaller than this in size is intersected as a straight chord, because
// its three arc points would be almost in line.
constexpr double kStraightBulge = 1e-6;

AcGePoint2d flat(const AcGePoint3d& point) {
    return AcGePoint2d(point.x, point.y);
}

/// The direction the figure is read along in the working database's UCS:
/// the UCS y axis crossed with the world Z axis while the UCS lies in the
/// drawing plane, else the world X axis.
AcGeVector3d baseDirectionOfUcs() {
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    if (const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase()) {
        const AcGeVector3d x = db->ucsxdir();
        const AcGeVector3d y = db->ucsydir();
        // With the UCS x and y axes both in the drawing plane, their cross product lies along Z. A
        // UCS turned by 90 degrees has y = (-1, 0, 0), and y cross Z gives (0, 1, 0), the turned x
        // axis.
        if (x.crossProduct(y).isParallelTo(AcGeVector3d::kZAxis)) {
            direction = y.crossProduct(AcGeVector3d::kZAxis);
            direction.z = 0.0;
        }
    }
    // Catches a null result before normalize, which has no direction to return for a zero vector.
    if (direction.isZeroLength())
        return AcGeVector3d::kXAxis;
    return direction.normalize();
}

} // namespace

KorvaneCut::KorvaneCut() {
    // Sets only the kind. An object made through createObject gets its stored state from the
    // filing methods afterwards.
    summaryKind = kCutSummaryKind;
}

// Builds a summary from the dialog's settings without touching the drawing. The definition id is
// only stored here: joining the definition's list takes attachToDefinition, which needs the
// summary's own object id. The bar index, alignment line, source and owner are not set here
// either.
KorvaneCut::KorvaneCut(const CutSchemeParameters& parameters, AcDbObjectId definition,
                       const AcGeMatrix3d& placementMatrix) {
    showSegmentTexts = parameters.showSegmentTexts != 0;
    labelTemplate.clear();
    secondaryLabelTemplate.clear();
    radiusTemplate.clear();

    takeTextSettings(parameters.textHeight, parameters.gapRatio, parameters.textWidthFactor,
                     parameters.colourIndex);

    filletDiameter = 1000.0;
    drawBarWidth = parameters.drawBarWidth != 0;
    labelBends = false;
    autoLabelDirections = false;
    secondary = true;
    openingOn = false;
    showHiddenTexts = true;
    // Every flag is raised, so the first updateIfFlagged builds the figure from the bar cut.
    updateFlags = 0xFFFFFFFFu;
    summaryKind = kCutSummaryKind;
    openingAngle1 = 0.0;
    openingAngle2 = 0.0;

    definitionId = definition;
    placement = placementMatrix;
    descriptionOnMain = false;
    descriptionOnSecondary = false;
    labelBendDiameters = 0;
    // Taken once from the UCS current at construction; a later change of UCS does not reach it
    // from here.
    baseDirection = baseDirectionOfUcs();
}

KorvaneCut::~KorvaneCut() = default;

AcRxObject* KorvaneCut::createObject() {
    return new KorvaneCut();
}

// Filing.

Acad::ErrorStatus KorvaneCut::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    // The base fields come first, then these five in a fixed order. A DWG filer stores no names or
    // group codes, so dwgInFields must read the same types in the same order, or each later value
    // would be misread.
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
    // The base asserts the write open, except for the translation of a
    // copy's ids, which reads into a clone open for read.
    if (const Acad::ErrorStatus es = Korvane::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The flag and the owner id are read into locals and taken over only once the filer reports
    // success.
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
    // The marker separates these groups from the base's. dxfInFields looks for the same text, so
    // the two must change together.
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
    // Without the marker the groups that follow are not this class's. The members keep their
    // values and the filer's own status is returned.
    if (!filer->atSubclassData(L"KorvaneCut"))
        return filer->filerStatus();
    // All five values are gathered in locals first, so a read that stops halfway leaves none of
    // these members changed.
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

// Adds this class's checks to whatever the base reports. The bar index may be -1, which selects no
// particular bar: barMatrix then falls back to the first bar that has a matrix, and
// barVariantIndex answers -1.
std::wstring KorvaneCut::heldValueFault() const {
    return HeldValues(Korvane::heldValueFault())
        .count(L"bar index", barIndex, -1, OmRcBarRowReference::kMostBars - 1)
        .point(L"alignment line's start", alignLineStart)
        .point(L"alignment line's end", alignLineEnd)
        .fault();
}

// Erasing.

Acad::ErrorStatus KorvaneCut::subErase(Adesk::Boolean erasing) {
    // Runs the base erase first and gives up if it refuses, so the owner and the bar cut are
    // touched only once the summary itself is erased. The follow-up is skipped for an unerase, for
    // an undo, which restores the other objects by itself, and while relatedObjectErased is doing
    // the erasing.
    if (const Acad::ErrorStatus es = Korvane::subErase(erasing); es != Acad::eOk)
        return es;
    if (!erasing || erasingFromOwner || isUndoing() ||
        isExplodeCommand(/*explode=*/false, /*drawingExplode=*/true))
        return Acad::eOk;
    {
        // The inner block closes the owner before the bar cut is opened. An owner that is null or
        // cannot be opened is passed over.
        AcDbObjectPointer<OmVxEntity> owner(ownerEntityId, AcDb::kForWrite);
        if (owner.openStatus() == Acad::eOk)
            owner->relatedObjectErased(this, Adesk::kTrue);
    }
    AcDbEntity* cut = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(cut, sourceId, AcDb::kForWrite);
    // An object already open for read refuses a write open, but can still be opened for notify, so
    // the erase is tried that way.
    if (es == Acad::eWasOpenForRead)
        es = acdbOpenObject(cut, sourceId, AcDb::kForNotify);
    if (es == Acad::eOk) {
        // Only a bar cut is erased; another kind of entity behind sourceId is just closed again.
        // Each successful open needs its close, whichever way the test goes.
        if (cut->isKindOf(OmRcBarCut::desc()))
            cut->erase(Adesk::kTrue);
        cut->close();
    }
    return Acad::eOk;
}

// Answers the erasing of a description or dimension by erasing the summary alone. An unerase, a
// null source or another kind of object is ignored.
void KorvaneCut::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr || !erasing ||
        !(source->isKindOf(OmShDescription::desc()) || source->isKindOf(OmShDimension::desc())))
        return;
    // A summary that is already open for write is as good as an upgraded one; any other failure
    // means it cannot be erased from here.
    const Acad::ErrorStatus es = upgradeOpen();
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite)
        return;
    // The flag makes subErase return right after the base step. Without it the erase would call
    // back into the owner being erased and would take the bar cut with it.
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

// Works on the current definitionId, so it must run before that id is replaced. Afterwards the old
// definition could no longer be found.
Acad::ErrorStatus KorvaneCut::detachFromDefinition() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    return definition->removeSummaryId(objectId());
}

// Ignores the matrix and reports success, leaving the placement and the figure as they were.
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
    // The owner id changes only if the owner was cloned in the same operation. Otherwise the copy
    // goes on pointing at the original owner.
    AcDbIdPair pair(ownerEntityId, AcDbObjectId::kNull, /*isCloned=*/false);
    if (mapping.compute(pair) && pair.isCloned())
        ownerEntityId = pair.value();
    return answer;
}

void KorvaneCut::setBarIndex(int index) {
    assertWriteEnabled();
    barIndex = index;
}

// Only x and y are kept, because alignOffset intersects in the drawing plane. Equal start and end
// points switch the alignment off.
void KorvaneCut::setAlignLine(const double start[3], const double end[3]) {
    assertWriteEnabled();
    alignLineStart.set(start[0], start[1], 0.0);
    alignLineEnd.set(end[0], end[1], 0.0);
}

// Adding an id twice leaves one entry, and the answer is true in both cases.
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
    // Remembers whether this call raised the open mode, so that only then is it lowered again at
    // the end. A summary the caller had open for write stays that way.
    const bool upgraded = upgradeOpen() == Acad::eOk;
    // The order matters: rebuildGeometry draws from the definition and placement that
    // updateFromSource has just refreshed. With the geometry bit clear, the other flags are simply
    // reset.
    if ((updateFlags & kUpdateGeometry) != 0) {
        updateFromSource();
        rebuildGeometry();
        // The rebuild may fill the text lists again, so hidden segment texts are dropped after it,
        // and all five lists together so that none keeps entries without its partners.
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
    // The gap is handed out relative to the text height: an offset of 0.5 with height 2.5 gives
    // 0.2. A height near zero gives the default ratio instead of a division.
    parameters->gapRatio = textHeight > kSmallHeight ? textOffset / textHeight : kDefaultGapRatio;
    parameters->textWidthFactor = textWidthFactor;

    std::span<char16_t> styleName(parameters->textStyleName);
    // The fallback name is written first and replaced only if the style opens and yields a name,
    // so the field holds a usable name on every path.
    copyBounded(std::wstring_view(L"STANDARD"), styleName);
    AcDbObjectPointer<AcDbTextStyleTableRecord> style(textStyleId, AcDb::kForRead);
    const ACHAR* name = nullptr;
    // The field keeps its terminator: a longer name is cut to 255 units.
    if (style.openStatus() == Acad::eOk && style->getName(name) == Acad::eOk && name != nullptr)
        copyBounded(std::wstring_view(name), styleName);

    // Stays 1 unless the call below changes it. The stored height is divided by it, so 250 with a
    // unit of 100 is shown as 2.5. If the unit is 1e-6 or less, the caller's textHeight is left as
    // it was.
    double unit = 1.0;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    units.RozmerTextuProNacteniAcad(&unit, /*settings=*/nullptr);
    if (unit > kSmallHeight)
        parameters->textHeight = textHeight / unit;
}

// Editing: the bar cut follows its cut summary.

Acad::ErrorStatus KorvaneCut::subTransformBy(const AcGeMatrix3d& xform) {
    Acad::ErrorStatus es = Korvane::subTransformBy(xform);
    // A summary outside the drawing is moved alone; the bar cut follows only one that has an
    // object id.
    if (objectId().isNull())
        return es;
    // A cut view moved in the same selection moves its bar cuts itself.
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    for (const AcDbObjectId& id : selected) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        if (object.openStatus() == Acad::eOk && object->isKindOf(Miradex::desc()))
            return es;
    }
    // Reached only when no cut view is selected. With one in the selection, moving the bar cut
    // here too would shift it twice.
    AcDbObjectPointer<OmRcBarCut> cut(sourceId, AcDb::kForWrite);
    es = cut.openStatus();
    if (es == Acad::eOk)
        es = cut->transformBy(xform);
    return es;
}

namespace {

/// The grips of the bar behind a bar cut, in the summary's drawing plane: a
/// row cut's own grips, or those of a single cut's placement carried from
/// the placement's frame into the summary's.
void appendBarGrips(AcDbObjectId cutId, const AcGeMatrix3d& placement, AcGePoint3dArray& gripPoints,
                    AcDbIntArray& osnapModes, AcDbIntArray& geomIds) {
    AcDbObjectPointer<AcDbEntity> cut(cutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return;
    // A row cut answers with its own grips, which are added unchanged. The caller's lists are only
    // appended to.
    if (cut->isKindOf(OmRcBarRowCut::desc())) {
        cut->getGripPoints(gripPoints, osnapModes, geomIds);
        return;
    }
    auto* barCut = OmRcBarCut::cast(cut.object());
    if (barCut == nullptr)
        return;
    AcDbObjectPointer<OmRcBarReference> reference(barCut->getPlacementId(), AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk)
        return;
    // The points are collected apart because they still have to be carried over, while the snap
    // modes and ids need no change and go straight to the caller's lists.
    AcGePoint3dArray points;
    reference->getGripPoints(points, osnapModes, geomIds);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    reference->getOrigin(&origin, /*barIndex=*/-1);
    reference->getAxes(&x, &y, &z, /*barIndex=*/-1);
    AcGeMatrix3d frame;
    frame.setCoordSystem(origin, x, y, z);
    // The inverse frame turns a drawing point into the bar's own coordinates, and placement then
    // puts it on the figure. With the origin at (100, 0, 50), axes along the world's and placement
    // a shift by (5, 5, 0), the grip (130, 0, 50) becomes (30, 0, 0) and then (35, 5, 0).
    const AcGeMatrix3d carry = placement * frame.inverse();
    for (const AcGePoint3d& point : points) {
        AcGePoint3d carried = carry * point;
        carried.z = 0.0;
        gripPoints.append(carried);
    }
}

} // namespace

Acad::ErrorStatus KorvaneCut::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                               AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const {
    // The caller's array may already hold points, so the base's first grip is found at this
    // position, not at 0.
    const int before = gripPoints.length();
    Korvane::subGetGripPoints(gripPoints, osnapModes, geomIds);
    // Korvane's first grip places a description, which a cut summary lacks.
    if (gripPoints.length() > before)
        gripPoints.removeAt(before);
    appendBarGrips(sourceId, placement, gripPoints, osnapModes, geomIds);
    return Acad::eOk;
}

// Undoes the numbering of subGetGripPoints: first the base's grips without their first one, then
// the bar's. The two methods must keep the same order, or a drag would move the wrong grip.
Acad::ErrorStatus KorvaneCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcGePoint3dArray own;
    AcDbIntArray modes, ids;
    Korvane::subGetGripPoints(own, modes, ids);
    // The number of summary grips on offer, the base's count less the one removed. If the base has
    // 4, k is 3: indices 0 to 2 go to base grips 1 to 3, and index 3 becomes bar grip 0.
    const int k = own.isEmpty() ? 0 : own.length() - 1;
    AcDbIntArray summaryPart;
    AcDbIntArray barPart;
    for (const int i : indices) {
        if (i < k)
            summaryPart.append(i + 1);
        else
            barPart.append(i - k);
    }
    if (!summaryPart.isEmpty())
        Korvane::subMoveGripPointsAt(summaryPart, offset);
    if (!barPart.isEmpty() && !objectId().isNull()) {
        AcDbTransactionManager* transactions = currentTransactionManager();
        if (transactions != nullptr) {
            // The bar cut is opened through a transaction, which closes it at the end, so there is
            // no close call here. endTransaction must be reached even if the open or the cast
            // fails.
            transactions->startTransaction();
            AcDbObject* object = nullptr;
            if (transactions->getObject(object, sourceId, AcDb::kForWrite) == Acad::eOk) {
                if (auto* cut = OmRcBarCut::cast(object))
                    cut->moveGripPointsAt(barPart, offset);
            }
            transactions->endTransaction();
        }
    }
    return Acad::eOk;
}

// Copies: the bar cut is copied with its cut summary.

Acad::ErrorStatus KorvaneCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    // Collects the ids of the objects the summary owns while it is written out for cloning; the
    // loop below reads them back from it.
    AcDbDeepCloneFiler filer;
    Korvane* copy = nullptr;
    if (Acad::ErrorStatus es = cloneIntoOwner(owner, clone, idMap, isPrimary, filer, &copy);
        es != Acad::eOk || copy == nullptr)
        return es;

    AcDbObjectId ownedId;
    while (filer.getNextOwnedObject(ownedId)) {
        // An object already in the map was copied earlier in this operation and must not be copied
        // again.
        if (isCloned(idMap, ownedId))
            continue;
        AcDbObjectPointer<AcDbObject> owned(ownedId, AcDb::kForRead);
        if (owned.openStatus() != Acad::eOk)
            continue;
        AcDbObject* ownedClone = nullptr;
        owned->deepClone(copy, ownedClone, idMap, Adesk::kFalse);
        if (ownedClone != nullptr)
            ownedClone->close();
    }

    // The bar cut is a reference, not an owned object, so the loop above does not reach it. If it
    // was copied earlier in the same operation, that copy is used.
    if (!sourceId.isNull() && !isCloned(idMap, sourceId))
        cloneBarCuts(sourceId, owner, idMap);
    return Acad::eOk;
}

// An id missing from the map and one that is mapped but not cloned both answer false.
bool KorvaneCut::isCloned(AcDbIdMapping& idMap, AcDbObjectId id) {
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    return idMap.compute(pair) && pair.isCloned();
}

/// Copies the bar cut; a row cut's copy is marked as copied with its
/// summary and takes along the other bar cuts its row dimensions group.
void KorvaneCut::cloneBarCuts(AcDbObjectId cutId, AcDbObject* owner, AcDbIdMapping& idMap) const {
    AcDbObject* cutClone = nullptr;
    AcDbObjectIdArray rowDimensions;
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            return;
        // The copy goes to the owner that receives the summary's copy, as a primary object. The
        // row dimension ids are copied out before the block ends, because the list belongs to the
        // cut that is about to close.
        cut->deepClone(owner, cutClone, idMap, Adesk::kTrue);
        if (const AcDbObjectIdArray* ids = cut->getRowDimensionIds())
            rowDimensions = *ids;
    }
    auto* rowClone = OmRcBarRowCut::cast(cutClone);
    // The mark has to be set while the copy is still open from deepClone.
    if (rowClone != nullptr)
        rowClone->cloned = 1;
    if (cutClone != nullptr)
        cutClone->close();
    // A single cut, or a cut that produced no copy, brings no others along.
    if (rowClone == nullptr)
        return;
    for (const AcDbObjectId& dimensionId : rowDimensions) {
        AcDbObjectIdArray grouped;
        {
            AcDbObjectPointer<OmShBarRowDimension> dimension(dimensionId, AcDb::kForWrite);
            if (dimension.openStatus() != Acad::eOk)
                continue;
            // Copied out so that the dimension is closed again before the cuts it groups are
            // cloned.
            grouped = dimension->cutList;
        }
        for (const AcDbObjectId& groupedId : grouped) {
            // Leaves out the cut just copied and those already in the map. A cut grouped by two
            // dimensions is therefore copied once, since its first copy enters the map.
            if (groupedId == cutId || isCloned(idMap, groupedId))
                continue;
            AcDbObjectPointer<AcDbObject> other(groupedId, AcDb::kForRead);
            if (other.openStatus() != Acad::eOk)
                continue;
            AcDbObject* otherClone = nullptr;
            other->deepClone(owner, otherClone, idMap, Adesk::kTrue);
            if (otherClone != nullptr)
                otherClone->close();
        }
    }
}

// The figure from the bar cut.

void KorvaneCut::loadDefinitionVertices(OmRcBarDefinition* definition,
                                        OmRcBarVertexArray* shapeVertices,
                                        std::vector<double>* lengths) {
    // Starts from the definition's general shape, which stays in use if no variant can be applied
    // below.
    definition->getShapeCopy(*shapeVertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    const int segments = std::max(definition->getSegmentCount(), 0);
    // The lengths start at zero and stay so for a variable definition whose variant is unknown or
    // cannot be built. The clamp above keeps a negative count from becoming a huge size.
    lengths->assign(static_cast<std::size_t>(segments), 0.0);
    const int variant = definition->isVariable() ? barVariantIndex() : -1;
    if (definition->isVariable() && variant >= 0) {
        std::unique_ptr<OmRcBarDefinition> copy;
        try {
            // The constructor can throw for a variant it cannot build. The pointer then stays
            // empty and the general shape remains.
            copy = std::make_unique<OmRcBarDefinition>(*definition, variant);
        } catch (const OmRcException&) {
        }
        if (copy != nullptr) {
            OmRcBarVertexArray variantShape;
            copy->getShapeCopy(variantShape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                               /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
            // Only the two points of each vertex are taken over, and only if both shapes have
            // equally many vertices, so that index i means the same corner in both. The other
            // vertex data stays that of the general shape.
            if (variantShape.length() == shapeVertices->length()) {
                for (int i = 0; i < variantShape.length(); ++i) {
                    (*shapeVertices)[i]->point = variantShape[i]->point;
                    (*shapeVertices)[i]->drawnPoint = variantShape[i]->drawnPoint;
                }
            }
            if (copy->getSegmentCount() == segments)
                for (int s = 0; s < segments; ++s)
                    (*lengths)[static_cast<std::size_t>(s)] =
                        copy->getSegmentLength(s, /*stored=*/true, /*variant=*/-1);
        }
    } else if (!definition->isVariable()) {
        for (int s = 0; s < segments; ++s)
            (*lengths)[static_cast<std::size_t>(s)] =
                definition->getSegmentLength(s, /*stored=*/true, /*variant=*/-1);
    }
    buildVariableLengthList(definition);
}

// Finds which variant the summarised bar uses by going from the bar cut to its row. It answers -1
// when either cannot be opened, as with a placement that is not a row, or when barIndex is outside
// the row's list.
int KorvaneCut::barVariantIndex() const {
    AcDbObjectPointer<OmRcBarCut> cut(sourceId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return -1;
    AcDbObjectPointer<OmRcBarRowReference> row(cut->getPlacementId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk)
        return -1;
    AcArray<int> variants;
    row->getVariantIndices(variants);
    if (barIndex < 0 || barIndex >= variants.length())
        return -1;
    return variants[barIndex];
}

AcGeMatrix3d KorvaneCut::barMatrix(const OmRcBarCut& cut, int barIndex) {
    const auto* row = OmRcBarRowCut::cast(&cut);
    if (row == nullptr)
        return cut.getDrawMatrix();
    AcArray<AcGeMatrix3d*> bars;
    row->getBarMatrices(bars);
    // The wanted bar may be out of range or have a null matrix. The first bar with a matrix then
    // stands in for it, and with none at all the cut's draw matrix is used.
    const AcGeMatrix3d* bar = nullptr;
    if (barIndex >= 0 && barIndex < bars.length())
        bar = bars[barIndex];
    for (int i = 0; bar == nullptr && i < bars.length(); ++i)
        bar = bars[i];
    if (bar == nullptr)
        return cut.getDrawMatrix();
    // The bar's matrix acts first and the view placement second; in the other order the bar would
    // be placed outside its view.
    return cut.getViewPlacement() * *bar;
}

bool KorvaneCut::foldUpright(AcGeMatrix3d* matrix, AcGePoint3d* base, AcGeVector3d* axis) {
    // The direction in which the bar's plane faces. Only a normal lying in the drawing plane is
    // folded; for a slanted one the method returns false and leaves its arguments unchanged.
    const AcGeVector3d v = *matrix * AcGeVector3d::kZAxis;
    if (!v.isPerpendicularTo(AcGeVector3d::kZAxis))
        return false;
    // The bar stands on edge: fold it down into the drawing plane, turned so
    // that it reads upright.
    *axis = (-v.crossProduct(AcGeVector3d::kZAxis)).normal();
    *base = *matrix * AcGePoint3d::kOrigin;
    base->z = 0.0;
    // The angle is measured in the drawing plane from the world X axis. Both turns lay the bar
    // flat, and the range only decides which way it falls, so that its figure is not read upside
    // down.
    const double a = AcGeVector3d::kXAxis.angleTo(*axis, AcGeVector3d::kZAxis);
    const double turn = a > kUpsideDownFrom && a < kUpsideDownTo ? kQuarterTurn : -kQuarterTurn;
    *matrix = AcGeMatrix3d::rotation(turn, *axis, *base) * *matrix;
    return true;
}

void KorvaneCut::updateFromSource() {
    AcDbObjectPointer<OmRcBarCut> cut(sourceId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return;
    const AcDbObjectId cutDefinition = cut->barDefinitionId();
    // A summary outside the drawing (a save's copy) is in no definition's list.
    const bool listed = !objectId().isNull();
    // The order is fixed: leave the old definition while its id is still held, store the new id,
    // then join the new list.
    if (cutDefinition != definitionId) {
        if (listed)
            detachFromDefinition();
        definitionId = cutDefinition;
        if (listed)
            attachToDefinition(false);
    }
    const bool isRow = cut->isKindOf(OmRcBarRowCut::desc());
    AcGeMatrix3d matrix = barMatrix(*cut.object(), barIndex);
    const AcGeVector3d v = matrix * AcGeVector3d::kZAxis;
    AcGePoint3d origin;
    AcGeVector3d w;
    // The bar already lies in the drawing plane, so its matrix is used directly. If it is neither
    // flat nor foldable, the earlier placement is kept and only flattened.
    if (v.isParallelTo(AcGeVector3d::kZAxis)) {
        placement = matrix;
    } else if (isRow && foldUpright(&matrix, &origin, &w)) {
        // A provisional placement: alignOffset measures the vertices, so the figure has to be
        // built once at the folded position before the shift is known. The caller builds it again
        // with the final placement.
        placement = matrix;
        flattenPlacement();
        rebuildGeometry();
        AcGeVector3d offset;
        alignOffset(origin, w, &offset);
        // The shift is multiplied from the left, so it moves the figure in drawing coordinates,
        // not along the bar's own axes.
        placement = AcGeMatrix3d::translation(AcGeVector3d(offset.x, offset.y, 0.0)) * placement;
    }
    flattenPlacement();
}

// Finds the shift that brings the folded figure back to where the bar stood on the alignment line.
// Without an alignment line the caller's offset is left as it is.
void KorvaneCut::alignOffset(const AcGePoint3d& origin, const AcGeVector3d& direction,
                             AcGeVector3d* offset) const {
    if (alignLineStart.isEqualTo(alignLineEnd))
        return;
    const AcGeLine2d alignLine(flat(alignLineStart), flat(alignLineEnd));
    const AcGeVector2d along(direction.x, direction.y);
    // The line about which the bar was folded. Where it meets the alignment line is the point the
    // figure should pass through.
    const AcGeLine2d foldLine(flat(origin), along);
    AcGePoint2d crossing;
    bool met = false;
    if (alignLine.intersectWith(foldLine, crossing)) {
        double longest = 0.0;
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
            const AcGePoint2d a = flat(vertices[i]);
            const AcGePoint2d b = flat(vertices[i + 1]);
            const double chord = a.distanceTo(b);
            // Only a longer segment can replace the best one so far, so the first of equal lengths
            // wins. The test also skips chords of zero length, which have no direction for the arc
            // case below.
            if (!(chord > longest))
                continue;
            const double bulge = i < bulges.size() ? bulges[i] : 0.0;
            AcGePoint2d hit;
            bool meets = false;
            if (std::fabs(bulge) < kStraightBulge) {
                const AcGeLineSeg2d segment(a, b);
                meets = segment.intersectWith(alignLine, hit);
                // A segment parallel to the fold may end short of the alignment line. It is then
                // extended as an endless line, so a long leg can still set the position.
                if (!meets && along.isParallelTo(b - a))
                    meets = AcGeLine2d(a, b).intersectWith(alignLine, hit);
            } else {
                const AcGeVector2d unit = (b - a).normal();
                const AcGeVector2d side(unit.y, -unit.x); // the chord direction cross Z
                // Half the chord times the bulge is the height of the arc. From (0, 0) to (10, 0)
                // with bulge 1 the side is (0, -1), and the middle is (5, 0) moved by 5 to (5,
                // -5), a half circle.
                const AcGePoint2d middle = a + (b - a) * 0.5 + side * (bulge * chord / 2.0);
                const AcGeCircArc2d arc(a, middle, b);
                int count = 0;
                AcGePoint2d second;
                meets = arc.intersectWith(alignLine, count, hit, second) && count > 0;
            }
            if (meets) {
                // The shift runs from the point hit on the figure to the crossing. With the
                // crossing at (50, 20) and the hit at (50, 12) it is (0, 8).
                longest = chord;
                *offset = AcGeVector3d(crossing.x - hit.x, crossing.y - hit.y, 0.0);
                met = true;
            }
        }
    }
    if (met)
        return;
    // No crossing: the figure is centred on the bar across the fold.
    const AcGeVector3d across = direction.crossProduct(AcGeVector3d::kZAxis);
    // The second size is the figure's extent along across, counted from corner, so half of it
    // leads to the middle line.
    double size[2] = {0.0, 0.0};
    AcGePoint3d corner;
    AcGePoint3d outlineCorner;
    getOrientedSize(direction, across, size, &corner, &outlineCorner,
                    /*outlineAndLabelsOnly=*/false);
    AcGePoint3d placed = placement * AcGePoint3d::kOrigin;
    placed.z = 0.0;
    // The distance along the fold from the figure's placed origin to the bar's. With direction (1,
    // 0, 0), origin (10, 5) and placed (4, 0), t is 6.
    const double t = (origin - placed).dotProduct(direction);
    const AcGePoint3d centre = AcGePoint3d(corner.x, corner.y, 0.0) + across * (size[1] / 2.0);
    // The remaining distance across the fold. Continuing with across (0, -1, 0), corner (0, 9) and
    // an extent of 6, the centre is (0, 6) and s is 1. The offset becomes (6, -1), which brings
    // the middle line to y = 5, level with the bar.
    const double s = (origin - centre).dotProduct(across);
    *offset = across * s + direction * t;
}
