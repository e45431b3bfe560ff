// The summary's class: registration, construction, the host operations it
// answers itself, its answer to its definition's changes and its small
// operations.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/ClassRegistration.h"
#include "core/ResourceTexts.h"
#include "core/UnitsAndInputs.h"
#include "description/OmShBarDescription.h"
#include "summary/HooksAndOpening.h"
#include "summary/OpeningParameters.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryParameters.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ge/AcGeVector3d.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cmath>

// Registers the summary class and gives it its constructors, its plain answers to the host, and
// access to its opening, markers and placement. The constructor from parameters copies the
// settings record and the group, then asks pickSummaryOpeningEnds for the opening to start with.
// moveBy, orientPlacement, setSecondary and setOpeningParameters call assertWriteEnabled before
// they change anything; moveBy and setOpeningParameters also raise kUpdateGeometry, so that the
// geometry counts as out of date.
OMRC_DEFINE_MEMBERS(Korvane)
OMRC_DEFINE_REGISTRATION(Korvane, L"OmRcEntity", 23, 0, 1, createObject, L"KORVANE", L"Korvane")

namespace {

constexpr const ACHAR* kConcreteTextsFileName = L"OmRcConcrete.vxr";
constexpr UINT kBendDiameterTextId = 5952;

// Drops the sign and brings the size within one full turn: -45 degrees is stored as 45 and 450 as
// 90, while exactly 360 stays 360.
double storedOpeningAngle(double angle) {
    double stored = std::fabs(angle);
    if (stored > kFullTurn)
        stored = std::fmod(stored, kFullTurn);
    return stored;
}

} // namespace

Korvane::Korvane() {
    bendDiameterTemplate = L"dbr=&D1";
    // A library without the text is no error here: the default stands. The
    // summary module keeps the library loaded while it runs, and every
    // summary opened reads it there: loading it finds it in the module
    // folder first.
    HMODULE library = GetModuleHandleW(kConcreteTextsFileName);
    // GetModuleHandleW adds no reference, so a library found that way must not be freed below; one
    // loaded here must be, or its reference would stay behind.
    const bool loadedHere = library == nullptr;
    if (loadedHere)
        library = loadLibraryBesideModule(kConcreteTextsFileName);
    if (library != nullptr) {
        ACHAR text[kTemplateLength] = {};
        if (LoadStringW(library, kBendDiameterTextId, text, kTemplateLength) > 0)
            bendDiameterTemplate = text;
        if (loadedHere)
            FreeLibrary(library);
    }
}

Korvane::Korvane(const SummaryParameters& parameters, const SchemeGroup& group,
                 const AcGeMatrix3d& placementMatrix, AcDbObjectId textStyle,
                 AcDbObjectId linetype) {
    labelTemplate = textOfField(parameters.mainLabelTemplate);
    secondaryLabelTemplate = textOfField(parameters.secondaryLabelTemplate);
    radiusTemplate = textOfField(parameters.radiusTemplate);

    takeTextSettings(parameters.textHeight, parameters.gapRatio, parameters.textWidthFactor,
                     parameters.colourIndex);

    textStyleId = textStyle;
    linetypeId = linetype;
    reloadTextStyle();

    filletDiameter = parameters.thickBarDiameter;
    drawBarWidth = parameters.drawBarWidth != 0;
    labelBends = parameters.labelBendRadii != 0;
    autoLabelDirections = parameters.autoObliqueLabels != 0;
    secondary = false;
    showHiddenTexts = true;

    definitionId = group.definitionId;
    OmRcBarDefinition* definition = nullptr;
    // A definition that does not open does not stop the construction: its id is kept and
    // definitionMatrix stays at its initial value.
    if (acdbOpenObject(definition, definitionId, AcDb::kForRead) == Acad::eOk) {
        definitionMatrix = definition->placementMatrix();
        definition->close();
    }

    sourceId = group.secondId;
    referenceIds = group.countedIds;
    formworkIds = parameters.formworkFilter;
    placement = placementMatrix;

    createdFlag = 1;
    updateFlags = 0xFFFFFFFFu;
    summaryKind = kMadeFromParameters;

    baseDirection = AcGeVector3d::kXAxis;
    if (const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase()) {
        const AcGeVector3d xAxis = database->ucsxdir();
        const AcGeVector3d yAxis = database->ucsydir();
        // A UCS whose plane is not parallel to world XY is passed over and world X stands.
        // Otherwise the direction is the one with the UCS Y axis on its left, seen from above: Y
        // (-0.5, 0.866, 0) gives (0.866, 0.5, 0), the X axis of that UCS, but X (1, 0, 0) with Y
        // (0, -1, 0) gives (-1, 0, 0).
        if (xAxis.crossProduct(yAxis).isParallelTo(AcGeVector3d::kZAxis)) {
            baseDirection = yAxis.crossProduct(AcGeVector3d::kZAxis);
            baseDirection.z = 0.0;
        }
    }
    if (!baseDirection.isZeroLength())
        baseDirection.normalize();

    descriptionOnMain = parameters.showMainLabel != 0;
    descriptionOnSecondary = parameters.showSecondaryLabel != 0;
    labelBendDiameters = parameters.showBendAnnotation;
    bendDiameterTemplate = textOfField(parameters.bendTemplate);
    layerFilter = parameters.layerFilter;
    endHookMirrored = false;

    const AcDbObjectId firstPlacement =
        group.referenceIds.isEmpty() ? AcDbObjectId::kNull : group.referenceIds[0];
    int firstCount = 0;
    int secondCount = 0;
    // A status other than eOk discards the counts, so a group without placements starts unopened.
    // An oval stirrup is the exception: its (3, 0) is answered before a placement is opened.
    if (pickSummaryOpeningEnds(definitionId, firstPlacement, &firstCount, &secondCount) !=
        Acad::eOk) {
        firstCount = 0;
        secondCount = 0;
    }
    openingCount1 = firstCount;
    openingCount2 = secondCount;
    openingOn = openingCount1 != 0 || openingCount2 != 0;

    openingAngle1 = kDefaultOpeningAngle;
    openingAngle2 = kDefaultOpeningAngle;
    isBaseDefinition = false;
    textSide = 2;
    version = kCurrentVersion;
}

Korvane::Korvane(AcDbObjectId id) : definitionId(id) {
    summaryKind = kMadeFromDefinition;
    baseDirection = AcGeVector3d::kXAxis;
}

Korvane::~Korvane() = default;

AcRxObject* Korvane::createObject() {
    return new Korvane();
}

// Host operations answered here.

void Korvane::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus Korvane::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

Adesk::Int32 Korvane::capabilityA(void*) {
    return 0;
}

Adesk::Int32 Korvane::capabilityB(void*) {
    return 0;
}

void Korvane::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus Korvane::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus Korvane::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

// No points are added, and subMoveStretchPointsAt accepts a stretch without acting on it, so the
// entity offers nothing to stretch.
Acad::ErrorStatus Korvane::subGetStretchPoints(AcGePoint3dArray&) const {
    return Acad::eOk;
}

Acad::ErrorStatus Korvane::subMoveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eOk;
}

Acad::ErrorStatus Korvane::subGetGeomExtents(AcDbExtents&) const {
    return Acad::eOk;
}

// Own slots answered here.

Korvane* Korvane::moveBy(const AcGeVector3d& vector) {
    assertWriteEnabled();
    // The translation stands on the left, so the vector is in world axes, not the figure's; its z
    // is dropped, which keeps the height.
    placement = AcGeMatrix3d::translation(AcGeVector3d(vector.x, vector.y, 0.0)) * placement;
    updateFlags |= kUpdateGeometry;
    return this;
}

AcGePoint3d& Korvane::centre(AcGePoint3d& point) const {
    assertReadEnabled();
    point = AcGePoint3d::kOrigin;
    return point;
}

// The point is in the outline's own coordinates, without the placement applied; an empty outline
// answers false and leaves the point untouched.
bool Korvane::getEndPoint(AcGePoint3d* point, bool first) const {
    assertReadEnabled();
    if (vertices.empty())
        return false;
    *point = first ? vertices.front() : vertices.back();
    return true;
}

void Korvane::setOwnerEntity(AcDbObjectId) {}

AcDbObjectId Korvane::ownerEntity() const {
    return AcDbObjectId::kNull;
}

void Korvane::updateFromSource() {}

// Small operations.

int Korvane::setSecondary(int value) {
    assertWriteEnabled();
    secondary = value != 0;
    return value;
}

void Korvane::setOpeningParameters(const OpeningParameters* parameters) {
    if (parameters == nullptr)
        return;
    assertWriteEnabled();
    setCurrentVersion();
    openingOn = parameters->enabled != 0;
    openingCount1 = parameters->firstSideCount;
    openingFlag1 = parameters->firstSideFlag;
    openingCount2 = parameters->secondSideCount;
    openingFlag2 = parameters->secondSideFlag;
    openingAngle1 = storedOpeningAngle(parameters->firstSideAngle);
    openingAngle2 = storedOpeningAngle(parameters->secondSideAngle);
    updateFlags |= kUpdateGeometry;
}

void Korvane::getOpeningParameters(OpeningParameters* parameters) const {
    if (parameters == nullptr)
        return;
    assertReadEnabled();
    parameters->enabled = openingOn ? 1 : 0;
    parameters->firstSideCount = openingCount1;
    parameters->firstSideFlag = openingFlag1 != 0 ? 1 : 0;
    parameters->firstSideAngle = openingAngle1;
    parameters->secondSideCount = openingCount2;
    parameters->secondSideFlag = openingFlag2 != 0 ? 1 : 0;
    parameters->secondSideAngle = openingAngle2;
}

// The text markers follow the outline's: three texts give kOutlineMarker + 1 to kOutlineMarker +
// 3. Without texts the last is one below the first, an empty range.
void Korvane::getTextMarkerRange(int* first, int* last) const {
    assertReadEnabled();
    *first = kOutlineMarker + 1;
    *last = kOutlineMarker + static_cast<int>(textFlags.size());
}

void Korvane::orientPlacement(int viewKind) {
    assertWriteEnabled();
    if (viewKind == 1) {
        // Tips an upright figure flat about the horizontal run of its X axis, or of its Y axis
        // when X is vertical and has no such run.
        AcGeVector3d d = placement * AcGeVector3d::kXAxis;
        d.z = 0.0;
        if (d.length() < 1e-6) {
            d = placement * AcGeVector3d::kYAxis;
            d.z = 0.0;
        }
        d.normalize();
        const double angle = AcGeVector3d::kXAxis.angleTo(d, AcGeVector3d::kZAxis);
        // The tip takes world Z to the left of d: to +Y for d = (1, 0, 0), but to -Y for (-1, 0,
        // 0). Reversing d in this range keeps what stood up from landing upside down.
        if (angle > kUpsideDownFrom && angle < kUpsideDownTo)
            d = -d;
        placement = AcGeMatrix3d::rotation(-kQuarterTurn, d, AcGePoint3d::kOrigin) * placement;
    } else if (viewKind == 2) {
        const AcGeVector3d n = placement * AcGeVector3d::kZAxis;
        // The shortest turn that brings the normal to Z: n = (1, 0, 0) gives w = (0, -1, 0) and 90
        // degrees. A normal already along Z, up or down, gives a zero w and no turn.
        AcGeVector3d w = n.crossProduct(AcGeVector3d::kZAxis);
        if (!w.isZeroLength()) {
            w.normalize();
            placement = AcGeMatrix3d::rotation(n.angleTo(AcGeVector3d::kZAxis, w), w,
                                               AcGePoint3d::kOrigin) *
                        placement;
        }
    }
    // Runs for every viewKind, also one that turned nothing. What ties Z to the plane is cleared
    // and the height set to 0; the in-plane part and the x and y of the origin stay.
    placement(0, 2) = 0.0;
    placement(1, 2) = 0.0;
    placement(2, 0) = 0.0;
    placement(2, 1) = 0.0;
    placement(2, 2) = placement.scale();
    placement(2, 3) = 0.0;
}

void Korvane::takeTextSettings(double height, double gapRatio, double widthFactor,
                               Adesk::Int32 colourIndex) {
    textHeight = height;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    units.RozmerTextuProNacteniAcad(&textHeight, /*settings=*/nullptr);
    // The call above works on textHeight through its pointer, so the gap is taken after it: a
    // resulting height of 2.5 and a ratio of 0.5 give 1.25.
    textOffset = textHeight * gapRatio;
    textWidthFactor = widthFactor;
    itemColor = static_cast<Adesk::Int16>(colourIndex);
}
