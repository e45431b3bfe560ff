// The placement's record: the DWG layout after the bases' words, round trips
// in both formats, older and newer versions, damaged cover counts, the DXF
// group order and the reader's answer to groups out of place.
#include "tests/support/PlacementDrawing.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

// Fills a placement outside the drawing, files it through in-memory DWG and DXF filers bound to
// the fixture's drawing, and reads the result into a fresh probe. The tests compare bytes, group
// codes or members. They reach the placement's own part by counting back from the record's end,
// because the bases' data comes first and its length is not fixed here. Damaged or unusual records
// are made by patching sound bytes or by writing single groups by hand.
class OmRcBarReferenceFiling : public PlacementTest {
protected:
    /// A placement outside the drawing with every filed member set.
    std::unique_ptr<PlacementProbe> makeFilled() {
        AcGeDoubleArray values;
        values.append(0.03);
        values.append(0.0);
        values.append(0.04);
        auto placement = std::make_unique<PlacementProbe>(
            AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
            AcGeVector3d::kZAxis, cutId, definitionId, &values, 1.0);
        // The two Int16 values differ and one is negative, so swapped fields or a lost sign show
        // up in the bytes.
        placement->value71 = 7;
        placement->value72 = -2;
        placement->setText1(L"ab");
        placement->setText2(L"second");
        return placement;
    }

    // A status other than eOk fails the test but does not stop it, so the bytes filed up to then
    // are still returned.
    std::vector<uint8_t> dwgOf(const OmRcBarReference& placement) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(placement.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }

    /// The record's own part, after the entity bases' data and words.
    std::vector<uint8_t> ownDwgOf(const OmRcBarReference& placement) {
        // The qualified call files the base part alone. Its length is then cut from the front of
        // the full record, which works only while both start with the same base data.
        DwgMemoryFiler base(&drawing.db);
        placement.OmRcEntity::dwgOutFields(&base);
        const std::vector<uint8_t> all = dwgOf(placement);
        return {all.begin() + static_cast<long>(base.bytes().size()), all.end()};
    }

    // Hands the status back unchecked, since some tests expect the read to be refused.
    Acad::ErrorStatus dwgInto(OmRcBarReference& placement, const std::vector<uint8_t>& bytes) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return placement.dwgInFields(&filer);
    }

    // The caller owns the filer and goes on reading from it, so it is rewound here to start at the
    // first group.
    void dxfOf(const OmRcBarReference& placement, DxfMemoryFiler* filer) {
        EXPECT_EQ(placement.dxfOutFields(filer), Acad::eOk);
        filer->rewind();
    }
};

/// A little-endian reader of the DWG bytes, from a position on.
struct ByteReader {
    // Copies with memcpy because the values are packed without alignment. There is no bounds
    // check: `at` plus the size of T must stay within the bytes, so the caller has to check the
    // length first.
    template <class T> T next() {
        T value{};
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
    // Only a reference: the vector must outlive the reader, so a temporary must not be passed.
    const std::vector<uint8_t>& bytes;
    size_t at;
};

TEST_F(OmRcBarReferenceFiling, WritesItsFieldsAfterTheBasesWordsInTheirOrder) {
    auto placement = makeFilled();
    placement->getCutIds()->append(definitionId); // any id: the list is filed as it is
    const std::vector<uint8_t> bytes = dwgOf(*placement);

    // The record's own part: version, origin, two Int16, three vectors, two
    // 8-byte ids, 3 covers, 1 cut id, and the two texts with their zeros.
    const size_t own = 4 + 24 + 2 + 2 + 3 * 24 + 8 + 8 + 4 + 3 * 8 + 4 + 8 + (4 + 3) + (4 + 7);
    // `own` comes to 178 here. The sizes are unsigned, so a record shorter than 178 + 16 bytes
    // would wrap the start positions below to huge values; the assert stops the test before that.
    ASSERT_GT(bytes.size(), own + 16);
    ByteReader words{bytes, bytes.size() - own - 16};
    for (Adesk::UInt32 expected : {23u, 1u, 23u, 1u})
        EXPECT_EQ(words.next<Adesk::UInt32>(), expected) << "the bases' words end the header";

    ByteReader r{bytes, bytes.size() - own};
    EXPECT_EQ(r.next<Adesk::Int32>(), 1);
    EXPECT_EQ(r.next<double>(), 1.0);
    EXPECT_EQ(r.next<double>(), 2.0);
    EXPECT_EQ(r.next<double>(), 3.0);
    EXPECT_EQ(r.next<Adesk::Int16>(), 7);
    EXPECT_EQ(r.next<Adesk::Int16>(), -2);
    // Steps over 72 + 16 = 88 bytes without checking them.
    r.at += 3 * 24 + 16; // the axes and the two ids
    EXPECT_EQ(r.next<Adesk::Int32>(), 3);
    for (double expected : {0.03, 0.0, 0.04})
        EXPECT_EQ(r.next<double>(), expected);
    EXPECT_EQ(r.next<Adesk::UInt32>(), 1u);
    // Passes the one 8-byte cut id announced by the count just read, which brings the reader to
    // the first text's byte count.
    r.at += 8;
    EXPECT_EQ(r.next<Adesk::UInt32>(), 3u) << "the byte count holds the terminating zero";
    // The string is built up to the first zero byte, so it relies on the stored terminator. The
    // second text enters this test only through its 4 + 7 bytes in `own`, which help to place the
    // start of the part.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + r.at)), "ab");
}

TEST_F(OmRcBarReferenceFiling, ReadsBackEqualMembersInBothFormats) {
    auto written = makeFilled();
    written->getCutIds()->append(drawing.addCut(formworkId));
    written->getCutIds()->append(drawing.addCut(formworkId));
    const std::vector<uint8_t> dwg = dwgOf(*written);

    PlacementProbe fromDwg;
    ASSERT_EQ(dwgInto(fromDwg, dwg), Acad::eOk);
    // Writing the copy again compares the whole record, bases included, without naming each
    // member.
    EXPECT_EQ(dwgOf(fromDwg), dwg);

    DxfMemoryFiler dxf(&drawing.db);
    dxfOf(*written, &dxf);
    PlacementProbe fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    // The DXF copy is compared on the placement's own part only, unlike the DWG copy above.
    EXPECT_EQ(ownDwgOf(fromDxf), ownDwgOf(*written));

    for (const PlacementProbe* read : {&fromDwg, &fromDxf}) {
        EXPECT_EQ(read->version, 1);
        EXPECT_EQ(read->getOwnerId(), cutId) << "the true owner, not the block";
        // Stops the test before at(0) and at(1) when the list has another length.
        ASSERT_EQ(read->cutIds->length(), 2);
        EXPECT_EQ(read->cutIds->at(0), written->cutIds->at(0));
        EXPECT_EQ(read->cutIds->at(1), written->cutIds->at(1));
        EXPECT_STREQ(read->getText2(), L"second");
    }
}

TEST_F(OmRcBarReferenceFiling, WritesTheDxfGroupsInTheirOrder) {
    auto placement = makeFilled();
    placement->getCutIds()->append(drawing.addCut(formworkId));
    DxfMemoryFiler dxf(&drawing.db);
    dxfOf(*placement, &dxf);
    std::vector<int> codes;
    resbuf item{};
    while (!dxf.atEOF() && dxf.readItem(&item) == Acad::eOk)
        codes.push_back(item.restype);
    // The same order as in the DWG record: marker, version, origin, two values, three vectors, two
    // ids, cover count and three covers, cut count and one cut id, two texts. Codes 90 and 330
    // occur twice, so a reader has to go by position as well as by code.
    const std::vector<int> own = {100, 90, 10, 71, 72, 11, 12,  13, 340,
                                  330, 91, 40, 40, 40, 90, 330, 1,  2};
    // The tail is taken from the end, so fewer than 18 codes would put its start before the first
    // one.
    ASSERT_GE(codes.size(), own.size());
    EXPECT_EQ(std::vector<int>(codes.end() - static_cast<long>(own.size()), codes.end()), own);
}

TEST_F(OmRcBarReferenceFiling, AVersionZeroRecordStaysWithoutItsSecondTextInBothFormats) {
    auto placement = makeFilled();
    // Changed after filling, so the second text is still set in the member and only the version
    // keeps it out of the record.
    placement->version = 0;
    const std::vector<uint8_t> dwg = dwgOf(*placement);
    EXPECT_EQ(dwg.size(), dwgOf(*makeFilled()).size() - (4 + 7)) << "no text2 in the record";

    PlacementProbe fromDwg;
    ASSERT_EQ(dwgInto(fromDwg, dwg), Acad::eOk);
    // Reading keeps the old number instead of raising it to 1, which is why the save below again
    // leaves the text out.
    EXPECT_EQ(fromDwg.version, 0);
    EXPECT_STREQ(fromDwg.getText2(), L"");
    EXPECT_EQ(dwgOf(fromDwg), dwg);

    DxfMemoryFiler dxf(&drawing.db);
    dxfOf(*placement, &dxf);
    PlacementProbe fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    EXPECT_EQ(fromDxf.version, 0);
    EXPECT_EQ(ownDwgOf(fromDxf), ownDwgOf(*placement));
}

// A file's record of a later version is left out of the drawing in either
// form, named, where the DXF reader refused the whole file.
TEST_F(OmRcBarReferenceFiling, LeavesOutANewerVersionInBothFormats) {
    auto placement = makeFilled();
    // One above the version that makeFilled() gives. Writing does not object to it: dwgOf and
    // dxfOf still expect eOk, and the refusal comes on reading.
    placement->version = 2;
    PlacementProbe fromDwg;
    EXPECT_EQ(dwgInto(fromDwg, dwgOf(*placement)), Acad::eUndrawableFileValue);

    DxfMemoryFiler dxf(&drawing.db);
    dxfOf(*placement, &dxf);
    PlacementProbe fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eUndrawableFileValue);
    // The filer holds the reason for the refusal, and the number in the sentence is the one read
    // from the record.
    EXPECT_EQ(dxf.takeRefusedValue(), L"its data version 2 is newer than this program reads");
}

TEST_F(OmRcBarReferenceFiling, RefusesADamagedCoverCountWithoutAllocatingForIt) {
    // The count sits after the version, origin, values, axes and ids.
    const std::vector<uint8_t> sound = dwgOf(*makeFilled());
    // `own` is 170 here, eight less than in the layout test, as no cut id is filed. The count lies
    // 120 bytes into it, 50 before the record's end: 4 for itself, 24 for the covers, 4 for the
    // cut count, 7 and 11 for the texts.
    const size_t own = 4 + 24 + 2 + 2 + 3 * 24 + 8 + 8 + 4 + 3 * 8 + 4 + (4 + 3) + (4 + 7);
    const size_t countAt = sound.size() - own + 4 + 24 + 2 + 2 + 3 * 24 + 16;
    struct Case {
        const char* name;
        Adesk::Int32 count;
    };
    // 1 << 30 covers of 8 bytes would take 8 GiB, so a reader that sized its list from the count
    // alone would ask for that much before it met the end of the stream.
    for (const Case& c :
         {Case{"negative", -1}, Case{"beyond the stream", 1 << 30}, Case{"largest", 0x7fffffff}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = sound;
        std::memcpy(damaged.data() + countAt, &c.count, sizeof c.count);
        PlacementProbe read;
        EXPECT_NE(dwgInto(read, damaged), Acad::eOk);
        // The record's length in doubles is an upper bound for a list really read from it; a
        // longer one would have been sized from the damaged count.
        EXPECT_LE(read.getCoverCount(), static_cast<int>(sound.size() / sizeof(double)));
    }
    {
        SCOPED_TRACE("zero");
        // Builds a record of no covers: the bytes up to the count, a zero count, then the tail
        // from 4 + 24 = 28 bytes further on. If the three old covers stayed in, they would be read
        // as the cut count and what follows it.
        std::vector<uint8_t> none(sound.begin(), sound.begin() + static_cast<long>(countAt));
        const std::vector<uint8_t> tail = dwgOf(*makeFilled());
        Adesk::Int32 zero = 0;
        none.insert(none.end(), reinterpret_cast<uint8_t*>(&zero),
                    reinterpret_cast<uint8_t*>(&zero) + 4);
        none.insert(none.end(), tail.begin() + static_cast<long>(countAt + 4 + 3 * 8), tail.end());
        PlacementProbe read;
        ASSERT_EQ(dwgInto(read, none), Acad::eOk);
        ASSERT_NE(read.covers, nullptr) << "a DWG record of no covers loads an empty list";
        EXPECT_EQ(read.covers->length(), 0);
    }
}

TEST_F(OmRcBarReferenceFiling, DxfGroupsOutOfPlaceArePushedBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> groups; // after the subclass marker
        int pushedBack;
    };
    // 42 is not among the codes a placement writes. In the second case the count promises two
    // covers, but a 41 follows the first 40 and breaks the run.
    const Case cases[] = {
        {"an unexpected group", {{90, 1}, {42, 1.0}}, 42},
        {"another group inside the cover run", {{90, 1}, {91, 2}, {40, 1.0}, {41, 2.0}}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementProbe empty;
        DxfMemoryFiler dxf(&drawing.db);
        // The bases' groups come from an untouched probe, so the reader gets past them and the
        // case's groups are the first it meets after the placement's own marker.
        empty.OmRcEntity::dxfOutFields(&dxf);
        dxf.writeSubclassData(L"OmRcBarReference");
        for (const auto& [code, value] : c.groups) {
            // The version and the count are 32-bit integers and the other groups doubles. The
            // table keeps both as double, and its small whole numbers convert back exactly.
            if (code == 90 || code == 91)
                dxf.writeInt32(static_cast<AcDb::DxfCode>(code), static_cast<Adesk::Int32>(value));
            else
                dxf.writeDouble(static_cast<AcDb::DxfCode>(code), value);
        }
        dxf.rewind();
        PlacementProbe read;
        EXPECT_EQ(read.dxfInFields(&dxf), Acad::eUnexpectedDxfGroupPushedBack);
        resbuf item{};
        ASSERT_EQ(dxf.readItem(&item), Acad::eOk);
        EXPECT_EQ(item.restype, c.pushedBack) << "the group is there for the caller";
    }
}

TEST_F(OmRcBarReferenceFiling, ADxfRecordWithoutCoversLoadsAnEmptyListAsItsDwgRecordDoes) {
    // A list left absent would be made by the next read of it, a change no
    // undo records.
    auto placement = makeFilled();
    placement->covers.reset();
    DxfMemoryFiler dxf(&drawing.db);
    dxfOf(*placement, &dxf);
    PlacementProbe read;
    ASSERT_EQ(read.dxfInFields(&dxf), Acad::eOk);
    ASSERT_NE(read.covers, nullptr);
    EXPECT_EQ(read.covers->length(), 0);
    EXPECT_STREQ(read.getText2(), L"second") << "without cuts the second text still loads";
}

TEST_F(OmRcBarReferenceFiling, AnAbsentCoverListIsMadeOnDemand) {
    auto placement = makeFilled();
    placement->covers.reset();
    const AcGeDoubleArray* made = placement->getCovers();
    ASSERT_NE(made, nullptr);
    // The parentheses matter: vector<double>(4, 0.0) is four zeros, while braces would give the
    // two numbers 4 and 0.
    EXPECT_EQ(std::vector<double>(made->begin(), made->end()), std::vector<double>(4, 0.0))
        << "two segments: n + 2 zeros";
}

} // namespace
