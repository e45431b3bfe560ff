// The bar description's construction and ownership, its row dimension
// indices, and how erasing one tells the bar cuts its lines point at.
#include "description/OmShBarDescription.h"

#include "description/DescriptionClasses.h"
#include "tests/support/CutDrawing.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

TEST(OmShBarDescription, ANewOneIsACircleWithoutTextsAndFreesEveryTextEntity) {
    auto description = std::make_unique<OmShBarDescription>();
    EXPECT_TRUE(description->circleMode);
    // A fresh description holds no template lines, no texts, no described object and no reference
    // lines. The getters must cope with that empty state.
    EXPECT_EQ(description->templateLines.length(), 0);
    EXPECT_EQ(description->bubbleTextCount, 0);
    EXPECT_TRUE(description->getDescribedObjectId().isNull());
    EXPECT_EQ(description->getReferenceLineCount(), 0);
    EXPECT_EQ(description->capabilityA(nullptr), 1);

    // Texts beyond bubbleTextCount are freed too (the sanitizers see a leak).
    for (const wchar_t* text : {L"1", L"2", L"3"})
        description->bubbleTexts.append(new AcDbText(AcGePoint3d(), text));
    // The count is 1 while three texts are in the array, so a destructor that walked the count
    // instead of the array would leave two entities behind.
    description->bubbleTextCount = 1;
    description.reset();
}

TEST(OmShBarDescription, KeepsTheRowDimensionIndicesInItsRecord) {
    OmShBarDescription description;
    int first = -1;
    int second = -1;
    // A record nothing was stored in makes the getter return false, so callers can tell "no
    // indices yet" from real values.
    EXPECT_FALSE(description.getXrecordValues(&first, &second));
    description.setXrecordValues(/*first=*/2, /*second=*/7);
    ASSERT_TRUE(description.getXrecordValues(&first, &second));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 7);
    description.addTemplateLine(DescString(L"&N x &B", /*type=*/0));
    EXPECT_TRUE(description.hasBarCountPlaceholder());

    // The record files itself outside a database.
    DwgMemoryFiler filer;
    ASSERT_EQ(description.indexRecord.dwgOutFields(&filer), Acad::eOk);
    // Writing leaves the filer at the end of its bytes. The read has to begin at the first field
    // again.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShBarDescription read;
    ASSERT_EQ(read.indexRecord.dwgInFields(&filer), Acad::eOk);
    ASSERT_TRUE(read.getXrecordValues(&first, &second));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 7);
}

/// A bar cut (by its class) that records what it is told.
class RecordingCut : public OmRcBarCut {
public:
    using OmRcBarCut::OmRcBarCut;
    // Notes the notice first and then passes it on to the base class, which still has to update
    // the annotation list that listed() looks at.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
        told.push_back(erasing != Adesk::kFalse);
        OmRcBarCut::relatedObjectErased(source, erasing);
    }
    // One entry per notice, in order of arrival: true for an erase, false for its undo.
    std::vector<bool> told;
};

using OmShBarDescriptionCutTest = CutTest;

TEST_F(OmShBarDescriptionCutTest, ErasingItTellsItsCutsWhichDropItAndUndoTellsThemAgain) {
    auto* cut = new RecordingCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                                 AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId cutId = appendToModelSpace(cut);
    auto* description = new OmShBarDescription();
    auto node = std::make_unique<OmShRefLineNode>();
    auto line = std::make_unique<OmShRefLine>();
    // This id is the only link from the description to the cut, so the erase has to find the cut
    // by walking the reference lines.
    line->setObjectId(cutId);
    line->appendPoint(AcGePoint3d(1, 0, 0));
    node->appendLine(std::move(line));
    description->referenceLines.appendNode(std::move(node));
    const AcDbObjectId descriptionId = appendToModelSpace(description);
    {
        AcDbObjectPointer<OmRcBarCut> open(cutId, AcDb::kForWrite);
        // The link back from cut to description. Without it listed() would be false from the start
        // and the check after the erase would prove nothing.
        ASSERT_EQ(open->appendAnnotation(descriptionId), Acad::eOk);
    }
    // Opens the cut anew on each call and closes it on return, so it sees the current list. The
    // list pointer itself may be null, which counts as not listed.
    auto listed = [&] {
        AcDbObjectPointer<OmRcBarCut> open(cutId, AcDb::kForRead);
        return open->annotationIds != nullptr && open->annotationIds->contains(descriptionId);
    };
    {
        AcDbObjectPointer<OmShBarDescription> open(descriptionId, AcDb::kForWrite);
        ASSERT_EQ(open->erase(Adesk::kTrue), Acad::eOk);
    }
    // Comparing the whole vector also fails if the cut is told twice.
    EXPECT_EQ(cut->told, std::vector<bool>{true});
    EXPECT_FALSE(listed()) << "the cut keeps no erased description";
    {
        // An erased object opens only when this is asked for, and erase(kFalse) then brings it
        // back.
        AcDbObjectPointer<OmShBarDescription> open(descriptionId, AcDb::kForWrite,
                                                   /*openErased=*/true);
        ASSERT_EQ(open->erase(Adesk::kFalse), Acad::eOk);
    }
    EXPECT_EQ(cut->told, (std::vector<bool>{true, false}));
    EXPECT_TRUE(listed());
}

} // namespace
