// What a bar row can hold, as its statement says: each value a file, a
// dialog or a command could give it that no drawing can draw, save or read
// back is named in the user's words, and a row a drawing holds answers
// nothing. A row's damaged groups or later version in a file cost that row
// alone: both readers read on (or leave the record out) where they once
// refused the whole file.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A row whose every member a case may set.
class HeldRow : public RowProbe {
public:
    using OmRcBarReference::version;
    using OmRcBarRowReference::mode;
    using OmRcBarRowReference::normal;
    using OmRcBarRowReference::path;
    using OmRcBarRowReference::referenceDirection;
    using RowProbe::RowProbe;
};

/// A variable row whose guide curves a case may set.
class HeldVariableRow : public OmRcBarRowVarReference {
public:
    using OmRcBarRowVarReference::firstCurves;
    using OmRcBarRowVarReference::firstStates;
    using OmRcBarRowVarReference::guideMode;
};

class OmRcBarRowHeldValuesTest : public RowTest {
protected:
    /// The example's row: 80 bars 50 apart along 4000.
    std::unique_ptr<HeldRow> heldRow() {
        auto row = makeRow<HeldRow>({{0, 0, 0}, {4100, 0, 0}}, /*start=*/50);
        addGroup(*row, /*count=*/80, /*spacing=*/50);
        row->recalcLength();
        EXPECT_EQ(row->heldValueFault(), L"");
        return row;
    }
};

TEST_F(OmRcBarRowHeldValuesTest, NamesEachValueNoDrawingHolds) {
    struct Case {
        const char* what;
        std::function<void(HeldRow&)> change;
        /// The fault; empty for a value a row holds.
        std::wstring fault;
    };
    const auto groups = [](std::vector<double> values) {
        return [values](HeldRow& row) {
            row.spacings->setLogicalLength(0);
            for (double value : values)
                row.spacings->append(value);
        };
    };
    const Case cases[] = {
        {"a spacing of 0", groups({80, 0}), L"its spacing 0 is not above 0"},
        {"a spacing of -150", groups({80, -150}), L"its spacing -150 is not above 0"},
        {"a spacing of 1e300", groups({80, 1e300}),
         L"its spacing 1e+300 is beyond the drawing's reach"},
        {"a spacing within reach whose group is not", groups({80, 1e149}),
         L"its bars with its offsets span more than the drawing's reach"},
        {"a group count of 0", groups({0, 50}), L"its group count 0 is not from 1 to 65535"},
        {"a group count of -3", groups({-3, 50}), L"its group count -3 is not from 1 to 65535"},
        {"a group count of 1e9", groups({1e9, 50}),
         L"its group count 1e+09 is not from 1 to 65535"},
        {"a group count of 70000", groups({70000, 50}),
         L"its group count 70000 is not from 1 to 65535"},
        {"groups of more bars than a row holds", groups({40000, 1, 40000, 1}),
         L"its groups hold 80001 bars, more than the 65535 a row holds"},
        {"a count without its spacing", groups({80, 50, 2}),
         L"its spacing list ends in a group count without a spacing"},
        {"a reference direction of length 0",
         [](HeldRow& row) { row.referenceDirection = AcGeVector3d(); },
         L"its reference direction has no length"},
        {"a normal of length 0", [](HeldRow& row) { row.normal = AcGeVector3d(); },
         L"its normal has no length"},
        {"a row length of 1e300", [](HeldRow& row) { row.rowLength = 1e300; },
         L"its row length 1e+300 is beyond the drawing's reach"},
        {"a half width of 1e300", [](HeldRow& row) { row.halfOutlineWidth = 1e300; },
         L"its half outline width 1e+300 is beyond the drawing's reach"},
        {"a start offset of 1e300", [](HeldRow& row) { row.startOffset = 1e300; },
         L"its start offset 1e+300 is beyond the drawing's reach"},
        {"a path vertex at 1e200",
         [](HeldRow& row) { row.path->setPointAt(1, AcGePoint2d(1e200, 0)); },
         L"its path point is beyond the drawing's reach"},
        {"an arc of the path wider than the reach",
         [](HeldRow& row) { row.path->setBulgeAt(0, 1e148); },
         L"an arc of its path is beyond the drawing's reach"},
        {"an orientation mode of 7", [](HeldRow& row) { row.mode = 7; },
         L"its orientation mode 7 is not from 0 to 4"},
        {"a row version of 3", [](HeldRow& row) { row.rowVersion = 3; },
         L"its data version 3 is newer than this program reads"},
        {"a placement version of 2", [](HeldRow& row) { row.version = 2; },
         L"its data version 2 is newer than this program reads"},
        {"an X axis of length 0", [](HeldRow& row) { row.xAxis = AcGeVector3d(); },
         L"its X axis has no length"},
        {"an X axis of (1e300, 0, 0)",
         [](HeldRow& row) {
             row.xAxis = {1e300, 0, 0};
         },
         L"its X axis is beyond the drawing's reach"},
        {"a bar offset at 1e200",
         [](HeldRow& row) {
             const AcGeVector3d offset(1e200, 0, 0);
             row.appendBarOffset(&offset);
         },
         L"its bar offset is beyond the drawing's reach"},
        // What a row holds: no groups yet, one bar to a group, a fraction
        // of a bar, no offsets, a fixed angle, the last mode.
        {"no groups", [](HeldRow& row) { row.spacings.reset(); }, L""},
        {"one bar", groups({1, 50}), L""},
        {"a group count of 1.5", groups({1.5, 50}), L""},
        {"the most bars", groups({65534, 0.01}), L""},
        {"no offsets", [](HeldRow& row) { row.startOffset = row.endOffset = 0; }, L""},
        {"mode 4", [](HeldRow& row) { row.mode = 4; }, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = heldRow();
        c.change(*row);
        EXPECT_EQ(row->heldValueFault(), c.fault);
    }
}

TEST_F(OmRcBarRowHeldValuesTest, AVariableRowNamesItsGuideCurves) {
    HeldVariableRow row;
    EXPECT_EQ(row.heldValueFault(), L"");
    row.guideMode = 2;
    EXPECT_EQ(row.heldValueFault(), L"its guide-curve mode 2 is not from 0 to 1");
    row.guideMode = OmRcBarRowVarReference::k3dCurves;
    AcGePoint3dArray points;
    points.append({0, 0, 0});
    points.append({0, 1e200, 0});
    row.firstStates.append(OmRcBarRowVarReference::kFirstList);
    row.firstCurves.append(new AcDb3dPolyline(AcDb::k3dSimplePoly, points, Adesk::kFalse));
    EXPECT_EQ(row.heldValueFault(), L"its guide curve point is beyond the drawing's reach");
    row.firstStates[0] = 5;
    EXPECT_EQ(row.heldValueFault(), L"its guide curve state 5 is not from 0 to 2");
}

// A group count of -3, 1e9 or 70000 once refused the whole file the row
// stood in: both readers now read the row, whose statement names it, and
// the drawing's reader leaves that row alone out.
TEST_F(OmRcBarRowHeldValuesTest, DamagedGroupsReadAndAreNamedByTheStatement) {
    for (double count : {-3.0, 1e9, 70000.0}) {
        SCOPED_TRACE(count);
        auto written = heldRow();
        (*written->spacings)[0] = count;
        const std::wstring fault = written->heldValueFault();
        ASSERT_NE(fault, L"");

        RowProbe fromDwg;
        EXPECT_EQ(dwgInto(fromDwg, dwgOf(*written)), Acad::eOk);
        EXPECT_EQ(fromDwg.heldValueFault(), fault);

        DxfMemoryFiler dxf(&drawing.db);
        ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
        dxf.rewind();
        RowProbe fromDxf;
        EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
        EXPECT_EQ(fromDxf.heldValueFault(), fault);
    }
}

// A row or placement version another program raised leaves that record out
// in either form, named, where the DXF reader refused the whole file; the
// fields after the version are not read.
TEST_F(OmRcBarRowHeldValuesTest, ALaterVersionLeavesTheRecordOutInBothForms) {
    for (const bool rowsVersion : {true, false}) {
        SCOPED_TRACE(rowsVersion ? "the row's version" : "the placement's version");
        auto written = heldRow();
        (rowsVersion ? written->rowVersion : written->version) = rowsVersion ? 3 : 2;
        const std::wstring said = std::wstring(L"its data version ") + (rowsVersion ? L"3" : L"2") +
                                  L" is newer than this program reads";

        DwgMemoryFiler dwg(&drawing.db);
        dwg.setBytes(dwgOf(*written));
        RowProbe fromDwg;
        EXPECT_EQ(fromDwg.dwgInFields(&dwg), Acad::eUndrawableFileValue);
        EXPECT_EQ(dwg.takeRefusedValue(), said);

        DxfMemoryFiler dxf(&drawing.db);
        ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
        dxf.rewind();
        RowProbe fromDxf;
        EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eUndrawableFileValue);
        EXPECT_EQ(dxf.takeRefusedValue(), said);
    }
}

} // namespace
