// The summary module's test drawing.
#include "tests/modules/korvane/SummaryModuleFixture.h"

#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "formwork/OmRcFormwork.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarUsers.h"
#include "tests/support/PlacementDrawing.h"

#include "cuts/BarCutClasses.h"
#include "cutview/CutViewClasses.h"
#include "formwork/FormworkClasses.h"
#include "summary/SummaryClasses.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"

namespace omrc::test {

// Classes are registered before any object of theirs is made, and the document is opened before
// db() is used, since db() reads through it. The database reactor is attached last, once the
// document reactor that holds the change records exists.
void SummaryModuleTest::SetUp() {
    registerBarClasses();
    registerFormworkClasses();
    registerCutViewClasses();
    registerBarCutClasses();
    registerSummaryClasses();
    // Kept before it is replaced, so that TearDown can put it back for the tests that follow.
    previousWorking = acdbHostApplicationServices()->workingDatabase();
    document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    // Fatal, because the lines after it dereference the document.
    ASSERT_NE(document, nullptr);
    acdbHostApplicationServices()->setWorkingDatabase(db());
    createSummaryDocumentReactor();
    addSummaryReactor(db());
}

// Undoes SetUp backwards. The database reactor has to come off while db() still works, that is,
// before the document is closed.
void SummaryModuleTest::TearDown() {
    removeSummaryReactor(db());
    deleteSummaryReactor();
    deleteSummaryDocumentReactor();
    acDocManager->closeDocument(document);
    acdbHostApplicationServices()->setWorkingDatabase(previousWorking);
}

AcDbDatabase* SummaryModuleTest::db() const {
    return document->database();
}

// A reference to the reactor's own record, not a copy: clearChanges() on it resets what the
// reactor has gathered. It is usable only between SetUp and TearDown, while the document reactor
// exists.
SummaryChangeRecord& SummaryModuleTest::record() const {
    return summaryDocumentReactor()->changeRecordOf(document);
}

AcDbObjectId SummaryModuleTest::addDefinition(const ACHAR* item, bool countedByFormwork) {
    auto definition = makeBar({{0, 0, 0}, {1, 0, 0}}, item);
    definition->setCountedByFormwork(countedByFormwork);
    return fileDefinitionIn(db(), std::move(definition));
}

// The base built here merely supplies the constructor with a bar of the same shape. The link to
// the filed definition is made by setBaseDefinition, and the summary list is created explicitly so
// that summaries can be added to it.
AcDbObjectId SummaryModuleTest::addYardDefinition(AcDbObjectId baseId, const ACHAR* item) {
    auto base = makeBar({{0, 0, 0}, {1, 0, 0}}, item);
    auto yard = std::make_unique<OmRcBarYardDefinition>(*base, item);
    yard->summaryIds = std::make_unique<AcDbObjectIdArray>();
    yard->setBaseDefinition(baseId);
    return fileDefinitionIn(db(), std::move(yard));
}

// What the summary is for and who lists it are separate, so a test can build a summary its
// definition does not list. It goes into the drawing first, because its id exists only then.
AcDbObjectId SummaryModuleTest::addSummary(AcDbObjectId definitionId, AcDbObjectId listedBy,
                                           bool secondary) {
    auto* summary = new Korvane();
    summary->definitionId = definitionId;
    summary->secondary = secondary;
    const AcDbObjectId id = appendToModelSpace(summary);
    if (listedBy.isValid()) {
        AcDbObjectPointer<OmRcBarDefinition> definition(listedBy, AcDb::kForWrite);
        // An EXPECT, since the fatal ASSERT macros return without a value and cannot be used in a
        // function that returns an id.
        EXPECT_EQ(definition.openStatus(), Acad::eOk);
        definition->getSummaryIds()->append(id);
    }
    return id;
}

// With the default source the auxiliary id is null, which makes the placement derived from
// nothing.
AcDbObjectId SummaryModuleTest::addPlacement(AcDbObjectId definitionId, AcDbObjectId source) {
    auto* placement =
        new PlacementProbe(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                           AcGeVector3d::kZAxis, AcDbObjectId(), definitionId, nullptr, 1.0);
    placement->setAuxiliaryId(source);
    return appendToModelSpace(placement);
}

AcDbObjectId SummaryModuleTest::addFormwork() {
    return appendToModelSpace(new OmRcFormwork());
}

void SummaryModuleTest::touch(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
    // Marks the object as modified without altering any value, so the reactors are notified though
    // its data stays the same.
    object->assertWriteEnabled();
    object->close();
}

// Opening erased objects too is what lets a second call with erasing false bring the object back.
void SummaryModuleTest::erase(AcDbObjectId id, bool erasing) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, /*openErased=*/true), Acad::eOk);
    EXPECT_EQ(object->erase(erasing), Acad::eOk);
    object->close();
}

// Locks and unlocks under the name and runs no command; the changes a command would make have to
// be in place before.
void SummaryModuleTest::endCommand(const ACHAR* name) const {
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite, name), Acad::eOk);
    ASSERT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
}

// An absent list and an empty one look the same to the caller; a definition that does not open
// also gives an empty result but fails the test.
std::vector<AcDbObjectId> SummaryModuleTest::summariesOf(AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    EXPECT_EQ(definition.openStatus(), Acad::eOk);
    if (definition.openStatus() != Acad::eOk || definition->getSummaryIds() == nullptr)
        return {};
    return idsOf(*definition->getSummaryIds());
}

// Erased summaries are opened as well, unlike in isSecondary, so the flags can still be read after
// an erasure.
Adesk::UInt32 SummaryModuleTest::updateFlagsOf(AcDbObjectId summaryId) {
    AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead, /*openErased=*/true);
    EXPECT_EQ(summary.openStatus(), Acad::eOk);
    return summary.openStatus() == Acad::eOk ? summary->updateFlags : 0;
}

bool SummaryModuleTest::isSecondary(AcDbObjectId summaryId) {
    AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
    EXPECT_EQ(summary.openStatus(), Acad::eOk);
    return summary.openStatus() == Acad::eOk && summary->secondary;
}

void SummaryModuleTest::clearFlags(AcDbObjectId summaryId) {
    AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
    ASSERT_EQ(summary.openStatus(), Acad::eOk);
    summary->clearUpdateFlags();
}

// Keeps order, repeats and null ids, so that a comparison can notice them.
std::vector<AcDbObjectId> idsOf(const AcDbObjectIdArray& ids) {
    return std::vector<AcDbObjectId>(ids.begin(), ids.end());
}

} // namespace omrc::test
