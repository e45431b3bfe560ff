// The entity's listing header, proxy-graphics save, audit, highlighting and
// database defaults, as the host gives them to every entity.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using AcDbEntityServices = omrc::test::EditorFixture;

// An entity in the model space is listed first, then a line that was never added to a drawing.
// Both print the same two-line header, so only the layer name and the handle tell the two cases
// apart.
TEST_F(AcDbEntityServices, TheListingHeaderNamesClassLayerAndHandle) {
    const AcDbObjectId lineId =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, lineId, AcDb::kForRead), Acad::eOk);
    // The comparison below takes the whole transcript, so anything written while the line was
    // added or opened has to be dropped first.
    hostTranscript().clear();

    entity->list();
    // The read open is given back before the check, which needs only the id: lineId.handle() works
    // without the object being open.
    entity->close();

    EXPECT_EQ(hostTranscript().text(),
              L"\nAcDbLine  Layer: \"0\"\n  Handle = " + lineId.handle().asText());

    // Outside a database there is neither a layer name nor a handle.
    hostTranscript().clear();
    AcDbLine loose;
    loose.list();
    EXPECT_EQ(hostTranscript().text(), L"\nAcDbLine  Layer: \"\"\n  Handle = 0");
}

TEST_F(AcDbEntityServices, SaveAsDrawsTheWorldDrawIntoTheProxyGraphics) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
    RecordingDraw proxyGraphics;
    // Set before saveAs, so that drawing code asking for the regen type during the call reads the
    // proxy-save one.
    proxyGraphics.settings.regenType = kAcGiSaveWorldDrawForProxy;

    line.saveAs(&proxyGraphics.worldDraw(), AcDb::kR13Save);
    // A null draw context is accepted and draws nothing. The single primitive counted below covers
    // both calls.
    line.saveAs(/*mode=*/nullptr, AcDb::kR13Save);

    ASSERT_EQ(proxyGraphics.primitives().size(), 1u);
    EXPECT_EQ(proxyGraphics.primitives()[0].kind, RecordedKind::polyline);
}

TEST_F(AcDbEntityServices, AuditFaultsAreCountedAndListedOneLineEach) {
    // The flag is what fixErrors() reports further down. It does not set either count.
    AcDbAuditInfo info(true);
    AcDbLine line;
    EXPECT_EQ(line.audit(&info), Acad::eOk) << "the host's objects hold nothing to find";
    EXPECT_EQ(line.audit(nullptr), Acad::eInvalidInput);
    // Neither the finished audit nor the one refused for its null argument may touch the counts.
    EXPECT_EQ(info.numErrors(), 0);

    hostTranscript().clear();
    info.errorsFound(2);
    info.errorsFixed(1);
    // Printing a line does not count an error. If it did, the two lines printed here on top of
    // errorsFound(2) would make the total 4, not 2.
    info.printError(L"OmRcBarReference(2A)", L"Definition", L"Invalid", L"Erased");
    // Null texts print as empty while the two-space separators stay, hence the two spaces before
    // "Count" and the four between it and "0".
    info.printError(/*name=*/nullptr, L"Count", /*validation=*/nullptr, L"0");

    EXPECT_TRUE(info.fixErrors());
    EXPECT_EQ(info.numErrors(), 2);
    EXPECT_EQ(info.numFixes(), 1);
    EXPECT_EQ(hostTranscript().text(),
              L"\nOmRcBarReference(2A)  Definition  Invalid  Erased\n  Count    0");
}

TEST_F(AcDbEntityServices, HighlightingIsRecordedOnly) {
    AcDbLine line;
    EXPECT_EQ(line.highlight(), Acad::eOk);
    EXPECT_TRUE(line.isHighlighted());
    EXPECT_EQ(line.unhighlight(), Acad::eOk);
    EXPECT_FALSE(line.isHighlighted());
}

TEST_F(AcDbEntityServices, DatabaseDefaultsComeFromTheGivenOwnOrWorkingDrawing) {
    AcDbDatabase other;
    // If the two ids were equal, the layer check below could not tell which drawing the defaults
    // came from.
    ASSERT_NE(other.clayer(), db()->clayer()) << "each drawing has a layer \"0\" of its own";

    struct Case {
        const char* name;
        AcDbDatabase* given;
        AcDbObjectId layer;
    };
    // A null drawing stands for the working one, so that case expects the layer of db().
    const Case cases[] = {
        {"TheWorkingDrawing", nullptr, db()->clayer()},
        {"AGivenDrawing", &other, other.clayer()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbLine line;
        // Each property gets a value other than its default, so the checks below pass only if
        // setDatabaseDefaults really puts it back.
        line.setColorIndex(1);
        line.setLinetypeScale(2.5);
        line.setLineWeight(AcDb::kLnWt050);

        line.setDatabaseDefaults(c.given);

        EXPECT_EQ(line.layerId(), c.layer);
        // Record ids belong to one drawing, so "ByLayer" must be looked up in the same drawing the
        // defaults were taken from.
        const AcDbDatabase* source = c.given != nullptr ? c.given : db();
        const AcDbObjectId byLayer =
            AcDbSymbolTable::lookUpRecord(source->linetypeTableId(), L"ByLayer");
        // Without this check a failed lookup would give a null id, which would match a line whose
        // linetype was also left null.
        ASSERT_FALSE(byLayer.isNull());
        EXPECT_EQ(line.linetypeId(), byLayer);
        EXPECT_EQ(line.colorIndex(), AcDbEntity::kColorByLayer);
        EXPECT_EQ(line.linetypeScale(), 1.0);
        EXPECT_EQ(line.lineWeight(), AcDb::kLnWtByLayer);
    }
}

} // namespace
