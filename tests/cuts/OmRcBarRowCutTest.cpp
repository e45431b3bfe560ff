// The row cut's lists and its DWG record: absent bars kept in place, another
// record version refused, a damaged count ending at the stream's end, a
// record read into a row cut that holds bars already.
#include "tests/support/CutDrawing.h"

#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using namespace omrc::test;

AcArray<AcGeMatrix3d*> matrixList(std::initializer_list<AcGeMatrix3d*> entries) {
    AcArray<AcGeMatrix3d*> list;
    for (AcGeMatrix3d* entry : entries)
        list.append(entry);
    return list;
}

class OmRcBarRowCutTest : public CutTest {
protected:
    std::vector<uint8_t> dwgOf(const OmRcBarRowCut& cut) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(cut.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }
    Acad::ErrorStatus dwgInto(OmRcBarRowCut& cut, const std::vector<uint8_t>& bytes) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return cut.dwgInFields(&filer);
    }
    /// Three bars, the middle one absent, flags 1, 0.
    void fill(OmRcBarRowCut* cut) {
        AcGeMatrix3d first = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
        AcGeMatrix3d last = AcGeMatrix3d::rotation(/*angle=*/0.5, AcGeVector3d::kZAxis);
        cut->setBarMatrices(matrixList({&first, nullptr, &last}));
        cut->barVisibility.append(1);
        cut->barVisibility.append(0);
    }
};

TEST_F(OmRcBarRowCutTest, ConstructorCopiesTheMatricesAndGivesTheBaseTheFirst) {
    AcGeMatrix3d moved = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0));
    AcArray<AcGeMatrix3d*> matrices = matrixList({&moved, nullptr});
    OmRcBarRowCut cut(definitionId, placementId, formworkCutId, matrices, AcGePlane(), AcGePlane(),
                      AcGeVector3d::kZAxis, AcDbObjectId());
    ASSERT_EQ(cut.barMatrices.length(), 2);
    EXPECT_NE(cut.barMatrices[0], &moved);
    EXPECT_EQ(*cut.barMatrices[0], moved);
    EXPECT_EQ(cut.barMatrices[1], nullptr);
    EXPECT_EQ(cut.placementMatrix, moved);
    AcArray<AcGeMatrix3d*> borrowed = matrixList({&moved});
    cut.getBarMatrices(borrowed);
    EXPECT_EQ(borrowed, cut.barMatrices);
}

TEST_F(OmRcBarRowCutTest, DwgRoundTripKeepsAbsentBarsInPlace) {
    OmRcBarRowCut cut;
    fill(&cut);
    OmRcBarRowCut back;
    ASSERT_EQ(dwgInto(back, dwgOf(cut)), Acad::eOk);
    ASSERT_EQ(back.barMatrices.length(), 3);
    EXPECT_TRUE(back.barMatrices[0]->isEqualTo(*cut.barMatrices[0]));
    EXPECT_EQ(back.barMatrices[1], nullptr);
    EXPECT_TRUE(back.barMatrices[2]->isEqualTo(*cut.barMatrices[2]));
    EXPECT_EQ(back.barVisibility, cut.barVisibility);
}

TEST_F(OmRcBarRowCutTest, DwgReaderRefusesAnotherVersionAndEndsAtTheStreamsEnd) {
    OmRcBarRowCut cut;
    fill(&cut);
    std::vector<uint8_t> bytes = dwgOf(cut);

    // The row cut's part starts after the bar cut's record.
    DwgMemoryFiler base(&drawing.db);
    ASSERT_EQ(cut.OmRcBarCut::dwgOutFields(&base), Acad::eOk);
    const size_t start = base.bytes().size();

    std::vector<uint8_t> newer = bytes;
    newer[start + 4] = 1;
    OmRcBarRowCut refused;
    EXPECT_EQ(dwgInto(refused, newer), Acad::eNewerDataVersion);
    EXPECT_EQ(refused.rowCutVersion, 1u);

    // A huge bar count over a short stream: the read fails and holds no more
    // bars than the stream did.
    // The same into a row cut that holds more bars than that already.
    std::vector<uint8_t> damaged = bytes;
    for (size_t i = 0; i < 4; ++i)
        damaged[start + 8 + i] = 0xff;
    OmRcBarRowCut cutShort;
    OmRcBarRowCut filledShort;
    AcGeMatrix3d held = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 1));
    filledShort.setBarMatrices(matrixList({&held, &held, &held, &held, &held, &held, &held}));
    for (OmRcBarRowCut* read : {&cutShort, &filledShort}) {
        EXPECT_NE(dwgInto(*read, damaged), Acad::eOk);
        EXPECT_LE(read->barMatrices.length(), 5);
    }
}

// A record read into a row cut that holds bars already (an undo, a redo)
// leaves it with the record's bars alone, whichever list is longer and
// wherever a bar is absent in one and present in the other.
TEST_F(OmRcBarRowCutTest, DwgReadIntoAFilledRowHoldsTheRecordsBars) {
    AcGeMatrix3d a = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
    AcGeMatrix3d b = AcGeMatrix3d::rotation(/*angle=*/0.5, AcGeVector3d::kZAxis);
    AcGeMatrix3d c = AcGeMatrix3d::translation(AcGeVector3d(-4, 0, 9));
    struct Case {
        const char* name;
        AcArray<AcGeMatrix3d*> held;
        AcArray<AcGeMatrix3d*> read;
    };
    const Case cases[] = {
        {"shorter", matrixList({&a, nullptr, &b}), matrixList({&c})},
        {"longer", matrixList({&a}), matrixList({nullptr, &c, &b, &a})},
        {"absent and present swapped", matrixList({&a, nullptr, &b, nullptr}),
         matrixList({nullptr, &c, nullptr, &a})},
        {"emptied", matrixList({&a, &b}), matrixList({})},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        OmRcBarRowCut record;
        record.setBarMatrices(each.read);
        OmRcBarRowCut cut;
        cut.setBarMatrices(each.held);
        const std::vector<uint8_t> bytes = dwgOf(record);
        ASSERT_EQ(dwgInto(cut, bytes), Acad::eOk);
        ASSERT_EQ(cut.barMatrices.length(), each.read.length());
        for (int i = 0; i < each.read.length(); ++i) {
            if (each.read[i] == nullptr)
                EXPECT_EQ(cut.barMatrices[i], nullptr) << i;
            else
                EXPECT_TRUE(cut.barMatrices[i] != nullptr &&
                            cut.barMatrices[i]->isEqualTo(*each.read[i]))
                    << i;
        }
        EXPECT_EQ(dwgOf(cut), bytes);
    }
}

TEST_F(OmRcBarRowCutTest, SetBarVisibilityStoresACopyOrShowsEveryBar) {
    OmRcBarRowCut cut;
    AcArray<int> flags;
    flags.append(1);
    flags.append(0);
    cut.setBarVisibility(&flags);
    flags.append(1);
    EXPECT_EQ(cut.barVisibility.length(), 2);
    cut.setBarVisibility(nullptr);
    EXPECT_TRUE(cut.barVisibility.isEmpty());
}

// Absent bars yield no image: every per-bar query refuses, and no bar is
// nearest (not bar 0).
TEST_F(OmRcBarRowCutTest, RowWithoutPresentBarsAnswersNoBar) {
    OmRcBarRowCut cut(definitionId, placementId, formworkCutId,
                      matrixList({nullptr, nullptr, nullptr}), AcGePlane(), AcGePlane(),
                      AcGeVector3d::kZAxis, AcDbObjectId());
    OmRcBarRowCut empty;
    for (const int bar : {-1, 0, 2, 3})
        EXPECT_EQ(cut.barCutVertices(bar), nullptr) << bar;
    OmRcBarVertexArray vertices;
    EXPECT_EQ(cut.appendBarCutVertices(1, &vertices), Acad::eProductRefused);
    EXPECT_TRUE(vertices.isEmpty());
    EXPECT_EQ(cut.nearestBar(AcGePoint3d(1, 1, 0), 0), -1);
    EXPECT_EQ(empty.nearestBar(AcGePoint3d(1, 1, 0), 0), -1);
}

// The cut's placement is a single bar, not a row; a row cut of no placement
// opens nothing.
TEST_F(OmRcBarRowCutTest, CrossingNeedsARow) {
    OmRcBarRowCut single(definitionId, placementId, formworkCutId, matrixList({nullptr}),
                         AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    OmRcBarRowCut none;
    for (const OmRcBarRowCut* cut : {&single, &none}) {
        AcGePoint3d point(7, 7, 7);
        AcGeVector3d offset(1, 1, 1);
        EXPECT_FALSE(cut->crossingPoint(&point));
        EXPECT_EQ(point, AcGePoint3d(7, 7, 7));
        EXPECT_FALSE(cut->crossingOffset(&offset));
        EXPECT_EQ(offset, AcGeVector3d::kIdentity);
    }
}

// Up to 127 entries the counts are 8-bit groups; a longer row writes them as
// 32-bit groups in the same place and still comes back whole.
TEST_F(OmRcBarRowCutTest, DxfRoundTripKeepsRowsOfAnyLength) {
    for (const int count : {3, 127, 200}) {
        SCOPED_TRACE(count);
        std::vector<AcGeMatrix3d> matrices;
        for (int i = 0; i < count; ++i)
            matrices.push_back(AcGeMatrix3d::translation(AcGeVector3d(i, 0, 0)));
        AcArray<AcGeMatrix3d*> entries;
        for (int i = 0; i < count; ++i)
            entries.append(i % 3 == 1 ? nullptr : &matrices[i]);
        OmRcBarRowCut cut;
        cut.setBarMatrices(entries);
        for (int i = 0; i < count; ++i)
            cut.barVisibility.append(i % 2);

        DxfMemoryFiler dxf(&drawing.db);
        ASSERT_EQ(cut.dxfOutFields(&dxf), Acad::eOk);
        dxf.rewind();
        OmRcBarRowCut back;
        ASSERT_EQ(back.dxfInFields(&dxf), Acad::eOk);
        ASSERT_EQ(back.barMatrices.length(), count);
        for (int i = 0; i < count; ++i) {
            if (entries[i] == nullptr)
                EXPECT_EQ(back.barMatrices[i], nullptr) << i;
            else
                EXPECT_TRUE(back.barMatrices[i]->isEqualTo(matrices[i])) << i;
        }
        EXPECT_EQ(back.barVisibility, cut.barVisibility);
    }
}

} // namespace
