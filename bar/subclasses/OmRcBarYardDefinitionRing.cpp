// The yard ring definition: its class, its edits and the ring members it
// instantiates for itself.
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"

#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/RingShapeMembers.h"
#include "core/ClassRegistration.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <memory>

namespace {

/// True when `base` lists `yardId` among its links.
bool listsLink(const OmRcBarBaseDefinition& base, AcDbObjectId yardId) {
    // The list may be null, which counts as having no links.
    const AcDbObjectIdArray* links = base.linkList();
    return links != nullptr && links->contains(yardId);
}

/// The first base definition of the drawing's bar dictionary that lists
/// `yardId`; null when none does.
AcDbObjectId findListingBase(AcDbDatabase* database, AcDbObjectId yardId) {
    AcDbDictionary* named = nullptr;
    if (database == nullptr ||
        database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus found = named->getAt(L"OMRC_BAR_DICT", object, AcDb::kForRead);
    // Closed before the result is looked at, so that the failure return below does not leave the
    // named dictionary open.
    named->close();
    if (found != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId baseId;
    if (const auto* bars = AcDbDictionary::cast(object)) {
        // The caller owns the iterator. Its scope ends before the dictionary it walks is closed.
        const std::unique_ptr<AcDbDictionaryIterator> entries(bars->newIterator());
        // The walk ends at the first match, as soon as baseId is set. Entries skipped with
        // continue still advance the iterator.
        for (; entries != nullptr && !entries->done() && baseId.isNull(); entries->next()) {
            AcDbObject* entry = nullptr;
            const Acad::ErrorStatus es = entries->getObject(entry, AcDb::kForRead);
            // An entry already open elsewhere is examined through the pointer obtained and left
            // open; only entries opened here are closed below.
            const bool inPlace = es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy;
            if ((es != Acad::eOk && !inPlace) || entry == nullptr)
                continue;
            if (const auto* base = OmRcBarBaseDefinition::cast(entry);
                base != nullptr && listsLink(*base, yardId))
                baseId = entries->objectId();
            if (!inPlace)
                entry->close();
        }
    }
    // Reached also when the object under that name is no dictionary and the cast gave null, so it
    // is closed either way.
    object->close();
    return baseId;
}

} // namespace

// Emits the ring members for this pair of classes here; the edit methods and buildDefiningShape
// below only forward to them.
template class RingShape<OmRcBarYardDefinitionRing, OmRcBarYardDefinition>;

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinitionRing)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinitionRing, L"OmRcBarYardDefinition", 23, 0, 0,
                         createObject, L"OMRCBARYARDDEFINITIONRING", L"OmRcBarYardDefinitionRing")

AcRxObject* OmRcBarYardDefinitionRing::createObject() {
    return new OmRcBarYardDefinitionRing();
}

Acad::ErrorStatus OmRcBarYardDefinitionRing::ringPointEdit(const AcGePoint3dArray& points, int mode,
                                                           AcDbObjectId* newId,
                                                           AcGeMatrix3d* transform) {
    return editRingPoints(points, mode, newId, transform);
}

Acad::ErrorStatus OmRcBarYardDefinitionRing::ringVertexEdit(const OmRcBarVertexArray& chain,
                                                            int mode, AcDbObjectId* newId,
                                                            AcGeMatrix3d* transform) {
    return editRingVertices(chain, mode, newId, transform);
}

void OmRcBarYardDefinitionRing::buildDefiningShape() {
    buildRingDefiningShape();
}

AcDbObjectId OmRcBarYardDefinitionRing::getBaseDefinition() const {
    const AcDbObjectId linked = OmRcBarYardDefinition::getBaseDefinition();
    // The search goes by this object's own id, so a ring not yet in a drawing has nothing to look
    // up and answers with its null link.
    if (!linked.isNull() || objectId().isNull())
        return linked;
    // A ring that reports no database of its own is looked up in the working drawing.
    AcDbDatabase* drawing =
        database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId found = findListingBase(drawing, objectId());
    // Once kept, the link is returned by the first test above and the dictionary is not walked
    // again. When nothing is found nothing is kept, so the next call repeats the search and a base
    // that has listed the ring in the meantime is found.
    if (!found.isNull()) {
        // Kept as setBaseDefinition keeps it, without write access: nothing
        // new is saved.
        const_cast<OmRcBarYardDefinitionRing*>(this)->setBaseDefinition(found);
    }
    return found;
}
