// The spring's summary: its class, its sections and both saved forms,
// streams with counts they cannot hold included.
#include "summary/KorvaneSpring.h"

#include "bar/family/OmRcBarDefinitionRing.h"
#include "bar/family/OmRcBarDefinitionSpring.h"
#include "tests/bar/placement/PlacementDrawing.h"
#include "tests/summary/DxfGroups.h"
#include "tests/summary/SummaryBaseModule.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

class KorvaneSpringTest : public ::testing::Test {
protected:
    /// A summary with four sections and two dimension records.
    static std::unique_ptr<KorvaneSpring> filled() {
        auto summary = std::make_unique<KorvaneSpring>();
        summary->heights = {1.0, 2.0, 3.0};
        summary->pitches = {0.1, 0.2, 0.3};
        summary->dimensions.push_back(std::make_unique<SpringDimensionRecord>(
            AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0.5, 1, 0)));
        summary->dimensions.push_back(std::make_unique<SpringDimensionRecord>(
            AcGePoint3d(2, 0, 0), AcGePoint3d(2, 3, 0), AcGePoint3d(3, 1.5, 0)));
        summary->dimensions[1]->textOffset = AcGeVector3d(0.5, 0, 0);
        return summary;
    }

    SummaryBaseModule units;
    PlacementDrawing drawing;
};

TEST_F(KorvaneSpringTest, IsRegisteredBelowTheRingAndSummarisesOnlySprings) {
    ASSERT_NE(KorvaneSpring::desc(), nullptr);
    EXPECT_STREQ(KorvaneSpring::desc()->dxfName(), L"KORVANESPRING");
    EXPECT_STREQ(KorvaneSpring::desc()->myParent()->name(), L"KorvaneRing");
    const KorvaneSpring summary;
    EXPECT_TRUE(summary.canSummarize(OmRcBarDefinitionSpring::desc()));
    EXPECT_FALSE(summary.canSummarize(OmRcBarDefinitionRing::desc()));
    const KorvaneRing ring;
    EXPECT_FALSE(ring.canSummarize(OmRcBarDefinitionSpring::desc()));
}

TEST_F(KorvaneSpringTest, TheOutlineTakesEverySection) {
    auto spring = std::make_unique<OmRcBarDefinitionSpring>();
    spring->ringDiameter = 0.4;
    for (double value : {0.1, 0.2, 0.3, 0.4})
        spring->pitches.append(value);
    for (double value : {1.0, 2.0, 3.0, 4.0})
        spring->heights.append(value);
    KorvaneSpring summary(drawing.addPrepared(std::move(spring)));
    ASSERT_EQ(summary.rebuildOutline(), Acad::eOk);
    EXPECT_EQ(summary.diameter, 0.4);
    EXPECT_EQ(summary.pitches, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(summary.heights, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    summary.clearGeometry();
    EXPECT_TRUE(summary.pitches.empty() && summary.heights.empty());
}

TEST_F(KorvaneSpringTest, BothFormsKeepSectionsAndRecords) {
    const auto source = filled();
    for (const bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        KorvaneSpring target;
        ASSERT_EQ(dxf ? dxfRoundTripOn(*source, target, AcDb::kFileFiler, &drawing.db)
                      : dwgRoundTripOn(*source, target, AcDb::kFileFiler, &drawing.db),
                  Acad::eOk);
        EXPECT_EQ(target.heights, source->heights);
        EXPECT_EQ(target.pitches, source->pitches);
        ASSERT_EQ(target.dimensions.size(), 2u);
        EXPECT_EQ(target.dimensions[1]->secondPoint, AcGePoint3d(2, 3, 0));
        EXPECT_EQ(target.dimensions[1]->textOffset, AcGeVector3d(0.5, 0, 0));
    }
}

TEST_F(KorvaneSpringTest, ARecordCountTheStreamCannotHoldEndsTheRead) {
    const auto source = filled();
    // Where the count stands: before the two records at the end.
    DwgMemoryFiler dwg(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&dwg), Acad::eOk);
    const std::vector<Adesk::UInt8> bytes(dwg.written().begin(), dwg.written().end());
    const std::size_t dwgCountAt = bytes.size() - 2 * 96 - 4;

    const DxfGroups form(*source, &drawing.db);
    const std::vector<resbuf>& groups = form.groups;
    const std::size_t dxfCountAt = groups.size() - 2 * 4 - 1;
    ASSERT_EQ(groups[dxfCountAt].restype, AcDb::kDxfInt32);

    for (const Adesk::Int32 count : {-1, 3, 1000000000}) {
        SCOPED_TRACE(count);
        std::vector<Adesk::UInt8> changed = bytes;
        std::memcpy(changed.data() + dwgCountAt, &count, sizeof count);
        DwgMemoryFiler in(&drawing.db);
        in.setBytes(changed);
        KorvaneSpring fromDwg;
        EXPECT_NE(fromDwg.dwgInFields(&in), Acad::eOk);
        EXPECT_LE(fromDwg.dimensions.size(), 2u);

        std::vector<resbuf> edited = groups;
        edited[dxfCountAt].resval.rlong = count;
        KorvaneSpring fromDxf;
        EXPECT_EQ(form.readInto(fromDxf, edited), Acad::eUnexpectedDxfGroup);
        EXPECT_LE(fromDxf.dimensions.size(), 2u);
    }
}

TEST_F(KorvaneSpringTest, TheDxfReaderGoesOnAfterADamagedRecord) {
    const DxfGroups form(*filled(), &drawing.db);
    std::vector<resbuf> edited = form.groups;
    // The first record's offset vector comes under another code.
    edited[edited.size() - 5].restype = AcDb::kDxfXCoord;
    KorvaneSpring target;
    form.readInto(target, edited);
    ASSERT_EQ(target.dimensions.size(), 2u);
    EXPECT_EQ(target.dimensions[1]->firstPoint, AcGePoint3d(2, 0, 0));
}

} // namespace
