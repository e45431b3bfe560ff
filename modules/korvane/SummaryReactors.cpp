// The summary module's reactors: what the database reactor records of each
// notification, and the document reactor's records and lock changes.
#include "modules/korvane/SummaryReactors.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "core/UndoCommands.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormwork.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"

#include <algorithm>
#include <cwchar>

OMRC_DEFINE_MEMBERS(OmRcSummaryReact);

void OmRcSummaryReact::rxInit() {
    registerSystemClass(
        OmRcSummaryReactRunTimeClass,
        ClassRegistration{L"AcDbDatabaseReactor", 0, 0, 0, createObject, nullptr, nullptr},
        /*appNameChange=*/nullptr);
}

AcRxObject* OmRcSummaryReact::createObject() {
    return new OmRcSummaryReact();
}

OmRcSummaryReact::OmRcSummaryReact()
    : referenceClass(OmRcBarReference::desc()), definitionClass(OmRcBarDefinition::desc()),
      formworkClass(OmRcFormwork::desc()) {}

namespace {

bool isOfClass(const AcDbObject* object, AcRxClass* aClass) {
    return aClass != nullptr && object->isKindOf(aClass);
}

/// The record of the document of `database`, when it has a document and the
/// module's document reactor exists; null otherwise.
SummaryChangeRecord* recordOf(const AcDbDatabase* database) {
    OmRcSummaryDocReact* documents = summaryDocumentReactor();
    AcApDocument* document = acDocManager->document(database);
    if (documents == nullptr || document == nullptr)
        return nullptr;
    return &documents->changeRecordOf(document);
}

/// Hides every bar of the row cuts listed by a row dimension that owns a
/// modified cut summary.
void hideRowCutBars(const KorvaneCut& summary) {
    AcDbObject* owner = nullptr;
    const AcDbObjectId ownerId = summary.ownerEntity();
    Acad::ErrorStatus es = acdbOpenObject(owner, ownerId, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite)
        es = acdbOpenObject(owner, ownerId, AcDb::kForNotify);
    if (es != Acad::eOk)
        return;
    if (const auto* dimension = OmShBarRowDimension::cast(owner)) {
        AcDbObjectIdArray cutIds;
        dimension->getBarCutIds(&cutIds);
        for (const AcDbObjectId& cutId : cutIds) {
            AcDbObject* listed = nullptr;
            if (acdbOpenObject(listed, cutId, AcDb::kForWrite) != Acad::eOk)
                continue;
            if (auto* rowCut = OmRcBarRowCut::cast(listed)) {
                AcArray<int> hidden;
                for (int i = 0; i < rowCut->barVisibility.length(); ++i)
                    hidden.append(0);
                rowCut->setBarVisibility(&hidden);
            }
            listed->close();
        }
    }
    owner->close();
}

/// True for what the pass looks for in model space: summaries and
/// formworks. The classes are those registered now, as the pass takes them: a
/// module loaded after this one counts.
bool changesModelSpaceContents(const AcDbObject* object) {
    return isOfClass(object, Korvane::desc()) || isOfClass(object, OmRcFormwork::desc());
}

/// What happened to an object the pass looks for.
enum class Presence {
    /// Appended, or unerased.
    appeared,
    /// Erased by an undo or a redo.
    undone,
    /// Put back as it was by an undo or a redo.
    putBack,
};

/// Notes `object` for the pass when it is one the pass looks for: a summary
/// or formwork that appeared is found in model space, an undone summary
/// leaves what the pass found there, and a definition, whose summary list
/// the pass keeps, is read again.
void noteModelSpaceChange(const AcDbDatabase* database, const AcDbObject* object,
                          Presence presence) {
    const bool isDefinition = isOfClass(object, OmRcBarDefinition::desc());
    if (!isDefinition && !changesModelSpaceContents(object))
        return;
    SummaryChangeRecord* record = recordOf(database);
    if (record == nullptr)
        return;
    if (isDefinition) {
        record->gathered.changedDefinitions.insert(object->objectId());
        record->definitionsUndone = record->definitionsUndone || object->isUndoing();
    } else if (presence == Presence::appeared)
        record->appeared.append(object->objectId());
    else if (presence == Presence::undone)
        record->gathered.modelSpaceSummaries.erase(object->objectId());
}

} // namespace

void OmRcSummaryReact::objectAppended(const AcDbDatabase* database, const AcDbObject* object) {
    noteModelSpaceChange(database, object, Presence::appeared);
}

void OmRcSummaryReact::objectErased(const AcDbDatabase* database, const AcDbObject* object,
                                    Adesk::Boolean erasing) {
    if (object->isUndoing() || !erasing) {
        noteModelSpaceChange(database, object, erasing ? Presence::undone : Presence::appeared);
        return;
    }
    SummaryChangeRecord* record = recordOf(database);
    if (record == nullptr)
        return;
    if (isOfClass(object, OmRcBarCut::desc()))
        record->barCutsErased = true;
    if (isOfClass(object, referenceClass)) {
        record->addErasedReference(object->objectId());
        record->markReferenceErased(object);
    } else if (isOfClass(object, definitionClass)) {
        record->addErasedDefinition(object->objectId());
        record->gathered.changedDefinitions.insert(object->objectId());
    } else if (isOfClass(object, Korvane::desc())) {
        record->addErasedSummary(object->objectId());
    }
}

void OmRcSummaryReact::objectModified(const AcDbDatabase* database, const AcDbObject* object) {
    if (object->isUndoing())
        noteModelSpaceChange(database, object, Presence::putBack);
    if (object->isUndoing() || !object->isModified())
        return;
    if (SummaryChangeRecord* record = recordOf(database)) {
        if (isOfClass(object, definitionClass)) {
            record->addModifiedDefinition(object->objectId());
            record->gathered.changedDefinitions.insert(object->objectId());
        } else if (isOfClass(object, referenceClass)) {
            record->addModifiedReference(object->objectId());
            record->addSourceModification(object);
        } else if (isOfClass(object, formworkClass)) {
            record->addModifiedFormwork(object->objectId());
        }
    }
    if (const auto* cutSummary = KorvaneCut::cast(object))
        hideRowCutBars(*cutSummary);
}

OmRcSummaryDocReact::OmRcSummaryDocReact() {
    acDocManager->addReactor(this);
}

OmRcSummaryDocReact::~OmRcSummaryDocReact() {
    acDocManager->removeReactor(this);
}

AcRxClass* OmRcSummaryDocReact::isA() const {
    static RegisteredClass hostClass(L"AcApDocManagerReactor");
    return hostClass.find();
}

void OmRcSummaryDocReact::documentToBeDestroyed(AcApDocument* document) {
    changeRecords.erase(document);
}

namespace {

/// True when a lock change ends a command: a write lock falls to not locked
/// for "#" and a command's name other than "PARTIALREGEN".
bool endsCommand(const AcApDocument* document, AcAp::DocLockMode from, AcAp::DocLockMode to,
                 const ACHAR* globalCommandName) {
    return from == AcAp::kWrite && to == AcAp::kNotLocked && document != nullptr &&
           document->database() != nullptr && globalCommandName != nullptr &&
           globalCommandName[0] == L'#' && std::wcscmp(globalCommandName, L"#PARTIALREGEN") != 0;
}

/// Whether the module's database reactor hears `database`.
bool isHeard(AcDbDatabase* database) {
    return summaryReactor() != nullptr &&
           std::ranges::find(database->reactors(), summaryReactor()) != database->reactors().end();
}

/// Notes the drawing unit's size factor at a command's end; a change from
/// the one the last command ended with in the same drawing is a change for
/// the pass. An undo puts the summaries back with the unit they were drawn
/// at, and a drawing just opened was saved with its own: either is only
/// noted.
void noteSizeFactor(SummaryChangeRecord& record, const AcDbDatabase* database, bool undoing) {
    const double current = UnitsAndInputs().sizeFactor();
    if (!undoing && record.sizeFactorDrawing == database && record.sizeFactorSeen != current)
        record.sizeFactorChanged = true;
    record.sizeFactorSeen = current;
    record.sizeFactorDrawing = database;
}

} // namespace

void OmRcSummaryDocReact::documentLockModeWillChange(AcApDocument* document,
                                                     AcAp::DocLockMode myCurrentMode,
                                                     AcAp::DocLockMode myNewMode, AcAp::DocLockMode,
                                                     const ACHAR* globalCommandName) {
    if (!endsCommand(document, myCurrentMode, myNewMode, globalCommandName))
        return;
    SummaryChangeRecord& record = changeRecordOf(document);
    noteSizeFactor(record, document->database(), isUndoCommand(globalCommandName + 1));
    // What an undo put back, the reactor noted: the pass after the next
    // command takes it.
    if (isUndoCommand(globalCommandName + 1))
        return;
    // Without the database reactor the record hears nothing: every command
    // runs the pass over everything, and so does the first one after the
    // reactor is back.
    AcDbDatabase* database = document->database();
    const bool heard = isHeard(database);
    if (heard && !record.needsPass())
        return;
    if (!heard)
        record.modelSpaceChanged = true;
    runSummaryUpdatePass(database, record);
    if (!heard)
        record.modelSpaceChanged = true;
}

void OmRcSummaryDocReact::documentLockModeChanged(AcApDocument* document,
                                                  AcAp::DocLockMode myPreviousMode,
                                                  AcAp::DocLockMode myCurrentMode,
                                                  AcAp::DocLockMode,
                                                  const ACHAR* globalCommandName) {
    // What the reactors told after this one changed at the command's end (the
    // cut views' update erasing a bar cut's placement) is the command's own:
    // the pass runs again for it, within the command, where the next
    // command's pass would take it into that command's undo step and a U of
    // the next command followed by a REDO of this one would lose it.
    if (!endsCommand(document, myPreviousMode, myCurrentMode, globalCommandName) ||
        isUndoCommand(globalCommandName + 1) || !hasChangeRecord(document))
        return;
    SummaryChangeRecord& record = changeRecordOf(document);
    AcDbDatabase* database = document->database();
    if (isHeard(database) && record.needsPass())
        runSummaryUpdatePass(database, record);
}

SummaryChangeRecord& OmRcSummaryDocReact::changeRecordOf(AcApDocument* document) {
    return changeRecords[document];
}

bool OmRcSummaryDocReact::hasChangeRecord(const AcApDocument* document) const {
    return changeRecords.contains(document);
}

namespace {

/// The module's reactors, from the first drawing (database reactor) or the
/// initialisation (document reactor) to the unload.
struct ModuleReactors {
    OmRcSummaryReact* database = nullptr;
    OmRcSummaryDocReact* documents = nullptr;
};

ModuleReactors& moduleReactors() {
    static ModuleReactors reactors;
    return reactors;
}

} // namespace

OmRcSummaryReact* summaryReactor() {
    return moduleReactors().database;
}

OmRcSummaryDocReact* summaryDocumentReactor() {
    return moduleReactors().documents;
}

void addSummaryReactor(AcDbDatabase* database) {
    if (database == nullptr)
        return;
    OmRcSummaryReact*& reactor = moduleReactors().database;
    if (reactor == nullptr)
        reactor = new OmRcSummaryReact();
    database->addReactor(reactor);
}

void removeSummaryReactor(AcDbDatabase* database) {
    if (database != nullptr && moduleReactors().database != nullptr)
        database->removeReactor(moduleReactors().database);
}

void deleteSummaryReactor() {
    delete moduleReactors().database;
    moduleReactors().database = nullptr;
}

void createSummaryDocumentReactor() {
    if (moduleReactors().documents == nullptr)
        moduleReactors().documents = new OmRcSummaryDocReact();
}

void deleteSummaryDocumentReactor() {
    delete moduleReactors().documents;
    moduleReactors().documents = nullptr;
}

void notifySummaryRfrExploded(const AcDbObjectId* explodedPlacement,
                              const AcDbObjectIdArray* newPlacements) {
    OmRcSummaryDocReact* documents = summaryDocumentReactor();
    if (documents == nullptr || explodedPlacement == nullptr || !explodedPlacement->isValid())
        return;
    AcApDocument* document = acDocManager->document(explodedPlacement->database());
    if (document == nullptr)
        return;
    documents->changeRecordOf(document).addExplodedReferences(*explodedPlacement, newPlacements);
}
