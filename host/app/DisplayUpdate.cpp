// The host's display: what a command changed drawn at its end, and a drawing
// drawn whole when it opens.
#include "host/app/DisplayUpdate.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/EntityPicker.h"
#include "host/gi/RecordingDraw.h"

#include <utility>

namespace {

/// Rounds of drawing what the last round's draws changed: a summary drawn
/// rebuilds, the pass after it puts the definitions' lists in order, and a
/// second draw finds it up to date. More means a draw that never settles.
constexpr int kMostRounds = 4;

/// A recording draw of `database` that keeps nothing: the display shows
/// what is drawn and forgets it.
void discarding(RecordingDraw& recorder, AcDbDatabase* database) {
    recorder.settings.database = database;
    recorder.sendTo([](const RecordedPrimitive&) {});
}

/// Draws each of `ids` that opens, whatever its space and visibility: what
/// brings itself up to date when drawn is so now, so that a pick, a window
/// or a stretch, which draw hidden entities too, finds nothing to change.
/// Adds the visible entities of model space among them, which the display
/// shows, to `shown`.
void drawEntities(AcDbDatabase* database, const std::vector<AcDbObjectId>& ids,
                  std::vector<AcDbObjectId>* shown) {
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    RecordingDraw recorder;
    discarding(recorder, database);
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObjectForDraw(entity, id) != Acad::eOk)
            continue;
        recorder.draw(entity);
        if (entity->ownerId() == spaceId && entity->visibility() == AcDb::kVisible)
            shown->push_back(id);
        entity->close();
    }
}

/// The entities of model space, in drawing order.
std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase* database) {
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space,
                       AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space"),
                       AcDb::kForRead) != Acad::eOk)
        return ids;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (space->newIterator(iterator) == Acad::eOk) {
        for (; !iterator->done(); iterator->step()) {
            AcDbObjectId id;
            if (iterator->getEntityId(id) == Acad::eOk)
                ids.push_back(id);
        }
        delete iterator;
    }
    space->close();
    return ids;
}

/// Brings model space's indexes for picks and stretches, once a pick, a
/// crossing polygon or a stretch made them, up to what the display drew, as
/// the display keeps what it shows: the next question asks them without
/// first reading what the command changed.
void updateIndex(AcDbDatabase* database, const std::vector<AcDbObjectId>& drawn) {
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space,
                       AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space"),
                       AcDb::kForRead) != Acad::eOk)
        return;
    updateSpaceIndexes(*space, drawn);
    space->close();
}

/// What happens at a command's end: the lock falls back, and the modules'
/// passes run.
void endCommandAgain(AcApDocument* document, const std::wstring& globalCommandName) {
    if (acDocManager->lockDocument(document, AcAp::kWrite, globalCommandName.c_str(),
                                   globalCommandName.c_str(), /*prompt=*/false) == Acad::eOk)
        acDocManager->unlockDocument(document);
}

} // namespace

ChangedEntities::ChangedEntities(AcDbDatabase* database) : database(database) {
    if (database != nullptr)
        database->addReactor(this);
}

ChangedEntities::~ChangedEntities() {
    if (database != nullptr)
        database->removeReactor(this);
}

void ChangedEntities::note(const AcDbObject* object) {
    if (object->isKindOf(AcDbEntity::desc()) && noted.insert(object->objectId()).second)
        ids.push_back(object->objectId());
}

void ChangedEntities::objectAppended(const AcDbDatabase*, const AcDbObject* object) {
    note(object);
}

void ChangedEntities::objectModified(const AcDbDatabase*, const AcDbObject* object) {
    note(object);
}

void ChangedEntities::objectErased(const AcDbDatabase*, const AcDbObject* object,
                                   Adesk::Boolean erased) {
    if (!erased)
        note(object);
}

void ChangedEntities::goodbye(const AcDbDatabase*) {
    ids.clear();
    noted.clear();
}

std::vector<AcDbObjectId> ChangedEntities::take() {
    noted.clear();
    return std::exchange(ids, {});
}

void showChanges(AcApDocument* document, const std::wstring& globalCommandName,
                 ChangedEntities& changes) {
    AcDbDatabase* const database = document->database();
    std::vector<AcDbObjectId> drawn;
    for (int round = 0; round < kMostRounds && !changes.isEmpty(); ++round) {
        if (round > 0)
            endCommandAgain(document, globalCommandName);
        drawEntities(database, changes.take(), &drawn);
    }
    if (!drawn.empty())
        updateIndex(database, drawn);
}

void showWholeDrawing(AcApDocument* document, const std::wstring& globalCommandName) {
    AcDbDatabase* const database = document->database();
    if (database == nullptr)
        return;
    ChangedEntities changes(database);
    std::vector<AcDbObjectId> shown;
    drawEntities(database, modelSpaceEntities(database), &shown);
    // The modules' passes take the drawing as they take it after any
    // command, what the draws brought up to date with it.
    endCommandAgain(document, globalCommandName);
    showChanges(document, globalCommandName, changes);
}
