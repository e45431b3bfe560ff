// Base and yard definitions and binders in whole drawings: saved in both
// forms, opened with their links and saved again to the same bytes; the DXF
// file read by an independent reader without errors.
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "core/DictionaryUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RingFamilyFixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omrc::test {
namespace {

/// Base 5 with a yard definition (count 2) and a yard binder (count 1)
/// linked, beside a plain binder 6.
class BaseFamilyDrawingFiles : public RingFamilyTest {
protected:
    // Files the family in dependency order: the base and both yard records must have object ids
    // before they can be linked.
    void SetUp() override {
        RingFamilyTest::SetUp();
        const auto plain = makeBar({{0, 0, 0}, {2, 0, 0}}, L"6");
        auto base = std::make_unique<OmRcBarBaseDefinition>(*plain, L"5");
        // The constructors leave the multiplier at 1.0, so 1.5 shows whether the record really
        // carried it.
        base->setMultiplier(1.5);
        const AcDbObjectId baseId = file(std::move(base));
        const AcDbObjectId yardId = fileYard(std::make_unique<OmRcBarYardDefinition>(*plain, L"1"));
        const AcDbObjectId binderId =
            fileYard(std::make_unique<OmRcBarYardDefinitionBinder>(*plain, L"2"));
        // The base is held for write just while the two links are added, and closed before the
        // next bar is filed.
        AcDbObjectPointer<OmRcBarBaseDefinition> opened(baseId, AcDb::kForWrite);
        ASSERT_EQ(opened->linkYardDefinitionId(yardId, 2), Acad::eOk);
        ASSERT_EQ(opened->linkYardDefinitionId(binderId, 1), Acad::eOk);
        opened.close();
        file(std::make_unique<OmRcBarDefinitionBinder>(*plain, L"6"));
    }

    // Once added to the dictionary the object belongs to the drawing, so the pointer lets go of it
    // and the object is closed, not deleted. The id is read before that, while the pointer still
    // holds it.
    static AcDbObjectId fileYard(std::unique_ptr<OmRcBarYardDefinition> yard) {
        EXPECT_EQ(yard->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
        const AcDbObjectId id = yard->objectId();
        yard.release()->close();
        return id;
    }

    // A failed lookup reports the item text, since the assertion sits in a helper shared by
    // several lookups.
    static AcDbObjectId entry(AcDbDatabase* db, const ACHAR* item, const ACHAR* dictionary) {
        AcDbObjectId id;
        EXPECT_EQ(getDatabaseDictionaryEntry(item, &id, db, dictionary), Acad::eOk) << item;
        return id;
    }
};

TEST_F(BaseFamilyDrawingFiles, BothFormsKeepTheLinksAndSaveTheSameBytesAgain) {
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm form) {
        AcDbDatabase* db = trip.reopened.get();
        // A base keeps the plain default end records (so do the copies of
        // the test bar here), which the reader completes from their
        // requested lengths; from then on the drawing saves to the same bytes.
        TempFolder again;
        // Starts from the reopened drawing, so its first save must equal the save that ended the
        // trip before. trip.first stays out of the comparisons, because it was written before the
        // reader completed the end records.
        const DrawingRoundTrip second = roundTripDrawing(*db, form, again.path());
        EXPECT_TRUE(second.first == trip.second);
        EXPECT_TRUE(second.first == second.second) << "the reopened drawing saves the same bytes";

        const AcDbObjectId baseId = entry(db, L"5", L"OMRC_BAR_DICT");
        const AcDbObjectId yardId = entry(db, L"1", L"OMRC_YARD_DICT");
        const AcDbObjectId binderId = entry(db, L"2", L"OMRC_YARD_DICT");
        {
            AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForRead);
            ASSERT_EQ(base.openStatus(), Acad::eOk);
            EXPECT_EQ(base->getMultiplier(), 1.5);
            // Pairs let one comparison cover counts, ids, order and the number of links.
            std::vector<std::pair<int, AcDbObjectId>> links;
            for (const YardLink& link : base->getLinks())
                links.emplace_back(link.count, link.id);
            // The order is that of the linking in SetUp: the yard definition with count 2, then
            // the binder with count 1.
            EXPECT_EQ(links,
                      (std::vector<std::pair<int, AcDbObjectId>>{{2, yardId}, {1, binderId}}));
        }
        // The link is held on both sides, so the yard records must name the base just as the base
        // lists them.
        for (const AcDbObjectId id : {yardId, binderId}) {
            AcDbObjectPointer<OmRcBarYardDefinition> yard(id, AcDb::kForRead);
            ASSERT_EQ(yard.openStatus(), Acad::eOk);
            EXPECT_EQ(yard->getBaseDefinition(), baseId);
        }
        AcDbObjectPointer<OmRcBarYardDefinition> yardBinder(binderId, AcDb::kForRead);
        // The pointer above opens the object through its parent class, which would also accept a
        // plain yard definition; the exact class is therefore checked on its own.
        EXPECT_EQ(yardBinder->isA(), OmRcBarYardDefinitionBinder::desc());
        AcDbObjectPointer<OmRcBarDefinition> binder(entry(db, L"6", L"OMRC_BAR_DICT"),
                                                    AcDb::kForRead);
        ASSERT_EQ(binder.openStatus(), Acad::eOk);
        EXPECT_EQ(binder->isA(), OmRcBarDefinitionBinder::desc());
    };
    forBothDrawingForms(drawing->db, DrawingTrip::opens, check);
}

TEST_F(BaseFamilyDrawingFiles, AnIndependentReaderOpensTheDxfFileWithoutErrors) {
    TempFolder folder;
    const auto file = folder.path() / "bases.dxf";
    saveDrawing(drawing->db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    // The line breaks on both sides force whole-line matches. Without the closing one, "object
    // OMRCBARYARDDEFINITION" would be found inside the line of its binder and a missing yard
    // definition would go unnoticed. The break put before the output lets its first line match
    // too.
    for (const char* line :
         {"errors 0", "fixes 0", "object OMRCBARBASEDEFINITION", "object OMRCBARYARDDEFINITION",
          "object OMRCBARYARDDEFINITIONBINDER", "object OMRCBARDEFINITIONBINDER"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
