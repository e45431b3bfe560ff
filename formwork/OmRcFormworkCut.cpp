// The formwork cut's class, its values, its placement list and its listing,
// and the placements of a definition collected through several cuts.
//
// A door up to bar/, cuts/ (LAYERS.md): a formwork cut lists the placements it holds and registers
// their classes with its own.
#include "formwork/OmRcFormworkCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/CutPlacementIndex.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ge/AcGeTol.h"

#include <cfloat>

OMRC_DEFINE_MEMBERS(OmRcFormworkCut)
OMRC_DEFINE_REGISTRATION(OmRcFormworkCut, L"OmRcOwner", 23, 0, 125, createObject,
                         L"OMRCFORMWORKCUT", L"OmRcFormworkCut")

namespace {

// Given to both the point and the vector tolerance of the parallel test in setDepthVector, so a
// depth vector that is slightly off the normal is still taken.
constexpr double kDepthTolerance = 0.001;

} // namespace

// Undo records are sorted by the class that wrote them: those of a parent class go up to
// OmRcOwner, and those under this class hold changes of the placement list, which the list itself
// puts back.
Acad::ErrorStatus OmRcFormworkCut::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
    if (classObj != desc())
        return OmRcOwner::applyPartialUndo(filer, classObj);
    // With kFalse the host makes no undo record of the whole cut; the list keeps its own records,
    // and a full one would come on top of them.
    assertWriteEnabled(Adesk::kFalse);
    return barReferences.applyRecord(filer);
}

// DBL_MAX stands for a depth that was never given. depth and getDepthVector hand it on unchanged,
// so a caller that calculates with the depth has to test for it.
OmRcFormworkCut::OmRcFormworkCut(const ACHAR* cutName, Adesk::Int32 cutType)
    : type(cutType), cutDepth(DBL_MAX) {
    // During construction this virtual call runs the setName of this very class, even when the
    // object being built is of a derived one.
    setName(cutName);
    // The kind-of tests of the cut use these classes; the module keeps them
    // once found.
    OmRcBarDefinition::desc();
    OmRcBarReference::desc();
    OmRcBarCut::desc();
}

OmRcFormworkCut::~OmRcFormworkCut() {
    // The snapshot hangs on a raw pointer, which no member destructor would release.
    dropSnapshot();
}

AcRxObject* OmRcFormworkCut::createObject() {
    return new OmRcFormworkCut(/*name=*/nullptr, kObliqueCut);
}

// The status is eOk even for a cut without a formwork, so the caller has to test the id for null.
Acad::ErrorStatus OmRcFormworkCut::getFormworkId(AcDbObjectId* formworkId) {
    *formworkId = formwork;
    return Acad::eOk;
}

// The axes are stored without a check of length or angle. The depth is kept as a signed number
// along Z, so a later change of the Z axis turns the depth vector with it. Set the system before
// calling setDepthVector, which measures against the Z axis of that moment.
void OmRcFormworkCut::setCoordSystem(const AcGePoint3d& point, const AcGeVector3d& x,
                                     const AcGeVector3d& y, const AcGeVector3d& z) {
    assertWriteEnabled();
    referencePoint = point;
    xAxis = x;
    yAxis = y;
    zAxis = z;
}

void OmRcFormworkCut::getCoordSystem(AcGePoint3d* point, AcGeVector3d* x, AcGeVector3d* y,
                                     AcGeVector3d* z) const {
    assertReadEnabled();
    *point = referencePoint;
    *x = xAxis;
    *y = yAxis;
    *z = zAxis;
}

void OmRcFormworkCut::setName(const ACHAR* text) {
    // A std::wstring cannot hold null, so the flag records the missing name and lets getName give
    // null back.
    hasName = text != nullptr;
    name = hasName ? text : L"";
}

// The pointer leads into the cut's own string: it is valid until the next setName or the end of
// the cut, and the caller must copy what it wants to keep.
const ACHAR* OmRcFormworkCut::getName() const {
    return hasName ? name.c_str() : nullptr;
}

void OmRcFormworkCut::setType(Adesk::Int32 value) {
    type = value;
}

bool OmRcFormworkCut::isTemporary() const {
    return hasName && name == kTemporaryName;
}

void OmRcFormworkCut::setAreaReinforcement(double value) {
    areaReinforcement = value;
}

void OmRcFormworkCut::setFormworkId(AcDbObjectId id) {
    assertWriteEnabled();
    formwork = id;
}

AcDbObjectId OmRcFormworkCut::formworkId() const {
    return formwork;
}

// The sign is the reverse of the Z axis, to match getDepthVector. With Z (0, 0, 1), the vector (0,
// 0, -250) gives depth 250, and getDepthVector returns (0, 0, -250) again; (0, 0, 250) gives depth
// -250 and also comes back as it was.
Acad::ErrorStatus OmRcFormworkCut::setDepthVector(const AcGeVector3d& vector) {
    AcGeTol tolerance;
    tolerance.setEqualPoint(kDepthTolerance);
    tolerance.setEqualVector(kDepthTolerance);
    if (!vector.isParallelTo(zAxis, tolerance))
        return Acad::eInvalidInput;
    cutDepth = vector.length();
    if (vector.isCodirectionalTo(zAxis))
        cutDepth = -cutDepth;
    return Acad::eOk;
}

void OmRcFormworkCut::setDepth(double value) {
    cutDepth = value;
}

AcGeVector3d OmRcFormworkCut::getDepthVector() const {
    // The axis is brought to unit length here because setCoordSystem stores it as given: with Z
    // (0, 0, 2) and depth 250 the result is (0, 0, -250), not (0, 0, -500).
    return -zAxis.normal() * cutDepth;
}

double OmRcFormworkCut::depth() const {
    return cutDepth;
}

Acad::ErrorStatus OmRcFormworkCut::addEntities(const AcDbObjectIdArray& ids,
                                               Adesk::Boolean eraseSources) {
    return OmRcOwner::addEntities(ids, eraseSources);
}

int OmRcFormworkCut::entityCount() const {
    return pieces.length();
}

AcDbEntity* OmRcFormworkCut::entityAt(int index) {
    return index >= 0 && index < pieces.length() ? pieces[index] : nullptr;
}

const AcDbEntity* OmRcFormworkCut::entityAt(int index) const {
    return index >= 0 && index < pieces.length() ? pieces[index] : nullptr;
}

// A missing list counts as an empty one, so a loop up to this count makes no pass.
int OmRcFormworkCut::barReferenceCount() const {
    return hasBarReferenceList ? barReferences.length() : 0;
}

void OmRcFormworkCut::barReferenceAt(int index, AcDbObjectId* id) const {
    *id = barReferenceAt(index);
}

AcDbObjectId OmRcFormworkCut::barReferenceAt(int index) const {
    if (!hasBarReferenceList || index < 0 || index >= barReferences.length())
        return AcDbObjectId::kNull;
    return barReferences[index];
}

// Replaces what the caller's array held, whereas getBarReferencesOfDefinition appends to it.
void OmRcFormworkCut::getBarReferences(AcDbObjectIdArray* ids) const {
    *ids = hasBarReferenceList ? barReferences : AcDbObjectIdArray();
}

void OmRcFormworkCut::hidePlacement(AcDbEntity* entity) {
    entity->setVisibility(AcDb::kInvisible, Adesk::kTrue);
}

void OmRcFormworkCut::hidePlacement(AcDbObjectId id) const {
    AcDbEntity* entity = nullptr;
    // A placement that cannot be opened for write stays as visible as it was. The callers get no
    // word of it, and the placement remains listed.
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk)
        return;
    hidePlacement(entity);
    entity->close();
}

Acad::ErrorStatus OmRcFormworkCut::appendBarReferenceId(AcDbObjectId id) {
    // Tested before write access is asked for, so a refused id leaves the cut untouched. An id
    // listed already is an error here, while appendBarReferences passes over it.
    if (id.isNull() || !hasBarReferenceList || barReferences.contains(id))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    barReferences.append(id);
    // The index is told after each append, since getBarReferencesOfDefinition looks only at the
    // positions it names. No open placement is at hand here, hence the null.
    CutPlacementIndex::instance().appended(*this, /*placement=*/nullptr);
    queueNotification(id, Adesk::kFalse);
    if (visibility() == AcDb::kInvisible)
        hidePlacement(id);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut::appendBarReferences(const AcDbObjectIdArray& ids) {
    if (!hasBarReferenceList || ids.isEmpty())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    for (const AcDbObjectId id : ids) {
        // This also catches an id given twice in the same call, because the first one is in the
        // list by then. With B listed, the ids A, B, A append A once, and the result is eOk even
        // when nothing was new.
        if (barReferences.contains(id))
            continue;
        barReferences.append(id);
        CutPlacementIndex::instance().appended(*this, /*placement=*/nullptr);
        if (visibility() == AcDb::kInvisible)
            hidePlacement(id);
        queueNotification(id, Adesk::kFalse);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut::appendBarReference(AcDbEntity* entity) {
    assertWriteEnabled();
    if (entity == nullptr || !hasBarReferenceList)
        return Acad::eInvalidInput;
    const AcDbObjectId id = entity->objectId();
    // There is no test for a listed id, unlike in the two methods that take ids: a second call
    // with the same placement lists it twice.
    barReferences.append(id);
    CutPlacementIndex::instance().appended(*this, entity);
    // Noted before upgradeOpen can change the mode; otherwise a placement held for read would be
    // given back open for write.
    const bool wasWrite = entity->isWriteEnabled();
    if (visibility() == AcDb::kInvisible &&
        (entity->isWriteEnabled() || entity->upgradeOpen() == Acad::eOk))
        hidePlacement(entity);
    // The entity is closed while its id is queued, so that the notification
    // may open it, and then given back to its holder as it was.
    entity->close();
    queueNotification(id, Adesk::kFalse);
    AcDbObject* reopened = nullptr;
    // The opened pointer is dropped on purpose: the call restores the open mode, and the caller
    // goes on with the pointer it passed in and closes it.
    acdbOpenObject(reopened, id, wasWrite ? AcDb::kForWrite : AcDb::kForRead);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormworkCut::addNewBarReference(AcDbEntity* entity, AcDbObjectId* id) {
    assertWriteEnabled();
    if (id != nullptr)
        id->setNull();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    AcDbObjectId added;
    // The placement stays open after it is added, because the index and hidePlacement still work
    // on the open object below.
    if (Acad::ErrorStatus es = appendToSpace(entity, &added, L"*Model_Space",
                                             /*closeEntity=*/false, /*reuseOpenBlock=*/false);
        es != Acad::eOk)
        return es;
    if (!hasBarReferenceList)
        return Acad::eOk;
    if (id != nullptr)
        *id = added;
    barReferences.append(added);
    CutPlacementIndex::instance().appended(*this, entity);
    if (visibility() == AcDb::kInvisible)
        hidePlacement(entity);
    // The cut is read-only while the placement closes, so that the
    // placement's close may read it.
    const bool downgraded = isWriteEnabled() && downgradeOpen() == Acad::eOk;
    entity->close();
    queueNotification(added, Adesk::kFalse);
    // This status comes after the work: with eNullObjectId the placement is already in model
    // space, listed and closed, so the caller must not add it again.
    const Acad::ErrorStatus result = objectId().isNull() ? Acad::eNullObjectId : Acad::eOk;
    // Write access is taken back only when it was given up above.
    if (downgraded)
        upgradeOpen();
    return result;
}

Acad::ErrorStatus OmRcFormworkCut::removeBarReference(AcDbObjectId id) {
    assertWriteEnabled();
    if (id.isNull() || !hasBarReferenceList || barReferences.isEmpty() ||
        !barReferences.contains(id))
        return Acad::eInvalidInput;
    // Only the listing goes. The placement stays in the drawing with the visibility it has, and no
    // notification is queued for it.
    barReferences.remove(id);
    return Acad::eOk;
}

void OmRcFormworkCut::getBarReferencesOfDefinition(AcDbObjectId definitionId,
                                                   AcDbObjectIdArray* ids) const {
    if (!hasBarReferenceList)
        return;
    // The index gives positions in the list, not ids, and they are only candidates: each placement
    // is opened and asked for its definition before it counts.
    for (const int position : CutPlacementIndex::instance().candidates(*this, definitionId)) {
        const AcDbObjectId placementId = barReferences[position];
        OmRcBarReference* placement = nullptr;
        // The open also fails for an erased placement and for an object of another class, so
        // neither reaches the result.
        if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool drawsDefinition = placement->getDefinitionId() == definitionId;
        placement->close();
        if (drawsDefinition)
            ids->append(placementId);
    }
}

Adesk::Int32 OmRcFormworkCut::changeFlags() const {
    return flags;
}

void OmRcFormworkCut::lastTransform(AcGeMatrix3d* xform) const {
    *xform = transform;
}

Acad::ErrorStatus OmRcFormworkCut::explodeEntity(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    return explode(entities);
}

Acad::ErrorStatus OmRcFormworkCut::transformEntity(const AcGeMatrix3d& xform) {
    return transformBy(xform);
}

void OmRcFormworkCut::queueNotification(AcDbObjectId id, Adesk::Boolean flush) {
    if (!pendingNotifications.contains(id))
        pendingNotifications.append(id);
    // A flush tells the whole queue, not just the id given here.
    if (flush)
        flushNotifications();
}

void OmRcFormworkCut::flushNotifications() {
    if (pendingNotifications.isEmpty())
        return;
    // Receivers may queue again while they are told; they wait for the
    // next flush.
    const AcDbObjectIdArray told = pendingNotifications;
    pendingNotifications.removeAll();
    for (const AcDbObjectId id : told) {
        AcDbEntity* entity = nullptr;
        bool opened = false;
        openEntityOrNotify(&entity, &opened, id, AcDb::kForRead, /*openErased=*/false);
        if (entity == nullptr)
            continue;
        // A queued entity of another kind gives null from the cast and is dropped without notice.
        if (OmVxEntity* receiver = OmVxEntity::cast(entity))
            receiver->relatedObjectModified(this, /*changes=*/nullptr);
        // An entity that was open before belongs to its holder, so only one opened here is closed.
        if (opened)
            entity->close();
    }
}

void OmRcFormworkCut::subList() const {
    OmRcOwner::subList();
    acutPrintf(L"\n\n\t\tReference point: %.3f, %.3f, %.3f\n", referencePoint.x, referencePoint.y,
               referencePoint.z);
    acutPrintf(L"\t\tX axis: %.3f, %.3f, %.3f\n", xAxis.x, xAxis.y, xAxis.z);
    acutPrintf(L"\t\tY axis: %.3f, %.3f, %.3f\n", yAxis.x, yAxis.y, yAxis.z);
    acutPrintf(L"\t\tZ axis: %.3f, %.3f, %.3f\n", zAxis.x, zAxis.y, zAxis.z);
    acutPrintf(L"\t\tType  : %d\n", type);
    if (hasName)
        acutPrintf(L"\t\tMy name: %s\n", name.c_str());
    // A depth that was never given is listed as 1.798e+308.
    acutPrintf(L"\t\tMy cut depth: %.3e\n", cutDepth);
    acutPrintf(L"\t\tArea Reinforcement: %f\n\n", areaReinforcement);
    if (!hasBarReferenceList || barReferences.isEmpty()) {
        acutPrintf(L"\t\tNo reference to OmRcBarReference\n");
        return;
    }
    acutPrintf(L"\t\tReference to OmRcBarReference %d:\n", barReferences.length());
    for (const AcDbObjectId id : barReferences) {
        // The cast may cut off the upper half of a 64-bit id, so the number serves for reading the
        // listing, not for finding the object again.
        const auto number = static_cast<int>(id.asOldId());
        AcDbObject* object = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead); es != Acad::eOk) {
            acutPrintf(L"\t\t\tObject : %d, %s\n", number, acadErrorStatusText(es));
            continue;
        }
        // Nothing is changed on the placement: the upgrade is tried for its status alone, which
        // shows in the listing whether the placement could be written now.
        const Acad::ErrorStatus upgraded = object->upgradeOpen();
        acutPrintf(L"\t\t\t%s\t: %d, %s\n", object->isA()->name(), number,
                   acadErrorStatusText(upgraded));
        object->close();
    }
}

void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds) {
    for (const AcDbObjectId cutId : cutIds) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray placementIds;
        cut->getBarReferencesOfDefinition(definitionId, &placementIds);
        // The ids are copied by now, so the cut need not stay open while the target list is
        // rearranged.
        cut.close();
        for (const AcDbObjectId placementId : placementIds) {
            // Taking the id out before appending it moves it to the end. With A, B, C in the
            // target, a cut that holds B and D leaves A, C, B, D; a next cut that holds A makes it
            // C, B, D, A.
            targetIds->remove(placementId);
            targetIds->append(placementId);
        }
    }
}
