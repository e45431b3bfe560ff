// The bar row: registration and defaults, its record in both formats with
// the damaged counts and the path's owner a file may carry, the spacing
// groups, the positions along the path (a repeated first vertex included) and
// the drawing.
#include "bar/rows/OmRcBarRowReference.h"
#include "tests/support/RowFixtures.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

using namespace omrc::test;

/// A row whose members a test may read and set.

class OmRcBarRowReferenceTest : public RowTest {
protected:
    /// The bytes of the row's own part, from its version on.
    size_t ownStart(const OmRcBarRowReference& row) {
        // The qualified call goes past the row's override and writes the base placement's fields
        // alone, so the size of this fresh filer is the offset at which the row's version begins
        // in a full record. It holds as long as the row writes the base fields first, and it must
        // be taken from the row whose bytes are examined.
        DwgMemoryFiler base(&drawing.db);
        row.OmRcBarReference::dwgOutFields(&base);
        return base.bytes().size();
    }
};

// The class is checked through its runtime descriptor before an instance is made. The null check
// is fatal because the lines after it dereference the descriptor.
TEST_F(OmRcBarRowReferenceTest, RegistersBelowThePlacementAndStartsWithItsDefaults) {
    AcRxClass* rowClass = OmRcBarRowReference::desc();
    ASSERT_NE(rowClass, nullptr);
    EXPECT_STREQ(rowClass->name(), L"OmRcBarRowReference");
    EXPECT_EQ(rowClass->myParent(), OmRcBarReference::desc());
    EXPECT_STREQ(rowClass->dxfName(), L"OMRCBARROWREFERENCE");
    EXPECT_EQ(rowClass->proxyFlags(), 125);

    RowProbe row;
    EXPECT_EQ(row.rowVersion, 2);
    EXPECT_EQ(row.getFixedAngle(), 0.0);
    EXPECT_EQ(row.getPath(), nullptr);
    EXPECT_EQ(row.getGroupCount(), 0);
    EXPECT_EQ(row.getNormal(), AcGeVector3d::kZAxis);
    EXPECT_EQ(row.getReferenceDirection(), AcGeVector3d::kXAxis);
    // Both lists are empty in a new row, so these calls ask past the end: a missing variant
    // answers -1 and a missing list value 0.0, and neither lookup fails.
    EXPECT_EQ(row.getVariantIndex(0), -1);
    EXPECT_EQ(row.getListValueAt(3), 0.0);
}

// One row goes through the binary and the DXF format, and one set of expectations is applied to
// both results. A field that is added to one format and forgotten in the other shows up here once
// it has a value and an expectation.
TEST_F(OmRcBarRowReferenceTest, RoundTripsInBothFormats) {
    auto written = makeRow({{0, 0, 0}, {600, 0, 0}}, /*start=*/50);
    written->endOffsetEntered = written->endOffset = 40;
    addGroup(*written, /*count=*/3, /*spacing=*/100);
    addGroup(*written, /*count=*/1, /*spacing=*/80);
    int index = 4;
    written->appendBarVariant(&index);
    written->centre = {1, 2, 3};
    // The offset in use and the offset as entered are separate fields and treat the sign
    // differently. Both are written as -50; startOffset reads back as 50 while startOffsetEntered
    // stays -50.
    written->startOffset = -50; // comes back as its absolute value
    written->startOffsetEntered = -50;

    RowProbe dwgRead;
    ASSERT_EQ(dwgInto(dwgRead, dwgOf(*written)), Acad::eOk);
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
    // The filer that was written is also the one read, so its position has to go back to the first
    // group.
    dxf.rewind();
    RowProbe dxfRead;
    ASSERT_EQ(dxfRead.dxfInFields(&dxf), Acad::eOk);
    for (RowProbe* read : {&dwgRead, &dxfRead}) {
        EXPECT_EQ(read->groups(), (std::vector<double>{3, 100, 1, 80}));
        EXPECT_EQ(read->startOffset, 50.0);
        EXPECT_EQ(read->startOffsetEntered, -50.0);
        EXPECT_EQ(read->endOffset, 40.0);
        EXPECT_EQ(read->getVariantIndex(0), 4);
        EXPECT_EQ(read->centre, AcGePoint3d(1, 2, 3));
        ASSERT_NE(read->getPath(), nullptr);
        EXPECT_NEAR(read->getPathLength(), 600.0, 1e-9);
    }
}

// Walks the binary record field by field, which pins its order and widths. The round trip alone
// would not notice a change made alike in the writer and the reader, though it would make existing
// drawings unreadable.
TEST_F(OmRcBarRowReferenceTest, DwgRecordFollowsThePlacementsFields) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}}, /*start=*/50);
    row->endOffsetEntered = row->endOffset = 40;
    const std::vector<uint8_t> bytes = dwgOf(*row);
    size_t at = ownStart(*row);
    // Reads one value of the argument's type at the cursor and moves the cursor past it. The
    // argument gives the type and serves as the buffer. The copy goes through memcpy because
    // fields follow each other without padding, so a double may start at an unaligned offset.
    auto next = [&](auto value) {
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    };
    EXPECT_EQ(next(Adesk::Int32{}), 2);
    EXPECT_EQ(next(double{}), -1.0);
    // Skips 69 bytes: seven doubles (56), a 32-bit integer (4), a double (8) and one byte for the
    // mode.
    at += 8 * 7 + 4 + 8 + 1; // length, offsets, remainders, hiding, width, mode
    const auto pathSize = next(Adesk::UInt32{});
    EXPECT_GT(pathSize, 0u);
    // The path's stream is as long as the size just read. Behind it come two 8-byte references and
    // two vectors of three doubles, 64 bytes in all, before the spacing count.
    at += pathSize + 2 * 8 + 2 * 24; // the path, its layer and linetype, two vectors
    EXPECT_EQ(next(Adesk::Int32{}), 0) << "no groups: k = 0";
    // A count of zero has no values behind it, so the variant count follows the spacing count
    // directly.
    EXPECT_EQ(next(Adesk::Int32{}), 0) << "no variants: m = 0";

    RowProbe read;
    ASSERT_EQ(dwgInto(read, bytes), Acad::eOk);
    // A row read with no groups holds a null list, not an allocated empty one, so code that uses
    // spacings directly has to allow for null.
    EXPECT_EQ(read.spacings, nullptr);
}

// Damages one field at a time in a record that otherwise reads. The cases split in two: damage
// that makes the read fail, and values that are read and then named by heldValueFault.
TEST_F(OmRcBarRowReferenceTest, RefusesNewerVersionsAndEmptyPathsAndReadsDamagedCounts) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}});
    addGroup(*row, /*count=*/3, /*spacing=*/100);
    const std::vector<uint8_t> good = dwgOf(*row);
    const size_t own = ownStart(*row);
    // From the row's version: 4 bytes for the version, eight doubles, then 4, 8 and 1 bytes, so
    // the path size sits 81 bytes into the row's part. A field added before the path must be added
    // to this sum as well, or the cases below overwrite the wrong bytes.
    const size_t pathSizeAt = own + 4 + 8 * 8 + 4 + 8 + 1;
    Adesk::UInt32 pathSize = 0;
    std::memcpy(&pathSize, good.data() + pathSizeAt, 4);
    // The count is that of the doubles in the list, not of the groups. The one group of 3 x 100
    // gives a count of 2, followed by 3.0 at countAt + 4 and 100.0 at countAt + 12.
    const size_t countAt = pathSizeAt + 4 + pathSize + 16 + 48;

    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> value;
        Acad::ErrorStatus expected;
    };
    auto int32 = [](Adesk::Int32 v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    auto real = [](double v) {
        std::vector<uint8_t> b(8);
        std::memcpy(b.data(), &v, 8);
        return b;
    };
    const Case cases[] = {
        {"row version 3", own, int32(3), Acad::eUndrawableFileValue},
        {"a path stream of length 0", pathSizeAt, int32(0), Acad::eNewerDataVersion},
        {"a path size beyond the stream", pathSizeAt, int32(0x7fffffff), Acad::eNewerDataVersion},
        {"a spacing count beyond the stream", countAt, int32(0x7ffffff0), Acad::eEndOfFile},
        // A list that could not come from a row is the row's own fault: it
        // is read, and its statement names it, so that a file loses that
        // row alone.
        {"an odd spacing list", countAt, int32(1), Acad::eOk},
        {"a group count above 65535", countAt + 4, real(65536), Acad::eOk},
        {"a group count of 1e9", countAt + 4, real(1e9), Acad::eOk},
        {"a NaN group count", countAt + 4, real(std::numeric_limits<double>::quiet_NaN()),
         Acad::eOk},
        {"an infinite group count", countAt + 4, real(INFINITY), Acad::eOk},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // The value is overwritten in place and the length stays the same, so the offsets worked
        // out from the good record hold for each case.
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + static_cast<long>(c.at));
        // Lowering the count to 1 would leave the spacing 100.0 to be read as the start of the
        // next field. Its 8 bytes, from countAt + 12 to countAt + 20, are removed so that the list
        // is odd and the rest of the record still lines up.
        if (std::string(c.what) == "an odd spacing list")
            bytes.erase(bytes.begin() + static_cast<long>(countAt + 4 + 8),
                        bytes.begin() + static_cast<long>(countAt + 4 + 16));
        RowProbe read;
        const Acad::ErrorStatus es = dwgInto(read, bytes);
        // For the spacing count beyond the stream any failure is accepted, since what matters is
        // that the read stops. The other cases must give their exact status.
        EXPECT_TRUE(es == c.expected || (c.expected == Acad::eEndOfFile && es != Acad::eOk))
            << c.what << ": " << es;
        // A read that succeeds here has still taken in a list that cannot be right, so the row
        // must have something to say about it.
        if (es == Acad::eOk)
            EXPECT_NE(read.heldValueFault(), L"") << c.what;
    }
}

// The centre depends on the version. A version 0 record has none, so the reader leaves the member
// as it was, here at (1, 1, 1), and does not reset it. The row also keeps version 0 and is not
// raised to the current one.
TEST_F(OmRcBarRowReferenceTest, VersionZeroWritesNoCentreAndKeepsTheOneBeforeTheRead) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}});
    row->rowVersion = 0;
    row->centre = {9, 9, 9};
    RowProbe read;
    read.centre = {1, 1, 1};
    ASSERT_EQ(dwgInto(read, dwgOf(*row)), Acad::eOk);
    EXPECT_EQ(read.centre, AcGePoint3d(1, 1, 1));
    EXPECT_EQ(read.rowVersion, 0);
}

TEST_F(OmRcBarRowReferenceTest, DxfReaderAnswersMissingAndForeignGroups) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}});
    DxfMemoryFiler full(&drawing.db);
    row->dxfOutFields(&full);

    // The items up to the row's marker, the row's groups and the path.
    full.rewind();
    std::vector<resbuf> items;
    resbuf item{};
    while (full.readResBuf(&item) == Acad::eOk)
        items.push_back(item);
    // Zero stands for "not found" in both indices. That works because the placement's groups come
    // before the row's marker, so a marker that was found cannot be at index 0.
    size_t marker = 0;
    size_t embedded = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].restype == 100 && items[i].resval.rstring != nullptr &&
            std::wcscmp(items[i].resval.rstring, L"OmRcBarRowReference") == 0)
            marker = i;
        if (items[i].restype == 101)
            embedded = i;
    }
    ASSERT_GT(marker, 0u);
    ASSERT_GT(embedded, marker);
    // The groups of a row without spacings, from its marker up to the path. No code 40 appears,
    // since that one carries the spacing list. The version is the item right after the marker,
    // which is why cases below that replace or drop it go on from marker + 2.
    std::vector<int> codes;
    for (size_t i = marker; i < embedded; ++i)
        codes.push_back(items[i].restype);
    EXPECT_EQ(codes,
              (std::vector<int>{100, 90, 41, 42, 43, 44, 45, 46, 47, 48, 71, 49, 72, 11, 12, 10}));

    struct Case {
        const char* what;
        std::function<void(DxfMemoryFiler&, size_t)> write;
        Acad::ErrorStatus expected;
        /// Whether the row read holds what its statement names.
        bool named = false;
    };
    // Copies the half-open range from..until, so a case can leave out, replace or insert an item
    // by joining two ranges around it.
    auto copy = [&](DxfMemoryFiler& to, size_t from, size_t until) {
        for (size_t i = from; i < until; ++i)
            to.writeResBuf(items[i]);
    };
    const Case cases[] = {
        // Without its marker the row's version group reads as a second
        // placement version, 2, one the placement does not know: the row
        // is left out, where the file was refused.
        {"no marker",
         [&](DxfMemoryFiler& to, size_t) {
             copy(to, 0, marker);
             copy(to, marker + 1, items.size());
         },
         Acad::eUndrawableFileValue},
        {"no marker after a placement of no version",
         [&](DxfMemoryFiler& to, size_t) {
             // Takes out each version group of the placement, then the marker together with the
             // row's own version. With no 90 left to be taken for a second placement version, the
             // reader gets as far as noticing the missing marker and answers with a different
             // status from the case above.
             for (size_t i = 0; i < marker; ++i)
                 if (items[i].restype != 90)
                     to.writeResBuf(items[i]);
             copy(to, marker + 2, items.size());
         },
         Acad::eDxfSubclassMissing},
        {"a foreign group",
         [&](DxfMemoryFiler& to, size_t) {
             copy(to, 0, marker + 1);
             // Code 73 is not among the row's codes listed above. The reader must report it and
             // not skip it.
             to.writeInt16(static_cast<AcDb::DxfCode>(73), /*value=*/1);
             copy(to, marker + 1, items.size());
         },
         Acad::eUnexpectedDxfGroupPushedBack},
        {"no embedded path", [&](DxfMemoryFiler& to, size_t) { copy(to, 0, embedded); },
         Acad::eEmbeddedObjectMissing},
        {"version 3",
         [&](DxfMemoryFiler& to, size_t) {
             copy(to, 0, marker + 1);
             to.writeInt32(static_cast<AcDb::DxfCode>(90), /*value=*/3);
             copy(to, marker + 2, items.size());
         },
         Acad::eUndrawableFileValue},
        // A list that could not come from a row is read; the row's
        // statement names it.
        {"an odd spacing list",
         [&](DxfMemoryFiler& to, size_t) {
             copy(to, 0, embedded);
             // A single value where count and spacing come in pairs: a count of 2 with no spacing.
             to.writeDouble(static_cast<AcDb::DxfCode>(40), /*value=*/2.0);
             copy(to, embedded, items.size());
         },
         Acad::eOk, true},
        {"a group count above 65535",
         [&](DxfMemoryFiler& to, size_t) {
             // 65536 is one above the largest count a group may have. The spacing of 100 completes
             // the pair, so the count is the one thing wrong with the list.
             copy(to, 0, embedded);
             to.writeDouble(static_cast<AcDb::DxfCode>(40), /*value=*/65536.0);
             to.writeDouble(static_cast<AcDb::DxfCode>(40), /*value=*/100.0);
             copy(to, embedded, items.size());
         },
         Acad::eOk, true},
        // The path is the row's own: no other form carries an owner for it,
        // and one a file names is dropped.
        {"a path that names an owner",
         [&](DxfMemoryFiler& to, size_t) {
             // The owner is expected two items after the embedded object's start. The check guards
             // the index: if the path's groups change, the case stops here and does not replace
             // some other item. It leaves the lambda alone, and the loop over the cases goes on.
             ASSERT_EQ(items[embedded + 2].restype, AcDb::kDxfSoftPointerId);
             copy(to, 0, embedded + 2);
             to.writeObjectId(AcDb::kDxfSoftPointerId, drawing.db.layerTableId());
             copy(to, embedded + 3, items.size());
         },
         Acad::eOk},
    };
    for (const Case& c : cases) {
        DxfMemoryFiler filer(&drawing.db);
        c.write(filer, 0);
        filer.rewind();
        RowProbe read;
        EXPECT_EQ(read.dxfInFields(&filer), c.expected) << c.what;
        // A path with an owner must read as cleanly as one without, its owner null and no fault
        // named. The two damaged lists also read with eOk, but there the fault must not be empty.
        if (c.expected == Acad::eOk) {
            EXPECT_TRUE(read.getPath()->ownerId().isNull()) << c.what;
            EXPECT_EQ(read.heldValueFault().empty(), !c.named) << c.what;
        }
    }
}

// Covers the copying constructor at scale 1 and at scale 2. The cuts are dropped from the copy
// while the source keeps its one cut.
TEST_F(OmRcBarRowReferenceTest, CopiesDropCutsAndRescale) {
    auto row = makeRow({{100, 0, 0}, {1100, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/200);
    row->setOrigin({200, 0, 0});
    row->getCutIds()->append(definitionId);
    RowProbe same(*row, 1, 1.0);
    EXPECT_TRUE(same.getCutIds()->isEmpty());
    EXPECT_EQ(row->getCutIds()->length(), 1);
    EXPECT_EQ(same.groups(), (std::vector<double>{2, 200}));

    RowProbe doubled(*row, 0, 2.0);
    AcGePoint3d origin;
    // The first vertex at x 100 is the fixed point of the scaling: the origin at 200 is 100 away
    // from it and ends up 200 away, at 300. Scaling about the world origin would give 400.
    doubled.getOrigin(&origin, /*barIndex=*/-1);
    EXPECT_EQ(origin, AcGePoint3d(300, 0, 0)) << "scaled about the path's first vertex";
    // Of each pair only the spacing is a length. 200 becomes 400 while the count stays 2.
    EXPECT_EQ(doubled.groups(), (std::vector<double>{2, 400}));
}

TEST_F(OmRcBarRowReferenceTest, FromAPlacementTakesTheSettings) {
    AcDbObjectId placementId = drawing.addPlacement(definitionId);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    // Flag value 2 makes the angle count, and it is brought into the range from 0 to a full turn:
    // -pi/2 becomes 3pi/2. With no flag set the given angle of 1.0 is ignored and -1 is stored, so
    // a negative angle can stand for "not fixed".
    for (const auto& [flags, angle, expected] :
         {std::tuple{2, -std::numbers::pi / 2, 1.5 * std::numbers::pi}, std::tuple{0, 1.0, -1.0}}) {
        OmRcBarRowSettings settings;
        settings.flags = flags;
        settings.fixedAngle = angle;
        settings.startOffset = 10;
        settings.outlineWidth = 30;
        RowProbe row(*placement.object(), settings, 0, AcDbObjectId(), 3);
        EXPECT_NEAR(row.getFixedAngle(), expected, 1e-12);
        EXPECT_EQ(row.startOffset, 10.0);
        EXPECT_EQ(row.getMode(), 3);
        int hiding = 0;
        double width = 0;
        row.getOverlapHiding(&hiding, &width);
        EXPECT_EQ(width, 30.0);
    }
}

// Adding a group merges it with the last one if the spacings are equal, and drops it if its count
// or spacing is zero. It does not look at the path: 5 x 100 + 1 x 80 needs 580 where the offsets
// leave 510, and still stays whole.
TEST_F(OmRcBarRowReferenceTest, GroupsMergeFitTheirPathAndReverse) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}}, /*start=*/50);
    row->endOffsetEntered = row->endOffset = 40;
    addGroup(*row, /*count=*/2, /*spacing=*/100);
    addGroup(*row, /*count=*/3, /*spacing=*/100);
    EXPECT_EQ(row->groups(), (std::vector<double>{5, 100}));
    addGroup(*row, /*count=*/1, /*spacing=*/80);
    addGroup(*row, /*count=*/1, /*spacing=*/0);
    addGroup(*row, /*count=*/0, /*spacing=*/50);
    EXPECT_EQ(row->groups(), (std::vector<double>{5, 100, 1, 80}));

    struct Case {
        std::vector<double> groups;
        std::vector<double> kept;
        double length;
    };
    // The path of 600 less the offsets 50 and 40 leaves 510 for the gaps. 10 x 100 is cut to 5,
    // giving 50 + 500 + 40 = 590. After 3 x 100 there is room for one gap of 200. After 5 x 100
    // only 10 is left, so the group of 200 goes altogether.
    for (const Case& c : {Case{{10, 100}, {5, 100}, 590},
                          Case{{3, 100, 4, 200}, {3, 100, 1, 200}, 50 + 300 + 200 + 40},
                          Case{{5, 100, 2, 200}, {5, 100}, 590}}) {
        row->clearSpacings();
        for (size_t i = 0; i < c.groups.size(); i += 2)
            addGroup(*row, c.groups[i], c.groups[i + 1]);
        // This call does the fitting: it shortens the stored groups in place as well as setting
        // the length, so a count that was cut is not restored by calling it again.
        row->recalcLength();
        EXPECT_EQ(row->groups(), c.kept);
        EXPECT_DOUBLE_EQ(row->getRowLength(), c.length);
    }

    row->clearSpacings();
    addGroup(*row, /*count=*/2, /*spacing=*/100);
    addGroup(*row, /*count=*/1, /*spacing=*/80);
    // The groups change places but each pair stays count first. The offsets in use are swapped, 50
    // and 40 becoming 40 and 50, while startOffsetEntered still reads 50 and does not take over
    // the entered end offset.
    row->reverseSpacings();
    EXPECT_EQ(row->groups(), (std::vector<double>{1, 80, 2, 100}));
    EXPECT_EQ(row->startOffset, 40.0);
    EXPECT_EQ(row->endOffset, 50.0);
    EXPECT_EQ(row->startOffsetEntered, 50.0);

    const int off = 0;
    const double thirty = 30;
    // Turning the hiding off clears the width even though 30 is passed along with it. The local
    // width starts at 1 so that a getter that leaves it untouched does not pass for a zero.
    row->setOverlapHiding(&off, &thirty);
    int flag = 1;
    double width = 1;
    row->getOverlapHiding(&flag, &width);
    EXPECT_EQ(width, 0.0);
}

// The path runs along X, so a position's x is its distance from the start. With an offset of 100,
// four gaps of 200 give five positions up to 900. A fifth gap would reach 1100 on a path of 1000
// and is left out without an error. Asking for the first alone gives the path's start at 0, not
// the offset's 100.
TEST_F(OmRcBarRowReferenceTest, PositionsWalkTheGroups) {
    struct Case {
        const char* what;
        std::vector<double> groups;
        double fixedAngle;
        int firstOnly;
        std::vector<double> xs;
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"four gaps", {4, 200}, -1, 0, {100, 300, 500, 700, 900}, AcGeVector3d::kXAxis},
        {"one beyond the end", {5, 200}, -1, 0, {100, 300, 500, 700, 900}, AcGeVector3d::kXAxis},
        {"first only", {4, 200}, -1, 1, {0}, AcGeVector3d::kXAxis},
        {"fixed at pi/2", {1, 200}, std::numbers::pi / 2, 0, {100, 300}, AcGeVector3d::kXAxis},
        {"fixed at 0", {1, 200}, 0, 0, {100, 300}, -AcGeVector3d::kYAxis},
        {"no groups", {}, -1, 0, {100}, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        row->fixedAngle = c.fixedAngle;
        for (size_t i = 0; i < c.groups.size(); i += 2)
            addGroup(*row, c.groups[i], c.groups[i + 1]);
        AcGePoint3dArray points;
        AcGeVector3dArray directions;
        EXPECT_EQ(row->getBarPositions(&points, &directions, c.firstOnly), Acad::eOk) << c.what;
        // Fatal, because the loop below indexes the expected values and the directions by the
        // number of points.
        ASSERT_EQ(points.length(), static_cast<int>(c.xs.size())) << c.what;
        ASSERT_EQ(directions.length(), points.length()) << c.what;
        for (int i = 0; i < points.length(); ++i) {
            EXPECT_NEAR(points[i].x, c.xs[static_cast<size_t>(i)], 1e-9) << c.what;
            EXPECT_TRUE(directions[i].isEqualTo(c.direction)) << c.what;
        }
    }
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    // An angle of -1 lets the bars follow the path, so opposite directions are pi apart. Once a
    // fixed angle is set, here 0.5, the answer is 0 for the same directions.
    EXPECT_NEAR(row->angleToPath(AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis),
                std::numbers::pi, 1e-12);
    row->fixedAngle = 0.5;
    EXPECT_NEAR(row->angleToPath(AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis),
                0.0, 1e-12);
}

// The legs are 500 long each, so gaps of 200 put bars at 0, 200 and 400 on the first leg and at
// 600 and 800 on the second. This covers the start, where the doubled vertex lies, and the corner,
// both with following bars and with a fixed angle.
TEST_F(OmRcBarRowReferenceTest, ARepeatedFirstVertexGivesThePositionsOfThePathWithoutIt) {
    for (double fixedAngle : {-1.0, std::numbers::pi / 2}) {
        auto plain = makeRow({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}});
        auto repeated = makeRow({{0, 0, 0}, {0, 0, 0}, {500, 0, 0}, {500, 500, 0}});
        for (RowProbe* row : {plain.get(), repeated.get()}) {
            row->fixedAngle = fixedAngle;
            addGroup(*row, /*count=*/4, /*spacing=*/200);
        }
        AcGePoint3dArray points[2];
        AcGeVector3dArray directions[2];
        ASSERT_EQ(plain->getBarPositions(&points[0], &directions[0], 0), Acad::eOk);
        ASSERT_EQ(repeated->getBarPositions(&points[1], &directions[1], 0), Acad::eOk);
        ASSERT_EQ(points[0].length(), 5);
        ASSERT_EQ(points[1].length(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(points[0][i].isEqualTo(points[1][i])) << fixedAngle << " bar " << i;
            EXPECT_TRUE(directions[0][i].isEqualTo(directions[1][i])) << fixedAngle << " bar " << i;
        }
    }
    // The rule the positions above rest on: a segment of zero length has no direction, so onSegAt
    // refuses it even for the very point at which it lies.
    AcDbPolyline path;
    path.addVertexAt(/*index=*/0, {0, 0});
    path.addVertexAt(/*index=*/1, {0, 0});
    path.addVertexAt(/*index=*/2, {5, 0});
    double param = -1;
    EXPECT_FALSE(path.onSegAt(0, {0, 0}, param)) << "no point on a coincident segment";
}

TEST_F(OmRcBarRowReferenceTest, ClassifiesItsPath) {
    using Row = OmRcBarRowReference;
    // The bulge of 0.5 makes the only segment an arc, which counts as bent. Extra vertices do not:
    // three on one line are still a straight path.
    auto bulged = makeRow({{0, 0, 0}, {100, 0, 0}}, /*start=*/0, {0.5, 0});
    auto collinear = makeRow({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    EXPECT_EQ(bulged->classify(Row::kPathShape), Row::kBentPath);
    EXPECT_EQ(collinear->classify(Row::kPathShape), Row::kStraightPath);
    EXPECT_EQ(collinear->classify(Row::kExplodeForm), -1) << "no groups";
    addGroup(*collinear, /*count=*/2, /*spacing=*/50);
    EXPECT_EQ(collinear->classify(Row::kExplodeForm), Row::kExplodesToBars) << "three vertices";
    // The mode question has an answer for each of three modes. The fourth, kAlongPathWithOffsets,
    // gets this value, which is kept apart from the -1 that a row without groups gives for its
    // explode form.
    constexpr int kAnotherMode = -2;
    for (const auto& [mode, orientation, kind] :
         {std::tuple{Row::kAlongPath, Row::kOrientedAlongPath, Row::modeAnswer(Row::kAlongPath)},
          std::tuple{Row::kAsPlaced, Row::kOrientedByMode, Row::modeAnswer(Row::kAsPlaced)},
          std::tuple{Row::kRadial, Row::kOrientedByMode, Row::modeAnswer(Row::kRadial)},
          std::tuple{Row::kAlongPathWithOffsets, Row::kOrientedAlongPath, kAnotherMode}}) {
        collinear->setMode(mode);
        EXPECT_EQ(collinear->classify(Row::kBarOrientation), orientation);
        EXPECT_EQ(collinear->classify(Row::kModeQuestion), kind);
    }
    EXPECT_EQ(collinear->classify(Row::kAngleRule), Row::kFollowingAngle);
    // The loop leaves the row in kAlongPathWithOffsets, so the mode has to be set again before
    // asking about the bars' directions.
    collinear->setMode(Row::kAsPlaced);
    EXPECT_EQ(collinear->classify(Row::kBarDirections), Row::kParallelBars)
        << "bars standing as placed share one plane normal";
    EXPECT_EQ(collinear->classify(Row::kDefinitionKind), Row::kConstantDefinition)
        << "a plain definition is of fixed length";
    collinear->definitionId = AcDbObjectId::kNull;
    EXPECT_EQ(collinear->classify(Row::kDefinitionKind), Row::kConstantDefinition)
        << "a definition that does not open";
}

TEST_F(OmRcBarRowReferenceTest, DrawsEveryBarWithContinuingMarkers) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/300);
    RecordingDraw draw;
    draw.draw(row.get());
    // Two gaps make three bars, since the count of a group is that of its spacings.
    EXPECT_EQ(row->getBarCount(false), 3);
    EXPECT_FALSE(draw.primitives().empty());
}

TEST_F(OmRcBarRowReferenceTest, ListsItsGroupsOffsetsAndPathLength) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}}, /*start=*/50);
    // The entered end offset is left alone, so the 40 in the listing is taken from the offset in
    // use.
    row->endOffset = 40;
    addGroup(*row, /*count=*/3, /*spacing=*/100);
    addGroup(*row, /*count=*/1, /*spacing=*/80);
    // The transcript is shared by the host, so earlier output is cleared before the search.
    hostTranscript().clear();
    row->list();
    const std::wstring blank(14, L' ');
    // The length listed is the path's 600, not the 50 + 300 + 80 + 40 = 470 that the offsets and
    // groups take up.
    EXPECT_NE(hostTranscript().text().find(L"\n" + blank +
                                           L" !!!Row :  50.0000 - 3 x 100.0000 + 1 x 80.0000  - "
                                           L"40.0000\n" +
                                           blank + L" !!!Length : 600.0000\n"),
              std::wstring::npos)
        << hostTranscript().text();
}

// DXF groups are handled in the order they arrive. A centre that comes before the version is
// judged by the version the row held before the read, so the same stream gives two different
// results.
TEST_F(OmRcBarRowReferenceTest, ADxfCentreBeforeTheVersionIsReadWithTheVersionTheRowHad) {
    auto row = makeRow({{0, 0, 0}, {600, 0, 0}});
    row->centre = {9, 9, 9};
    DxfMemoryFiler written(&drawing.db);
    row->dxfOutFields(&written);
    written.rewind();
    // The same items with the centre moved up to right after the marker.
    DxfMemoryFiler moved(&drawing.db);
    resbuf item{};
    resbuf centre{};
    std::vector<resbuf> items;
    while (written.readResBuf(&item) == Acad::eOk)
        items.push_back(item);
    bool afterMarker = false;
    bool inPath = false;
    for (const resbuf& each : items) {
        // Code 10 is not the centre's alone. The one to drop lies between the row's marker and the
        // embedded path, and both flags are needed so that a 10 outside that range is copied
        // unchanged.
        inPath = inPath || each.restype == 101;
        if (each.restype == 10 && afterMarker && !inPath)
            continue;
        moved.writeResBuf(each);
        if (each.restype == 100 && std::wcscmp(each.resval.rstring, L"OmRcBarRowReference") == 0) {
            afterMarker = true;
            centre.restype = 10;
            centre.resval.rpoint[0] = centre.resval.rpoint[1] = centre.resval.rpoint[2] = 9;
            moved.writeResBuf(centre);
        }
    }
    // With version 0 the early centre is passed over and (1, 1, 1) stays; with version 2 it is
    // taken as (9, 9, 9). Either way the version group that follows sets the row to 2.
    for (const auto& [versionBefore, expected] :
         {std::pair{0, AcGePoint3d(1, 1, 1)}, std::pair{2, AcGePoint3d(9, 9, 9)}}) {
        moved.rewind();
        RowProbe read;
        read.rowVersion = versionBefore;
        read.centre = {1, 1, 1};
        ASSERT_EQ(read.dxfInFields(&moved), Acad::eOk);
        EXPECT_EQ(read.centre, expected) << versionBefore;
        EXPECT_EQ(read.rowVersion, 2);
    }
}

// Where two rows meet, the first one's end offset and the second one's start offset would form a
// gap. Both are zero here, so no group is added between them, and 2 x 100 and 3 x 100 merge into 5
// x 100 over the joined path of 200 + 300.
TEST_F(OmRcBarRowReferenceTest, AppendingARowWithoutOffsetsAddsNoJoint) {
    auto first = makeRow({{0, 0, 0}, {200, 0, 0}});
    addGroup(*first, /*count=*/2, /*spacing=*/100);
    auto second = makeRow({{200, 0, 0}, {500, 0, 0}});
    addGroup(*second, /*count=*/3, /*spacing=*/100);
    first->appendRow(second.get());
    EXPECT_EQ(first->groups(), (std::vector<double>{5, 100}));
    EXPECT_NEAR(first->getPathLength(), 500.0, 1e-9);
}

TEST_F(OmRcBarRowReferenceTest, SegmentMidPointsTakeAnArcsMiddleVertex) {
    // The arc starts at vertex 1, passes through vertex 2 and ends at vertex 3, so four vertices
    // make two segments, not three.
    const AcDbObjectId arcBar = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}}, {1});
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, arcBar);
    addGroup(*row, /*count=*/1, /*spacing=*/200);
    row->setMode(OmRcBarRowReference::kAsPlaced);
    AcGePoint3dArray points;
    // Bar 1 stands at 100 + 200 = 300 and keeps the definition's orientation in this mode. The
    // straight segment's middle (0.5, 0) becomes 300.5, and the arc answers with its own middle
    // vertex (2, 1) moved to (302, 1), not with the middle of its chord.
    ASSERT_EQ(row->getSegmentMidPoints(&points, 1), Acad::eOk);
    ASSERT_EQ(points.length(), 2) << "one for the straight segment, one for the arc";
    EXPECT_TRUE(points[0].isEqualTo({300.5, 0, 0}));
    EXPECT_TRUE(points[1].isEqualTo({302, 1, 0}));
}

TEST_F(OmRcBarRowReferenceTest, CountsItsBarsWhileItsDefinitionIsOpenForWriteElsewhere) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/4, /*spacing=*/200);
    // Holds the definition open for write until the test ends. Counting the bars has to work while
    // another user has it open, and the status check makes sure that it really is.
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
    ASSERT_EQ(definition.openStatus(), Acad::eOk);
    EXPECT_EQ(row->getBarCount(false), 5);
}

TEST_F(OmRcBarRowReferenceTest, AsPlacedBarsAreDrawnMovedByTheirOffsets) {
    auto plain = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    auto moved = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    for (RowProbe* row : {plain.get(), moved.get()})
        row->setMode(OmRcBarRowReference::kAsPlaced);
    const AcGeVector3d offset(0, 7, 0);
    moved->appendBarOffset(&offset);
    RecordingDraw drawn[2];
    drawn[0].draw(plain.get());
    drawn[1].draw(moved.get());
    // The two drawings must have the same number of primitives, so that the first of one
    // corresponds to the first of the other and their difference is the offset.
    ASSERT_EQ(drawn[0].primitives().size(), drawn[1].primitives().size());
    ASSERT_FALSE(drawn[0].primitives().empty());
    const RecordedPrimitive& a = drawn[0].primitives().front();
    const RecordedPrimitive& b = drawn[1].primitives().front();
    ASSERT_FALSE(a.points.empty());
    EXPECT_TRUE((b.points[0] - a.points[0]).isEqualTo(offset))
        << "the drawing moves the bar by its offset, which its placement matrix ignores";
    AcGeMatrix3d matrix;
    AcGePoint3d origin;
    // Bar 0 is still placed at the start offset, with none of the 7 in Y. Code that needs the bar
    // where it is drawn has to add the offset itself.
    moved->getBarPlacement(/*barIndex=*/0, &matrix, &origin);
    EXPECT_TRUE(origin.isEqualTo({100, 0, 0}));
}

// A new row holds a null path, yet both formats give back a path object with no vertices. The
// binary writer must therefore store a real stream for it, since a path stream of length 0 is
// refused on reading.
TEST_F(OmRcBarRowReferenceTest, ARowWithoutAPathSavesAnEmptyOneAndReadsItBack) {
    RowProbe row;
    RowProbe dwgRead;
    ASSERT_EQ(dwgInto(dwgRead, dwgOf(row)), Acad::eOk);
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(row.dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    RowProbe dxfRead;
    ASSERT_EQ(dxfRead.dxfInFields(&dxf), Acad::eOk);
    for (RowProbe* read : {&dwgRead, &dxfRead}) {
        ASSERT_NE(read->getPath(), nullptr);
        EXPECT_EQ(read->getPath()->numVerts(), 0u);
        EXPECT_EQ(read->getPathLength(), 0.0);
    }
}

// The last two arguments give the direction by comparison: 1 before 0 reverses the groups and
// swaps the offsets, while 0, 1 and equal values keep the order. Surplus counts are ignored, so
// three counts and two spacings make two groups. Unlike adding groups one by one, equal spacings
// are not merged and a group of 0 x -5 is kept.
TEST_F(OmRcBarRowReferenceTest, SpacingGroupsAreTakenAsGivenInEitherDirection) {
    struct Case {
        const char* what;
        std::vector<double> counts;
        std::vector<double> spacings;
        int a;
        int b;
        std::vector<double> groups;
        double start;
        double end;
    };
    const Case cases[] = {
        {"in order", {2, 1}, {100, 80}, 0, 1, {2, 100, 1, 80}, 10, 20},
        {"the other way", {2, 1}, {100, 80}, 1, 0, {1, 80, 2, 100}, 20, 10},
        {"pairs below both lengths", {2, 1, 5}, {100, 80}, 0, 0, {2, 100, 1, 80}, 10, 20},
        {"nothing merged or tested",
         {1, 1, 0},
         {100, 100, -5},
         0,
         1,
         {1, 100, 1, 100, 0, -5},
         10,
         20},
    };
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {100, 0, 0}}, /*start=*/5);
        // A group and a length that match no case, so that groups left over or a length worked out
        // anew would be noticed.
        addGroup(*row, /*count=*/7, /*spacing=*/7);
        row->rowLength = 123;
        AcGeDoubleArray counts;
        AcGeDoubleArray spacings;
        for (double count : c.counts)
            counts.append(count);
        for (double spacing : c.spacings)
            spacings.append(spacing);
        const double start = 10;
        const double end = 20;
        EXPECT_EQ(row->setSpacingGroups(&start, counts, spacings, &end, c.a, c.b), Acad::eOk);
        EXPECT_EQ(row->groups(), c.groups) << c.what;
        EXPECT_EQ(row->startOffset, c.start) << c.what;
        EXPECT_EQ(row->startOffsetEntered, c.start) << c.what;
        EXPECT_EQ(row->endOffset, c.end) << c.what;
        EXPECT_EQ(row->endOffsetEntered, c.end) << c.what;
        EXPECT_EQ(row->rowLength, 123.0) << c.what << ": the length is not recomputed";
    }
}

TEST_F(OmRcBarRowReferenceTest, DistancesSquareToTheBarsBecomeDistancesAlongThePath) {
    // A path at 45 degrees whose bars keep planes square to world X: a
    // distance d square to the bars is d times root 2 along the path.
    const double root2 = std::sqrt(2.0);
    auto row = makeRow({{0, 0, 0}, {1000, 1000, 0}}, 100 * root2);
    row->standAcross();
    row->fixedAngle = std::numbers::pi / 4;
    addGroup(*row, /*count=*/3, 200 * root2);
    AcGeVector3d zAxis;
    AcGeMatrix3d matrix;
    // Checks the premise of the figures below. If the bars' planes were not square to X, the
    // factor root 2 would not hold.
    ASSERT_EQ(row->getBarPlacement(0, &matrix, nullptr, nullptr, nullptr, &zAxis), Acad::eOk);
    ASSERT_TRUE(zAxis.isParallelTo(AcGeVector3d::kXAxis)) << "the bars stand square to X";

    struct Case {
        const char* what;
        std::vector<double> distances;
        Acad::ErrorStatus expected;
        std::vector<double> along;
        double rest;
    };
    // The distances are steps, each measured from the plane before, with the first from the path's
    // start. 100 and 250 reach x 350, which leaves 650 of 1000 in X, or 650 times root 2 along the
    // path. In the last case the second step would reach 2100, so the call fails with the first
    // result kept and the rest not written.
    const Case cases[] = {
        {"two steps", {100, 250}, Acad::eOk, {100 * root2, 250 * root2}, 650 * root2},
        {"the path's end", {1000}, Acad::eOk, {1000 * root2}, 0},
        {"a plane beyond the path keeps what was found",
         {100, 2000},
         Acad::eInvalidInput,
         {100 * root2},
         -1},
    };
    for (const Case& c : cases) {
        AcGeDoubleArray distances;
        for (double distance : c.distances)
            distances.append(distance);
        AcGeDoubleArray along;
        // The value -1 cannot be a remaining length, so it shows that a failing call left the
        // output alone.
        double rest = -1;
        EXPECT_EQ(row->toPathDistances(distances, &along, &rest), c.expected) << c.what;
        ASSERT_EQ(along.length(), static_cast<int>(c.along.size())) << c.what;
        for (int i = 0; i < along.length(); ++i)
            EXPECT_NEAR(along[i], c.along[static_cast<size_t>(i)], 1e-6) << c.what;
        EXPECT_NEAR(rest, c.rest, 1e-6) << c.what;
    }

    // The offsets measured square to the bars: the last bar stands at x 700.
    EXPECT_NEAR(row->getStartOffset(0), 100 * root2, 1e-9);
    EXPECT_NEAR(row->getStartOffset(1), 100, 1e-6);
    // The bars stand at x 100, 300, 500 and 700 and the path ends at 1000, so the end offset is
    // 300 square to the bars.
    row->endOffset = 300 * root2;
    EXPECT_NEAR(row->getEndOffset(0), 300 * root2, 1e-9);
    EXPECT_NEAR(row->getEndOffset(1), 300, 1e-6);
}

TEST_F(OmRcBarRowReferenceTest, TheMeasuredEndOffsetRunsFromTheLastPositionEvenWhenItIsHidden) {
    // Bars at 1, 1.6 and 2.2 whose outlines 0.8 thick hide the middle one.
    auto row = makeRow({{0, 0, 0}, {10, 0, 0}}, /*start=*/1);
    row->standAcross();
    addGroup(*row, /*count=*/2, /*spacing=*/0.6);
    // Neighbours are 0.6 apart and 0.8 thick, so they overlap, while the outer two are 1.2 apart
    // and do not. The end offset is 10 - 2.2 = 7.8 either way. Taking the shown count of 2 as the
    // number of positions would measure from 1.6 and give 8.4.
    for (const auto& [hiding, shown] : {std::pair{0, 3}, std::pair{1, 2}}) {
        row->hiding = hiding;
        row->halfOutlineWidth = 0.4;
        EXPECT_EQ(row->getBarCount(false), shown);
        EXPECT_NEAR(row->getEndOffset(1), 7.8, 1e-9) << "hiding " << hiding;
    }
    // Without a definition the placements fail and the offsets in use answer.
    row->endOffset = 5;
    // With no definition to place, a request for the measured offsets falls back to the stored
    // ones, 5 and 1, and reports no error. The 5 differs from the measured 7.8, so the two sources
    // can be told apart.
    row->definitionId = AcDbObjectId::kNull;
    EXPECT_EQ(row->getEndOffset(1), 5.0);
    EXPECT_EQ(row->getStartOffset(1), 1.0);
}

} // namespace
