// The owner entity's class, its pieces and how it takes them, and the
// property setters and erase that reach the pieces.
#include "formwork/OmRcOwner.h"

#include "core/ClassRegistration.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectReactor.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/ResultBuffers.h"

// Turns drawing entities into copies that one entity holds by raw pointer and deletes itself.
// addEntities opens each source by id, pieceOf converts it to a matching piece or falls back to
// copyPiece, and the result joins the pieces array stripped of extended data and reactors. Most
// property setters and subErase then carry their change to that array as well as to the base
// entity. Pieces can be added only once the owner has an object id, so it has to be in a database
// first.
OMRC_DEFINE_MEMBERS(OmRcOwner)
OMRC_DEFINE_REGISTRATION(OmRcOwner, L"OmRcEntity", 23, 0, 125, createObject, L"OMRCOWNER",
                         L"OmRcOwner")

namespace {

/// Fills `target` from the stream `source` writes into a host copy filer.
Acad::ErrorStatus copyStream(const AcDbObject* source, AcDbObject* target) {
    AcDbDeepCloneFiler filer;
    if (Acad::ErrorStatus es = source->dwgOut(&filer); es != Acad::eOk)
        return es;
    // Writing leaves the filer at the end of its data; without the step back dwgIn would start
    // reading there.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    return target->dwgIn(&filer);
}

/// Leaves `entity` without extended data: every application it names is
/// set again without data, which removes that application's data.
void stripExtendedData(AcDbEntity* entity) {
    // The chain xData returns belongs to the caller, hence the release below.
    resbuf* old = entity->xData();
    resbuf* names = nullptr;
    resbuf* last = nullptr;
    // Only the application names are kept: a chain of name A, a string, name B, a real becomes A,
    // B.
    for (const resbuf* item = old; item != nullptr; item = item->rbnext) {
        if (item->restype != AcDb::kDxfRegAppName)
            continue;
        resbuf* name = acutNewRb(AcDb::kDxfRegAppName);
        // The string is duplicated because the old chain is released before the new one is used.
        name->resval.rstring = acutNewString(item->resval.rstring);
        (last == nullptr ? names : last->rbnext) = name;
        last = name;
    }
    acutRelRb(old);
    if (names != nullptr) {
        entity->setXData(names);
        acutRelRb(names);
    }
}

/// Upgrades the source to write and strips its extended data; a source
/// that cannot be upgraded keeps it.
void stripSource(AcDbEntity* source) {
    // addEntities opens its sources for read, so the upgrade usually happens here and the later
    // erase finds the source already open for write.
    if (source->isWriteEnabled() || source->upgradeOpen() == Acad::eOk)
        stripExtendedData(source);
}

/// The piece a source entity becomes, or null when none can be made.
AcDbEntity* pieceOf(AcDbEntity* source) {
    // The cast also accepts classes derived from AcDbLine, and those become an OmShLine too.
    if (const AcDbLine* line = AcDbLine::cast(source)) {
        stripSource(source);
        return new OmShLine(line);
    }
    if (const AcDbArc* arc = AcDbArc::cast(source)) {
        stripSource(source);
        return new OmShArc(arc);
    }
    if (const AcDbCircle* circle = AcDbCircle::cast(source)) {
        stripSource(source);
        return new OmShCircle(circle);
    }
    if (const AcDbEllipse* ellipse = AcDbEllipse::cast(source)) {
        stripSource(source);
        return new OmShEllipse(ellipse);
    }
    // A polyline is filled from the source's stream instead of through a converting constructor.
    if (AcDbPolyline::cast(source) != nullptr) {
        stripSource(source);
        auto* polyline = new OmShPolyline(true);
        copyStream(source, polyline);
        return polyline;
    }
    // Other types keep their own class. The source is not stripped here; addEntities strips the
    // copy.
    return OmRcOwner::copyPiece(source);
}

} // namespace

OmRcOwner::OmRcOwner() = default;

OmRcOwner::~OmRcOwner() {
    clearPieces();
}

AcRxObject* OmRcOwner::createObject() {
    return new OmRcOwner();
}

AcDbEntity* OmRcOwner::copyPiece(const AcDbEntity* piece) {
    // The run-time class creates the new object, so the copy has the piece's exact type. The
    // result is null when that class creates no entity.
    AcDbEntity* copy = AcDbEntity::cast(piece->isA()->create());
    if (copy != nullptr)
        copyStream(piece, copy);
    return copy;
}

Adesk::Int32 OmRcOwner::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcOwner::capabilityB(void*) {
    return 1;
}

void OmRcOwner::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void OmRcOwner::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

// Without doSubents only the owner changes and the pieces keep their layer. The status returned is
// that of the owner's own change.
Acad::ErrorStatus OmRcOwner::setLayer(AcDbObjectId layer, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setLayer(layer, doSubents, /*allowHiddenLayer=*/false);
    return AcDbEntity::setLayer(layer, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus OmRcOwner::setLayer(const ACHAR* layerName, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setLayer(layerName, doSubents, /*allowHiddenLayer=*/false);
    return AcDbEntity::setLayer(layerName, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus OmRcOwner::setColor(const AcCmColor& color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setColor(color, doSubents);
    return AcDbEntity::setColor(color, doSubents);
}

Acad::ErrorStatus OmRcOwner::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setColorIndex(color, doSubents);
    return AcDbEntity::setColorIndex(color, doSubents);
}

Acad::ErrorStatus OmRcOwner::setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setLinetype(linetype, doSubents);
    return AcDbEntity::setLinetype(linetype, doSubents);
}

Acad::ErrorStatus OmRcOwner::setLinetype(const ACHAR* linetypeName, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setLinetype(linetypeName, doSubents);
    return AcDbEntity::setLinetype(linetypeName, doSubents);
}

Acad::ErrorStatus OmRcOwner::setLinetypeScale(double scale, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    if (doSubents)
        for (AcDbEntity* piece : pieces)
            piece->setLinetypeScale(scale, doSubents);
    return AcDbEntity::setLinetypeScale(scale, doSubents);
}

// Unlike the other setters, this one does not pass the value on to the pieces itself.
Acad::ErrorStatus OmRcOwner::setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents) {
    return AcDbEntity::setVisibility(visible, doSubents);
}

Acad::ErrorStatus OmRcOwner::addEntities(const AcDbObjectIdArray& ids,
                                         Adesk::Boolean eraseSources) {
    if (objectId().isNull())
        return Acad::eNotApplicable;
    assertWriteEnabled();
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId id : ids) {
        AcDbEntity* source = nullptr;
        // A bad id does not stop the loop: with three ids and the second unopenable, the other two
        // are still handled and eInvalidInput is returned.
        if (acdbOpenAcDbEntity(source, id, AcDb::kForRead) != Acad::eOk) {
            result = Acad::eInvalidInput;
            continue;
        }
        if (AcDbEntity* piece = pieceOf(source)) {
            stripExtendedData(piece);
            // The list is held by value, so removing reactors from the piece does not disturb the
            // loop over it.
            const AcDbVoidPtrArray attached = piece->reactors();
            for (void* reactor : attached)
                piece->removeReactor(static_cast<AcDbObjectReactor*>(reactor));
            pieces.append(piece);
        }
        // Sources that went through copyPiece are still open for read and are upgraded here; one
        // that refuses stays in the drawing.
        if (eraseSources && (source->isWriteEnabled() || source->upgradeOpen() == Acad::eOk))
            source->erase();
        source->close();
    }
    return result;
}

void OmRcOwner::clearPieces() {
    for (AcDbEntity* piece : pieces)
        delete piece;
    // Emptying the array keeps a later call, such as the destructor's, from deleting the same
    // pieces twice.
    pieces.removeAll();
}

// Appends to whatever `copies` already holds, and the caller takes over the new entities. A piece
// that cannot be copied is left out, so fewer may arrive than the owner has.
void OmRcOwner::clonePieces(AcArray<AcDbEntity*>* copies) const {
    assertReadEnabled();
    for (const AcDbEntity* piece : pieces)
        if (AcDbEntity* copy = copyPiece(piece))
            copies->append(copy);
}

Acad::ErrorStatus OmRcOwner::subClose() {
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmRcOwner::subErase(Adesk::Boolean erasing) {
    const Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
    // The flag is passed on as given, so undoing the erase restores the pieces too; they stay in
    // the array until clearPieces deletes them.
    for (AcDbEntity* piece : pieces)
        piece->erase(erasing);
    return es;
}
