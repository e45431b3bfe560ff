// Scheme groups: ids kept once and never null where the group filters them,
// matrices matched in the figure's plane, and the list's lookups.
#include "summary/SchemeGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ids that compare by identity; nothing opens them.
class Ids {
public:
    // Turns the address of byte n into an id, so n runs from 0 to 7 and id(0) is not null either.
    // Another Ids object would give other ids, so a test has to take all of its ids from one
    // object.
    AcDbObjectId operator()(int n) const {
        return AcDbObjectId(reinterpret_cast<AcDbStub*>(const_cast<char*>(&stubs[n])));
    }

private:
    char stubs[8] = {};
};

AcDbObjectIdArray arrayOf(std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray array;
    for (AcDbObjectId id : ids)
        array.append(id);
    return array;
}

std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& array) {
    return {array.begin(), array.end()};
}

AcGeMatrix3d translation(double x, double y, double z) {
    return AcGeMatrix3d::translation(AcGeVector3d(x, y, z));
}

TEST(SchemeGroup, KeepsEachIdOnceAndTheMatrixInTheFiguresPlane) {
    const Ids id;
    const AcDbObjectId null;
    const AcDbObjectIdArray references = arrayOf({id(1), null, id(2), id(1)});
    const AcDbObjectIdArray counted = arrayOf({null, id(3), id(3)});
    const AcGeMatrix3d placement = translation(1.0, 2.0, 3.0);

    // The constructor drops null ids and repeats and keeps the order of first appearance: {1,
    // null, 2, 1} becomes {1, 2}. The height of the placement goes too, so z = 3 becomes 0.
    SchemeGroup group(/*number=*/7, id(0), id(5), &references, &counted, &placement);
    EXPECT_EQ(listOf(group.referenceIds), (std::vector{id(1), id(2)}));
    EXPECT_EQ(listOf(group.countedIds), (std::vector{id(3)}));
    EXPECT_EQ(group.matrix, translation(1.0, 2.0, 0.0));
    EXPECT_TRUE(group.summaryId.isNull());

    const AcDbObjectId fourth = id(4);
    // The two arguments are handled apart: the null reference is passed over and the counted id is
    // still added.
    group.addIds(null, &fourth);
    EXPECT_EQ(listOf(group.referenceIds), (std::vector{id(1), id(2)})) << "no null reference";
    EXPECT_EQ(listOf(group.countedIds), (std::vector{id(3), id(4)}));

    // Repeats are still dropped here, so id 2 is not added again.
    group.addIdArrays(arrayOf({id(2), null}), /*counted=*/nullptr);
    EXPECT_EQ(listOf(group.referenceIds), (std::vector{id(1), id(2), null}))
        << "whole arrays are not filtered for null ids";

    const SchemeGroup shorter(/*number=*/4, id(0));
    EXPECT_EQ(shorter.matrix, AcGeMatrix3d::kIdentity);
    EXPECT_TRUE(shorter.secondId.isNull());
    EXPECT_TRUE(shorter.referenceIds.isEmpty());
}

TEST(SchemeGroupArray, FindsGroupsByNumberMatrixAndDefinition) {
    const Ids id;
    SchemeGroupArray list;
    // An empty entry takes up place 0, so the lookups have to pass over it and the groups stand at
    // 1, 2 and 3.
    list.append(nullptr);
    list.append(std::make_unique<SchemeGroup>(4, id(0)));
    ASSERT_TRUE(
        list.addGroup(4, id(1), AcDbObjectId(), AcDbObjectIdArray(), translation(5.0, 0.0, 0.0)));
    list.append(std::make_unique<SchemeGroup>(9, id(2)));

    // The answer is 2 when number and matrix match, 1 when only the number does and 0 when neither
    // is found. The group at 1 has the identity and the one at 2 the shift by 5 in x, so a full
    // match further on beats an earlier match by number.
    const struct {
        const char* name;
        Adesk::Int32 number;
        AcGeMatrix3d placement;
        Adesk::Int32 answer;
        Adesk::Int32 index;
    } cases[] = {
        {"only the second group of the number matches", 4, translation(5.0, 0.0, 0.0), 2, 2},
        {"a matrix differing in its Z translation", 4, translation(5.0, 0.0, 7.0), 2, 2},
        {"no matrix matches: the first of the number", 4, translation(0.0, 1.0, 0.0), 1, 1},
        {"the first group matches at once", 9, AcGeMatrix3d::kIdentity, 2, 3},
        {"no group of the number", 5, AcGeMatrix3d::kIdentity, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Adesk::Int32 index = -1;
        EXPECT_EQ(list.findByNumberAndMatrix(c.number, c.placement, &index), c.answer);
        EXPECT_EQ(index, c.index);
    }

    Adesk::Int32 index = -1;
    EXPECT_TRUE(list.findByNumber(9, &index));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(list.findByDefinition(id(1), &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.findByDefinition(id(7), &index));
    EXPECT_FALSE(list.findByNumber(5, &index));
    EXPECT_EQ(index, 2) << "a failed lookup leaves the index alone";
}

TEST(SchemeGroupArray, TakesAndMergesGroups) {
    const Ids id;
    SchemeGroupArray list;
    for (int number : {4, 7, 4})
        list.append(std::make_unique<SchemeGroup>(number, id(number)));
    // Gives the second group numbered 4 its own definition, so the take can show which of the two
    // it returned.
    list.at(2)->definitionId = id(1);

    // The caller now owns the group, and the gap in the list closes: 7 moves to 0 and the other 4
    // to 1.
    std::unique_ptr<SchemeGroup> taken = list.takeByNumber(4);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->definitionId, id(4)) << "the first group of the number";
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(list.at(0)->positionNumber, 7);
    EXPECT_EQ(list.at(1)->positionNumber, 4);
    EXPECT_EQ(list.takeByNumber(5), nullptr);

    const AcDbObjectIdArray references = arrayOf({id(2)});
    const AcDbObjectIdArray counted = arrayOf({id(3)});
    // A merge needs an index inside the list and a group there with the number given. Place 1
    // holds a 4, so asking for 7 there is refused, and a refusal adds no ids.
    const struct {
        const char* name;
        Adesk::Int32 number;
        Adesk::Int32 index;
    } refused[] = {
        {"past the end", 4, 2},
        {"before the start", 4, -1},
        {"another number", 7, 1},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(list.mergeAt(r.number, r.index, references, &counted));
    }
    EXPECT_TRUE(list.at(0)->referenceIds.isEmpty());
    EXPECT_TRUE(list.at(1)->referenceIds.isEmpty());

    // Merging the same ids again succeeds as well, but they are kept once.
    EXPECT_TRUE(list.mergeAt(4, 1, references, &counted));
    EXPECT_TRUE(list.mergeAt(4, 1, references, &counted));
    EXPECT_EQ(listOf(list.at(1)->referenceIds), (std::vector{id(2)}));
    EXPECT_EQ(listOf(list.at(1)->countedIds), (std::vector{id(3)}));
}

// The lookups by number go through an index of the numbers: after each change
// of the list they answer as a scan of the whole list does.
TEST(SchemeGroupArray, LookupsByNumberFollowEveryChangeOfTheList) {
    const Ids id;
    const AcGeMatrix3d moved = translation(5.0, 0.0, 0.0);
    SchemeGroupArray list;
    const auto expectAsAScan = [&list](const char* step) {
        SCOPED_TRACE(step);
        for (Adesk::Int32 number : {3, 4, 5, 7}) {
            for (const AcGeMatrix3d& matrix : {AcGeMatrix3d::kIdentity, translation(5.0, 0, 0)}) {
                Adesk::Int32 first = -1, matching = -1;
                // Runs from the back so that the last value stored is the lowest index, the one
                // the lookups have to return.
                for (int i = list.length() - 1; i >= 0; --i) {
                    const SchemeGroup* group = list.at(i);
                    if (group == nullptr || group->positionNumber != number)
                        continue;
                    first = i;
                    if (group->matrix == matrix)
                        matching = i;
                }
                Adesk::Int32 index = -1;
                const Adesk::Int32 answer = list.findByNumberAndMatrix(number, matrix, &index);
                EXPECT_EQ(answer, matching >= 0 ? 2 : first >= 0 ? 1 : 0) << number;
                EXPECT_EQ(index, matching >= 0 ? matching : first) << number;
                // Set back to -1, since a failed lookup would leave the value of the previous
                // call.
                index = -1;
                EXPECT_EQ(list.findByNumber(number, &index), first >= 0) << number;
                EXPECT_EQ(index, first) << number;
            }
        }
    };

    for (int number : {7, 4, 5})
        list.append(std::make_unique<SchemeGroup>(number, id(number)));
    // Looking up between the changes matters: the later additions then have to reach numbers that
    // were already looked up, such as 3, which has no group yet.
    expectAsAScan("appended");
    list.append(nullptr);
    ASSERT_TRUE(list.addGroup(4, id(1), AcDbObjectId(), AcDbObjectIdArray(), moved));
    list.append(std::make_unique<SchemeGroup>(3, id(3)));
    expectAsAScan("appended after a lookup");
    // Taking the first entry moves the later ones down by one, so the places found before no
    // longer hold.
    ASSERT_NE(list.takeByNumber(7), nullptr);
    expectAsAScan("the first group taken: the others move up");
    list.append(std::make_unique<SchemeGroup>(7, id(7)));
    expectAsAScan("appended after a take");
    // Puts higher numbers first. The scan runs on the sorted list, so the check holds whichever of
    // the two groups numbered 4 comes first.
    list.sort([](const SchemeGroup* a, const SchemeGroup* b) {
        return a->positionNumber < b->positionNumber   ? 1
               : a->positionNumber > b->positionNumber ? -1
                                                       : 0;
    });
    expectAsAScan("sorted");
    // The list holds two groups numbered 4, so it takes two calls; after them the number has to
    // answer 0 and not an old place.
    ASSERT_NE(list.takeByNumber(4), nullptr);
    ASSERT_NE(list.takeByNumber(4), nullptr);
    expectAsAScan("every group of a number taken");
}

} // namespace
