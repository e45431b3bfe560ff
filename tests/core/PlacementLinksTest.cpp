// The bar table's notification and the placements of a definition found
// through formwork cuts.
#include "core/PlacementLinks.h"

#include "formwork/OmRcFormworkCut.h"

#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbLine.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::UtilityFixture;

using PlacementLinks = UtilityFixture;

// The order matters: the call is first tried with the module absent, then with it loaded.
// GetModuleHandleW looks a module up without loading it, so the checks themselves cannot change
// the outcome.
TEST_F(PlacementLinks, TheBarTableIsToldOnlyWhileItIsLoaded) {
    AcDbObjectId first = addDefinition();
    AcDbObjectId second = addDefinition();
    ASSERT_EQ(GetModuleHandleW(L"OmShBarTable.arx"), nullptr);
    EXPECT_FALSE(notifyBarTableIdChange(&first, &second));
    EXPECT_EQ(GetModuleHandleW(L"OmShBarTable.arx"), nullptr) << "never loaded for the call";

    // LoadLibraryW takes a reference that FreeLibrary gives back below. Without that release the
    // module would stay in the process and break the null check above on a repeated run.
    const HMODULE barTable = LoadLibraryW(L"OmShBarTable.arx");
    ASSERT_NE(barTable, nullptr);
    // The stand-in accepts a real swap only, so its answer shows it was asked.
    EXPECT_TRUE(notifyBarTableIdChange(&first, &second));
    EXPECT_FALSE(notifyBarTableIdChange(&first, &first));
    FreeLibrary(barTable);
}

TEST_F(PlacementLinks, PlacementsOfADefinitionMoveToTheEndOfTheTarget) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId other = addDefinition();
    const AcDbObjectId a1 = addPlacement(definition);
    const AcDbObjectId b1 = addPlacement(other);
    const AcDbObjectId a2 = addPlacement(definition);
    const AcDbObjectId a3 = addPlacement(definition);
    const AcDbObjectId erased = addPlacement(definition);
    // The placement is erased before the cut that lists it is built, so cut1 holds an id whose
    // object is gone.
    AcDbObject* gone = nullptr;
    ASSERT_EQ(acdbOpenObject(gone, erased, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(gone->erase(), Acad::eOk);
    gone->close();
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));

    // cut1 mixes two live placements of the definition with one of another definition and the
    // erased one. The plain line passed between the cuts adds nothing to the result.
    const AcDbObjectId cut1 = addCut({a1, b1, erased, a2});
    const AcDbObjectId cut2 = addCut({a3});
    AcDbObjectIdArray cuts;
    for (const AcDbObjectId id : {cut1, line, cut2})
        cuts.append(id);

    AcDbObjectIdArray target;
    // The target starts as a2, b1. The id a2 leaves its old place and returns in cut order after
    // a1, while b1 stays put because it places the other definition. The result is b1, a1, a2, a3,
    // with no duplicate.
    target.append(a2);
    target.append(b1);
    collectLinkedIds(definition, cuts, &target);
    EXPECT_EQ(listOf(target), (std::vector<AcDbObjectId>{b1, a1, a2, a3}));
}

} // namespace
