// The bar placement's class, its constructors and its simple operations:
// texts, frame, definition and owner links, the cut list and the covers.
//
// A door up to cuts/ (LAYERS.md): a placement keeps the list of the bar cuts that show it.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReferenceOpen.h"
#include "bar/placement/PlacementKindTraits.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/AngleUtilities.h"
#include "core/ClassRegistration.h"
#include "core/PlacementLinks.h"
#include "core/PolylineUtilities.h"
#include "core/ScalingAndRounding.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGePlane.h"

// Keeps a placed bar as an origin, three unit axes and the ids of its linked objects, which are
// opened by id inside a call and not kept open by it. A constructor fills the frame and ids first
// and registers the owner with the definition last, because registration needs both ids. Setters
// that call assertWriteEnabled do so before changing a member, since the host records the old
// state for undo at that call. The cover list may be absent and is then built on demand, while the
// cut list must exist before a cut is added or removed. Reshaping ends in placeByMatrix, which
// derives new axes and passes them through setAxes.
OMRC_DEFINE_MEMBERS(OmRcBarReference)
OMRC_DEFINE_REGISTRATION(OmRcBarReference, L"OmRcEntity", 23, 1, 125,
                         OmRcBarReference::createObject, L"OMRCBARREFERENCE", L"OmRcBarReference")

namespace {

/// The tolerance of the constructors' test for a Z given codirectional with
/// X x Y; setAxes uses a coarser one.
constexpr double kSetAxesTolerance = 0.001;

// Only the vector tolerance is replaced; the point tolerance keeps the library's default.
AcGeTol vectorTolerance(double value) {
    AcGeTol tol;
    tol.setEqualVector(value);
    return tol;
}

} // namespace

AcRxObject* OmRcBarReference::createObject() {
    return new OmRcBarReference;
}

OmRcBarReference::OmRcBarReference() = default;

// A null owner skips registration, so a caller that sets the owner later must also call
// registerWithDefinition. The status of registering is not reported.
OmRcBarReference::OmRcBarReference(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                   const AcGeVector3d& yAxis, const AcGeVector3d& zAxis,
                                   AcDbObjectId ownerId, AcDbObjectId definitionId,
                                   const AcGeDoubleArray* covers, double scale)
    : origin(origin), definitionId(definitionId), scale(scale) {
    setAxesByRule(xAxis, yAxis, zAxis);
    // The rotation axis is the Z that the axes rule settled on, which may differ from the
    // argument, so this must follow setAxesByRule.
    rotationAxis = this->zAxis;
    if (!ownerId.isNull()) {
        this->ownerId = ownerId;
        registerWithDefinition(definitionId, ownerId);
    }
    // The list exists even when no covers are given. It is then empty rather than absent, and
    // getCovers returns it as it is instead of filling it with zeros.
    this->covers = std::make_unique<AcGeDoubleArray>();
    if (covers != nullptr)
        this->covers->append(*covers);
}

// The auxiliary id is taken over separately after the filer copy. The rotation axis becomes the
// zero vector, so the copy has no turning direction until rotateAboutPoint supplies one.
OmRcBarReference::OmRcBarReference(const OmRcBarReference& source, double scale) : scale(scale) {
    copyFiledFrom(source);
    registerWithDefinition(definitionId, ownerId);
    auxiliaryId = source.auxiliaryId;
    rotationAxis = AcGeVector3d::kIdentity;
}

// Copies member by member, without the filer. The source's scale and cut list are not taken: the
// scale starts at 1.0 and the cut list empty. An absent cover list stays absent, so getCovers can
// still build it.
OmRcBarReference::OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                                   const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                   const AcGeVector3d& zAxis)
    : version(source.version), origin(origin), value71(source.value71), value72(source.value72),
      definitionId(source.definitionId), ownerId(source.ownerId), text1(source.text1),
      text2(source.text2), rotationAxis(AcGeVector3d::kIdentity), auxiliaryId(source.auxiliaryId) {
    if (source.covers != nullptr)
        covers = std::make_unique<AcGeDoubleArray>(*source.covers);
    setAxesByRule(xAxis, yAxis, zAxis);
    registerWithDefinition(definitionId, ownerId);
}

OmRcBarReference::OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin) {
    copyFiledFrom(source);
    this->origin = origin;
    registerWithDefinition(definitionId, ownerId);
    auxiliaryId = source.auxiliaryId;
    rotationAxis = AcGeVector3d::kIdentity;
}

// The new definition id must replace the one read from the source before registering, so that the
// owner is entered in the definition this copy really places.
OmRcBarReference::OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                                   AcDbObjectId definitionId) {
    copyFiledFrom(source);
    this->origin = origin;
    this->definitionId = definitionId;
    registerWithDefinition(definitionId, ownerId);
    auxiliaryId = source.auxiliaryId;
    rotationAxis = AcGeVector3d::kIdentity;
}

// The axes are taken from the source unchanged, without running the axes rule again. The covers
// come from the argument alone, and the scale starts at 1.0.
OmRcBarReference::OmRcBarReference(const OmRcBarReference& source, const AcGePoint3d& origin,
                                   const AcGeDoubleArray& covers)
    : version(source.version), origin(origin), value71(source.value71), value72(source.value72),
      xAxis(source.xAxis), yAxis(source.yAxis), zAxis(source.zAxis),
      definitionId(source.definitionId), ownerId(source.ownerId),
      covers(std::make_unique<AcGeDoubleArray>(covers)), text1(source.text1), text2(source.text2),
      rotationAxis(AcGeVector3d::kIdentity), auxiliaryId(source.auxiliaryId) {
    registerWithDefinition(definitionId, ownerId);
}

OmRcBarReference::~OmRcBarReference() {
    releaseOwned();
}

// Leaves the cut list null. Since addCutId, appendCutId and removeCutId use that list without a
// null test, a load that calls this must put a list back before any of them runs.
void OmRcBarReference::releaseOwned() {
    covers.reset();
    cutIds.reset();
    text1.reset();
    text2.reset();
    // Only the copy a placement outside a drawing holds is its own; in a
    // drawing the member is the definition itself, which an edit closes.
    if (dragDefinition != nullptr && objectId().isNull() && dragDefinition->objectId().isNull())
        delete dragDefinition;
    dragDefinition = nullptr;
}

// The copy is made as the host copies objects: the source files itself out
// to a deep-clone stream, which this object reads back. Texts pass through
// the code page on the way. The cut list read is not the copy's: it starts
// with none.
void OmRcBarReference::copyFiledFrom(const OmRcBarReference& source) {
    AcDbDeepCloneFiler filer;
    source.dwgOut(&filer);
    // Writing leaves the stream at its end, so it is rewound before this object reads the same
    // data back.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    dwgIn(&filer);
    cutIds = std::make_unique<AcDbObjectIdArray>(0, 8);
}

// X and Y are normalised but not made perpendicular to each other. With x (2,0,0) and y (0,3,0)
// the product is (0,0,1): a z of (0,0,5) is kept as (0,0,1), while (0,0,-5) is replaced by
// (0,0,1).
void OmRcBarReference::setAxesByRule(const AcGeVector3d& x, const AcGeVector3d& y,
                                     const AcGeVector3d& z) {
    xAxis = x.normal();
    yAxis = y.normal();
    const AcGeVector3d product = xAxis.crossProduct(yAxis).normal();
    zAxis = z.isCodirectionalTo(product) ? z.normal() : product;
}

// Texts and frame.

void OmRcBarReference::getPlane(AcGePlane* plane) const {
    plane->set(origin, zAxis);
}

// An empty string is stored as a text and replaces the old one; only a null pointer leaves the old
// one in place.
void OmRcBarReference::setText1(const ACHAR* text) {
    assertWriteEnabled();
    if (text != nullptr)
        text1 = text;
}

void OmRcBarReference::setText2(const ACHAR* text) {
    assertWriteEnabled();
    if (text != nullptr)
        text2 = text;
}

// The pointer refers to the placement's own string, so it must not be freed and does not outlast a
// change of the text.
const ACHAR* OmRcBarReference::getText1() const {
    return text1 ? text1->c_str() : L"";
}

const ACHAR* OmRcBarReference::getText2() const {
    return text2 ? text2->c_str() : L"";
}

void OmRcBarReference::setOrigin(const AcGePoint3d& point) {
    assertWriteEnabled();
    origin = point;
}

// The bar index is ignored because this class places a single bar at its origin.
void OmRcBarReference::getOrigin(AcGePoint3d* point, int) const {
    assertReadEnabled();
    *point = origin;
}

// The axes come through the virtual getAxes, so an override that answers per bar is respected.
// With Z (0,0,1) and the vector (1,0,0) the result is (0,1,0). Any part of the vector along Z is
// lost, and the result is not normalised.
void OmRcBarReference::getPerpendicular(AcGeVector3d* out, const AcGeVector3d& vector,
                                        int barIndex) const {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    getAxes(&x, &y, &z, barIndex);
    *out = z.crossProduct(vector);
}

int OmRcBarReference::getVariantIndex(int) const {
    return 0;
}

int OmRcBarReference::getBarCount(bool) const {
    return 1;
}

void OmRcBarReference::rotateAxes(double angle, bool apply) {
    assertWriteEnabled();
    if (!objectId().isNull() && apply) {
        xAxis.rotateBy(angle, rotationAxis);
        yAxis.rotateBy(angle, rotationAxis);
        zAxis.rotateBy(angle, rotationAxis);
        pendingAngle = 0.0;
        return;
    }
    pendingAngle = angle;
    pendingRotation = true;
}

// Z is not recomputed. If it agreed with X x Y before, it opposes it after this call alone;
// reversing Y as well brings them back into agreement.
void OmRcBarReference::reverseXAxis() {
    assertWriteEnabled();
    xAxis = -xAxis;
}

void OmRcBarReference::reverseYAxis() {
    assertWriteEnabled();
    yAxis = -yAxis;
}

// The vector serves as a selector, not as a direction to convert. Anything that does not equal
// world X or world Y, the negative of either included, selects zAxis.
void OmRcBarReference::getAxis(AcGeVector3d* axis, const AcGeVector3d& name) const {
    assertReadEnabled();
    if (name == AcGeVector3d::kXAxis)
        *axis = xAxis;
    else if (name == AcGeVector3d::kYAxis)
        *axis = yAxis;
    else
        *axis = zAxis;
}

void OmRcBarReference::getAxes(AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z, int) const {
    assertReadEnabled();
    *x = xAxis;
    *y = yAxis;
    *z = zAxis;
}

// The answer has two meanings: 1 for the owner's axes, otherwise 0 or the status of
// getBarPlacement. *fromOwner is therefore what tells the two sources apart.
int OmRcBarReference::getOwnerAxes(AcGeVector3d* x, AcGeVector3d* y, AcGeVector3d* z,
                                   int* fromOwner, int barIndex) const {
    assertReadEnabled();
    AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForRead);
    if (owner.openStatus() == Acad::eOk) {
        AcGePoint3d point;
        AcGeVector3d ox;
        AcGeVector3d oy;
        AcGeVector3d oz;
        owner->getCoordSystem(&point, &ox, &oy, &oz);
        // Parallel includes opposite, so the owner's Z handed back may point against the bar's own
        // Z. An owner that does not open, or whose Z is not parallel, falls through to the bar's
        // axes.
        if (oz.isParallelTo(zAxis)) {
            *x = ox;
            *y = oy;
            *z = oz;
            *fromOwner = 1;
            return 1;
        }
    }
    *fromOwner = 0;
    // Kinds with separate axes for each bar must ask for the placement of the requested bar,
    // because the member axes would not describe it.
    if (placementKindTraits(*this).axesPerBar) {
        AcGeMatrix3d matrix;
        return getBarPlacement(barIndex, &matrix, /*origin=*/nullptr, x, y, z);
    }
    *x = xAxis;
    *y = yAxis;
    *z = zAxis;
    return 0;
}

// Unlike the constructors' rule, this compares Z with a vector tolerance of 0.001 and makes an
// exception for spatial definitions.
void OmRcBarReference::setAxes(const AcGeVector3d& x, const AcGeVector3d& y, const AcGeVector3d& z,
                               bool reset) {
    assertWriteEnabled();
    xAxis = x.normal();
    yAxis = y.normal();
    const AcGeVector3d product = xAxis.crossProduct(yAxis).normal();
    bool keepZ = z.isCodirectionalTo(product, vectorTolerance(kSetAxesTolerance));
    // The definition is opened only when Z fails the direction test. A spatial one keeps even an
    // opposed or skew Z; if the definition does not open, Z falls back to the product.
    if (!keepZ) {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        keepZ = definition.openStatus() == Acad::eOk &&
                definition->isKindOf(OmRcBarDefinitionSpatial::desc());
    }
    zAxis = keepZ ? z.normal() : product;
    if (reset)
        pendingAngle = 0.0;
}

// The origin swings about the point, while the axes, being directions, only turn. The stored
// rotation axis and any pending angle are left alone.
void OmRcBarReference::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& point) {
    assertWriteEnabled();
    origin.rotateBy(angle, axis, point);
    xAxis.rotateBy(angle, axis);
    yAxis.rotateBy(angle, axis);
    zAxis.rotateBy(angle, axis);
}

// The previous origin is discarded: the given point becomes the origin and is then turned about
// the centre. Where no angle reversal applies, the point (2,0,0) turned a quarter about Z with the
// centre at zero gives (0,2,0).
void OmRcBarReference::rotateAboutPoint(double angle, const AcGeVector3d& axis,
                                        const AcGePoint3d& point, const AcGePoint3d& centre,
                                        bool apply) {
    assertWriteEnabled();
    AcGeVector3d ucsZ;
    ucsZAxis(&ucsZ);
    // An axis pointing against the UCS Z would turn the bar the other way as seen in that UCS, so
    // the angle is taken from the other side of the full turn.
    if (axis.isParallelTo(ucsZ) && !axis.isCodirectionalTo(ucsZ))
        angle = kFullTurn14Places - angle;
    origin = point;
    origin.rotateBy(angle, axis, centre);
    // rotateAxes reads this member, so it must be set first. If the angle only becomes pending,
    // the origin has already moved while the axes still wait.
    rotationAxis = axis;
    rotateAxes(angle, apply);
}

void OmRcBarReference::setScale(double value) {
    scale = value;
}

void OmRcBarReference::setAuxiliaryId(AcDbObjectId id) {
    auxiliaryId = id;
}

AcDbObjectId OmRcBarReference::getAuxiliaryId() const {
    return auxiliaryId;
}

// The limit is included: 10.0 and 10.5 count as equal within 0.5.
bool OmRcBarReference::isEqualWithin(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// Definition and owner.

AcDbObjectId OmRcBarReference::getDefinitionId() const {
    return definitionId;
}

// The old id is saved before it is overwritten, because the notification needs both. One step is
// remembered: after switching from A to B to C, only B can be restored. The switch stands even if
// registering fails, and the old definition's owner list is not changed here.
int OmRcBarReference::setDefinitionId(AcDbObjectId id, int) {
    assertWriteEnabled();
    previousDefinitionId = definitionId;
    definitionId = id;
    registerWithDefinition(definitionId, ownerId);
    return notifyBarTableIdChange(&previousDefinitionId, &definitionId) ? 1 : 0;
}

// Clearing the saved id makes a second call do nothing and answer eOk. The bar table module is not
// notified here, unlike in setDefinitionId.
Acad::ErrorStatus OmRcBarReference::restoreDefinitionId() {
    assertWriteEnabled();
    if (previousDefinitionId.isNull() || previousDefinitionId == definitionId)
        return Acad::eOk;
    definitionId = previousDefinitionId;
    previousDefinitionId = AcDbObjectId::kNull;
    return registerWithDefinition(definitionId, ownerId);
}

// The definition is opened for write, so a caller must not be holding it open at the same time, or
// the answer is the failed open's status and the owner is not entered.
Acad::ErrorStatus OmRcBarReference::registerWithDefinition(AcDbObjectId definition,
                                                           AcDbObjectId owner) {
    if (definition.isNull() || owner.isNull())
        return Acad::eProductRefused;
    AcDbObjectPointer<OmRcBarDefinition> opened(definition, AcDb::kForWrite);
    if (opened.openStatus() != Acad::eOk)
        return opened.openStatus();
    opened->addOwnerId(owner);
    return Acad::eOk;
}

AcDbObjectId OmRcBarReference::getOwnerId() const {
    return ownerId;
}

// Only the id changes; entering the new owner in the definition's list takes a separate call to
// registerWithDefinition.
void OmRcBarReference::setOwnerCutId(AcDbObjectId id) {
    assertWriteEnabled();
    ownerId = id;
}

// If the owner cut does not open, its status is returned before the entity is touched, so the
// entity remains the caller's to deal with.
Acad::ErrorStatus OmRcBarReference::appendToOwner(AcDbEntity* entity) {
    UnlockedOpen<OmRcFormworkCut> owner(ownerId);
    if (owner.status != Acad::eOk)
        return owner.status;
    return owner.object->appendBarReference(entity);
}

Acad::ErrorStatus OmRcBarReference::addNewToOwner(AcDbEntity* entity, AcDbObjectId* id) {
    UnlockedOpen<OmRcFormworkCut> owner(ownerId);
    if (owner.status != Acad::eOk)
        return owner.status;
    return owner.object->addNewBarReference(entity, id);
}

// The cut list.

Acad::ErrorStatus OmRcBarReference::addCutId(AcDbObjectId cutId) {
    assertWriteEnabled();
    UnlockedOpen<AcDbObject> cut(cutId);
    if (cut.status != Acad::eOk)
        return Acad::eOk;
    if (OmRcBarCut* barCut = OmRcBarCut::cast(cut.object)) {
        if (!cutIds->contains(cutId))
            cutIds->append(cutId);
        // The back link is written even when the cut was already listed, so a repeated call renews
        // it. The placement needs its own object id by then, or the cut would receive a null link.
        barCut->setBarReferenceId(objectId());
    }
    return Acad::eOk;
}

// The index is not checked here and must lie within the list; the answer is eOk whatever addCutId
// did.
Acad::ErrorStatus OmRcBarReference::addCutIdAt(const AcDbObjectIdArray& ids, int index) {
    addCutId(ids.at(index));
    return Acad::eOk;
}

int OmRcBarReference::appendCutId(AcDbObjectId cutId) {
    if (!cutId.isValid() || cutIds->contains(cutId))
        return 0;
    // While the host is translating ids during a clone, the id is appended directly, without
    // changing the open mode or recording undo.
    if (!isAcDbObjectIdsInFlux()) {
        // The change is recorded for undo like any other; a placement open
        // for read is upgraded for it and left as it was found.
        const bool wasRead = !isWriteEnabled();
        if (wasRead)
            upgradeOpen();
        assertWriteEnabled();
        cutIds->append(cutId);
        if (wasRead)
            downgradeOpen();
        return 1;
    }
    cutIds->append(cutId);
    return 1;
}

// An id that does not open as a bar cut stays in the list, and the answer is eOk either way. The
// cut's link back to this placement is not cleared here.
Acad::ErrorStatus OmRcBarReference::removeCutId(AcDbObjectId cutId) {
    assertWriteEnabled();
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
    if (cut.openStatus() == Acad::eOk)
        cutIds->remove(cutId);
    return Acad::eOk;
}

// This is the live list, still owned by the placement. Changes made through the pointer bypass
// assertWriteEnabled and the duplicate test.
AcDbObjectIdArray* OmRcBarReference::getCutIds() {
    return cutIds.get();
}

// Covers.

AcGeDoubleArray* OmRcBarReference::getCovers() {
    assertReadEnabled();
    if (covers != nullptr)
        return covers.get();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return nullptr;
    const int count = definition->getSegmentCount() + 2;
    // The argument only reserves room and the length starts at 0, so the zeros have to be
    // appended. A definition of 3 segments gives 5 values.
    covers = std::make_unique<AcGeDoubleArray>(count);
    for (int i = 0; i < count; ++i)
        covers->append(0.0);
    return covers.get();
}

void OmRcBarReference::setCovers(const AcGeDoubleArray& values) {
    assertWriteEnabled();
    covers = std::make_unique<AcGeDoubleArray>(values);
}

// The value is inserted, not overwritten, and later values move up: 9 at index 1 of 1, 2, 3 gives
// 1, 9, 2, 3. An index equal to the length appends; without a list, or outside that range, nothing
// happens.
void OmRcBarReference::setCoverAt(int index, double value) {
    assertWriteEnabled();
    if (covers != nullptr && index >= 0 && index <= covers->length())
        covers->insertAt(index, value);
}

// A list started here holds just the appended value, without the zeros getCovers would supply.
void OmRcBarReference::appendCover(double value) {
    assertWriteEnabled();
    if (covers == nullptr)
        covers = std::make_unique<AcGeDoubleArray>();
    covers->append(value);
}

void OmRcBarReference::appendCovers(const AcGeDoubleArray& values) {
    assertWriteEnabled();
    if (covers == nullptr)
        covers = std::make_unique<AcGeDoubleArray>();
    covers->append(values);
}

// With 2 segments and the values 5, 6, 7, 8, 9, atEnd 1 gives 5, 6, 7, 0 and any other value gives
// 0, 7, 8, 9. A list of exactly n + 2 values still has its last or first value replaced by 0. A
// shorter one is left alone with eOk.
Acad::ErrorStatus OmRcBarReference::fitCovers(int atEnd) {
    assertWriteEnabled();
    if (covers == nullptr)
        return Acad::eOk;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    const int n = definition->getSegmentCount();
    const int count = covers->length();
    if (count < n + 2)
        return Acad::eOk;
    if (atEnd == 1) {
        covers->setLogicalLength(n + 1);
        covers->append(0.0);
    } else {
        for (int i = 0; i < count - n - 1; ++i)
            covers->removeFirst();
        covers->insertAt(/*index=*/0, 0.0);
    }
    return Acad::eOk;
}

// The list becomes absent rather than empty, so the next getCovers builds a fresh one of zeros.
void OmRcBarReference::clearCovers() {
    assertWriteEnabled();
    covers.reset();
}

// Counts only what exists; unlike getCovers, it does not build a missing list.
int OmRcBarReference::getCoverCount() const {
    return covers == nullptr ? 0 : covers->length();
}

// Callers are told to ask only for values the list holds; a list read from a
// short file, or another module, may not, so those reads answer 0.
double OmRcBarReference::getListValueAt(Adesk::UInt16 index) const {
    if (covers == nullptr || index >= covers->length())
        return 0.0;
    return covers->at(index);
}

double OmRcBarReference::listValueAt(Adesk::UInt16 index) const {
    return getListValueAt(index);
}

double OmRcBarReference::getEndCover(const AcGePoint3d& point) const {
    const int count = getCoverCount();
    if (count < 2)
        return 0.0;
    AcGePoint3dArray vertices;
    if (getVertexPoints(&vertices, /*drawn=*/1, /*unused=*/0) != Acad::eOk || vertices.isEmpty())
        return 0.0;
    // With the covers 0, 30, 40, 50, 0 the first drawn vertex gets 30 and every other point gets
    // 50. A point that is at neither end is not detected, so the caller must pass a real bar end.
    return vertices.first().isEqualTo(point) ? covers->at(1) : covers->at(count - 2);
}

// After a reshape the definition's placement matrix has changed from
// `previousDefinitionMatrix`: the placement takes the axes that keep the bar
// where it was, and a change matrix (the shape found equal to another one
// under that matrix) moves its origin by the translation left over.
Acad::ErrorStatus OmRcBarReference::placeByMatrix(const AcGeMatrix3d& previousDefinitionMatrix,
                                                  OmRcBarDefinition* definition,
                                                  const AcGeMatrix3d* change) {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    getAxes(&x, &y, &z, /*barIndex=*/-1);
    // This matrix takes the placement's axes onto the world axes, so it is the inverse of the
    // placement's rotation. Both origins are zero because position is handled separately below.
    AcGeMatrix3d frame = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, x, y, z,
                                                     AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                     AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    frame.preMultBy(previousDefinitionMatrix);
    AcGeMatrix3d current;
    // A definition the caller already holds is read directly; only without one is it opened by id.
    if (definition != nullptr) {
        current = definition->placementMatrix();
    } else {
        AcDbObjectPointer<OmRcBarDefinition> opened(definitionId, AcDb::kForRead);
        if (opened.openStatus() != Acad::eOk)
            return opened.openStatus();
        current = opened->placementMatrix();
    }
    if (change != nullptr)
        current.postMultBy(change->inverse());
    // The inverse equals old axes x inverse of the previous matrix x current matrix, which keeps
    // axes x inverse of the definition matrix constant. If the old axes are the world's, the
    // previous matrix is identity and the current one is a quarter turn about Z, the new X is
    // (0,1,0) and the new Y is (-1,0,0).
    frame = (current.inverse() * frame).inverse();
    AcGePoint3d unusedOrigin;
    frame.getCoordSystem(unusedOrigin, x, y, z);
    setAxes(x, y, z, /*reset=*/true);
    // Without a change matrix, or with an identity one, only the axes are renewed and the origin
    // stays.
    if (change == nullptr || change->isEqualTo(AcGeMatrix3d::kIdentity))
        return Acad::eOk;
    AcGeVector3d shift = frame.translation();
    if (shift.length() > 0.0) {
        // The shift is in definition units and must be converted to drawing units before it can
        // move the placement. A zero shift skips the transform altogether.
        scaleVector(&shift, /*toDrawing=*/true);
        transformBy(AcGeMatrix3d::translation(shift));
    }
    return Acad::eOk;
}
