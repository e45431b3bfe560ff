// The bar description's links: following changed and erased bar cuts and row
// dimensions, keeping the cuts' annotation lists in step, copies and the
// expansion of a single row dimension.
#include "description/OmShBarDescription.h"

#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/UpdateBatch.h"
#include "description/OmShBarRowDimension.h"
#include "tests/description/DescriptionCutTest.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace omrc::test;

// Builds the expected side of the id comparisons below. Array equality goes element by element, so
// the ids have to be given in the order the description returns them.
AcDbObjectIdArray idsOf(std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray array;
    for (AcDbObjectId id : ids)
        array.append(id);
    return array;
}

/// An object of `Base`'s class (by name) that notes whether a description
/// told it of an erase.
template <class Base> class Told : public Base {
public:
    using Base::Base;
    // Sets the flag before passing the call on, so the note is kept whatever Base does with the
    // erase, and Base still reacts as it would without the wrapper.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
        told = true;
        Base::relatedObjectErased(source, erasing);
    }
    bool told = false;
};

class DescriptionLinksTest : public DescriptionCutTest {
protected:
    /// A cut drawn 10 to the right of a placement of `definition`; without a
    /// placement the cut keeps the definition it was made with.
    AcDbObjectId addCut(AcDbObjectId definition, AcDbObjectId placement) {
        // The matrix argument is null, so where the cut is drawn comes from the viewPlacement set
        // below. The lines made by addDescription start at that same spot, (10, 0).
        auto* cut =
            new OmRcBarCut(definition, placement, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return appendToModelSpace(cut);
    }
    /// A row cut of two bars, 5 apart.
    AcDbObjectId addRowCut() {
        // The first matrix stays the identity and the last shifts by 5 in y. Together with the
        // view placement this puts bar 0 at (10, 0) and bar 1 at (10, 5); a higher index has no
        // bar.
        AcGeMatrix3d first;
        AcGeMatrix3d last = AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0));
        // The array holds the addresses of the two local matrices, so both have to stay alive
        // until the constructor below has run.
        AcArray<AcGeMatrix3d*> matrices;
        matrices.append(&first);
        matrices.append(&last);
        auto* cut =
            new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices, AcGePlane(),
                              AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return appendToModelSpace(cut);
    }
    /// A description with one node of lines to (id, bar index) at (10, 0),
    /// registered with the cuts it points at.
    AcDbObjectId addDescription(std::initializer_list<std::pair<AcDbObjectId, int>> lines) {
        // The description is filled while it is still a plain heap object, then handed to the
        // database. Registering comes last because the cuts list the description by its id, which
        // it gets only when appended.
        auto* description = new OmShBarDescription();
        auto node = std::make_unique<OmShRefLineNode>();
        for (const auto& [id, bar] : lines) {
            auto line = std::make_unique<OmShRefLine>();
            line->setObjectId(id);
            line->barIndex = bar;
            // Every line starts at (10, 0) whatever its bar index, so a line to bar 1 begins off
            // its bar and a test can see it being moved.
            line->appendPoint(AcGePoint3d(10, 0, 0));
            node->appendLine(std::move(line));
        }
        description->referenceLines.appendNode(std::move(node));
        const AcDbObjectId id = appendToModelSpace(description);
        AcDbObjectPointer<OmShBarDescription> open(id, AcDb::kForWrite);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't
        // be used in a function that returns an id.
        EXPECT_EQ(open->registerWithDescribed(), Acad::eOk);
        return id;
    }
    /// A description without reference nodes that labels `describedId`.
    AcDbObjectId addPlainDescription(AcDbObjectId describedId) {
        // Nothing is registered here: the described cut does not list this description unless a
        // test calls registerWithDescribed itself.
        auto* description = new OmShBarDescription();
        description->describedId = describedId;
        return appendToModelSpace(description);
    }
    // Opening with openErased is what lets an erased object be looked at; a normal open would
    // fail. An id that can't be opened at all gives false, the same as a live object.
    static bool isErased(AcDbObjectId id) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, /*openErased=*/true);
        return object.openStatus() == Acad::eOk && object->isErased();
    }
    // A cut without an annotation list counts as not listing the description. The cut is opened
    // for read, so no caller may still hold it open for write.
    static bool lists(AcDbObjectId cutId, AcDbObjectId descriptionId) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        return cut->annotationIds != nullptr && cut->annotationIds->contains(descriptionId);
    }
    // With expand off, a referenced row dimension would be returned as itself and not as its cuts.
    static AcDbObjectIdArray referencedIds(AcDbObjectId descriptionId) {
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForWrite);
        AcDbObjectIdArray ids;
        description->getReferencedIds(ids, /*expand=*/false);
        return ids;
    }
};

TEST_F(DescriptionLinksTest, AModifiedCutDropsLinesWithoutACutPositionAndTheLastTheDescription) {
    const AcDbObjectId cutId = addRowCut();
    const AcDbObjectId twoLines = addDescription({{cutId, 1}, {cutId, 4}});
    const AcDbObjectId oneLine = addDescription({{cutId, 4}});
    AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForRead);
    // The handler is called directly, with no real change to the cut. Each description is closed
    // at the end of its pass, so the checks below can open it again.
    for (AcDbObjectId id : {twoLines, oneLine}) {
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
        description->relatedObjectModified(cut.object(), /*changes=*/nullptr);
    }
    EXPECT_FALSE(isErased(twoLines));
    AcDbObjectPointer<OmShBarDescription> kept(twoLines, AcDb::kForRead);
    ASSERT_EQ(kept->getReferenceLineCount(), 1) << "the line to bar 4 goes";
    // Bar 1 lies 5 up in its row and the view placement adds 10 to the right, which gives (10, 5).
    // The line started at (10, 0), so this point proves it was moved and not just kept.
    EXPECT_EQ(kept->referenceLines.getNode(0)->getLine(0)->getPoint(0), AcGePoint3d(10, 5, 0))
        << "the line to bar 1 is put onto its bar";
    EXPECT_TRUE(isErased(oneLine)) << "its last line went";
}

TEST_F(DescriptionLinksTest, ErasingTheDescribedCutErasesADescriptionWithoutNodesAndUndoRestores) {
    const AcDbObjectId cutId = addCut(definitionId, placementId);
    const AcDbObjectId descriptionId = addPlainDescription(cutId);
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
    // The order matters: the first pass erases the description and the second, with erasing false,
    // brings it back. The second pass finds it erased, hence openErased. The cut itself stays in
    // place; only the notification is played.
    for (bool erasing : {true, false}) {
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForWrite,
                                                          /*openErased=*/true);
        description->relatedObjectErased(cut.object(), erasing ? Adesk::kTrue : Adesk::kFalse);
        EXPECT_EQ(description->isErased(), erasing);
    }
    // Another object's erase is not its concern.
    AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForWrite);
    AcDbObjectPointer<OmRcBarCut> other(addCut(definitionId, placementId), AcDb::kForRead);
    description->relatedObjectErased(other.object(), Adesk::kTrue);
    EXPECT_FALSE(description->isErased());
}

TEST_F(DescriptionLinksTest, AChangedItemDropsTheLineToThatCutWhichStopsListingTheDescription) {
    const AcDbObjectId cutId = addCut(definitionId, placementId);
    const AcDbObjectId sameItemId = addCut(definitionId, placementId);
    // Without a placement the cut keeps the definition it was made with.
    const AcDbObjectId otherItemId = addCut(formworkId, AcDbObjectId::kNull);
    // Both descriptions point first at cutId, which is left out of the batch below. The second
    // line decides the outcome: sameItemId shares the definition of cutId, otherItemId was made
    // with formworkId.
    const AcDbObjectId sameItems = addDescription({{cutId, 0}, {sameItemId, 0}});
    const AcDbObjectId mixedItems = addDescription({{cutId, 0}, {otherItemId, 0}});
    // Makes sure the cut listed the description to begin with; otherwise the later check that it
    // no longer does would pass without anything having been removed.
    ASSERT_TRUE(lists(otherItemId, mixedItems));

    // The end of a command tells the descriptions the changed cuts list.
    UpdateBatch batch;
    batch.addModifiedBarCut(sameItemId);
    batch.addModifiedBarCut(otherItemId);
    // Reaches the descriptions through the annotation lists of the two added cuts. For sameItemId
    // the definitions agree and both lines stay; for otherItemId they differ, so its line goes and
    // only cutId is left.
    batch.updateBarCutDescriptions();

    EXPECT_EQ(referencedIds(sameItems), idsOf({cutId, sameItemId}));
    EXPECT_EQ(referencedIds(mixedItems), idsOf({cutId}));
    EXPECT_FALSE(lists(otherItemId, mixedItems));
    EXPECT_TRUE(lists(cutId, mixedItems));
}

TEST_F(DescriptionLinksTest, ARowDimensionsMatrixMovesTheDescriptionUnlessItIsSelected) {
    const AcDbObjectId dimensionId = appendToModelSpace(new OmShBarRowDimension());
    const AcDbObjectId descriptionId = addPlainDescription(AcDbObjectId::kNull);
    AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(2, 3, 0));
    // The change list carries untyped pointers. It refers to the local shift, which therefore has
    // to outlive every notification in the loop.
    AcDbVoidPtrArray changes;
    changes.append(&shift);
    struct Case {
        const char* name;
        bool selected;
        bool withMatrix;
        AcGePoint3d position;
    };
    const Case cases[] = {
        {"not selected", false, true, {2, 3, 0}},
        {"selected", true, true, {0, 0, 0}},
        {"no matrix", false, false, {0, 0, 0}},
    };
    AcDbObjectPointer<OmShBarRowDimension> dimension(dimensionId, AcDb::kForRead);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is global to the host, so every case sets it anew, to an empty one where
        // nothing is selected. The last case leaves it empty.
        hostSelectionSets().setCurrent(c.selected ? std::vector<AcDbObjectId>{descriptionId}
                                                  : std::vector<AcDbObjectId>{});
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForWrite);
        // Starting each case from the origin keeps a shift from adding to an earlier one: moved by
        // (2, 3, 0), the position must be exactly (2, 3, 0).
        description->position = AcGePoint3d::kOrigin;
        AcDbVoidPtrArray none;
        description->relatedObjectModified(dimension.object(), c.withMatrix ? &changes : &none);
        EXPECT_EQ(description->position, c.position);
        // The guard has to be back at zero on every path, whether the description moved or not.
        EXPECT_EQ(description->updateGuard, 0);
    }
}

TEST_F(DescriptionLinksTest, ACopyPointsAtTheClonesOfTheObjectsCopiedWithIt) {
    const AcDbObjectId cutId = addCut(definitionId, placementId);
    const AcDbObjectId cloneId = addCut(definitionId, placementId);
    const AcDbObjectId notClonedId = addCut(definitionId, placementId);
    OmShBarDescription description;
    description.describedId = cutId;
    description.describedIds.append(cutId);
    description.describedIds.append(notClonedId);
    auto node = std::make_unique<OmShRefLineNode>();
    auto line = std::make_unique<OmShRefLine>();
    line->setObjectId(cutId);
    node->appendLine(std::move(line));
    description.referenceLines.appendNode(std::move(node));

    AcDbIdMapping mapping;
    mapping.assign(AcDbIdPair(cutId, cloneId, /*isCloned=*/true));
    // This pair maps notClonedId to formworkId but is not marked as cloned, so the id must be
    // kept. If the remapping ignored the flag, formworkId would turn up in describedIds.
    mapping.assign(AcDbIdPair(notClonedId, formworkId, /*isCloned=*/false));
    description.remapReferences(mapping);

    EXPECT_EQ(description.describedId, cloneId);
    EXPECT_EQ(description.describedIds, idsOf({cloneId, notClonedId}));
    EXPECT_EQ(description.getFirstReferencedId(), cloneId);
}

TEST_F(DescriptionLinksTest, ErasingADescriptionWithoutNodesTellsOnlyTheExactLinkingClasses) {
    struct Case {
        const char* name;
        // Creates the object and hands back the address of its flag. The flag lives inside the
        // object, so it can still be read after the database has taken the object over.
        std::function<AcDbEntity*(bool**)> make;
        bool told;
    };
    auto cutOf = [this](bool** told) {
        auto* cut =
            new Told<OmRcBarCut>(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                                 AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        *told = &cut->told;
        return cut;
    };
    auto rowCutOf = [](bool** told) {
        auto* cut = new Told<OmRcBarRowCut>();
        *told = &cut->told;
        return cut;
    };
    auto ringCutOf = [](bool** told) {
        auto* cut = new Told<OmRcBarCutRing>();
        *told = &cut->told;
        return cut;
    };
    auto rowDimensionOf = [](bool** told) {
        auto* dimension = new Told<OmShBarRowDimension>();
        *told = &dimension->told;
        return dimension;
    };
    const Case cases[] = {
        {"bar cut", cutOf, true},
        {"row cut", rowCutOf, true},
        {"row dimension", rowDimensionOf, true},
        {"ring cut", ringCutOf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool* told = nullptr;
        const AcDbObjectId describedId = appendToModelSpace(c.make(&told));
        const AcDbObjectId descriptionId = addPlainDescription(describedId);
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForWrite);
        // The description was never registered, so the described object can be found only through
        // describedId. The flag is read while the description is still open, so the telling has to
        // happen within erase() and not on closing.
        ASSERT_EQ(description->erase(), Acad::eOk);
        EXPECT_EQ(*told, c.told);
    }
}

TEST_F(DescriptionLinksTest, ExpandingASingleRowDimensionGivesItsCutsOrErasesWithIt) {
    const AcDbObjectId cutId = addCut(definitionId, placementId);
    auto* dimension = new OmShBarRowDimension();
    dimension->cutList.append(cutId);
    dimension->cutList.append(formworkCutId);
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);
    // One node with a single line to a row dimension is the case in which expanding replaces the
    // dimension by the cuts in its list.
    const AcDbObjectId descriptionId = addDescription({{dimensionId, 0}});
    {
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForRead);
        AcDbObjectIdArray ids;
        description->getReferencedIds(ids, /*expand=*/true);
        EXPECT_EQ(ids, idsOf({cutId, formworkCutId}));
        // Emptied so that the second result is compared on its own, without the two cut ids from
        // the expanded call.
        ids.setLogicalLength(0);
        description->getReferencedIds(ids, /*expand=*/false);
        EXPECT_EQ(ids, idsOf({dimensionId}));
    }
    {
        // The inner scope closes the dimension again before the description looks it up below.
        AcDbObjectPointer<OmShBarRowDimension> erased(dimensionId, AcDb::kForWrite);
        ASSERT_EQ(erased->erase(), Acad::eOk);
    }
    // Open for read, the description erases itself through an upgrade.
    AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForRead);
    AcDbObjectIdArray ids;
    description->getReferencedIds(ids, /*expand=*/true);
    EXPECT_TRUE(description->isErased());
    // The upgrade must not leak out: after erasing itself the description is back in the read
    // state in which the caller opened it.
    EXPECT_TRUE(description->isReadEnabled());
}

TEST_F(DescriptionLinksTest, WithoutNodesOnlyABarCutTakesTheDescriptionIntoItsList) {
    const AcDbObjectId cutId = addCut(definitionId, placementId);
    const AcDbObjectId onCut = addPlainDescription(cutId);
    const AcDbObjectId onFormwork = addPlainDescription(formworkCutId);
    {
        // Closes the description before the list check. The cut is not held open here either,
        // since registering has to write to its annotation list.
        AcDbObjectPointer<OmShBarDescription> description(onCut, AcDb::kForWrite);
        EXPECT_EQ(description->registerWithDescribed(), Acad::eOk);
    }
    EXPECT_TRUE(lists(cutId, onCut));
    AcDbObjectPointer<OmShBarDescription> description(onFormwork, AcDb::kForWrite);
    // Without nodes the target is describedId, and the formwork cut is not a bar cut with a list
    // to join, so the call reports that it does not apply.
    EXPECT_EQ(description->registerWithDescribed(), Acad::eNotApplicable);
}

} // namespace
