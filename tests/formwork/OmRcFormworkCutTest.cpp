// The formwork cut: its values, its placement list, its filing and its
// queries in its own coordinate system.
#include "formwork/OmRcFormworkCut.h"

#include "formwork/OmRcFormworkCut2d.h"
#include "formwork/OmShLine.h"
#include "tests/support/BothForms.h"
#include "tests/support/UndoRounds.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using omrc::test::FilerForm;
using omrc::test::forBothForms;
using omrc::test::listOf;
using omrc::test::UtilityFixture;

/// A cut whose pieces a test sets directly.
class TestCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::pieces;
};

class OmRcFormworkCutTest : public UtilityFixture {};

TEST_F(OmRcFormworkCutTest, ANewCutHasNoDepthLimitWorldAxesAndNoPlacements) {
    // The cut never enters a drawing, so the test owns it and has to delete it.
    const std::unique_ptr<OmRcFormworkCut> made(
        static_cast<OmRcFormworkCut*>(OmRcFormworkCut::createObject()));
    EXPECT_EQ(made->type, 3);
    EXPECT_EQ(made->getName(), nullptr);
    // Having no name is not the same as being temporary, although an erase treats the two alike.
    EXPECT_FALSE(made->isTemporary());
    // DBL_MAX is how a cut without a depth limit answers, so code that calculates with the depth
    // has to test for it first.
    EXPECT_EQ(made->depth(), DBL_MAX);
    AcGePoint3d point;
    AcGeVector3d x, y, z;
    made->getCoordSystem(&point, &x, &y, &z);
    EXPECT_EQ(point, AcGePoint3d::kOrigin);
    EXPECT_EQ(x, AcGeVector3d::kXAxis);
    EXPECT_EQ(y, AcGeVector3d::kYAxis);
    EXPECT_EQ(z, AcGeVector3d::kZAxis);
    EXPECT_EQ(made->barReferenceCount(), 0);
    // Index 0 is already past the end of an empty list; both lookups answer with null instead of
    // failing.
    EXPECT_TRUE(made->barReferenceAt(0).isNull());
    EXPECT_EQ(made->entityAt(0), nullptr);

    // This name is what makes the cut temporary; the type given with it plays no part in that.
    OmRcFormworkCut named(L"OMRCTMPCUT", /*type=*/7);
    EXPECT_EQ(named.type, 7);
    EXPECT_TRUE(named.isTemporary());
    // Text from earlier output would otherwise be searched along with the listing.
    hostTranscript().clear();
    named.list();
    const std::wstring text = hostTranscript().text();
    const std::wstring ending = L"\t\tNo reference to OmRcBarReference\n";
    // Guards the subtraction below, which is unsigned and would wrap to a huge offset if the
    // listing were shorter than the ending.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_NE(text.find(L"\t\tMy name: OMRCTMPCUT\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\t\tType  : 7\n"), std::wstring::npos);
}

TEST_F(OmRcFormworkCutTest, TheDepthVectorMustLieAlongTheNormal) {
    struct Case {
        const char* name;
        AcGeVector3d vector;
        Acad::ErrorStatus answer;
        double depth;
    };
    // The depth counts against the normal. With the normal along +Z, the vector (0,0,-2) gives
    // depth 2 and (0,0,2) gives -2, so the vector is the normal times the negated depth.
    const Case cases[] = {
        {"against the normal", AcGeVector3d(0, 0, -2), Acad::eOk, 2.0},
        {"along the normal", AcGeVector3d(0, 0, 2), Acad::eOk, -2.0},
        {"across the normal", AcGeVector3d(2, 0, 0), Acad::eInvalidInput, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcFormworkCut cut;
        // Starts from a depth that no accepted case produces, so the refused vector shows that the
        // old value 5 is kept.
        cut.setDepth(5.0);
        EXPECT_EQ(cut.setDepthVector(c.vector), c.answer);
        EXPECT_EQ(cut.depth(), c.depth);
        // A refused vector never became the depth vector, so there is nothing to read back.
        if (c.answer == Acad::eOk) {
            EXPECT_TRUE(cut.getDepthVector().isEqualTo(c.vector));
        }
    }
}

TEST_F(OmRcFormworkCutTest, BothFormsRoundTripTheValuesTheDxfTypeKeepingSixteenBits) {
    // A plain line is enough here, because the test compares only the id and does not open it as a
    // formwork.
    const AcDbObjectId formwork = appendToModelSpace(new AcDbLine());
    forBothForms([&](FilerForm form) {
        const bool dxf = form == FilerForm::dxf;
        TestCut cut;
        cut.setName(L"A-A");
        // Needs 17 bits, so the two forms give different results: DWG returns 0x12345 in full,
        // while DXF keeps the low sixteen bits, 0x2345.
        cut.setType(0x12345);
        cut.setAreaReinforcement(1.5);
        cut.setDepth(0.25);
        cut.setFormworkId(formwork);
        // The axes are turned a quarter about Z and stay right-handed, since Y cross -X is Z. A
        // reader that left the default axes in place would fail on x.
        cut.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                           AcGeVector3d::kZAxis);
        cut.pieces.append(new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        // A fresh cut, so the values checked below can have come only from the filer.
        TestCut copy;
        if (dxf) {
            DxfMemoryFiler filer(db());
            ASSERT_EQ(cut.dxfOutFields(&filer), Acad::eOk);
            // The filer stands at its end after writing; reading has to start over from the first
            // group.
            filer.rewind();
            ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
        } else {
            DwgMemoryFiler filer(db());
            ASSERT_EQ(cut.dwgOutFields(&filer), Acad::eOk);
            filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
            ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
        }
        EXPECT_STREQ(copy.getName(), L"A-A");
        EXPECT_EQ(copy.type, dxf ? 0x2345 : 0x12345);
        EXPECT_EQ(copy.depth(), 0.25);
        EXPECT_EQ(copy.formworkId(), formwork);
        AcGePoint3d point;
        AcGeVector3d x, y, z;
        copy.getCoordSystem(&point, &x, &y, &z);
        EXPECT_EQ(point, AcGePoint3d(1, 2, 3));
        EXPECT_EQ(x, AcGeVector3d::kYAxis);
        EXPECT_EQ(copy.entityCount(), 1);
    });
}

TEST_F(OmRcFormworkCutTest, TheDwgTypeIsFourRawBytesAfterTheFormwork) {
    OmRcFormworkCut cut;
    // A negative value shows both the width and the byte order: -2 is 0xFFFFFFFE, written with the
    // lowest byte first as FE FF FF FF.
    cut.setType(-2);
    DwgMemoryFiler filer;
    cut.dwgOutFields(&filer);
    const std::vector<Adesk::UInt8>& bytes = filer.bytes();
    // The type comes right before the name's count 0 and the list's count 0.
    ASSERT_GE(bytes.size(), 12u);
    // Counted from the end, so the check does not depend on how many bytes the fields before the
    // type take: four for the type, four for the name's count and four for the list's count.
    const std::vector<Adesk::UInt8> tail(bytes.end() - 12, bytes.end());
    EXPECT_EQ(tail, (std::vector<Adesk::UInt8>{0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OmRcFormworkCutTest, AnEmptyDxfNameLeavesNoNameAndIsWrittenEmpty) {
    OmRcFormworkCut cut;
    DxfMemoryFiler filer;
    cut.dxfOutFields(&filer);
    filer.rewind();
    resbuf item{};
    bool emptyName = false;
    // Each text group overwrites the answer, so the last one in the stream decides. The name must
    // therefore stay the last text a cut writes, or this check looks at another value.
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk)
        if (item.restype == AcDb::kDxfText)
            emptyName = std::wstring(item.resval.rstring).empty();
    EXPECT_TRUE(emptyName);
    // The loop above has read the filer to its end.
    filer.rewind();
    // Starts with a name, so a null name afterwards shows that reading clears the old one and does
    // not just skip an empty text.
    OmRcFormworkCut copy(L"old");
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.getName(), nullptr);
}

TEST_F(OmRcFormworkCutTest, ReadingAListInEitherFormDropsWhatIsNoPlacementAndKeepsErasedOnes) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId kept = addPlacement(definition);
    const AcDbObjectId erased = addPlacement(definition);
    const AcDbObjectId line = appendToModelSpace(new AcDbLine());
    OmRcFormworkCut cut;
    // The line stands between the two placements, so dropping it must also close the gap without
    // changing their order.
    for (AcDbObjectId id : {kept, line, erased})
        cut.barReferences.append(id);
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, erased, AcDb::kForWrite), Acad::eOk);
    // Erased only after it was listed. The list keeps its id, and the reader must still recognise
    // it as a placement.
    object->erase();
    object->close();

    // A copy's filer: a file lists no erased object, and undo's leaves the
    // list out.
    DwgMemoryFiler filer(db(), AcDb::kCopyFiler);
    cut.dwgOutFields(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcFormworkCut copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(listOf(copy.barReferences), (std::vector<AcDbObjectId>{kept, erased}));

    // The DXF reader keeps the same, so that a cut read from a DXF file
    // saves, opens and saves to the same container.
    DxfMemoryFiler dxf(db(), AcDb::kUndoFiler);
    // Written from the same cut as the DWG stream, so both readers meet the same three ids and
    // must keep the same two.
    ASSERT_EQ(cut.dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    OmRcFormworkCut fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    EXPECT_EQ(listOf(fromDxf.barReferences), (std::vector<AcDbObjectId>{kept, erased}));
}

// The list records each placement it gains or loses; U and REDO put the
// list and the rest of the cut back exactly, also when a change of the cut's
// other fields records it whole in the same command.
TEST_F(OmRcFormworkCutTest, UndoAndRedoPutThePlacementListBackExactly) {
    struct Case {
        const char* name;
        // Plain function pointers suffice because no case captures anything. The first id is the
        // middle one of the three the cut lists, the second a placement it does not list yet.
        void (*change)(OmRcFormworkCut&, AcDbObjectId placement, AcDbObjectId other);
    };
    const Case cases[] = {
        {"one placement listed",
         [](OmRcFormworkCut& cut, AcDbObjectId, AcDbObjectId other) {
             EXPECT_EQ(cut.appendBarReferenceId(other), Acad::eOk);
         }},
        {"one taken out of the middle",
         [](OmRcFormworkCut& cut, AcDbObjectId placement, AcDbObjectId) {
             EXPECT_EQ(cut.removeBarReference(placement), Acad::eOk);
         }},
        {"listed, renamed, taken out",
         [](OmRcFormworkCut& cut, AcDbObjectId placement, AcDbObjectId other) {
             EXPECT_EQ(cut.appendBarReferenceId(other), Acad::eOk);
             // The rename records the whole cut between two list changes, so undo has to combine a
             // full record with the single steps before and after it.
             cut.setName(L"RENAMED");
             EXPECT_EQ(cut.removeBarReference(placement), Acad::eOk);
         }},
        {"the list emptied and filled again",
         [](OmRcFormworkCut& cut, AcDbObjectId placement, AcDbObjectId other) {
             // The refilled list has other members in another order, so undo cannot get back to
             // the old one by length alone.
             cut.barReferences.removeAll();
             cut.barReferences.append(other);
             cut.barReferences.append(placement);
         }},
        {"cut short", [](OmRcFormworkCut& cut, AcDbObjectId,
                         AcDbObjectId) { cut.barReferences.setLogicalLength(1); }},
    };
    const AcDbObjectId definition = addDefinition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId placement = addPlacement(definition);
        const AcDbObjectId other = addPlacement(definition);
        const AcDbObjectId cutId =
            addCut({addPlacement(definition), placement, addPlacement(definition)});
        // The list is compared beside the bytes because an undo filer's stream leaves it out; the
        // bytes alone would miss a wrong list.
        const auto stateOf = [&] {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
            DwgMemoryFiler undo(db(), AcDb::kUndoFiler);
            cut->dwgOut(&undo);
            return std::pair(listOf(cut->barReferences), undo.bytes());
        };
        omrc::test::expectUndoAndRedoExact(db(), L"CHANGE", stateOf, [&] {
            // Opened and closed inside the change, so the cut's records are complete before the
            // undo.
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            ASSERT_EQ(cut.openStatus(), Acad::eOk);
            c.change(*cut.object(), placement, other);
        });
    }
}

/// A placement of a cut that tells the cut when it is erased or unerased, as
/// a bar placement does.
class ListedPlacement : public omrc::test::TestPlacement {
public:
    ListedPlacement(AcDbObjectId definition, AcDbObjectId cut) : TestPlacement(definition) {
        ownerId = cut;
    }

protected:
    // Names OmRcBarReference directly and so passes over TestPlacement's version; the erase then
    // reaches the cut as it does for a real placement.
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return OmRcBarReference::subErase(erasing);
    }
};

// A command that erases many of a cut's placements, in any order, leaves the
// others listed in their order, a placement listed twice losing its first
// listing; unerasing one lists it at the end. U and REDO put the list back
// exactly, whether or not the list was read between the erasures.
TEST_F(OmRcFormworkCutTest, ErasingManyPlacementsKeepsTheRestInOrderAndUndoPutsThemBack) {
    constexpr int kPlacements = 40;
    /// The placements' indices as the list holds them: each once, and 3 and
    /// 10 once more.
    std::vector<int> listed;
    // Gives 42 entries for 40 placements: 0 to 20, then 3 again, 21 to 39, and 10 again at the
    // very end.
    for (int i = 0; i < kPlacements; ++i) {
        listed.push_back(i);
        if (i == 20)
            listed.push_back(3);
    }
    listed.push_back(10);
    const auto range = [](int from, int to, int step) {
        std::vector<int> indices;
        // The end is left out in both directions: range(39, -1, -1) runs down to 0, and range(39,
        // 0, -2) stops at 1.
        for (int i = from; step > 0 ? i < to : i > to; i += step)
            indices.push_back(i);
        return indices;
    };
    // Pairs step away from the middle: 19 and 20, then 18 and 21, up to 0 and 39.
    std::vector<int> outwards;
    for (int i = 0; i < kPlacements / 2; ++i)
        for (int index : {kPlacements / 2 - 1 - i, kPlacements / 2 + i})
            outwards.push_back(index);
    // The even indices going up, then the odd ones coming down from 39 to 1, so the second half
    // erases between gaps the first half left.
    std::vector<int> everyOtherThenBack = range(0, kPlacements, 2);
    for (int index : range(kPlacements - 1, 0, -2))
        everyOtherThenBack.push_back(index);

    struct Case {
        const char* name;
        /// Placements by index, erased in turn; a negative one, -1 - i, is
        /// placement i unerased.
        std::vector<int> erased;
        /// Whether the list is handed out whole after each erasure.
        bool readBetween;
    };
    // The orders are chosen to remove at the front, at the back, in the middle and between earlier
    // gaps. Some run twice, because reading the list between erasures must not change the result
    // or what undo restores.
    const Case cases[] = {
        {"from the start", range(0, kPlacements, 1), false},
        {"from the start, read between", range(0, kPlacements, 1), true},
        {"from the end", range(kPlacements - 1, -1, -1), false},
        {"from the middle outwards", outwards, false},
        {"every other, then the rest backwards", everyOtherThenBack, false},
        {"the first half, two of it unerased",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1 - 4, 10, -1 - 0},
         false},
        {"the first half, two of it unerased, read between",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1 - 4, 10, -1 - 0},
         true},
    };
    const AcDbObjectId definition = addDefinition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut comes first because each placement is constructed with its id; the list is
        // filled afterwards.
        const AcDbObjectId cutId = addCut({});
        std::vector<AcDbObjectId> placements;
        for (int i = 0; i < kPlacements; ++i)
            placements.push_back(appendToModelSpace(new ListedPlacement(definition, cutId)));
        // A plain vector that follows the rules by itself, to compare the cut's list with after
        // the erasures.
        std::vector<AcDbObjectId> expected;
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            for (int index : listed) {
                cut->barReferences.append(placements[static_cast<size_t>(index)]);
                expected.push_back(placements[static_cast<size_t>(index)]);
            }
        }
        // The list as its elements read one by one, also as handed out whole
        // when `whole`, and the cut's undo stream.
        const auto stateOf = [&](bool whole) {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
            std::vector<AcDbObjectId> oneByOne;
            for (int i = 0; i < cut->barReferenceCount(); ++i)
                oneByOne.push_back(cut->barReferenceAt(i));
            // Walking the list with its iterators must give the same ids as asking for them by
            // index, also while erasures are pending in it.
            EXPECT_EQ(
                std::vector<AcDbObjectId>(cut->barReferences.begin(), cut->barReferences.end()),
                oneByOne);
            if (whole) {
                EXPECT_EQ(listOf(cut->barReferences), oneByOne);
            }
            DwgMemoryFiler undo(db(), AcDb::kUndoFiler);
            cut->dwgOut(&undo);
            return std::pair(oneByOne, undo.bytes());
        };
        // Read before the group begins, so that it is the state one undo has to reach.
        const auto before = stateOf(true);
        ASSERT_EQ(before.first, expected);

        UndoRecorder& recorder = UndoRecorder::instance();
        // All the erasures form one group, so a single undo takes back the whole command.
        recorder.beginGroup(db(), L"ERASE");
        for (int index : c.erased) {
            const bool erasing = index >= 0;
            // Decodes an unerase: -1 - 4 is stored as -5, and -1 - (-5) gives 4 again. Plain
            // negation would not do, since placement 0 has no negative.
            const AcDbObjectId id = placements[static_cast<size_t>(erasing ? index : -1 - index)];
            AcDbObject* placement = nullptr;
            // Opening as erased is needed for the unerase steps; it does no harm to placements
            // still present.
            ASSERT_EQ(acdbOpenObject(placement, id, AcDb::kForWrite, /*openErased=*/true),
                      Acad::eOk);
            EXPECT_EQ(placement->erase(erasing), Acad::eOk);
            placement->close();
            // The model drops the first listing only and puts an unerased placement at the end
            // unless it is still listed. In the half-erased cases 4 returns behind the trailing
            // 10, the next erase takes the 10 near the front, and 0 comes last: 11 to 20, 3, 21 to
            // 39, 10, 4, 0.
            if (erasing)
                expected.erase(std::find(expected.begin(), expected.end(), id));
            else if (std::find(expected.begin(), expected.end(), id) == expected.end())
                expected.push_back(id);
            if (c.readBetween) {
                AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
                EXPECT_EQ(listOf(cut->barReferences), expected);
            }
        }
        recorder.endGroup();
        // Does not ask for the list whole, so the first undo below meets it as the erasures left
        // it unless the case read it in between.
        const auto after = stateOf(false);
        EXPECT_EQ(after.first, expected);

        // The first round undoes and redoes the list as the erasures left
        // it, the second the list handed out whole in between.
        for (const bool whole : {false, true}) {
            // A skipped object would mean that part of the group was not put back.
            EXPECT_EQ(recorder.undo(db(), 1).skippedObjects, 0);
            EXPECT_EQ(stateOf(whole), before) << "undo, handed out " << whole;
            EXPECT_EQ(recorder.redo(db()).skippedObjects, 0);
            EXPECT_EQ(stateOf(whole), after) << "redo, handed out " << whole;
        }
    }
}

// Listing one more placement keeps as much in the history for a long list
// as for a short one.
TEST_F(OmRcFormworkCutTest, ListingAPlacementKeepsNoMoreForALongerList) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId placement = addPlacement(definition);
    UndoRecorder& recorder = UndoRecorder::instance();
    const auto keptFor = [&](int listed) {
        const AcDbObjectId cutId = addCut({});
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            // Lists one placement over and over: the length is what counts, and appending directly
            // allows duplicates, so 3000 entries need no 3000 objects.
            for (int i = 0; i < listed; ++i)
                cut->barReferences.append(placement);
        }
        const AcDbObjectId added = addPlacement(definition);
        // Taken after the cut and the new placement exist, so the difference covers only the one
        // listing in the group.
        const size_t start = recorder.historyBytes(db());
        recorder.beginGroup(db(), L"PLACE");
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            EXPECT_EQ(cut->appendBarReferenceId(added), Acad::eOk);
        }
        recorder.endGroup();
        return recorder.historyBytes(db()) - start;
    };
    const size_t few = keptFor(3);
    // Without this, a recorder that kept nothing would pass the comparison below with 0 equal to
    // 0.
    EXPECT_GT(few, 0u);
    EXPECT_EQ(keptFor(3000), few);
}

TEST_F(OmRcFormworkCutTest, PlacementsJoinTheListAndTheCutsVisibility) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId placementId = addPlacement(definition);
    const AcDbObjectId cutId = addCut({});
    OmRcFormworkCut* cut = nullptr;
    ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForWrite), Acad::eOk);
    // The cut is hidden before it has placements, so those listed later can have become invisible
    // only by joining it.
    cut->setVisibility(AcDb::kInvisible, Adesk::kFalse);
    // The second round shows that appendBarReference accepts a placement already listed, which
    // appendBarReferenceId refuses.
    for (int i = 0; i < 2; ++i) {
        AcDbEntity* placement = nullptr;
        // Opened for read only, although joining changes its visibility; the cut has to deal with
        // the open mode and restore it.
        ASSERT_EQ(acdbOpenAcDbEntity(placement, placementId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(cut->appendBarReference(placement), Acad::eOk);
        EXPECT_TRUE(placement->isReadEnabled()) << "handed back open as before";
        EXPECT_EQ(placement->visibility(), AcDb::kInvisible);
        placement->close();
    }
    EXPECT_EQ(listOf(cut->barReferences), (std::vector<AcDbObjectId>{placementId, placementId}));
    EXPECT_EQ(cut->appendBarReferenceId(placementId), Acad::eInvalidInput) << "listed already";
    // Takes out one listing, not every one of that id: two become one.
    EXPECT_EQ(cut->removeBarReference(placementId), Acad::eOk);
    EXPECT_EQ(cut->barReferenceCount(), 1);
    cut->close();

    // This cut is in no drawing and has no id for the placement to refer to. The call reports
    // that, but the placement is still added, so the error does not mean that nothing happened.
    OmRcFormworkCut outside;
    AcDbObjectId added;
    EXPECT_EQ(outside.addNewBarReference(new omrc::test::TestPlacement(definition), &added),
              Acad::eNullObjectId);
    EXPECT_FALSE(added.isNull()) << "the placement is in the drawing and listed";
    EXPECT_EQ(listOf(outside.barReferences), (std::vector<AcDbObjectId>{added}));
}

TEST_F(OmRcFormworkCutTest, TheXAxisAngleIsMeasuredOnlyForCutsFacingWorldZ) {
    struct Case {
        const char* name;
        AcGeVector3d x;
        AcGeVector3d z;
        double angle;
    };
    // The angle lies between the cut's X axis and world X and does not tell the sides apart: X
    // along Y and X along -Y both give a quarter turn. Only a cut facing down turns the sign, and
    // a standing cut answers 0.
    const double quarter = std::numbers::pi / 2;
    const Case cases[] = {
        {"up, X along Y", AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, quarter},
        {"up, X along -Y", -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, quarter},
        {"down, X along Y", AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis, -quarter},
        {"standing", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcFormworkCut cut;
        // Y is calculated as Z cross X, so every case has a right-handed system: for Z up and X
        // along Y it is -X.
        cut.setCoordSystem(AcGePoint3d::kOrigin, c.x, c.z.crossProduct(c.x), c.z);
        EXPECT_NEAR(cut.xAxisAngle(), c.angle, 1e-12);
    }
}

TEST_F(OmRcFormworkCutTest, TheViewTurnsToTheCutOnceAndTheBoxIsMeasuredInItsAxes) {
    auto* cut = new TestCut();
    // Lies in the world XZ plane and measures 2 by 2 there, which are the cut's own X and Y
    // directions once the system is set.
    cut->pieces.append(new OmShLine(AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 2)));
    cut->setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                        -AcGeVector3d::kYAxis);
    const AcDbObjectId cutId = appendToModelSpace(cut);
    TestCut* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, cutId, AcDb::kForRead), Acad::eOk);

    open->setViewToCut(Adesk::kTrue);
    // Exactly one change is recorded; the second call below must not add another.
    ASSERT_EQ(recordedViewChanges().size(), 1u);
    const AcDbViewTableRecord& view = recordedViewChanges().back();
    EXPECT_EQ(view.viewDirection(), -AcGeVector3d::kYAxis);
    EXPECT_NEAR(view.width(), 3.3, 1e-12);
    // The height is the piece's 2 with a tenth added.
    EXPECT_NEAR(view.height(), 2.2, 1e-12);
    EXPECT_FALSE(view.perspectiveEnabled());
    EXPECT_TRUE(hostActiveViewport().viewDirection.isEqualTo(-AcGeVector3d::kYAxis));
    open->setViewToCut(Adesk::kFalse);
    EXPECT_EQ(recordedViewChanges().size(), 1u) << "already looking along the cut";

    AcGePoint3d corner;
    AcGeVector3d x, y, z;
    // The vectors carry the size of the box as their length, not unit axes: x is (2,0,0), and y is
    // (0,0,2) because the cut's Y is world Z. Z has no length since the piece lies in the plane.
    open->extentsInCutSystem(&corner, &x, &y, &z);
    EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(2, 0, 0)));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, 0, 2)));
    EXPECT_TRUE(z.isZeroLength());
    open->close();

    OmRcFormworkCut flat;
    flat.setCoordSystem(AcGePoint3d(0, 0, 5), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                        AcGeVector3d::kZAxis);
    flat.setViewToCut(Adesk::kTrue);
    // The cut's X axis points along world Y, yet the view is not twisted to follow it.
    EXPECT_EQ(recordedViewChanges().back().viewTwist(), 0.0) << "parallel to world XY";
    // Without pieces there is no box to measure, so the vectors come back as unit axes at the
    // cut's origin. A caller cannot take their lengths as sizes then.
    flat.extentsInCutSystem(&corner, &x, &y, &z);
    EXPECT_EQ(corner, AcGePoint3d(0, 0, 5)) << "no pieces: the cut's own system";
    EXPECT_EQ(x, AcGeVector3d::kYAxis);
    EXPECT_EQ(z, AcGeVector3d::kZAxis);
    // The caller owns the image. Its source is null because this cut is in no drawing and has no
    // id to pass on.
    const std::unique_ptr<OmRcFormworkCut2d> image(flat.createCut2d());
    EXPECT_TRUE(image->sourceCut().isNull());
}

/// A placement that records the changes it is told of.
class HearingPlacement : public omrc::test::TestPlacement {
public:
    using TestPlacement::TestPlacement;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        // The array pointer is kept for comparison with null only; it must not be followed after
        // the notice.
        heard.emplace_back(source->objectId(), changes);
    }
    std::vector<std::pair<AcDbObjectId, AcDbVoidPtrArray*>> heard;
};

TEST_F(OmRcFormworkCutTest, QueuedPlacementsAreToldOnceAtTheFlushAndListedByHandle) {
    // The raw pointer is kept after the drawing takes the placement over, to read what it heard
    // without opening it.
    auto* placement = new HearingPlacement(addDefinition());
    const AcDbObjectId placementId = appendToModelSpace(placement);
    const AcDbObjectId cutId = addCut({});
    OmRcFormworkCut* cut = nullptr;
    ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(cut->appendBarReferenceId(placementId), Acad::eOk);
    cut->queueNotification(placementId, Adesk::kFalse);
    EXPECT_EQ(listOf(cut->queuedBarReferences()), (std::vector<AcDbObjectId>{placementId}));
    // Queueing alone tells nobody; the placement hears of the change only at the flush.
    EXPECT_TRUE(placement->heard.empty());
    cut->flushNotifications();
    ASSERT_EQ(placement->heard.size(), 1u);
    EXPECT_EQ(placement->heard[0].first, cutId);
    EXPECT_EQ(placement->heard[0].second, nullptr) << "told without old pieces";
    // The flush empties the queue, so another one would not tell the same placement twice.
    EXPECT_TRUE(cut->queuedBarReferences().isEmpty());
    // With the second argument true the notice does not wait for a flush: the count goes from 1 to
    // 2 within this call.
    cut->queueNotification(placementId, Adesk::kTrue);
    EXPECT_EQ(placement->heard.size(), 2u) << "a flushing queue tells at once";

    // The cut was listed nowhere before, but other output would be searched along with it.
    hostTranscript().clear();
    cut->list();
    const std::wstring text = hostTranscript().text();
    EXPECT_NE(text.find(L"\t\tReference to OmRcBarReference 1:\n"), std::wstring::npos) << text;
    // Matched only up to the comma behind the id, so the rest of the row may change without
    // breaking the test.
    const std::wstring row =
        L"\t\t\tOmRcBarReference\t: " + std::to_wstring(placementId.asOldId()) + L", ";
    EXPECT_NE(text.find(row), std::wstring::npos) << text;
    cut->close();
}

} // namespace
