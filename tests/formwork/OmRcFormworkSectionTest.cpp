// Sections through a formwork: the segment found on the source cut, the new
// cut's axes, type and outline, and the refusals.
#include "formwork/OmRcFormwork.h"

#include "formwork/OmRcFormworkCut.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTestHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using omrc::test::UtilityFixture;

// Cuts sections through a small formwork and checks the points, cut type, outline and name that
// result. The fixture draws the plan outline as four lines, gathers them in a cut, and makes that
// cut the formwork's actual cut. Most tests then call one helper that creates a section and hands
// back its status, adjusted points and cut id, and they reopen the new cut to inspect it. The
// later tests drive the formwork directly to add, replace and withdraw cuts. Objects are opened in
// short scopes, so they are closed before the next step opens them. The string table here plays
// the part of the library's texts, and it is static because its address is returned.
const HostStringEntry* sectionTexts(size_t* count) {
    static const HostStringEntry texts[] = {{5020, L"Section"}};
    *count = std::size(texts);
    return texts;
}

/// A formwork of depth 3 below a plan cut (type 0) whose outline is the
/// rectangle (0,0)-(4,2) at height 0.
class OmRcFormworkSectionTest : public UtilityFixture {
protected:
    // The override hides the base SetUp, so it is called explicitly, before anything is appended
    // to model space.
    void SetUp() override {
        UtilityFixture::SetUp();
        AcDbObjectIdArray lines;
        const AcGePoint3d p[4] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
        // The modulo closes the outline: the line for i = 3 runs from (0,2) back to p[0] at (0,0).
        for (int i = 0; i < 4; ++i)
            lines.append(appendToModelSpace(new AcDbLine(p[i], p[(i + 1) % 4])));
        auto* cut = new OmRcFormworkCut(L"Plan", /*type=*/0);
        cutId = appendToModelSpace(cut);
        {
            // The inner scope closes the cut before the formwork is given its id; an object open
            // for write cannot be opened again for reading.
            AcDbObjectPointer<OmRcFormworkCut> open(cutId, AcDb::kForWrite);
            ASSERT_EQ(open->addEntities(lines, Adesk::kTrue), Acad::eOk);
        }
        formworkId = appendToModelSpace(new OmRcFormwork(/*depth=*/3.0, L"Beam"));
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        ASSERT_EQ(formwork->appendFormworkCutId(cutId, false), Acad::eOk);
        ASSERT_TRUE(formwork->setActualCut(cutId, 2));
    }

    // The two points are those left by the call, which may have moved them from the picked ones to
    // the ends of the segment found.
    struct Section {
        Acad::ErrorStatus status;
        AcGePoint3d first;
        AcGePoint3d second;
        AcDbObjectId cut;
    };

    // The points are taken by value because createSectionCut changes them in place; the result
    // carries them back. The source cut is opened for read only.
    Section section(AcGePoint3d first, AcGePoint3d second, bool whole, bool useBox,
                    bool keepName = true, Adesk::Int32 level = 0) const {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        AcDbObjectPointer<OmRcFormworkCut> source(cutId, AcDb::kForRead);
        Section result{};
        result.status = formwork->createSectionCut(source.object(), first, second, result.cut,
                                                   whole, useBox, keepName, level);
        result.first = first;
        result.second = second;
        return result;
    }

    static AcDbExtents outlineOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
        AcDbExtents extents;
        // A failure is recorded without stopping the test, since a gtest ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_EQ(cut->getGeomExtents(extents), Acad::eOk);
        return extents;
    }

    // The tolerance absorbs rounding in computed points, yet stays far below the hundredth step
    // that one test measures.
    static bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

    AcDbObjectId cutId;
    AcDbObjectId formworkId;
};

TEST_F(OmRcFormworkSectionTest, EqualPointsAndTheSecondRecursionAreRefused) {
    // The points differ only in height, by 5, and so fall together in the plane of the plan.
    EXPECT_EQ(section({1, 1, 0}, {1, 1, 5}, true, true).status, Acad::eInvalidInput)
        << "equal once projected";
    // The next test gets a cut from these same points at level 0, so the refusal here is due to
    // the level alone.
    const Section deep = section({-1, 1, 0}, {5, 1, 0}, /*whole=*/true, /*useBox=*/true,
                                 /*keepName=*/true, /*level=*/2);
    EXPECT_EQ(deep.status, Acad::eInvalidInput);
    EXPECT_TRUE(deep.cut.isNull());
}

TEST_F(OmRcFormworkSectionTest, ALineAlongXGivesAVerticalCutOfTheWholeBoxSection) {
    const Section made = section({-1, 1, 0}, {5, 1, 0}, /*whole=*/true, /*useBox=*/true);
    ASSERT_EQ(made.status, Acad::eOk);
    // The picks at x = -1 and x = 5 lie outside the rectangle and are pulled in to its edges at x
    // = 0 and x = 4.
    EXPECT_TRUE(near(made.first, {0, 1, 0}));
    EXPECT_TRUE(near(made.second, {4, 1, 0}));
    AcDbObjectPointer<OmRcFormworkCut> cut(made.cut, AcDb::kForRead);
    ASSERT_EQ(cut.openStatus(), Acad::eOk);
    EXPECT_EQ(cut->type, 1);
    EXPECT_STREQ(cut->getName(), L"OMRCTMPCUT");
    EXPECT_EQ(cut->formworkId(), formworkId);
    ASSERT_EQ(cut->entityCount(), 1);
    EXPECT_STREQ(cut->entityAt(0)->isA()->name(), L"OmShPolyline");
    const AcDbExtents extents = outlineOf(made.cut);
    // The outline hangs from the plan at height 0 down by the depth of 3, hence z from -3 to 0.
    EXPECT_TRUE(near(extents.minPoint(), {0, 1, -3}));
    EXPECT_TRUE(near(extents.maxPoint(), {4, 1, 0}));
}

TEST_F(OmRcFormworkSectionTest, APartSectionSpansExactlyBetweenThePickedPoints) {
    // Both picks lie inside the rectangle. With whole false the outline keeps x from 1 to 3 and
    // does not widen to the edges at 0 and 4.
    const Section made = section({1, 1, 0}, {3, 1, 0}, /*whole=*/false, /*useBox=*/true);
    ASSERT_EQ(made.status, Acad::eOk);
    const AcDbExtents extents = outlineOf(made.cut);
    EXPECT_TRUE(near(extents.minPoint(), {1, 1, -3}));
    EXPECT_TRUE(near(extents.maxPoint(), {3, 1, 0}));
}

TEST_F(OmRcFormworkSectionTest, ASingleTouchGivesThePointAndAHundredthAlongTheLine) {
    // The line follows x + y = 6, which meets the rectangle only at its corner (4,2). The second
    // point is made up 0.01 further along: 0.01 / 1.41421 is about 0.00707 on each axis, giving
    // roughly (4.00707, 1.99293).
    const Section made = section({3, 3, 0}, {5, 1, 0}, /*whole=*/true, /*useBox=*/false);
    ASSERT_EQ(made.status, Acad::eOk);
    EXPECT_TRUE(near(made.first, {4, 2, 0}));
    const double step = 0.01 / std::sqrt(2.0);
    EXPECT_TRUE(near(made.second, {4 + step, 2 - step, 0}));
}

TEST_F(OmRcFormworkSectionTest, ALineBesideTheElementIsSectionedThroughTheCentreAndMovedBack) {
    // The line at y = 5 misses the rectangle, which ends at y = 2. The section is taken through
    // the centre at y = 1, where it spans x from 0 to 4, and the result is moved by 4 back to y =
    // 5.
    const Section made = section({-1, 5, 0}, {5, 5, 0}, /*whole=*/true, /*useBox=*/false);
    ASSERT_EQ(made.status, Acad::eOk);
    const AcDbExtents extents = outlineOf(made.cut);
    EXPECT_TRUE(near(extents.minPoint(), {0, 5, -3}));
    EXPECT_TRUE(near(extents.maxPoint(), {4, 5, 0}));
}

TEST_F(OmRcFormworkSectionTest, WithoutKeepNameTheCutTakesTheLibrarysName) {
    // Returns a copy of the name, because the cut is closed when the pointer goes out of scope.
    const auto nameOf = [&](bool keepName) {
        AcDbObjectPointer<OmRcFormworkCut> cut(
            section({-1, 1, 0}, {5, 1, 0}, /*whole=*/true, /*useBox=*/true, keepName).cut,
            AcDb::kForRead);
        return std::wstring(cut->getName());
    };
    {
        // The scope removes this module before another with the same name is registered below.
        ScopedInProcessModule library(L"OmRcConcrete.vxr",
                                      {{kHostStringTableExport, asExport(&sectionTexts)}});
        EXPECT_EQ(nameOf(false), L"Section");
        EXPECT_EQ(nameOf(true), L"OMRCTMPCUT");
    }
    // The module is present but exports no string table, so the cut keeps its temporary name even
    // though keepName is false.
    ScopedInProcessModule withoutTexts(L"OmRcConcrete.vxr", {});
    EXPECT_EQ(nameOf(false), L"OMRCTMPCUT") << "a library without the text";
}

TEST_F(OmRcFormworkSectionTest, SectionsJoinTheFormworkAndTheTemporaryCutIsReplaced) {
    AcGePoint3d first(-1, 1, 0), second(5, 1, 0);
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
    EXPECT_EQ(formwork->addSectionAtPoint({1, 1, 0}), Acad::eInvalidInput) << "no temporary cut";
    AcDbObjectId added;
    ASSERT_EQ(formwork->addSectionCut(first, second, added, AcDbObjectId::kNull, true, true, false),
              Acad::eOk);
    // The plan cut from the fixture holds index 0, so the added section is the second cut, at
    // index 1.
    EXPECT_EQ(formwork->formworkCutCount(), 2);
    EXPECT_EQ(formwork->formworkCutAt(1), added);
    ASSERT_EQ(formwork->makeTemporaryCutAt(0, first, second), Acad::eOk);
    const AcDbObjectId temporary = formwork->temporaryCutId();
    ASSERT_EQ(formwork->makeTemporaryCut(cutId, first, second), Acad::eOk);
    EXPECT_NE(formwork->temporaryCutId(), temporary);
    AcDbObject* erased = nullptr;
    // The replaced cut is erased but stays in the database, so it opens only when erased objects
    // are asked for.
    ASSERT_EQ(acdbOpenObject(erased, temporary, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(erased->isErased());
    erased->close();
    EXPECT_EQ(formwork->makeTemporaryCutAt(5, first, second), Acad::eInvalidInput);
}

TEST_F(OmRcFormworkSectionTest, AWithdrawnSectionLeavesTheFormworkAsFiledBefore) {
    // Opens the formwork for read, so each step below that opens it for write sits in its own
    // scope and has closed it by then.
    const auto filed = [this] {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        DwgMemoryFiler filer;
        EXPECT_EQ(formwork->dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    };
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden formwork" : "shown formwork");
        {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            formwork->setVisibility(hidden ? AcDb::kInvisible : AcDb::kVisible, Adesk::kTrue);
        }
        // Taken after the visibility is set, so that the change of visibility does not count as a
        // difference later.
        const std::vector<Adesk::UInt8> before = filed();
        AcDbObjectId added;
        {
            AcGePoint3d first(-1, 1, 0), second(5, 1, 0);
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            // Kept by name: the section joins the hidden cuts.
            ASSERT_EQ(formwork->addSectionCut(first, second, added, AcDbObjectId::kNull, true, true,
                                              /*keepName=*/true),
                      Acad::eOk);
        }
        // Shows that adding the section does alter the filed bytes; without this the comparison
        // after the withdrawal could pass with nothing having happened.
        EXPECT_NE(filed(), before);
        {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            formwork->withdrawSectionCut(added);
        }
        EXPECT_EQ(filed(), before);
        AcDbObject* withdrawn = nullptr;
        ASSERT_EQ(acdbOpenObject(withdrawn, added, AcDb::kForRead, /*openErased=*/true), Acad::eOk);
        EXPECT_TRUE(withdrawn->isErased());
        withdrawn->close();
    }
}

} // namespace
