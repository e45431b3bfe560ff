// The vertex chain: ownership through every way in and out, copies and
// assignment, and the segment-wise edits. Leaks and double deletes show up
// under the sanitizers the tests are built with.
#include "bar/definition/OmRcBarVertexArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks that a vertex chain owns its vertices through copying, assigning, moving and removing,
// and that edits by segment keep arcs whole. An arc spans three vertices and is flagged only on
// its first, so removing or reversing it has to deal with the neighbours too. Most tests fill a
// chain from specs of x, arc flag and boundary flag, make one call, and compare the x values or
// flags that remain. Each vertex has its own x within a filled chain, which makes order and
// identity easy to read.
struct VertexSpec {
    double x;
    Adesk::Int32 arcStart = 0;
    Adesk::Int32 onBoundary = 0;
};

/// A chain along the X axis; vertex i has the offset direction (0, i, 0), so
/// a moved direction can be traced back to its vertex.
void fill(OmRcBarVertexArray* chain, const std::vector<VertexSpec>& specs) {
    int i = 0;
    for (const VertexSpec& s : specs) {
        // The bend radius also depends on the index, 0.02 for the first vertex and 0.04 for the
        // second, so a radius that ends up on another vertex is noticed. The chain becomes the
        // owner on append.
        auto* vertex = new OmRcBarVertex(AcGePoint3d(s.x, 0.0, 0.0), AcGeVector3d(0.0, i, 0.0),
                                         /*offsetLength=*/0.0, s.arcStart, s.onBoundary,
                                         0.02 * (i + 1), /*angle=*/0.0);
        chain->append(vertex);
        ++i;
    }
}

std::vector<double> xs(const OmRcBarVertexArray& chain) {
    std::vector<double> result;
    for (int i = 0; i < chain.length(); ++i)
        result.push_back(chain.at(i)->point.x);
    return result;
}

// The field is passed as a pointer to member, so the same helper reads arc and boundary flags. The
// result has one character per vertex, the first vertex on the left.
std::string flags(const OmRcBarVertexArray& chain, Adesk::Int32 OmRcBarVertex::*field) {
    std::string result;
    for (int i = 0; i < chain.length(); ++i)
        result += chain.at(i)->*field != 0 ? '1' : '0';
    return result;
}

void addSamples(OmRcBarVertexArray* chain) {
    for (int i = 0; i < chain->length(); ++i) {
        chain->at(i)->samplePoints = std::make_unique<AcGePoint3dArray>();
        chain->at(i)->samplePoints->append(AcGePoint3d(i, i, i));
    }
}

bool hasSamples(const OmRcBarVertexArray& chain) {
    for (int i = 0; i < chain.length(); ++i)
        if (chain.at(i)->samplePoints != nullptr)
            return true;
    return false;
}

TEST(OmRcBarVertexArray, RemoveLastSegmentDropsAWholeArc) {
    struct Case {
        const char* name;
        std::vector<VertexSpec> chain;
        // The third vertex from the end decides. In arc then straight that is vertex 1, which has
        // no flag, so one vertex goes. In straight then arc it is flagged, so two go, and the flag
        // left on vertex 1 is cleared because its arc no longer exists.
        int removed;
        std::vector<double> left;
        std::string arcStarts;
    } cases[] = {
        {"empty", {}, 0, {}, ""},
        {"three vertices, one arc", {{0, 1}, {1}, {2}}, 2, {0}, "0"},
        {"arc then straight", {{0, 1}, {1}, {2}, {3}}, 1, {0, 1, 2}, "100"},
        {"straight then arc", {{0}, {1, 1}, {2}, {3}}, 2, {0, 1}, "00"},
        // With two vertices no arc can end the chain, whatever the flags say.
        {"two vertices, first flagged", {{0, 1}, {1}}, 1, {0}, "1"},
        {"single vertex", {{0}}, 1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarVertexArray chain;
        fill(&chain, c.chain);
        EXPECT_EQ(chain.removeLastSegment(), c.removed);
        EXPECT_EQ(xs(chain), c.left);
        EXPECT_EQ(flags(chain, &OmRcBarVertex::arcStart), c.arcStarts);
    }
}

TEST(OmRcBarVertexArray, RemoveFirstSegmentDropsAWholeArc) {
    struct Case {
        const char* name;
        std::vector<VertexSpec> chain;
        // Here the flag of the first vertex decides. It takes two vertices even from a chain of
        // two, unlike removal at the end, but never more than the chain holds: a single flagged
        // vertex counts as 1.
        int removed;
        std::vector<double> left;
    } cases[] = {
        {"empty", {}, 0, {}},
        {"two vertices, first starts an arc", {{0, 1}, {1}}, 2, {}},
        {"arc first", {{0, 1}, {1}, {2}, {3}}, 2, {2, 3}},
        {"straight first", {{0}, {1, 1}, {2}, {3}}, 1, {1, 2, 3}},
        {"single vertex flagged", {{0, 1}}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarVertexArray chain;
        fill(&chain, c.chain);
        EXPECT_EQ(chain.removeFirstSegment(), c.removed);
        EXPECT_EQ(xs(chain), c.left);
    }
}

TEST(OmRcBarVertexArray, ReversedCopyDescribesTheSameBarFromTheOtherEnd) {
    // Straight 0-1, arc 1-2-3, straight 3-4; boundary flags on 0 and 2.
    OmRcBarVertexArray chain;
    fill(&chain, {{0, 0, 1}, {1, 1}, {2, 0, 1}, {3}, {4}});

    const std::unique_ptr<OmRcBarVertexArray> reversed = chain.reversedCopy();

    ASSERT_EQ(reversed->length(), 5);
    EXPECT_EQ(xs(*reversed), (std::vector<double>{4, 3, 2, 1, 0}));
    // The arc now starts at its former end, two places earlier.
    EXPECT_EQ(flags(*reversed, &OmRcBarVertex::arcStart), "01000");
    // A flag moves one place later; the last vertex keeps its own.
    EXPECT_EQ(flags(*reversed, &OmRcBarVertex::onBoundary), "00011");
    // Each vertex takes the direction of the vertex after it; the last keeps its own.
    const double expectedDirections[] = {3, 2, 1, 0, 0};
    // Vertex 3 began the straight 3-4, which is now the first segment, so its direction moves to
    // the new first vertex.
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(reversed->at(i)->offsetDirection.y, expectedDirections[i]) << i;
    // Radii stay with their vertices.
    EXPECT_DOUBLE_EQ(reversed->at(0)->bendRadius, chain.at(4)->bendRadius);

    EXPECT_EQ(xs(chain), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(flags(chain, &OmRcBarVertex::arcStart), "01000");
    EXPECT_EQ(flags(chain, &OmRcBarVertex::onBoundary), "10100");
    // The copy has vertices of its own, so the source stays intact and both chains can delete what
    // they hold.
    EXPECT_NE(reversed->at(0), chain.at(4));
}

TEST(OmRcBarVertexArray, ReversingTwiceGivesBackTheArcs) {
    OmRcBarVertexArray chain;
    // Two arcs, 0-1-2 and 2-3-4, share vertex 2. Reversed, they start at places 1 and 3, and the
    // second reversal brings the flags back to 0 and 2.
    fill(&chain, {{0, 1}, {1}, {2, 1}, {3}, {4}, {5}});
    const auto back = chain.reversedCopy()->reversedCopy();
    EXPECT_EQ(flags(*back, &OmRcBarVertex::arcStart), "101000");
    EXPECT_TRUE(back->isEqual(chain));
}

TEST(OmRcBarVertexArray, ACopyHoldsItsOwnVertices) {
    OmRcBarVertexArray source;
    fill(&source, {{0, 1}, {1}, {2}});
    addSamples(&source);

    const OmRcBarVertexArray copy(source);

    ASSERT_TRUE(copy.isEqual(source));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy.at(i), source.at(i));
        // Copy construction takes the sample points along, which assign does not.
        ASSERT_NE(copy.at(i)->samplePoints, nullptr);
    }
    source.at(0)->point.x = 100.0;
    EXPECT_FALSE(copy.isEqual(source));
}

TEST(OmRcBarVertexArray, AfterAssignNeitherChainHasSamplePoints) {
    OmRcBarVertexArray source;
    fill(&source, {{0, 1}, {1}, {2}});
    addSamples(&source);
    OmRcBarVertexArray target;
    fill(&target, {{7}, {8}});

    // The count returned is the new length; the two old vertices are replaced, not kept in front.
    // The sample points go on both sides, so assigning also changes the source.
    EXPECT_EQ(target.assign(source), 3);

    EXPECT_TRUE(target.isEqual(source));
    EXPECT_FALSE(hasSamples(source));
    EXPECT_FALSE(hasSamples(target));
}

TEST(OmRcBarVertexArray, AssigningAChainToItselfKeepsItsVertices) {
    OmRcBarVertexArray chain;
    fill(&chain, {{0}, {1}, {2}});
    addSamples(&chain);

    OmRcBarVertexArray& itself = chain;
    // Deleting the old vertices before copying would leave nothing to copy here. The sample points
    // are dropped even though the chain stays the same.
    chain = itself;

    EXPECT_EQ(xs(chain), (std::vector<double>{0, 1, 2}));
    EXPECT_FALSE(hasSamples(chain));
}

TEST(OmRcBarVertexArray, AppendCopiesOfItselfStopsAtItsOldEnd) {
    OmRcBarVertexArray chain;
    fill(&chain, {{0}, {1}});
    // The end has to be fixed before the loop. With a length that grows on every append, the
    // copying would never finish.
    chain.appendCopies(chain);
    EXPECT_EQ(xs(chain), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_NE(chain.at(0), chain.at(2));
}

TEST(OmRcBarVertexArray, AppendAllHandsTheVerticesOver) {
    OmRcBarVertexArray chain;
    fill(&chain, {{0}});
    OmRcBarVertexArray other;
    fill(&other, {{1}, {2}});
    // Kept to show that the very same vertex arrives in the other chain, not a copy of it.
    OmRcBarVertex* moved = other.at(0);

    chain.appendAll(other);

    EXPECT_EQ(xs(chain), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(chain.at(1), moved);
    EXPECT_TRUE(other.isEmpty()); // one owner each: no double delete at the end

    // Handing a chain to itself changes nothing, because a vertex must not be held twice. That
    // differs from appendCopies, which doubles the chain.
    chain.appendAll(chain);
    EXPECT_EQ(chain.length(), 3);
}

TEST(OmRcBarVertexArray, RemoveDeletesOnlyAVertexItHolds) {
    OmRcBarVertexArray chain;
    fill(&chain, {{0}, {1}, {2}});
    OmRcBarVertex* middle = chain.at(1);

    // The second argument is where the search starts, so the vertex at index 1 is not found from 2
    // on and stays alive.
    EXPECT_FALSE(chain.remove(middle, 2)); // not held from index 2 on
    EXPECT_EQ(chain.length(), 3);
    // This deletes the vertex, so the pointer must not be used afterwards.
    EXPECT_TRUE(chain.remove(middle));
    EXPECT_EQ(xs(chain), (std::vector<double>{0, 2}));

    OmRcBarVertex stranger;
    EXPECT_FALSE(chain.remove(&stranger)); // left alive: it lives on this stack
    EXPECT_EQ(chain.length(), 2);
}

TEST(OmRcBarVertexArray, SetAtHandsTheOldVertexToTheCaller) {
    OmRcBarVertexArray chain;
    fill(&chain, {{0}, {1}});
    // The old vertex gets its new owner before it is replaced, because setAt neither deletes nor
    // returns it. Without this it would leak.
    std::unique_ptr<OmRcBarVertex> old(chain.at(0));

    chain.setAt(/*index=*/0, new OmRcBarVertex(AcGePoint3d(5.0, 0.0, 0.0)));

    EXPECT_EQ(xs(chain), (std::vector<double>{5, 1}));
    EXPECT_DOUBLE_EQ(old->point.x, 0.0);
}

TEST(OmRcBarVertexArray, LookupsOutsideTheChainFindNothing) {
    OmRcBarVertexArray chain;
    EXPECT_EQ(chain.firstVertex(), nullptr);
    EXPECT_EQ(chain.lastVertex(), nullptr);
    fill(&chain, {{0}, {1}});
    // Indices past the end and below zero give null, so a caller can test the result instead of
    // checking the range first.
    EXPECT_EQ(chain.at(2), nullptr);
    EXPECT_EQ(chain.at(-1), nullptr);
    EXPECT_FALSE(chain.isValid(2));
    // last gives the address of the slot and lastVertex the vertex in it, hence the extra
    // dereference.
    EXPECT_EQ(*chain.last(), chain.lastVertex());
    EXPECT_DOUBLE_EQ(chain.lastVertex()->point.x, 1.0);
}

TEST(OmRcBarVertexArray, ChainsOfDifferentLengthAreNotEqual) {
    OmRcBarVertexArray a;
    fill(&a, {{0}, {1}});
    OmRcBarVertexArray b;
    fill(&b, {{0}, {1}, {2}});
    EXPECT_FALSE(a.isEqual(b));
    // The first two vertices were filled alike in both chains, so they match as soon as the third
    // is gone.
    b.removeLast();
    EXPECT_TRUE(a.isEqual(b));
    // The drawn point counts in the comparison too, not just the vertex position.
    b.at(1)->drawnPoint.y = 1.0;
    EXPECT_FALSE(a.isEqual(b));
}

} // namespace
