// The 2D formwork image's class, its members, its pieces and drawing, and
// the builders the cut views use.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/ClassRegistration.h"
#include "core/DatabaseUtilities.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcOwner.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiWorldDraw.h"

#include <cwchar>

// Draws a formwork cut at another place and scale by copying the cut's pieces, and creates such
// images in bulk. The placement setters only store values; buildPieces combines them with the
// source cut's current system and refills the piece list. Viewport drawing and extents share that
// list and decide between rebuilding it and using it as it stands by whether the image is resident
// in the drawing. The two builders at the end run through one template and differ in who owns each
// finished image.
OMRC_DEFINE_MEMBERS(OmRcFormworkCut2d)
OMRC_DEFINE_REGISTRATION(OmRcFormworkCut2d, L"OmRcEntity", 23, 0, 125, createObject,
                         L"OMRCFORMWORKCUT2D", L"OmRcFormworkCut2d")

OmRcFormworkCut2d::OmRcFormworkCut2d(AcDbObjectId sourceCutId, double scale)
    : source(sourceCutId), scaling(scale, 0.0, 0.0) {}

// The image owns the copies in its list, so they go with it.
OmRcFormworkCut2d::~OmRcFormworkCut2d() {
    clearPieces();
}

// With a null source buildPieces cannot open a cut, so the object has no pieces until its source
// is set or read.
AcRxObject* OmRcFormworkCut2d::createObject() {
    return new OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0);
}

Adesk::Int32 OmRcFormworkCut2d::capabilityA(void*) {
    return 0;
}

Adesk::Int32 OmRcFormworkCut2d::capabilityB(void*) {
    return 0;
}

void OmRcFormworkCut2d::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {
    assertWriteEnabled();
}

void OmRcFormworkCut2d::relatedObjectErased(const AcDbObject* notifier, Adesk::Boolean erasing) {
    if (!isWriteEnabled())
        upgradeOpen();
    // The upgrade can fail, so write access is tested again before erasing. The test compares the
    // notifier's exact runtime class name, so a class derived from it does not match. The flag is
    // passed on unchanged, which lets an unerase bring the image back too.
    if (notifier != nullptr && std::wcscmp(notifier->isA()->name(), L"Miradex") == 0 &&
        isWriteEnabled())
        erase(erasing);
}

Acad::ErrorStatus OmRcFormworkCut2d::getFormworkId(AcDbObjectId* formworkId) {
    // Nulled first, so the caller gets a null id rather than an old value when the open fails or
    // the object is no cut.
    formworkId->setNull();
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, source, AcDb::kForRead); es != Acad::eOk)
        return es;
    if (OmRcFormworkCut* cut = OmRcFormworkCut::cast(object))
        *formworkId = cut->formworkId();
    // Reached for an object of another class as well, since it was opened all the same and would
    // otherwise stay open and block later opens for write.
    return object->close();
}

void OmRcFormworkCut2d::getCutViewIds(AcDbObjectIdArray* cutViewIds) {
    cutViewIds->append(cutView);
}

Acad::ErrorStatus OmRcFormworkCut2d::setLayer(const ACHAR* layerName, Adesk::Boolean doSubents) {
    if (doSubents) {
        AcDbObjectPointer<OmRcFormworkCut> cut(source, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->setLayer(layerName, doSubents);
    }
    return AcDbEntity::setLayer(layerName, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus OmRcFormworkCut2d::setLayer(AcDbObjectId layer, Adesk::Boolean doSubents) {
    if (doSubents) {
        AcDbObjectPointer<OmRcFormworkCut> cut(source, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->setLayer(layer, doSubents);
    }
    return AcDbEntity::setLayer(layer, doSubents, /*allowHiddenLayer=*/false);
}

AcDbObjectId OmRcFormworkCut2d::cutViewId() const {
    return cutView;
}

void OmRcFormworkCut2d::setSourceCut(AcDbObjectId id) {
    source = id;
}

AcDbObjectId OmRcFormworkCut2d::sourceCut() const {
    return source;
}

// Only the vector's length enters the mapping in buildPieces. For example, (2, 0, 0) given the
// scale 0.5 becomes (0.5, 0, 0), and pieces of the next build are drawn at half size.
void OmRcFormworkCut2d::setScale(double scale) {
    assertWriteEnabled();
    scaling = scaling.normal() * scale;
}

void OmRcFormworkCut2d::setCoordSystem(const AcGePoint3d& point, const AcGeVector3d& x,
                                       const AcGeVector3d& y, const AcGeVector3d& z) {
    origin = point;
    xAxis = x;
    yAxis = y;
    zAxis = z;
}

void OmRcFormworkCut2d::getCoordSystem(AcGePoint3d* point, AcGeVector3d* x, AcGeVector3d* y,
                                       AcGeVector3d* z) const {
    *point = origin;
    *x = xAxis;
    *y = yAxis;
    *z = zAxis;
}

void OmRcFormworkCut2d::setCutViewId(AcDbObjectId id) {
    cutView = id;
}

void OmRcFormworkCut2d::resetElevation(OmRcFormworkCut2d* image) {
    image->assertWriteEnabled();
    image->origin.z = 0.0;
}

// An image outside the drawing rebuilds at its next draw only because the list is empty
// afterwards; with pieces left in it, it would draw those.
void OmRcFormworkCut2d::clearPieces() {
    for (int i = pieces.length() - 1; i >= 0; --i)
        delete pieces[i];
    pieces.removeAll();
}

// Const because drawing and extents queries call it; it changes only the mutable cache. The old
// copies go before the source is opened, so a source that cannot be opened leaves an empty list,
// not outdated pieces.
void OmRcFormworkCut2d::buildPieces() const {
    for (int i = pieces.length() - 1; i >= 0; --i)
        delete pieces[i];
    pieces.removeAll();
    AcDbObjectPointer<OmRcFormworkCut> cut(source, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return;
    AcGePoint3d cutOrigin;
    AcGeVector3d cutX;
    AcGeVector3d cutY;
    AcGeVector3d cutZ;
    // The factors of the mapping below act from right to left. With world axes throughout, a cut
    // origin of (10, 0, 0), scale 0.5 and an image origin of (100, 50, 0), the cut's point (14, 2,
    // 0) becomes (4, 2, 0), then (2, 1, 0), then (102, 51, 0).
    cut->getCoordSystem(&cutOrigin, &cutX, &cutY, &cutZ);
    // The cut's system onto the world's, scaled about the origin, then the
    // world's onto the image's placement.
    const AcGeMatrix3d mapping =
        AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                    AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, xAxis,
                                    yAxis, zAxis) *
        AcGeMatrix3d::scaling(scaling.length()) *
        AcGeMatrix3d::alignCoordSys(cutOrigin, cutX, cutY, cutZ, AcGePoint3d::kOrigin,
                                    AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    AcGeVector3d::kZAxis);
    const OmRcFormworkCut* sourceCut = cut.object();
    for (int j = 0; j < sourceCut->entityCount(); ++j) {
        const AcDbEntity* piece = sourceCut->entityAt(j);
        AcDbEntity* copy = piece == nullptr ? nullptr : OmRcOwner::copyPiece(piece);
        // Entries that are null or cannot be copied are skipped, so this build stores no null, and
        // later pieces move up: if entity 1 of three is skipped, pieces[1] holds the copy of
        // entity 2.
        if (copy == nullptr)
            continue;
        copy->transformBy(mapping);
        pieces.append(copy);
    }
}

Adesk::Boolean OmRcFormworkCut2d::subWorldDraw(AcGiWorldDraw* worldDraw) {
    // False makes the host go on to subViewportDraw for each viewport; true ends the drawing here,
    // with no geometry added by this method.
    return worldDraw->regenType() == kAcGiSaveWorldDrawForProxy;
}

void OmRcFormworkCut2d::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    // Pieces of an image outside the drawing may have been moved on their own, and a rebuild from
    // the source would lose that. Without pieces, such an image takes the rebuilding path below.
    if (objectId().isNull() && !pieces.isEmpty()) {
        for (AcDbEntity* piece : pieces) {
            if (piece == nullptr)
                continue;
            OmRcOwner::setPieceTraits(viewportDraw->subEntityTraits(), piece);
            piece->viewportDraw(viewportDraw);
        }
        return;
    }
    // The wrapper needs the current viewport draw before its traits are used and the pieces draw
    // through it.
    pieceDraw.setDraw(viewportDraw);
    buildPieces();
    VxSubEntityTraits& traits = pieceDraw.traits();
    for (int i = 0; i < pieces.length(); ++i) {
        AcDbEntity* piece = pieces[i];
        traits.setCurrentIndex(i);
        OmRcOwner::setPieceTraits(traits, piece);
        // Markers start at 1 because the host takes 0 as no marker: pieces[0] gets 1, pieces[4]
        // gets 5.
        if (AcDbPolyline::cast(piece) == nullptr)
            traits.setSelectionMarker(i + 1);
        piece->viewportDraw(&pieceDraw);
    }
}

Acad::ErrorStatus OmRcFormworkCut2d::subGetGeomExtents(AcDbExtents& extents) const {
    // A resident image measures its source cut as it stands, as its draw
    // does: the pieces of its last draw may be older than the cut.
    if (!objectId().isNull() || pieces.isEmpty())
        buildPieces();
    // Gathered in a box of its own, so the empty test below concerns the pieces alone and not what
    // the caller's extents already hold.
    AcDbExtents box;
    // A piece's status is ignored, so one that cannot give extents does not fail the whole query.
    for (const AcDbEntity* piece : pieces)
        piece->getGeomExtents(box);
    if (box.isEmpty())
        box.addPoint(origin);
    extents.addExt(box);
    return Acad::eOk;
}

void OmRcFormworkCut2d::subList() const {
    AcDbEntity::subList();
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, source, AcDb::kForRead) != Acad::eOk)
        return;
    if (const OmRcFormworkCut* cut = OmRcFormworkCut::cast(object))
        cut->list();
    object->close();
}

Acad::ErrorStatus OmRcFormworkCut2d::audit(AcDbAuditInfo*) {
    return Acad::eOk;
}

void OmRcFormworkCut2d::saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) {
    // Works on the list as it stands, without a rebuild. A piece whose worldDraw answers false has
    // not finished its drawing there, so its saveAs is called to supply graphics.
    for (AcDbEntity* piece : pieces)
        if (piece != nullptr && !piece->worldDraw(mode))
            piece->saveAs(mode, saveType);
}

Acad::ErrorStatus OmRcFormworkCut2d::subClose() {
    return AcDbEntity::subClose();
}

namespace {

/// The images of the builders, each handed to `take`.
template <class Take>
Acad::ErrorStatus buildImages(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                              const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                              const AcGeVector3d& zAxis, double scale, Take take) {
    // Tested before the loop because both arrays are read with the same index.
    if (origins.length() != cutIds.length())
        return Acad::eInvalidInput;
    for (int i = 0; i < cutIds.length(); ++i) {
        OmRcFormworkCut2d* image = nullptr;
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutIds[i], AcDb::kForRead);
            // The index still advances, so origins stay paired with their ids: if the second of
            // three ids is no cut, the two images take origins[0] and origins[2].
            if (cut.openStatus() != Acad::eOk)
                continue;
            image = cut->createCut2d();
        }
        image->setScale(scale);
        image->setCoordSystem(origins[i], xAxis, yAxis, zAxis);
        {
            // The image's layer is the cut's, asked with the sub-entities
            // flag while the cut is open for read here.
            AcDbObjectPointer<AcDbEntity> cut(cutIds[i], AcDb::kForRead);
            // While this read open lasts, setLayer cannot open the same cut for write and passes
            // over that step, so the image takes the layer and the cut is left as it is.
            if (cut.openStatus() == Acad::eOk)
                image->setLayer(cut->layerId(), Adesk::kTrue);
        }
        // Ownership passes to the callback, which may close or delete the image, so it must not be
        // touched after this call.
        take(image);
    }
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus makeCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                             const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                             const AcGeVector3d& zAxis, double scale, AcDbVoidPtrArray& images) {
    // The array is added to, not cleared first, and receives raw pointers to images that are in no
    // drawing.
    return buildImages(cutIds, origins, xAxis, yAxis, zAxis, scale,
                       [&images](OmRcFormworkCut2d* image) { images.append(image); });
}

Acad::ErrorStatus addCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                            const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                            const AcGeVector3d& zAxis, double scale, AcDbObjectIdArray& imageIds) {
    Acad::ErrorStatus firstFailure = Acad::eOk;
    const Acad::ErrorStatus es =
        buildImages(cutIds, origins, xAxis, yAxis, zAxis, scale, [&](OmRcFormworkCut2d* image) {
            // A successful append also closes the image, which then belongs to the drawing and is
            // reached by its id alone.
            AcDbObjectId id;
            const Acad::ErrorStatus appended = appendToSpace(
                image, &id, /*blockName=*/nullptr, /*closeEntity=*/true, /*reuseOpenBlock=*/false);
            if (appended == Acad::eOk) {
                imageIds.append(id);
                return;
            }
            // A refused image still belongs to this function. The loop goes on: if the second of
            // three fails, imageIds gains two ids and the second's status is returned, so ids
            // cannot be matched to cutIds by position.
            delete image;
            if (firstFailure == Acad::eOk)
                firstFailure = appended;
        });
    // A failure of the builder itself comes before it makes an image, so the two statuses never
    // compete.
    return es != Acad::eOk ? es : firstFailure;
}
