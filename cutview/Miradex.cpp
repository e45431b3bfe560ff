// The cut view's class: construction, registration, its lists, display
// options and small accessors.
#include "cutview/Miradex.h"

#include "core/ClassRegistration.h"
#include "core/ProductSettings.h"
#include "core/VxDataBarDraw.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbObjectPointer.h"

#include <cwchar>

// Holds the state of one drawn section and keeps it consistent while commands build, copy and edit
// it. Both other constructors run through the default one, so a view has its layer (when that
// exists) and the current display options before its own values are laid over them. The section
// lives in the planes, the drawing of it in origin, axes, scale and anchor offset;
// updateViewMatrix leads from the drawing to the model, getPlacementMatrix from the model to the
// drawing. Most setters only store a value, so a caller that changes the placement has to renew
// the derived matrix itself. Bar cuts enter and leave their list either through changeBarCuts,
// which sees to the write access, or through relatedObjectErased, which needs it already granted.
OMRC_DEFINE_MEMBERS(Miradex)
// Proxy flags 0x7D: a proxy may be erased and change colour, layer,
// linetype, linetype scale and visibility, but not be transformed or cloned.
OMRC_DEFINE_REGISTRATION(Miradex, L"OmRcEntity", 23, 5, 0x7D, createObject, L"MIRADEX", L"Miradex")

namespace {

// The layer's colour: red.
constexpr Adesk::UInt16 kLimitsLayerColor = 1;

// Null stays null, so "no text" remains distinct from an empty text. The copied count includes the
// terminator: for L"A-A" the length is 3 and 4 characters are allocated and copied.
std::unique_ptr<ACHAR[]> copyOfText(const ACHAR* text) {
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::wcslen(text);
    auto copy = std::make_unique<ACHAR[]>(length + 1);
    std::wmemcpy(copy.get(), text, length + 1);
    return copy;
}

} // namespace

AcRxObject* Miradex::createObject() {
    return new Miradex();
}

Miradex::Miradex() {
    // Only found: a view made as a prototype (a save's proxy graphics, a
    // file's record before it is read) changes no drawing. A command that
    // makes a view makes the layer first.
    AcDbObjectId layerId;
    // When the layer is not found the view simply keeps the layer it was constructed with; no
    // error leaves the constructor.
    if (findLimitsLayer(&layerId) == Acad::eOk)
        setLayer(layerId, /*doSubents=*/Adesk::kTrue, /*allowHiddenLayer=*/false);
    // The function is virtual, but during construction the call runs this class's version,
    // whatever a derived class overrides.
    loadBarCutDisplayDefaults();
}

Miradex::Miradex(AcDbObjectId formworkId, AcDbObjectId definingCutId, AcDbObjectId ownedCutId,
                 const ACHAR* sectionName, Adesk::Int32 anchorIndex, double scale)
    : Miradex() {
    // The parameters hide the members of the same name, so each member has to be reached through
    // this->. The planes, axes and viewing direction are not set here and must follow before the
    // view can be placed.
    this->formworkId = formworkId;
    this->definingCutId = definingCutId;
    this->ownedCutId = ownedCutId;
    this->sectionName = copyOfText(sectionName);
    this->anchorIndex = anchorIndex;
    this->scale = scale;
}

Acad::ErrorStatus Miradex::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
    // Undo records are filed per class, so a record of another class goes up to the base, and only
    // one filed under this class is read as a change of the bar cut list.
    if (classObj != desc())
        return OmRcEntity::applyPartialUndo(filer, classObj);
    // The false argument turns off automatic undo recording for this write, so putting a change
    // back does not file the whole view again.
    assertWriteEnabled(Adesk::kFalse);
    return barCutIds.applyRecord(filer);
}

// Starts from the default and copies field by field. The transient 2D cuts must stay out: the
// destructor deletes those listed, so sharing them would delete each twice. The owned cut, extra
// cut, anchor index, view matrix and update flags also keep their default values, so
// updateViewMatrix has to run before the copy's matrix is used.
Miradex::Miradex(const Miradex& source) : Miradex() {
    version = source.version;
    cutsWide = source.cutsWide;
    cutStyle1 = source.cutStyle1;
    cutStyle2 = source.cutStyle2;
    cutStyle3 = source.cutStyle3;
    cutStyle4 = source.cutStyle4;
    obliqueCutsHidden = source.obliqueCutsHidden;
    sectionName = copyOfText(source.sectionName.get());
    titlePrefix = copyOfText(source.titlePrefix.get());
    titleBody = copyOfText(source.titleBody.get());
    titleLayerKey = copyOfText(source.titleLayerKey.get());
    // An empty corner array in the source becomes null in the copy, which keeps the rule that
    // limits are either absent or hold four corners.
    if (source.limits != nullptr && !source.limits->isEmpty())
        limits = std::make_unique<AcGePoint3dArray>(*source.limits);
    formworkId = source.formworkId;
    titleTextId = source.titleTextId;
    scaleTextId = source.scaleTextId;
    definingCutId = source.definingCutId;
    sectionMarkId = source.sectionMarkId;
    cutPlane = source.cutPlane;
    depthPlane = source.depthPlane;
    viewDirection = source.viewDirection;
    // The cast presents the source list as a plain id array, so only ids are assigned; each
    // recorded list is built with a pointer to its own view.
    barCutIds = static_cast<const AcDbObjectIdArray&>(source.barCutIds);
    formworkCutIds = source.formworkCutIds;
    cut2dIds = source.cut2dIds;
    shownMarkIds = source.shownMarkIds;
    offsetVectors = source.offsetVectors;
    origin = source.origin;
    xAxis = source.xAxis;
    yAxis = source.yAxis;
    zAxis = source.zAxis;
    scale = source.scale;
    anchorOffset = source.anchorOffset;
    titleStyle = source.titleStyle;
}

Miradex::~Miradex() {
    // The placement jig takes its transient 2D cuts into the drawing and
    // empties the list; any still listed belong to no one else.
    for (OmRcFormworkCut2d* cut : transientCuts2d)
        delete cut;
}

// The id is cleared first, so it is null on the early returns. The search covers the working
// database, which need not be the one a given view belongs to.
Acad::ErrorStatus Miradex::findLimitsLayer(AcDbObjectId* layerId) {
    *layerId = AcDbObjectId::kNull;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbObjectPointer<AcDbLayerTable> table(database->layerTableId(), AcDb::kForRead);
    if (table.openStatus() != Acad::eOk)
        return table.openStatus();
    return table->getAt(kLimitsLayerName, *layerId);
}

Acad::ErrorStatus Miradex::createLimitsLayer(AcDbObjectId* layerId) {
    // Written only when the layer is missing.
    const Acad::ErrorStatus found = findLimitsLayer(layerId);
    // Any other failure, a missing layer above all, goes on to the write attempt, whose own status
    // is then the answer. Without a database the code below would dereference null.
    if (found == Acad::eOk || found == Acad::eNoDatabase)
        return found;
    AcDbObjectPointer<AcDbLayerTable> table(
        acdbHostApplicationServices()->workingDatabase()->layerTableId(), AcDb::kForWrite);
    if (table.openStatus() != Acad::eOk)
        return table.openStatus();
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    layer->setName(kLimitsLayerName);
    layer->setIsFrozen(false);
    layer->setIsOff(false);
    layer->setIsLocked(false);
    layer->setIsPlottable(false);
    AcCmColor color;
    color.setColorIndex(kLimitsLayerColor);
    layer->setColor(color);
    // Until the table accepts the record the unique_ptr owns it, so a failed add frees it on
    // return. Afterwards the database owns it, which is why the pointer is released and closed
    // instead of deleted.
    if (Acad::ErrorStatus es = table->add(*layerId, layer.get()); es != Acad::eOk)
        return es;
    // The new record is closed before its table.
    layer.release()->close();
    return Acad::eOk;
}

Adesk::Int32 Miradex::capabilityA(void*) {
    return 1;
}

Adesk::Int32 Miradex::capabilityB(void*) {
    return 1;
}

namespace {

/// Drops the first listing of `id`, or appends it unless listed.
template <class List> void keepListed(List& ids, AcDbObjectId id, bool erasing) {
    // An unerased id goes to the end, not to its old place: erasing A from [A, B] leaves [B], and
    // unerasing it gives [B, A]. The contains test keeps a repeated unerase from listing it twice.
    if (erasing)
        ids.remove(id);
    else if (!ids.contains(id))
        ids.append(id);
}

} // namespace

void Miradex::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    if (OmRcBarCut::cast(source) != nullptr) {
        // Write access is asserted inside the matching branches, so an unrelated source neither
        // marks the view modified nor files undo data. It comes before the change so that the old
        // state is what gets recorded.
        assertWriteEnabled();
        keepListed(barCutIds, source->objectId(), erasing != 0);
    } else if (OmRcFormworkCut2d::cast(source) != nullptr) {
        assertWriteEnabled();
        keepListed(cut2dIds, source->objectId(), erasing != 0);
    }
}

Acad::ErrorStatus Miradex::getFormworkId(AcDbObjectId* viewFormworkId) {
    assertReadEnabled();
    *viewFormworkId = formworkId;
    return Acad::eOk;
}

void Miradex::getCutViewIds(AcDbObjectIdArray* cutViewIds) {
    cutViewIds->append(objectId());
}

// ---- Own slots --------------------------------------------------------------

bool Miradex::updateViewMatrix(OmRcFormworkCut* definingCut) {
    // Declared outside the branch because it keeps the cut open until the function returns;
    // inside, the cut would be closed before its coordinate system is read.
    AcDbObjectPointer<OmRcFormworkCut> opened;
    if (definingCut == nullptr) {
        if (opened.open(definingCutId, AcDb::kForRead) != Acad::eOk)
            return false;
        definingCut = opened.object();
    }
    AcGePoint3d cutOrigin;
    AcGeVector3d cutX;
    AcGeVector3d cutY;
    AcGeVector3d cutZ;
    definingCut->getCoordSystem(&cutOrigin, &cutX, &cutY, &cutZ);
    // The argument order sets the direction, from the view's system to the cut's. Neither scale
    // nor anchor offset enters here, unlike in getPlacementMatrix.
    viewMatrix.setToAlignCoordSys(origin, xAxis, yAxis, zAxis, cutOrigin, cutX, cutY, cutZ);
    return true;
}

// The axes are stored as given, without normalising. viewMatrix keeps its former value until
// updateViewMatrix is called.
void Miradex::setCoordSystem(const AcGePoint3d& newOrigin, const AcGeVector3d& newXAxis,
                             const AcGeVector3d& newYAxis, const AcGeVector3d& newZAxis) {
    origin = newOrigin;
    xAxis = newXAxis;
    yAxis = newYAxis;
    zAxis = newZAxis;
}

void Miradex::getCoordSystem(AcGePoint3d* outOrigin, AcGeVector3d* outXAxis, AcGeVector3d* outYAxis,
                             AcGeVector3d* outZAxis) const {
    *outOrigin = origin;
    *outXAxis = xAxis;
    *outYAxis = yAxis;
    *outZAxis = zAxis;
}

template <class Change> void Miradex::changeBarCuts(Change change) {
    // Remembers whether this call did the upgrade, so a view the caller already holds for write is
    // not downgraded under it. When the upgrade fails the change is dropped silently, since the
    // callers return no status.
    const bool upgraded = !isWriteEnabled();
    if (upgraded && upgradeOpen() != Acad::eOk)
        return;
    change();
    if (upgraded)
        downgradeOpen();
}

void Miradex::clearBarCuts() {
    changeBarCuts([this] { barCutIds.setLogicalLength(0); });
}

void Miradex::addBarCut(AcDbObjectId id) {
    if (id.isNull())
        return;
    changeBarCuts([this, id] { barCutIds.append(id); });
}

bool Miradex::barCutDisplayDefaults(Adesk::Int32 display[5], bool* obliqueHidden) {
    const VxDataBarDraw* settings = currentDataBarDraw();
    if (settings == nullptr)
        return false;
    // The record keeps them as its sixth, third, fourth and fifth value;
    // its first says whether oblique cuts are drawn, its second 0 for wide.
    const std::int32_t* values = settings->barCutDisplay;
    // For example, the values 1, 0, 7, 8, 9, 6 give wide 1, the styles 6, 7, 8, 9 and oblique cuts
    // not hidden.
    display[0] = values[1] == 0 ? 1 : 0;
    display[1] = values[5];
    display[2] = values[2];
    display[3] = values[3];
    display[4] = values[4];
    *obliqueHidden = values[0] != 1;
    return true;
}

void Miradex::loadBarCutDisplayDefaults() {
    Adesk::Int32 display[5];
    bool hidden = false;
    // Leaves before any member is touched: the local array is not initialised, and the view keeps
    // the options it had.
    if (!barCutDisplayDefaults(display, &hidden))
        return;
    cutsWide = display[0];
    cutStyle1 = display[1];
    cutStyle2 = display[2];
    cutStyle3 = display[3];
    cutStyle4 = display[4];
    obliqueCutsHidden = hidden;
}

int Miradex::getBarCutDisplay(int* wide, int* style1, int* style2, int* style3, int* style4) const {
    *wide = cutsWide;
    *style1 = cutStyle1;
    *style2 = cutStyle2;
    *style3 = cutStyle3;
    *style4 = cutStyle4;
    return cutStyle4;
}

// After a rotation the viewing direction no longer matches the planes' normal unless the caller
// also sets it with setViewDirection.
void Miradex::transformPlanes(const AcGeMatrix3d& matrix) {
    cutPlane.transformBy(matrix);
    depthPlane.transformBy(matrix);
}

// ---- Accessors --------------------------------------------------------------

void Miradex::getBarCutIds(AcDbObjectIdArray* ids) const {
    assertReadEnabled();
    *ids = barCutIds;
}

void Miradex::getFormworkCutIds(AcDbObjectIdArray* ids) const {
    *ids = formworkCutIds;
}

AcGePlane Miradex::getCutPlane() const {
    return cutPlane;
}

AcGeVector3d Miradex::getViewDirection() const {
    return viewDirection;
}

double Miradex::getScale() const {
    return scale;
}

const ACHAR* Miradex::getSectionName() const {
    // The pointer stays valid only until the name is replaced or the view is destroyed.
    return sectionName.get();
}

void Miradex::setSectionName(ACHAR* name) {
    // The old buffer is freed here, so the pointer handed out by getSectionName must not be passed
    // back in.
    sectionName.reset(name);
}

Adesk::Int32 Miradex::getTitleStyle() const {
    return titleStyle;
}

void Miradex::setTitleStyle(Adesk::Int32 style) {
    titleStyle = style;
}

bool Miradex::hasTitleText() const {
    // Tells only that an id is recorded, not that the text still exists or can be opened.
    return !titleTextId.isNull();
}

bool Miradex::hasScaleText() const {
    return !scaleTextId.isNull();
}

AcDbObjectId Miradex::getTitleTextId() const {
    return titleTextId;
}

void Miradex::setTitleTextId(AcDbObjectId id) {
    titleTextId = id;
}

void Miradex::setScaleTextId(AcDbObjectId id) {
    scaleTextId = id;
}

AcDbObjectId Miradex::getSectionMarkId() const {
    return sectionMarkId;
}

void Miradex::setSectionMarkId(AcDbObjectId id) {
    assertWriteEnabled();
    sectionMarkId = id;
}

void Miradex::clearSectionMarkId() {
    assertWriteEnabled();
    sectionMarkId = AcDbObjectId::kNull;
}

void Miradex::addShownMark(AcDbObjectId id) {
    assertWriteEnabled();
    // Repeats are not looked for, so a mark added twice needs two calls of removeShownMark to
    // disappear.
    shownMarkIds.append(id);
}

void Miradex::removeShownMark(AcDbObjectId id) {
    assertWriteEnabled();
    shownMarkIds.remove(id);
}

void Miradex::setExtraCutId(AcDbObjectId id) {
    extraCutId = id;
}

AcDbObjectId Miradex::getDefiningCutId() const {
    return definingCutId;
}

void Miradex::setViewDirection(const AcGeVector3d& direction) {
    viewDirection = direction;
}

void Miradex::setTitlePrefix(const ACHAR* text) {
    // The copy is complete before the old text is freed, so the view's own current text may be
    // passed.
    titlePrefix = copyOfText(text);
}

void Miradex::setTitleBodyText(const ACHAR* text) {
    titleBody = copyOfText(text);
}

void Miradex::setTitleLayerKey(const ACHAR* text) {
    titleLayerKey = copyOfText(text);
}

bool Miradex::hideObliqueCuts() const {
    return obliqueCutsHidden;
}

void Miradex::setTransformPlanesOnce(bool value) {
    transformPlanesOnce = value;
}

Acad::ErrorStatus Miradex::subOpen(AcDb::OpenMode mode) {
    // Names AcDbEntity directly, so an override in OmRcEntity would not run; subClose does the
    // same.
    return AcDbEntity::subOpen(mode);
}

Acad::ErrorStatus Miradex::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus Miradex::openReferenceCut(AcDbObjectPointer<OmRcFormworkCut>& cut) const {
    // Starting with an error makes an empty list take the same fallback as a first cut that fails
    // to open.
    Acad::ErrorStatus es = Acad::eNullObjectId;
    if (!formworkCutIds.isEmpty())
        es = cut.open(formworkCutIds[0], AcDb::kForRead);
    if (es != Acad::eOk)
        es = cut.open(definingCutId, AcDb::kForRead);
    return es;
}

Acad::ErrorStatus Miradex::getPlacementMatrix(AcGeMatrix3d* matrix) const {
    AcDbObjectPointer<OmRcFormworkCut> cut;
    if (Acad::ErrorStatus es = openReferenceCut(cut); es != Acad::eOk)
        return es;
    AcGePoint3d cutOrigin;
    AcGeVector3d cutX;
    AcGeVector3d cutY;
    AcGeVector3d cutZ;
    // The product below applies its right factor first: the cut is aligned, then scaled about
    // origin, so the anchor offset is scaled too. With origin (100, 0, 0), offset (2, 0, 0) and
    // scale 0.5, the cut's origin goes to (102, 0, 0) and ends at (101, 0, 0).
    cut->getCoordSystem(&cutOrigin, &cutX, &cutY, &cutZ);
    *matrix = AcGeMatrix3d::scaling(scale, origin) *
              AcGeMatrix3d::alignCoordSys(cutOrigin, cutX, cutY, cutZ, origin + anchorOffset, xAxis,
                                          yAxis, AcGeVector3d::kZAxis);
    return Acad::eOk;
}
