// The formwork name register and the naming of copies.
#include "formwork/FormworkNames.h"

#include "core/OmRcException.h"
#include "core/VxStringArray.h"
#include "formwork/OmRcFormwork.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::UtilityFixture;

using FormworkNamesTest = UtilityFixture;

// Exercises the register of formwork names and the numbering that gives a copy a free name. Names
// enter the register directly or through a formwork built with a name, and the tests then read the
// whole list back, so that the order of entry is checked along with the names. Collecting the
// formworks of model space rebuilds the register, while erasing a name from it leaves the
// formworks untouched; several tests rest on that difference.
std::vector<std::wstring> registered() {
    std::vector<std::wstring> names;
    getFormworkNames(&names);
    return names;
}

TEST_F(FormworkNamesTest, CopyNamesTakeTheNextFreeNumberIgnoringCase) {
    for (const ACHAR* name : {L"Beam", L"Wall", L"Wall1", L"Col7", L"Slab0"})
        ASSERT_TRUE(registerFormworkName(name));
    struct Case {
        const ACHAR* name;
        const ACHAR* copy;
    };
    // A free name comes back as it is. A taken one counts on from its own number, or from 1
    // without one: "Wall" passes over the taken "Wall1" to "Wall2", and "Col7" goes to "Col8".
    // "beam" counts as taken because of "Beam", yet the copy keeps the spelling asked for.
    const Case cases[] = {
        {L"Beam", L"Beam1"}, {L"beam", L"beam1"},  {L"Wall", L"Wall2"},
        {L"Col7", L"Col8"},  {L"Slab0", L"Slab1"}, {L"Free", L"Free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(makeUniqueFormworkName(c.name), std::wstring(c.copy));
    }
    // A null name gives no value at all, which differs from an empty name.
    EXPECT_EQ(makeUniqueFormworkName(nullptr), std::nullopt);
    EXPECT_EQ(nextNumberedName(L"Beam"), L"Beam1");
    EXPECT_EQ(nextNumberedName(L"Beam7"), L"Beam8");
    // The number is cut off the string passed in, so a name of digits alone leaves an empty stem.
    std::wstring digits = L"123";
    EXPECT_EQ(splitTrailingNumber(digits), 123);
    EXPECT_EQ(digits, L"");
}

TEST_F(FormworkNamesTest, RegisteringIsCaseSensitiveAndKeepsNoEmptyName) {
    EXPECT_TRUE(registerFormworkName(L"Beam"));
    EXPECT_FALSE(registerFormworkName(L"Beam"));
    EXPECT_TRUE(registerFormworkName(L"beam"));
    // An empty name is reported as registered each time, yet the list below does not hold it: a
    // true result does not prove that the name was stored.
    EXPECT_TRUE(registerFormworkName(L""));
    EXPECT_TRUE(registerFormworkName(L""));
    EXPECT_FALSE(registerFormworkName(nullptr));
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"Beam", L"beam"}));
    EXPECT_TRUE(unregisterFormworkName(L"beam"));
    EXPECT_FALSE(unregisterFormworkName(L"beam"));
    EXPECT_TRUE(registerFormworkName(L"beam")) << "a released name can be taken again";
}

TEST_F(FormworkNamesTest, RebuildingKeepsTheNamesOfModelSpaceFormworks) {
    appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"Beam"));
    // A formwork without a name counts among the ids but adds no line to the names, hence two ids
    // and one line.
    appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, /*name=*/nullptr));
    // No formwork carries this name, so the rebuild done by the collecting call has to drop it.
    ASSERT_TRUE(registerFormworkName(L"Orphan"));
    AcDbObjectIdArray ids;
    std::wstring names;
    collectModelSpaceFormworks(&ids, &names);
    EXPECT_EQ(ids.length(), 2);
    EXPECT_EQ(names, L"Beam\n");
    EXPECT_FALSE(isFormworkNameUsed(L"Orphan"));
    EXPECT_TRUE(isFormworkNameUsed(L"Beam"));
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"Beam"}));
}

// A register that a file brought damaged, or none, may lack the names the
// formworks carry: a copy's name is still one that no formwork carries.
TEST_F(FormworkNamesTest, ACopyNameIsNoneThatAFormworkCarriesWhereTheRegisterLacksIt) {
    appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"Beam"));
    appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"Beam1"));
    // The formworks keep their names when these leave the register. "beam" then meets "Beam" and
    // "beam1" meets "Beam1" in model space itself, which leaves "beam2" as the first free name.
    ASSERT_TRUE(unregisterFormworkName(L"Beam"));
    ASSERT_TRUE(unregisterFormworkName(L"Beam1"));
    EXPECT_EQ(makeUniqueFormworkName(L"beam"), std::wstring(L"beam2"));
    EXPECT_EQ(makeUniqueFormworkName(L"Free"), std::wstring(L"Free"));
}

TEST_F(FormworkNamesTest, TheConstructorAndARenameRefuseATakenName) {
    const AcDbObjectId beam = appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"Beam"));
    // Caught by hand and not with EXPECT_THROW, because the code of the exception is checked as
    // well.
    try {
        OmRcFormwork taken(/*depth=*/1.0, L"Beam");
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const OmRcException& e) {
        EXPECT_EQ(e.code, 15002);
    }
    appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"Wall"));
    AcDbObjectPointer<OmRcFormwork> formwork(beam, AcDb::kForWrite);
    ASSERT_EQ(formwork.openStatus(), Acad::eOk);
    EXPECT_THROW(formwork->setName(L"Wall"), OmRcException);
    EXPECT_EQ(formwork->getName(), L"Beam") << "a refused rename keeps the name";
    formwork->setName(L"Girder");
    EXPECT_EQ(formwork->getName(), L"Girder");
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"Beam", L"Wall", L"Girder"}))
        << "the old name stays registered until the register is rebuilt";
}

/// The names of the register of `database`; empty without one.
std::vector<std::wstring> registeredIn(AcDbDatabase& database) {
    std::vector<std::wstring> names;
    AcDbDictionary* dictionary = nullptr;
    if (database.getNamedObjectsDictionary(dictionary, AcDb::kForRead) != Acad::eOk)
        return names;
    AcDbObject* entry = nullptr;
    const Acad::ErrorStatus es = dictionary->getAt(kFormworkNamesKey, entry, AcDb::kForRead);
    // Closed before the status is looked at, so that neither way out leaves the dictionary open.
    dictionary->close();
    if (es != Acad::eOk)
        return names;
    // An entry of another class casts to null and gives no names, but is still closed below.
    if (const VxStringArray* list = VxStringArray::cast(entry))
        for (Adesk::UInt32 i = 0; i < list->length(); ++i)
            names.emplace_back(list->at(static_cast<int>(i)));
    entry->close();
    return names;
}

TEST_F(FormworkNamesTest, AWblockCarriesTheRegisterIntoTheDestinationAndNoOtherCloneDoes) {
    ASSERT_TRUE(registerFormworkName(L"Beam"));
    ASSERT_TRUE(registerFormworkName(L"Wall"));
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    for (const AcDb::DeepCloneType context : {AcDb::kDcCopy, AcDb::kDcExplode, AcDb::kDcInsert}) {
        // A new database for each context, so that names carried over by one pass could not show
        // up in the next.
        AcDbDatabase other;
        AcDbIdMapping map(context);
        map.setOrigDb(working);
        map.setDestDb(&other);
        cloneFormworkNames(map);
        EXPECT_TRUE(registeredIn(other).empty()) << "context " << context;
    }
    AcDbDatabase other;
    AcDbIdMapping map(AcDb::kDcWblock);
    map.setOrigDb(working);
    map.setDestDb(&other);
    cloneFormworkNames(map);
    EXPECT_EQ(registeredIn(other), (std::vector<std::wstring>{L"Beam", L"Wall"}));
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"Beam", L"Wall"})) << "the source keeps it";
}

} // namespace
