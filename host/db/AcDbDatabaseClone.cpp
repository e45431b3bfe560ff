// Deep clone of a list of objects within the database: the clones are made
// and closed first, then their ids are translated through the map. The
// editor's reactors are told of each step.
//
// A door up to host/ed/ (LAYERS.md): the editor's reactors are told of every deep clone.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObject.h"
#include "host/ed/AcEditorReactor.h"

#include <vector>

namespace {

/// Files a clone out and back in, each id read becoming the map's value for
/// it. An id the map does not hold as cloned stays as it was within one
/// database and becomes null when the copies go to another database.
class IdTranslationFiler : public AcDbDeepCloneFiler {
public:
    explicit IdTranslationFiler(const AcDbIdMapping& idMap) : idMap(idMap) {}

    AcDb::FilerType filerType() const override { return AcDb::kIdXlateFiler; }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override {
        return translated(AcDbDeepCloneFiler::readHardOwnershipId(id), id);
    }
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override {
        return translated(AcDbDeepCloneFiler::readSoftOwnershipId(id), id);
    }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override {
        return translated(AcDbDeepCloneFiler::readHardPointerId(id), id);
    }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override {
        return translated(AcDbDeepCloneFiler::readSoftPointerId(id), id);
    }

private:
    Acad::ErrorStatus translated(Acad::ErrorStatus es, AcDbObjectId* id) const {
        if (es != Acad::eOk || id->isNull())
            return es;
        AcDbIdPair pair(*id, AcDbObjectId::kNull, /*isCloned=*/false);
        if (idMap.compute(pair) && pair.isCloned() && !pair.value().isNull())
            *id = pair.value();
        else if (idMap.origDb() != idMap.destDb())
            id->setNull();
        return es;
    }

    const AcDbIdMapping& idMap;
};

/// The clones the map holds, in the order they were made.
std::vector<AcDbObjectId> clonesOf(const AcDbIdMapping& idMap) {
    std::vector<AcDbObjectId> clones;
    AcDbIdMappingIter iter(idMap);
    AcDbIdPair pair;
    for (iter.start(); iter.getMap(pair); iter.next())
        if (pair.isCloned() && !pair.value().isNull())
            clones.push_back(pair.value());
    return clones;
}

/// Closes a clone whose translation stops, by a failure or a throw.
struct ClosesClone {
    AcDbObject* clone;
    ~ClosesClone() { clone->close(); }
};

} // namespace

// Each clone is opened for write, as the translation writes it: a class's
// reader may assert write for this filer as for any other. The clones were
// added in this command, so the open records nothing more for undo.
Acad::ErrorStatus AcDbDatabase::translateClones(const AcDbIdMapping& idMap) {
    const std::vector<AcDbObjectId> clones = clonesOf(idMap);
    Acad::ErrorStatus failed = Acad::eOk;
    for (const AcDbObjectId id : clones) {
        AcDbObject* clone = nullptr;
        Acad::ErrorStatus es = AcDbObject::openForIdTranslation(clone, id);
        if (es == Acad::eOk && clone->isAcDbObjectIdsInFlux()) {
            const ClosesClone closing{clone};
            IdTranslationFiler filer(idMap);
            es = clone->dwgOut(&filer);
            if (es == Acad::eOk) {
                filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
                es = clone->dwgIn(&filer);
            }
        } else if (es == Acad::eOk) {
            clone->close();
        }
        if (failed == Acad::eOk)
            failed = es;
    }
    for (const AcDbObjectId id : clones) {
        AcDbObject* clone = nullptr;
        if (acdbOpenObject(clone, id, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
            continue;
        clone->clearAcDbObjectIdsInFlux();
        clone->close();
    }
    return failed;
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(AcDbObjectIdArray& objectIds, AcDbObjectId owner,
                                                 AcDbIdMapping& idMap, bool deferXlation) {
    idMap.setOrigDb(this);
    idMap.setDestDb(this);
    if (owner.database() != this)
        return Acad::eWrongDatabase;
    for (const AcDbObjectId id : objectIds)
        if (id.database() != this)
            return Acad::eWrongDatabase;
    AcDbObject* ownerObject = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(ownerObject, owner, AcDb::kForWrite); es != Acad::eOk)
        return es;
    acedEditor->tell([&](AcEditorReactor* reactor) { reactor->beginDeepClone(this, idMap); });
    Acad::ErrorStatus es = Acad::eOk;
    for (const AcDbObjectId id : objectIds) {
        AcDbObject* source = nullptr;
        if (es = acdbOpenObject(source, id, AcDb::kForRead); es != Acad::eOk)
            break;
        AcDbObject* clone = nullptr;
        es = source->deepClone(ownerObject, clone, idMap, Adesk::kTrue);
        // Closed at once, its ids still in flux.
        if (clone != nullptr)
            clone->close();
        source->close();
        if (es != Acad::eOk)
            break;
    }
    ownerObject->close();
    if (es == Acad::eOk && !deferXlation)
        acedEditor->tell([&](AcEditorReactor* reactor) {
            if (es == Acad::eOk)
                reactor->beginDeepCloneXlation(idMap, &es);
        });
    if (!deferXlation) {
        const Acad::ErrorStatus translated = translateClones(idMap);
        if (es == Acad::eOk)
            es = translated;
    }
    if (es != Acad::eOk)
        acedEditor->tell([&](AcEditorReactor* reactor) { reactor->abortDeepClone(idMap); });
    else if (!deferXlation)
        acedEditor->tell([&](AcEditorReactor* reactor) { reactor->endDeepClone(idMap); });
    return es;
}
