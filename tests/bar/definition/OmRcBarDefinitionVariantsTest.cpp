// The variant list as filing and copying use it, and the owner list.
#include "bar/definition/OmRcBarDefinition.h"

#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace omrc::test;

// Checks how a definition takes over, applies, numbers and clears its variants, and how it hands
// out its owner ids. The record helper builds a variant without a chain, so a test can give it too
// many offsets, too few or none. Copying fits such records to the definition's vertices, whereas
// applying ignores a record that is too short. The numbering is answered only once the definition
// is marked variable, even if a list is already there.
std::unique_ptr<OmRcBarVariant> record(std::initializer_list<AcGeVector3d> offsets, int quantity) {
    auto variant = std::make_unique<OmRcBarVariant>();
    for (const AcGeVector3d& offset : offsets)
        variant->offsets.append(offset);
    variant->quantity = quantity;
    return variant;
}

TEST(OmRcBarDefinitionVariants, CopiesLeaveOutMissingAndEmptyRecordsAndFitTheRestToTheChain) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    OmRcBarVariantList source;
    // The chain has three vertices, so the fourth offset has no vertex to belong to and is
    // dropped.
    source.push_back(record({{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}}, /*quantity=*/2));
    source.push_back(nullptr);
    source.push_back(record({}, /*quantity=*/5));
    source.push_back(record({{1, 0, 0}}, /*quantity=*/3));

    definition->copyVariants(&source);

    // Only the first and the last source record remain. They keep their order but close up, so
    // source index 3 becomes index 1 and indices into the source do not carry over.
    ASSERT_EQ(definition->variants->size(), 2u);
    const OmRcBarVariant& longer = *(*definition->variants)[0];
    ASSERT_EQ(longer.offsets.length(), 3) << "cut to the chain";
    EXPECT_EQ(longer.offsets[2], AcGeVector3d(0, 3, 0));
    EXPECT_EQ(longer.quantity, 2);
    const OmRcBarVariant& shorter = *(*definition->variants)[1];
    ASSERT_EQ(shorter.offsets.length(), 3) << "padded with zero offsets";
    EXPECT_EQ(shorter.offsets[0], AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(shorter.offsets[2].isZeroLength());
    EXPECT_EQ(shorter.quantity, 3);

    // A null source removes the list altogether; the definition does not keep its old variants or
    // an empty list.
    definition->copyVariants(nullptr);
    EXPECT_EQ(definition->variants, nullptr);
}

TEST(OmRcBarDefinitionVariants, ApplyingAVariantMovesEveryPointByItsOffset) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    // One offset for two vertices. It is far from zero, so a partial move of the first vertex
    // would be noticed.
    const auto shortRecord = record({{5, 5, 5}}, /*quantity=*/1);
    const auto fullRecord = record({{0, 1, 0}, {0, 0, 2}}, /*quantity=*/1);

    definition->applyVariant(shortRecord.get());
    definition->applyVariant(nullptr);
    EXPECT_EQ(definition->vertices->at(0)->point, AcGePoint3d(0, 0, 0)) << "too short: ignored";

    // Offsets are added to the stored points, so the second goes from (1, 0, 0) to (1, 0, 2). The
    // base shape itself changes, and applying the same record again would move it further.
    definition->applyVariant(fullRecord.get());
    EXPECT_EQ(definition->vertices->at(0)->point, AcGePoint3d(0, 1, 0));
    EXPECT_EQ(definition->vertices->at(1)->point, AcGePoint3d(1, 0, 2));
}

TEST(OmRcBarDefinitionVariants, TheNumberingIsAnsweredOnlyForAVariableDefinition) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    definition->firstVariantNumber = 4;
    definition->variantNumbering = 2;
    definition->variants = std::make_unique<OmRcBarVariantList>();
    definition->variants->push_back(record({{}, {}}, /*quantity=*/1));
    int first = 0;
    int numbering = 0;

    // The list holds a record, but the variable mark is missing. Both outputs start at 0, so
    // finding -1 shows that they are written on refusal too.
    EXPECT_EQ(definition->getVariantNumbering(&first, &numbering), -1);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(numbering, -1);

    definition->markVariableTransient();
    EXPECT_EQ(definition->getVariantNumbering(&first, &numbering), 1);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(numbering, 2);

    // Clearing takes away the mark and the list together, so neither is left without the other.
    definition->clearVariants();
    EXPECT_FALSE(definition->isVariable());
    EXPECT_EQ(definition->variants, nullptr);
}

TEST(OmRcBarDefinitionVariants, OwnerIdsAreHandedOutAsACopy) {
    BarDrawing drawing;
    OmRcBarDefinition definition;
    const AcDbObjectId owner = addClosed(drawing.db);
    definition.ownerIds->append(owner);
    AcDbObjectIdArray ids;
    // The array starts with a null id. The comparison below can hold only if the call replaces the
    // contents instead of appending to them.
    ids.append(AcDbObjectId());

    ASSERT_EQ(definition.getOwnerIds(ids), Acad::eOk);
    EXPECT_EQ(ids, *definition.ownerIds);

    // A definition without an owner list reports an error rather than an empty result.
    definition.ownerIds.reset();
    EXPECT_EQ(definition.getOwnerIds(ids), Acad::eNullObjectId);
}

} // namespace
