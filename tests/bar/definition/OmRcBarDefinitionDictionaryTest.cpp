// Filing a definition under its item text, renaming and renumbering it, its
// erase and the undo of the erase, and the conflict question.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/ConflictQuestion.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/DictionaryUtilities.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace omrc::test;

// Tests read the outcome in two separate places: entry() asks the dictionary which definition a
// key holds, and booked() asks the register whether a number is taken. The two can disagree on
// purpose, for instance after renumber(), so a test on filing or renaming has to look at both.
class OmRcBarDefinitionDictionaryTest : public testing::Test {
protected:
    // The scripted answers are reached through a free function and outlive the fixture, so they
    // are cleared even when the expectation fails; a leftover answer would otherwise reply to a
    // question in the next test.
    void TearDown() override {
        EXPECT_TRUE(hostScriptedAnswers().allAnswered()) << "a scripted answer was not asked for";
        hostScriptedAnswers().clear();
    }

    /// A straight bar under `item`, filed with addToDictionary. Each filing is
    /// a little longer than the one before, so that no two filed bars are
    /// equal definitions (which filing would answer with 26).
    AcDbObjectId file(const wchar_t* item, Acad::ErrorStatus expected = Acad::eOk,
                      bool checkKey = false) {
        // The counter also advances for a filing that is expected to be refused: the first call
        // gives length 1.0, the second 1.1, the third 1.2.
        const double length = 1.0 + 0.1 * filings++;
        auto definition = makeDefinition({{0, 0, 0}, {length, 0, 0}});
        definition->diameter = 0.01;
        definition->item = item;
        EXPECT_EQ(definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, checkKey),
                  expected)
            << "filing " << std::wstring(item).size();
        // The unique_ptr lets go before close(), because an object residing in a drawing belongs
        // to that drawing and must not be deleted here as well. The id is read while the object is
        // still open.
        OmRcBarDefinition* filed = definition.release();
        const AcDbObjectId id = filed->objectId();
        filed->close();
        return id;
    }

    // The status is dropped. A key that is not found shows as a null id, which is what the
    // isNull() checks rely on.
    static AcDbObjectId entry(const wchar_t* key) {
        AcDbObjectId id;
        getDictionaryEntry(key, &id, /*dictionaryName=*/nullptr);
        return id;
    }

    // A register is built anew from the drawing for every question, so the answer reflects the
    // bookings at that moment and not an earlier snapshot.
    bool booked(int number) { return OmRcItemsRegister(&drawing.db).isItemUsed(number); }

    BarDrawing drawing;
    int filings = 0;
};

TEST_F(OmRcBarDefinitionDictionaryTest, FilingBooksTheNumberAndChecksTheKey) {
    // No item text has been set, so there is no key to validate and the answer is eKeyNotFound.
    OmRcBarDefinition unnamed;
    EXPECT_EQ(unnamed.validateForDictionary(nullptr, nullptr, nullptr, true), Acad::eKeyNotFound);

    const AcDbObjectId five = file(L"5");
    EXPECT_EQ(entry(L"5"), five);
    EXPECT_TRUE(booked(5));

    file(L"5", Acad::eDuplicateKey, /*checkKey=*/true);
    EXPECT_EQ(entry(L"5"), five) << "a refused filing leaves the entry";

    // Item "0" is exempt from the duplicate check: the second filing passes although checkKey is
    // true and the key is taken, whereas "5" was refused in the same situation.
    const AcDbObjectId firstTemporary = file(L"0");
    const AcDbObjectId secondTemporary = file(L"0", Acad::eOk, /*checkKey=*/true);
    EXPECT_NE(firstTemporary, secondTemporary);
    EXPECT_EQ(entry(L"0"), secondTemporary) << "item \"0\" replaces the \"0\" entry";
}

TEST_F(OmRcBarDefinitionDictionaryTest, RenumberingMovesTheBookingAndKeepsTheKey) {
    const AcDbObjectId five = file(L"5");
    file(L"7");
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForWrite), Acad::eOk);
    // The two refusals come first, while 5 is still booked: 7 is taken as a target, and 6 is not
    // booked as a source. Both must leave the definition as it was, or the third call from 5 to 8
    // could not succeed.
    EXPECT_EQ(definition->renumber(L"5", L"7"), Acad::eRenumberToBooked);
    EXPECT_EQ(definition->renumber(L"6", L"8"), Acad::eRenumberFromUnbooked);
    EXPECT_EQ(definition->renumber(L"5", L"8"), Acad::eOk);
    EXPECT_EQ(definition->item.value_or(L""), L"8");
    definition->close();

    EXPECT_FALSE(booked(5));
    EXPECT_TRUE(booked(8));
    EXPECT_EQ(entry(L"5"), five) << "the key is not touched";
}

TEST_F(OmRcBarDefinitionDictionaryTest, RenamingRekeysTheEntryAndBooksTheNewNumber) {
    const AcDbObjectId temporary = file(L"0");
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, temporary, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(definition->setItem(L"12"), Acad::eOk);
    // Freeing number 0 always succeeds, so the temporary text counts as the
    // previous item.
    EXPECT_EQ(definition->previousItem, L"0");
    EXPECT_EQ(definition->renameItem(L"13", false), Acad::eOk);
    EXPECT_EQ(definition->previousItem, L"12");
    definition->close();

    EXPECT_EQ(entry(L"13"), temporary);
    EXPECT_TRUE(entry(L"12").isNull());
    EXPECT_FALSE(booked(12));
    EXPECT_TRUE(booked(13));

    // Taking 5 out of the register directly leaves the dictionary entry in place but without a
    // booking. The rename still goes through; it merely records "-1" as the previous item instead
    // of "5".
    const AcDbObjectId unbooked = file(L"5");
    ASSERT_EQ(OmRcItemsRegister(&drawing.db).removeItem(5), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(definition, unbooked, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(definition->renameItem(L"6", false), Acad::eOk);
    EXPECT_EQ(definition->previousItem, L"-1") << "5 was not booked";
    EXPECT_EQ(definition->item.value_or(L""), L"6");
    definition->close();
    EXPECT_EQ(entry(L"6"), unbooked);
    EXPECT_TRUE(booked(6));
}

TEST_F(OmRcBarDefinitionDictionaryTest, ARefusedRenameLeavesKeyTextAndBookingAsTheyWere) {
    // Number 9 is either only booked, so the dictionary is re-keyed and the
    // register refuses afterwards, or filed too, so the dictionary refuses
    // the taken key at once.
    struct Case {
        const char* name;
        const wchar_t* filedAs;
        bool viaTemporaryEntry;
        bool nineFiled;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"DirectKey", L"5", false, false, Acad::eEqualExists},
        {"TemporaryEntry", L"0", true, false, Acad::eEqualExists},
        {"DirectKeyTaken", L"5", false, true, Acad::eDuplicateKey},
        {"TemporaryEntryTaken", L"0", true, true, Acad::eProductRefused},
    };
    // The cases share one drawing, so the third files a second "5" with the key unchecked. The
    // entry is therefore compared with the id of this round, not with the first "5".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = file(c.filedAs);
        const AcDbObjectId nine = c.nineFiled ? file(L"9") : AcDbObjectId();
        if (!c.nineFiled) {
            ASSERT_EQ(OmRcItemsRegister(&drawing.db).insertItem(9), Acad::eOk);
        }
        OmRcBarDefinition* definition = nullptr;
        ASSERT_EQ(acdbOpenObject(definition, id, AcDb::kForWrite), Acad::eOk);
        // The route decides the status when the key 9 is taken: eDuplicateKey directly,
        // eProductRefused through the temporary entry. When 9 is merely booked, both routes end in
        // eEqualExists.
        EXPECT_EQ(definition->renameItem(L"9", c.viaTemporaryEntry), c.expected);
        EXPECT_EQ(definition->item.value_or(L""), c.filedAs);
        definition->close();
        EXPECT_EQ(entry(c.filedAs), id) << "the old key holds the definition again";
        if (c.nineFiled) {
            EXPECT_EQ(entry(L"9"), nine);
        }
        // Where 9 was merely booked, the re-keying had already happened when the register refused,
        // so this catches a new key left behind by an incomplete rollback.
        EXPECT_NE(entry(L"9"), id);
        EXPECT_TRUE(booked(9));
    }
}

TEST_F(OmRcBarDefinitionDictionaryTest, AFailedStoreKeepsTheEntryItWouldHaveReplaced) {
    const AcDbObjectId five = file(L"5");
    // A definition of another drawing cannot be filed in this one.
    AcDbDatabase other;
    // A plain new is enough, since the other database takes the definition over once it has been
    // added.
    auto* foreign = new OmRcBarDefinition();
    foreign->vertices = makeChain({{0, 0, 0}, {2, 0, 0}});
    foreign->diameter = 0.01;
    foreign->item = L"5";
    AcDbObjectId foreignId;
    ASSERT_EQ(other.addAcDbObject(foreignId, foreign), Acad::eOk);
    // The failed store shows a message that needs an answer; TearDown confirms that it was really
    // asked.
    hostScriptedAnswers().push(IDOK);

    // checkKey is false, so the taken key "5" does not stop the filing early and the failure comes
    // from the store itself.
    EXPECT_EQ(foreign->addToDictionary(nullptr, nullptr, nullptr, nullptr, false),
              Acad::eErrorShown);
    foreign->close();

    EXPECT_EQ(entry(L"5"), five);
}

TEST_F(OmRcBarDefinitionDictionaryTest, EraseFreesTheNumberAndUndoBooksItAgain) {
    const AcDbObjectId five = file(L"5");
    const AcDbObjectId ownerId = file(L"6");
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForWrite), Acad::eOk);
    // The owner list is filled so that the undo can be seen to restore the definition's own data
    // too, and not just its entry and booking.
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    definition->ownerIds->append(ownerId);
    definition->close();

    // The group makes the erase a single undo step, so undoing a count of 1 takes back everything
    // it changed.
    UndoRecorder::instance().beginGroup(&drawing.db, L"ERASE");
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(definition->eraseDefinition(true), Acad::eOk);
    EXPECT_FALSE(definition->isWriteEnabled()) << "opened for read, left for read";
    definition->close();
    UndoRecorder::instance().endGroup();
    EXPECT_FALSE(booked(5));
    EXPECT_TRUE(entry(L"5").isNull()) << "an erased entry counts as absent";

    UndoRecorder::instance().undo(&drawing.db, /*count=*/1);

    EXPECT_TRUE(booked(5));
    EXPECT_EQ(entry(L"5"), five);
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForRead), Acad::eOk);
    ASSERT_NE(definition->ownerIds, nullptr);
    EXPECT_EQ(definition->ownerIds->length(), 1);
    definition->close();
}

TEST_F(OmRcBarDefinitionDictionaryTest, AVariableDefinitionWithSeveralOwnersIsNotErased) {
    const AcDbObjectId five = file(L"5");
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForWrite), Acad::eOk);
    definition->variable = 1;
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    definition->ownerIds->append(five);
    definition->ownerIds->append(five);
    // The answer is the plain number 2, not a named status. The list holds the same id twice,
    // which already counts as several owners.
    EXPECT_EQ(definition->eraseDefinition(false), 2);
    EXPECT_FALSE(definition->isErased());
    definition->close();
}

TEST_F(OmRcBarDefinitionDictionaryTest, TheConflictQuestionErasesARefusedDefinition) {
    // No answer has been scripted here, so eOk must return 1 without asking anything.
    EXPECT_EQ(askConflictQuestion(nullptr, Acad::eOk), 1);

    hostScriptedAnswers().push(IDYES);
    EXPECT_EQ(askConflictQuestion(nullptr, Acad::eAboveMaxBarLength), 1);

    const AcDbObjectId five = file(L"5");
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, five, AcDb::kForWrite), Acad::eOk);
    // Answering no to a length conflict returns 0 and erases the definition, which also frees its
    // number. The object stays open afterwards, so the caller still has to close it.
    hostScriptedAnswers().push(IDNO);
    EXPECT_EQ(askConflictQuestion(definition, Acad::eBelowMinSegment), 0);
    EXPECT_TRUE(definition->isErased());
    definition->close();
    EXPECT_FALSE(booked(5));

    // A duplicate key is not a yes-or-no choice: it is acknowledged with OK and answered with -1,
    // apart from the 1 for going on and the 0 for a refusal.
    hostScriptedAnswers().push(IDOK);
    EXPECT_EQ(askConflictQuestion(nullptr, Acad::eDuplicateKey), -1);
}

} // namespace
