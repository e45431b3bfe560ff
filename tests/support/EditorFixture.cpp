// The editor fixture: a document of its own and the editor's state reset.
#include "tests/support/EditorFixture.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/HostVariables.h"
#include "host/ed/LispSymbols.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"

#include <memory>

namespace omrc::test {

// Gives a test its own document on a new database and clears the editor state that the whole
// process shares, once before the document opens and once after it closes. Tests run one after
// another in a process therefore do not see each other's answers, transcript or selections.
void resetEditorState() {
    hostScriptedAnswers().clear();
    hostTranscript().clear();
    hostVariables().reset();
    clearLispSymbols();
    hostSelectionSets().clear();
    hostSelectionSets().setCurrent({});
    hostSelectionSets().setPrevious({});
    hostActiveViewport() = ActiveViewport();
    recordedViewChanges().clear();
    acedClearLastInput();
    acDocManager->setLocksRefused(false);
}

void EditorFixture::SetUp() {
    resetEditorState();
    document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(acDocManager->setCurDocument(document), Acad::eOk);
}

void EditorFixture::TearDown() {
    // gtest runs TearDown even when an assertion in SetUp failed, so there may be no document to
    // close.
    if (document != nullptr)
        acDocManager->closeDocument(document);
    document = nullptr;
    resetEditorState();
}

AcDbDatabase* EditorFixture::db() const {
    return document->database();
}

AcDbObjectId EditorFixture::appendToModelSpace(AcDbEntity* entity) const {
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space");
    EXPECT_EQ(acdbOpenObject(space, spaceId, AcDb::kForWrite), Acad::eOk);
    // The expectation above only records a failure, as an ASSERT cannot stand in a function that
    // returns a value; the null id goes back and the entity stays open.
    if (space == nullptr)
        return id;
    EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
    space->close();
    // The entity is still open from being appended; closed, it can be opened again through its id.
    entity->close();
    return id;
}

} // namespace omrc::test
