// Rings, springs and yard definitions in whole drawings: saved in both forms,
// opened with their members and saved again to the same bytes; the DXF file
// read by an independent reader without errors.
#include "core/DictionaryUtilities.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RingFamilyFixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace omrc::test {
namespace {

// Files five definitions with items 1 to 5 before each test: a ring and a spring in the bar
// dictionary, and a plain yard definition, a yard ring and a yard spring in the yard dictionary.
// The tests save that drawing and look the definitions up again by item and dictionary.
class RingFamilyDrawingFiles : public RingFamilyTest {
protected:
    void SetUp() override {
        RingFamilyTest::SetUp();
        fileInItsDictionary(makeRing(/*ringDiameter=*/200.0, /*sweep=*/1.5, 12.0, L"1"));
        fileInItsDictionary(makeSpring(/*ringDiameter=*/200.0, {{100, 300}, {50, 100}}, L"2"));
        // This ring is not filed itself. It lends its chain to the yard definition, so its
        // geometry has to be built before the yard definition is made from it.
        auto shape = makeRing(/*ringDiameter=*/300.0, /*sweep=*/1.0);
        shape->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        auto yard = std::make_unique<OmRcBarYardDefinition>(*shape, L"3");
        yard->closure = -1; // an open chain, as filing finds it
        // `someId` is the ring filed first, so a definition has to be filed before this line;
        // otherwise the link would be null and the check for it after reopening would fail.
        yard->setBaseDefinition(someId);
        fileInItsDictionary(std::move(yard));
        fileInItsDictionary(
            makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/400.0, /*sweep=*/2.0, 12.0, L"4"));
        fileInItsDictionary(
            makeSpring<OmRcBarYardDefinitionSpring>(/*ringDiameter=*/250.0, {{80, 160}}, L"5"));
    }

    /// Files `definition` in the bar or yard dictionary its class belongs in.
    void fileInItsDictionary(std::unique_ptr<OmRcBarDefinition> definition) {
        const Acad::ErrorStatus status = definition->addToDictionary(
            /*itemBuffer=*/nullptr, /*equalId=*/nullptr, /*transform=*/nullptr, /*shift=*/nullptr,
            /*checkKey=*/false);
        // A definition with a segment below the minimum is filed all the same, so that status
        // passes too. A fatal failure here leaves this function alone and SetUp carries on, but
        // gtest then skips the test body.
        ASSERT_TRUE(status == Acad::eOk || status == Acad::eBelowMinSegment) << status;
        if (someId.isNull())
            someId = definition->objectId();
        // Once filed, the object belongs to the drawing, so it is released and closed, not
        // deleted.
        definition.release()->close();
    }

    /// The definition filed under `item` in `dictionary` of `db`, open for
    /// read while the object lives.
    struct Reopened {
        Reopened(AcDbDatabase* db, const ACHAR* item, const ACHAR* dictionary) {
            AcDbObjectId id;
            // A constructor cannot use the fatal ASSERT macros, so a missing entry is reported
            // here and the tests check the pointer themselves.
            EXPECT_EQ(getDatabaseDictionaryEntry(item, &id, db, dictionary), Acad::eOk) << item;
            acdbOpenObject(definition, id, AcDb::kForRead);
        }
        // Closes the definition at the end of the scope, also when a failed assertion leaves the
        // check early.
        ~Reopened() {
            if (definition != nullptr)
                definition->close();
        }
        OmRcBarDefinition* definition = nullptr;
    };

    // Id of the first definition filed, used as the target of the base link.
    AcDbObjectId someId;
};

TEST_F(RingFamilyDrawingFiles, BothFormsKeepTheMembersAndSaveTheSameBytesAgain) {
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbDatabase* db = trip.reopened.get();

        Reopened ring(db, L"1", L"OMRC_BAR_DICT");
        const auto* readRing = OmRcBarDefinitionRing::cast(ring.definition);
        ASSERT_NE(readRing, nullptr);
        EXPECT_EQ(readRing->ringDiameter, 200.0);
        EXPECT_EQ(readRing->sweepAngle, 1.5);
        EXPECT_EQ(readRing->getVertexCount(), 10);

        Reopened spring(db, L"2", L"OMRC_BAR_DICT");
        const auto* readSpring = OmRcBarDefinitionSpring::cast(spring.definition);
        ASSERT_NE(readSpring, nullptr);
        EXPECT_EQ(readSpring->pitchCount(), 2);
        // 3 turns and 2 turns of 36 steps, plus the start point.
        EXPECT_EQ(readSpring->getVertexCount(), 109 + 72);

        Reopened yard(db, L"3", L"OMRC_YARD_DICT");
        const auto* readYard = OmRcBarYardDefinition::cast(yard.definition);
        ASSERT_NE(readYard, nullptr);
        // Object ids belong to one open database, so the link cannot be compared with `someId`
        // here; it is checked for being set.
        EXPECT_FALSE(readYard->getBaseDefinition().isNull()) << "the base link is filed";

        Reopened yardRing(db, L"4", L"OMRC_YARD_DICT");
        const auto* readYardRing = OmRcBarYardDefinitionRing::cast(yardRing.definition);
        ASSERT_NE(readYardRing, nullptr);
        EXPECT_EQ(readYardRing->ringDiameter, 400.0);

        Reopened yardSpring(db, L"5", L"OMRC_YARD_DICT");
        const auto* readYardSpring = OmRcBarYardDefinitionSpring::cast(yardSpring.definition);
        ASSERT_NE(readYardSpring, nullptr);
        EXPECT_EQ(readYardSpring->getTotalHeight(), 160.0);
    };
    forBothDrawingForms(drawing->db, DrawingTrip::sameBytes, check);
}

TEST_F(RingFamilyDrawingFiles, AnIndependentReaderOpensTheDxfFileWithoutErrors) {
    TempFolder folder;
    const auto file = folder.path() / "rings.dxf";
    saveDrawing(drawing->db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    // The line breaks on both sides make each text match a whole line. Without them "object
    // OMRCBARYARDDEFINITION" would also be found within the line for the yard ring.
    for (const char* line :
         {"errors 0", "fixes 0", "object OMRCBARDEFINITIONRING", "object OMRCBARDEFINITIONSPRING",
          "object OMRCBARYARDDEFINITION", "object OMRCBARYARDDEFINITIONRING",
          "object OMRCBARYARDDEFINITIONSPRING"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
