// The section mark's links to its two views: a move handed to the defined
// view at close, erasing with a view, and copying with the defined view.
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::UtilityFixture;

/// A view drawn at scale 1 without rotation that records what it is told.
class TellingView : public Miradex {
public:
    bool getModelToViewMatrix(AcDbObjectId, AcGeMatrix3d* matrix, bool) override {
        *matrix = AcGeMatrix3d::kIdentity;
        return true;
    }
    // Copies the point of the first change, which the cast takes to be a plane, by value. The
    // record stays readable after the mark's own plane is gone, and its length tells how often the
    // view was told.
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray* changes) override {
        told.push_back(static_cast<const AcGePlane*>(changes->at(0))->pointOnPlane());
    }
    std::vector<AcGePoint3d> told;
};

class MiradexMarkLinks : public UtilityFixture {
protected:
    void SetUp() override {
        UtilityFixture::SetUp();
        registerCutViewClasses();
        makeViews();
    }
    /// Two new views and a mark standing in the first that defines the second.
    void makeViews() {
        // SetUp runs this once and the move test again for each case. The ids are overwritten, so
        // a case works on the newest three objects and starts with a view that has been told
        // nothing.
        sourceId = appendToModelSpace(new TellingView());
        definedId = appendToModelSpace(new TellingView());
        auto* mark = new MiradexMark(
            AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), /*endPieceLengthValue=*/2,
            /*lineWidthValue=*/0.1, /*wholeLineValue=*/false, AcGeVector3d(0, 3, 0), L"CONTINUOUS",
            /*endMarkStyleValue=*/0, /*endMarkSizeValue=*/1, L"A", L"STANDARD",
            /*textHeightValue=*/0.5, /*widthFactorValue=*/1, /*textDirectionModeValue=*/2, L"Mark",
            sourceId);
        markId = appendToModelSpace(mark);
        {
            // The inner block closes the mark before the views are opened and given its id. The
            // links run both ways: the mark names both views, the source lists the mark, and the
            // defined view names it as its section mark.
            AcDbObjectPointer<MiradexMark> opened(markId, AcDb::kForWrite);
            opened->setCutViewId(definedId);
        }
        AcDbObjectPointer<Miradex> source(sourceId, AcDb::kForWrite);
        source->addShownMark(markId);
        AcDbObjectPointer<Miradex> defined(definedId, AcDb::kForWrite);
        defined->setSectionMarkId(markId);
    }
    // The selection, the command name and the undo flag are host state rather than part of the
    // drawing, so they are set back here or the next test would start with them.
    void TearDown() override {
        hostSelectionSets().setCurrent({});
        hostVariables().set(L"CMDNAMES", std::wstring());
        undoCommandRunning = false;
        UtilityFixture::TearDown();
    }

    std::vector<AcGePoint3d> toldPlanes() {
        AcDbObjectPointer<TellingView> view(definedId, AcDb::kForRead);
        return view->told;
    }

    AcDbObjectId sourceId;
    AcDbObjectId definedId;
    AcDbObjectId markId;
};

TEST_F(MiradexMarkLinks, AMoveOfTheMarkAloneMovesTheDefinedViewsPlane) {
    struct Case {
        const char* what;
        const ACHAR* command;
        bool viewSelected;
        bool sourceOpens;
        bool told;
    };
    // The first row is the only one that tells the view. A view selected along with the mark is
    // moved by the same command, so telling it as well would shift its plane twice.
    const Case cases[] = {
        {"the mark alone", L"MOVE", false, true, true},
        {"with the defined view", L"MOVE", true, true, false},
        {"while copying everything", L"OMRCCOPYALL", false, true, false},
        {"without a source view", L"MOVE", false, false, false},
    };
    for (const Case& c : cases) {
        makeViews();
        if (!c.sourceOpens) {
            AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite);
            // A line is a live object but no cut view. The link is therefore not null, and yet
            // opening it as a view fails.
            mark->sourceViewId = appendToModelSpace(new AcDbLine());
        }
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        std::vector<AcDbObjectId> selected = {markId};
        if (c.viewSelected)
            selected.push_back(definedId);
        hostSelectionSets().setCurrent(selected);
        {
            // The braces matter: the move reaches the defined view when the mark closes, so
            // reading the record while the mark is still open would find nothing.
            AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite);
            ASSERT_EQ(mark->transformBy(AcGeMatrix3d::translation({5, 0, 0})), Acad::eOk);
        }
        const std::vector<AcGePoint3d> told = toldPlanes();
        if (c.told) {
            ASSERT_EQ(told.size(), 1U) << c.what;
            // The mark starts at (0, 0, 0) and moves by (5, 0, 0), so the plane handed over passes
            // through (5, 0, 0).
            EXPECT_TRUE(told[0].isEqualTo(AcGePoint3d(5, 0, 0))) << c.what;
        } else {
            EXPECT_TRUE(told.empty()) << c.what;
        }
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForRead);
        // The two leftovers are independent. Copying everything leaves the change pending with the
        // transform at identity; a source that does not open leaves the transform standing with no
        // change pending. The wstring makes this a comparison of text, not of pointers.
        EXPECT_EQ(mark->planeChangePending, c.command == std::wstring(L"OMRCCOPYALL")) << c.what;
        EXPECT_EQ(mark->pendingTransform == AcGeMatrix3d::kIdentity, c.sourceOpens) << c.what;
    }
}

TEST_F(MiradexMarkLinks, TheMarkIsErasedOnlyWithOneOfItsViews) {
    const auto links = [&] {
        AcDbObjectPointer<Miradex> source(sourceId, AcDb::kForRead);
        AcDbObjectPointer<Miradex> defined(definedId, AcDb::kForRead);
        return std::make_pair(listOf(source->shownMarkIds), defined->getSectionMarkId());
    };
    hostSelectionSets().setCurrent({markId});
    {
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite);
        // Neither view is selected with the mark, so the erase is refused by status and the mark
        // stays live.
        EXPECT_EQ(mark->erase(), Acad::eInvalidInput);
        EXPECT_FALSE(mark->isErased());
    }
    hostSelectionSets().setCurrent({markId, sourceId});
    {
        // It is enough that the source view is selected too. The view itself is not erased here,
        // which is why its list can still be read afterwards.
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite);
        ASSERT_EQ(mark->erase(), Acad::eOk);
    }
    EXPECT_EQ(links(), std::make_pair(std::vector<AcDbObjectId>{}, AcDbObjectId::kNull));

    undoCommandRunning = true;
    {
        // An erased object opens only when asked for with openErased, and erase(false) brings it
        // back.
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite, /*openErased=*/true);
        ASSERT_EQ(mark->erase(false), Acad::eOk);
    }
    EXPECT_EQ(links(), std::make_pair(std::vector<AcDbObjectId>{}, AcDbObjectId::kNull))
        << "undo brings the links back itself";
    undoCommandRunning = false;
    {
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForWrite);
        // The selection still holds the mark and its source view, so this erase is allowed.
        // Outside an undo, bringing the mark back restores both links: the source's list and the
        // defined view's section mark.
        ASSERT_EQ(mark->erase(), Acad::eOk);
        ASSERT_EQ(mark->erase(false), Acad::eOk);
    }
    EXPECT_EQ(links(), std::make_pair(std::vector<AcDbObjectId>{markId}, markId));
}

TEST_F(MiradexMarkLinks, TheMarkIsCopiedOnlyWithTheViewItDefines) {
    struct Case {
        std::vector<AcDbObjectId> selected;
        bool copied;
    };
    const Case cases[] = {
        {{markId}, false}, {{markId, definedId}, true}, {{markId, sourceId}, false}};
    for (const Case& c : cases) {
        hostSelectionSets().setCurrent(c.selected);
        AcDbObjectId ownerId;
        {
            AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForRead);
            ownerId = mark->ownerId();
        }
        // The owner's id was read in a block of its own, so that the owner can be open for writing
        // to receive the clone.
        AcDbObjectPointer<AcDbObject> owner(ownerId, AcDb::kForWrite);
        AcDbObjectPointer<MiradexMark> mark(markId, AcDb::kForRead);
        AcDbIdMapping map(AcDb::kDcCopy);
        AcDbObject* clone = nullptr;
        // A refused copy is not an error: the status is eOk and the clone pointer stays null, so a
        // caller has to test the pointer.
        EXPECT_EQ(mark->deepClone(owner.object(), clone, map, Adesk::kTrue), Acad::eOk);
        EXPECT_EQ(clone != nullptr, c.copied) << c.selected.size();
        if (clone != nullptr)
            clone->close();
    }
}

} // namespace
