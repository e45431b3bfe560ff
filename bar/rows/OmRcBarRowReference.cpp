// The bar row's class, its constructors and copies, the path's length, the
// listing and the explode's start item.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/rows/OmRcBarRowSpacingCheck.h"
#include "core/ClassRegistration.h"
#include "core/PolylineSplitting.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcutPrintf.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <cmath>

// Registers the row class with the host and covers how a row is built, copied, measured and
// listed. The two copying constructors go through copyRowFrom, which has the source write itself
// to an in-memory filer and reads that back. They then overwrite the fields that must differ, so
// those assignments have to follow the copy. The path's length is summed segment by segment and
// also feeds the listing.
OMRC_DEFINE_MEMBERS(OmRcBarRowReference)
OMRC_DEFINE_REGISTRATION(OmRcBarRowReference, L"OmRcBarReference", 23, 2, 125,
                         OmRcBarRowReference::createObject, L"OMRCBARROWREFERENCE",
                         L"OmRcBarRowReference")

bool OmRcBarRowReference::stretchQuery = false;

AcRxObject* OmRcBarRowReference::createObject() {
    return new OmRcBarRowReference;
}

// The flag is static and shared by all rows, so no row may be built while another's stretch query
// still relies on it.
OmRcBarRowReference::OmRcBarRowReference() {
    stretchQuery = false;
}

OmRcBarRowReference::OmRcBarRowReference(const OmRcBarReference& placement,
                                         const OmRcBarRowSettings& settings,
                                         Adesk::Int16 xMultiplier, AcDbObjectId ownerId,
                                         Adesk::UInt8 mode) {
    stretchQuery = false;
    // A plain placement gives the base fields only: the normal and the
    // reference direction stay zero until the path is built.
    normal = AcGeVector3d();
    // Both vectors are cleared before the copy, not after, because a source that is itself a row
    // brings its own values.
    referenceDirection = AcGeVector3d();
    copyRowFrom(placement, placement.isKindOf(OmRcBarRowReference::desc()));
    // Replaces the list that the copy brought along, so it must come after it.
    cutIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    if (!ownerId.isNull())
        this->ownerId = ownerId;
    // The id passed is the one just copied from the placement.
    OmRcBarReference::setDefinitionId(definitionId, /*unused=*/0);
    auxiliaryId = placement.getAuxiliaryId();
    scale = placement.getScale();
    if (xMultiplier != 0)
        xAxis *= xMultiplier;
    rowLength = settings.rowLength;
    // Entered and in-use offsets start equal and without remainders, as no path end has been moved
    // yet.
    startOffsetEntered = startOffset = settings.startOffset;
    endOffsetEntered = endOffset = settings.endOffset;
    startRemainder = endRemainder = 0.0;
    hiding = settings.hiding;
    // The setting is a full width: 12 is kept as 6.
    halfOutlineWidth = settings.outlineWidth / 2.0;
    this->mode = mode;
    centre = AcGePoint3d::kOrigin;
    if ((settings.flags & OmRcBarRowSettings::kFixedAngleGiven) != 0) {
        fixedAngle = settings.fixedAngle;
        normalizeAngle(&fixedAngle);
    } else {
        // A negative angle makes the bars follow the path. Zero is a valid fixed direction and
        // cannot mean "not given", so the flag bit decides.
        fixedAngle = -1.0;
    }
    explodeStartItem = 0.0;
    rowVersion = kVersion;
}

OmRcBarRowReference::OmRcBarRowReference(const OmRcBarRowReference& row, Adesk::Int8 dropCuts,
                                         double scale) {
    stretchQuery = false;
    copyRowFrom(row, /*asRow=*/true);
    auxiliaryId = row.getAuxiliaryId();
    convertCopy(dropCuts, scale);
    rowVersion = kVersion;
}

// Expects the members to be copied already, since it works on the copied origin, path and
// spacings. With scale 2 and a first vertex at (10, 0, 0), an origin of (13, 0, 0) goes to (16, 0,
// 0). Without a path the scaling is about the world origin.
void OmRcBarRowReference::convertCopy(int dropCuts, double scale) {
    if (dropCuts == 1)
        cutIds = std::make_unique<AcDbObjectIdArray>(0, 8);
    this->scale = scale;
    if (scale != 1.0) {
        AcGePoint3d first;
        if (path != nullptr && path->numVerts() > 0)
            path->getPointAt(/*index=*/0, first);
        origin.transformBy(AcGeMatrix3d::scaling(scale, first));
        rescaleSpacing(this, scale, /*check=*/false);
    }
    explodeStartItem = 0.0;
}

OmRcBarRowReference::~OmRcBarRowReference() {
    releaseRowOwned();
}

// Also run by copyFieldsFrom between writing the source and reading it back, so no old path or
// spacing outlives the copy. All three pointers are null afterwards.
void OmRcBarRowReference::releaseRowOwned() {
    path.reset();
    spacings.reset();
    barOffsets.reset();
}

// A plain placement's record has no row part, so only its base fields may be read back; asRow must
// be true only when the source is a row.
void OmRcBarRowReference::copyRowFrom(const OmRcBarReference& source, bool asRow) {
    copyFieldsFrom(source, [&](AcDbDeepCloneFiler* filer) {
        if (asRow)
            OmRcBarRowReference::dwgInFields(filer);
        else
            OmRcBarReference::dwgInFields(filer);
    });
}

AcDbPolyline* OmRcBarRowReference::getPath() const {
    assertReadEnabled();
    return path.get();
}

// The path's length.

double OmRcBarRowReference::getPathSegmentLength(unsigned int index) const {
    // The path is used without a null test, so callers check it first, as getPathLength does.
    switch (path->segType(index)) {
    case AcDbPolyline::kLine: {
        AcGeLineSeg3d line;
        if (path->getLineSegAt(index, line) != Acad::eOk)
            return 0.0;
        return line.length();
    }
    case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (path->getArcSegAt(index, arc) != Acad::eOk)
            return 0.0;
        // Radius times sweep: radius 2 from 0 to pi/2 gives about 3.14. The absolute value keeps
        // the length positive when the angles run downwards.
        return arc.radius() * std::fabs(arc.startAng() - arc.endAng());
    }
    default:
        return 0.0;
    }
}

double OmRcBarRowReference::getPathLength() const {
    if (path == nullptr || path->numVerts() < 2)
        return 0.0;
    // A closed path has one more segment, from the last vertex back to the first: four vertices
    // give 4 segments closed and 3 open.
    const unsigned int segments = path->numVerts() - (path->isClosed() ? 0 : 1);
    double length = 0.0;
    for (unsigned int i = 0; i < segments; ++i)
        length += getPathSegmentLength(i);
    return length;
}

void OmRcBarRowReference::getPathLength(double* length) const {
    *length = getPathLength();
}

// The listing.

void OmRcBarRowReference::subList() const {
    OmRcBarReference::subList();
    acutPrintf(L"\n%14s !!!Row :  %.4f - ", L"", startOffset);
    // Group k lies at 2k (count) and 2k + 1 (spacing) of the flat list, so {5, 0.2, 3, 0.15}
    // prints as 5 x 0.2000 + 3 x 0.1500.
    const int groups = getGroupCount();
    for (int k = 0; k < groups; ++k)
        acutPrintf(L"%.0f x %.4f %s ", (*spacings)[2 * k], (*spacings)[2 * k + 1],
                   k + 1 < groups ? L"+" : L"");
    acutPrintf(L"- %.4f", endOffset);
    acutPrintf(L"\n%14s !!!Length : %.4f\n", L"", getPathLength());
}

void OmRcBarRowReference::setExplodeStartItem(const double* item) {
    explodeStartItem = *item;
}
