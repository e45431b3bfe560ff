// The owner entity: its filing, the numbering of its pieces' grips and
// markers, its drawing and how it takes entities as pieces.
#include "formwork/OmRcOwner.h"

#include "core/StringFiling.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"
#include "tests/formwork/ShapeSupport.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSolid.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using omrc::test::indicesOf;
using omrc::test::UtilityFixture;

/// An owner whose pieces a test sets directly.
class TestOwner : public OmRcOwner {
public:
    /// The pieces of any owner.
    static const AcArray<AcDbEntity*>& piecesOf(const OmRcOwner* owner) {
        // Naming the member through TestOwner yields a pointer to a member of OmRcOwner, which can
        // be applied to any owner. Writing owner->pieces would be refused for a protected member,
        // since the object need not be a TestOwner.
        return owner->*(&TestOwner::pieces);
    }

    using OmRcOwner::pieceDraw;
    using OmRcOwner::pieces;
    using OmRcOwner::subGetGripPoints;
    using OmRcOwner::subGetStretchPoints;
    using OmRcOwner::subIntersectWith;
    using OmRcOwner::subMoveGripPointsAt;
    using OmRcOwner::subMoveStretchPointsAt;
};

/// A piece with a given number of grips (and stretch points) that records
/// the index lists it is handed.
class GripPiece : public AcDbEntity {
public:
    explicit GripPiece(int count) : count(count) {}

    // One inner list is kept per call, so an empty outer vector means that the piece was not
    // called at all, which differs from a call with an empty list.
    std::vector<std::vector<int>> gripMoves;
    std::vector<std::vector<int>> stretchMoves;

protected:
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& points, AcDbIntArray&,
                                       AcDbIntArray&) const override {
        for (int i = 0; i < count; ++i)
            points.append(AcGePoint3d(i, 0, 0));
        return Acad::eOk;
    }
    // Stretch points are the same points as the grips, so the same count fixes both numberings;
    // the modes and ids are thrown away.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override {
        AcDbIntArray modes;
        AcDbIntArray ids;
        return subGetGripPoints(points, modes, ids);
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d&) override {
        gripMoves.emplace_back(indices.begin(), indices.end());
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d&) override {
        stretchMoves.emplace_back(indices.begin(), indices.end());
        return Acad::eOk;
    }

private:
    int count;
};

/// Reads the owner's base levels (host entity, two header words each) from
/// `in`, so the owner's own fields come next.
void skipBaseLevels(DwgMemoryFiler& in) {
    // The qualified call reads just the host entity's part. The owner's own dwgInFields would go
    // on into the fields that the tests want to inspect.
    AcDbEntity host;
    ASSERT_EQ(host.AcDbEntity::dwgInFields(&in), Acad::eOk);
    // Two levels follow, each with the mark 23 and version 1. They must be read in full, since
    // everything after them is found by position alone.
    for (Adesk::UInt32 expected : {23u, 1u, 23u, 1u}) {
        Adesk::UInt32 word = 0;
        in.readUInt32(&word);
        ASSERT_EQ(word, expected);
    }
}

/// The base levels of an owner, as written by an empty one, without the
/// owner's own fields.
std::vector<Adesk::UInt8> baseLevelBytes() {
    // The length of the base levels is not written down anywhere, so it is measured: an empty
    // owner is filed whole, its base levels are read, and the position reached marks where the
    // prefix ends.
    TestOwner empty;
    DwgMemoryFiler whole;
    empty.dwgOutFields(&whole);
    DwgMemoryFiler in;
    in.setBytes(whole.bytes());
    skipBaseLevels(in);
    const auto end = static_cast<std::size_t>(in.tell());
    return {whole.bytes().begin(), whole.bytes().begin() + static_cast<std::ptrdiff_t>(end)};
}

class OmRcOwnerTest : public UtilityFixture {};

TEST_F(OmRcOwnerTest, DwgFilesTheGripStartsTheStreamAndEachPiecesLayerAndLinetype) {
    TestOwner owner;
    owner.pieces.append(new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)));
    owner.pieces.append(new AcDbSolid());
    AcGePoint3dArray points;
    AcDbIntArray modes;
    AcDbIntArray ids;
    // The query fills pieceGripStarts, with one start per piece: 0 for the line, and for the solid
    // the number of grips the line has.
    owner.subGetGripPoints(points, modes, ids);
    const AcDbObjectId layer = addLayer(L"Outline");

    DwgMemoryFiler out(db());
    owner.pieces[0]->setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    ASSERT_EQ(owner.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in(db());
    in.setBytes(out.bytes());
    skipBaseLevels(in);
    Adesk::UInt32 word = 0;
    const AcDbIntArray& starts = owner.pieceGripStarts();
    ASSERT_EQ(starts.length(), 2);
    // The second start is taken from the owner instead of a literal, so the test does not depend
    // on how many grips a line has.
    for (Adesk::UInt32 expected : {23u, 0u, 2u, 0u, static_cast<Adesk::UInt32>(starts[1])}) {
        in.readUInt32(&word);
        EXPECT_EQ(word, expected) << "mark, version, n and the grip starts";
    }
    // L counts the bytes of the nested piece stream. Reading exactly that many leaves the filer at
    // m, the number of id pairs.
    Adesk::UInt32 length = 0;
    in.readUInt32(&length);
    std::vector<Adesk::UInt8> stream(length);
    ASSERT_EQ(in.readBytes(stream.data(), length), Acad::eOk);
    in.readUInt32(&word);
    EXPECT_EQ(word, 2u) << "m";
    // Each piece has a layer id followed by a linetype id in the outer stream. The solid's pair is
    // read as well, although its values are not checked, so that the position can be compared with
    // the end.
    AcDbHardPointerId pieceLayer;
    AcDbHardPointerId pieceLinetype;
    in.readHardPointerId(&pieceLayer);
    in.readHardPointerId(&pieceLinetype);
    EXPECT_EQ(AcDbObjectId(pieceLayer), layer);
    in.readHardPointerId(&pieceLayer);
    in.readHardPointerId(&pieceLinetype);
    // Nothing may follow the last id pair; a field added at the end of the owner's record would
    // show up here.
    EXPECT_EQ(in.tell(), static_cast<Adesk::Int64>(out.bytes().size()));

    // The nested stream repeats the piece count and then gives each piece's class name before its
    // data. The name is stored with a 16-bit length that includes the closing zero: 8 letters plus
    // 1 make 9.
    DwgMemoryFiler inner;
    inner.setBytes(stream);
    inner.readUInt32(&word);
    EXPECT_EQ(word, 2u);
    Adesk::UInt16 count = 0;
    inner.readUInt16(&count);
    EXPECT_EQ(count, 9u) << "\"OmShLine\" and its zero";
    std::vector<char> name(count);
    inner.readBytes(name.data(), count);
    EXPECT_STREQ(name.data(), "OmShLine");

    // The same bytes are read again from the start, this time by an owner, to show that the layout
    // checked by hand is also the one dwgInFields accepts.
    in.seek(/*offset=*/0, AcDb::kSeekFromStart);
    TestOwner copy;
    ASSERT_EQ(copy.dwgInFields(&in), Acad::eOk);
    ASSERT_EQ(copy.pieces.length(), 2);
    EXPECT_STREQ(copy.pieces[0]->isA()->name(), L"OmShLine");
    EXPECT_STREQ(copy.pieces[1]->isA()->name(), L"AcDbSolid");
    // The layer is set on the line alone, so finding it on piece 0 shows that the id pairs are
    // matched to pieces in order.
    EXPECT_EQ(copy.pieces[0]->layerId(), layer);
    EXPECT_EQ(copy.pieceGripStarts().length(), 2);
}

TEST_F(OmRcOwnerTest, WhatAnOwnerSavesDoesNotHangOnAGripOrStretchQuery) {
    // A query answers where each piece's points start; a STRETCH whose window
    // finds nothing still asks, and must leave the saved owner as it was.
    const auto savedAfter = [](const std::function<void(TestOwner&)>& query) {
        TestOwner owner;
        owner.pieces.append(new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)));
        owner.pieces.append(new OmShLine(AcGePoint3d(0, 1, 0), AcGePoint3d(4, 1, 0)));
        query(owner);
        DwgMemoryFiler out;
        EXPECT_EQ(owner.dwgOutFields(&out), Acad::eOk);
        return out.bytes();
    };
    // The baseline is filed with no query at all, so starts that were merely left over from a
    // query would make the comparisons below fail.
    const std::vector<Adesk::UInt8> unasked = savedAfter([](TestOwner&) {});
    const std::pair<const char*, std::function<void(TestOwner&)>> queries[] = {
        {"grip query",
         [](TestOwner& owner) {
             AcGePoint3dArray points;
             AcDbIntArray modes;
             AcDbIntArray ids;
             owner.subGetGripPoints(points, modes, ids);
         }},
        {"stretch query",
         [](TestOwner& owner) {
             AcGePoint3dArray points;
             owner.subGetStretchPoints(points);
         }},
    };
    for (const auto& [name, query] : queries)
        EXPECT_EQ(savedAfter(query), unasked) << name;
}

TEST_F(OmRcOwnerTest, AnEmptyOwnerFilesAFourByteStreamListsNothingAndSitsAtTheOrigin) {
    TestOwner owner;
    DwgMemoryFiler out;
    owner.dwgOutFields(&out);
    DwgMemoryFiler in;
    in.setBytes(out.bytes());
    skipBaseLevels(in);
    Adesk::UInt32 word = 0;
    // With no pieces, n is 0 and the nested stream holds nothing but its own count, which is why L
    // is 4. The last two zeros are that inner count and the outer m.
    for (Adesk::UInt32 expected : {23u, 0u, 0u, 4u, 0u, 0u}) {
        in.readUInt32(&word);
        EXPECT_EQ(word, expected) << "mark, version, n, L, the stream's m, m";
    }

    // The transcript is shared, so it is emptied first; otherwise text from an earlier command
    // could satisfy the search.
    hostTranscript().clear();
    owner.list();
    EXPECT_NE(hostTranscript().text().find(L"\n\t\tNumber of entities 0\n"), std::wstring::npos);
    AcDbVoidPtrArray exploded;
    EXPECT_EQ(owner.explode(exploded), Acad::eOk);
    EXPECT_TRUE(exploded.isEmpty());
    AcDbExtents extents;
    // An empty owner answers with a point at the origin instead of an error, so callers get valid
    // extents even without pieces.
    EXPECT_EQ(owner.getGeomExtents(extents), Acad::eOk);
    EXPECT_EQ(extents.minPoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d::kOrigin);
}

/// An owner stream from its base levels and the words and bytes given.
struct OwnerStream {
    std::vector<Adesk::UInt32> head; // mark, version, n, grip starts
    std::vector<Adesk::UInt8> inner; // the piece stream (L is its size)
    // Kept apart from the size of inner so that a case can state a length that the bytes do not
    // bear out.
    Adesk::UInt32 length;            // L as written
    std::vector<Adesk::UInt32> tail; // m and what follows
};

// Writes the parts in the order the owner reads them, behind genuine base levels, so that a
// refusal comes from the owner's own fields.
std::vector<Adesk::UInt8> bytesOf(const OwnerStream& s) {
    DwgMemoryFiler out;
    const std::vector<Adesk::UInt8> base = baseLevelBytes();
    out.writeBytes(base.data(), base.size());
    for (Adesk::UInt32 word : s.head)
        out.writeUInt32(word);
    out.writeUInt32(s.length);
    out.writeBytes(s.inner.data(), s.inner.size());
    for (Adesk::UInt32 word : s.tail)
        out.writeUInt32(word);
    return out.bytes();
}

/// A piece stream of `count` pieces, each of class `name` with the stream
/// of `piece`.
std::vector<Adesk::UInt8> pieceStream(Adesk::UInt32 count, const ACHAR* name,
                                      const AcDbObject* piece) {
    // The count is written as given, while at most one piece follows. With a null piece and the
    // largest count, the result is just 4 bytes that claim 4294967295 pieces.
    DwgMemoryFiler outer;
    OmRcOwnerDeepCloneFiler inner(&outer);
    inner.writeUInt32(count);
    if (piece != nullptr) {
        dwgOutShortString(&inner, name);
        piece->dwgOut(&inner);
    }
    // The filer's length is found by moving to its end and asking for the position; it must then
    // go back to the start, or the read would begin past the last byte.
    inner.seek(/*offset=*/0, AcDb::kSeekFromEnd);
    std::vector<Adesk::UInt8> bytes(static_cast<std::size_t>(inner.tell()));
    inner.seek(/*offset=*/0, AcDb::kSeekFromStart);
    inner.readBytes(bytes.data(), static_cast<Adesk::UInt32>(bytes.size()));
    return bytes;
}

TEST_F(OmRcOwnerTest, DamagedStreamsAnswer301AndLeaveNoPieces) {
    // The class has to be registered first. Its name is then found on reading, and the refusal is
    // due to the object not being an entity instead of to an unknown name.
    omrc::test::TestObject::rxInit();
    const omrc::test::TestObject notAnEntity;
    const AcDbSolid solid;
    // The largest 32-bit count shows that counts are held against the bytes that remain before
    // being used; taken at face value, it would ask for billions of entries.
    constexpr Adesk::UInt32 kHuge = std::numeric_limits<Adesk::UInt32>::max();
    const std::vector<Adesk::UInt8> oneSolid = pieceStream(/*count=*/1, L"AcDbSolid", &solid);
    struct Case {
        const char* name;
        OwnerStream stream;
    };
    const Case cases[] = {
        {"stream and outer counts differ", {{23, 0, 0}, oneSolid, 4, {0}}},
        {"a registered class that is no entity",
         {{23, 0, 0}, pieceStream(/*count=*/1, L"TestObject", &notAnEntity), 0, {1}}},
        {"an unknown class",
         {{23, 0, 0}, pieceStream(/*count=*/1, L"NoSuchClass", &solid), 0, {1}}},
        {"grip-start count beyond the stream", {{23, 0, kHuge}, {}, 0, {}}},
        {"stream length beyond the stream", {{23, 0, 0}, {}, kHuge, {}}},
        {"piece count beyond the stream",
         {{23, 0, 0}, pieceStream(kHuge, /*name=*/nullptr, /*piece=*/nullptr), 0, {kHuge}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerStream stream = c.stream;
        // A length of 0 stands for the true size of inner, so that only the cases about L have to
        // state one. For an empty inner the result is still 0.
        if (stream.length == 0)
            stream.length = static_cast<Adesk::UInt32>(stream.inner.size());
        DwgMemoryFiler in(db());
        in.setBytes(bytesOf(stream));
        TestOwner owner;
        // The owner starts with one piece, so an empty list afterwards shows that a failed read
        // also drops what was there before.
        owner.pieces.append(new AcDbSolid());
        EXPECT_EQ(owner.dwgInFields(&in), Acad::eNewerDataVersion);
        EXPECT_TRUE(owner.pieces.isEmpty());
    }
}

/// An owner holding `depth` owners, each inside the one before.
TestOwner* nestedOwners(int depth) {
    auto* top = new TestOwner();
    TestOwner* innermost = top;
    for (int i = 0; i < depth; ++i) {
        auto* inner = new TestOwner();
        innermost->pieces.append(inner);
        innermost = inner;
    }
    innermost->pieces.append(new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    return top;
}

TEST_F(OmRcOwnerTest, OwnersNestedInPieceStreamsAreReadSixteenDeepAndRefusedDeeper) {
    struct Case {
        int depth;
        Acad::ErrorStatus answer;
    };
    // 16 and 17 stand on either side of the limit. Writing has no such limit, so a depth of 17 can
    // be filed and is refused only when it is read.
    for (const Case& c :
         {Case{1, Acad::eOk}, Case{16, Acad::eOk}, Case{17, Acad::eNewerDataVersion}}) {
        SCOPED_TRACE(c.depth);
        const std::unique_ptr<TestOwner> owner(nestedOwners(c.depth));
        DwgMemoryFiler out;
        ASSERT_EQ(owner->dwgOutFields(&out), Acad::eOk);
        DwgMemoryFiler in;
        in.setBytes(out.bytes());
        TestOwner copy;
        EXPECT_EQ(copy.dwgInFields(&in), c.answer);
        if (c.answer != Acad::eOk)
            continue;
        // Walks down the copy one owner at a time. After c.depth steps, level is the innermost
        // owner, whose single piece must be the line. The cast gives null if a level holds
        // something other than an owner, which stops the test before the pointer is used.
        const OmRcOwner* level = &copy;
        for (int i = 0; i < c.depth; ++i) {
            ASSERT_EQ(TestOwner::piecesOf(level).length(), 1);
            level = OmRcOwner::cast(TestOwner::piecesOf(level)[0]);
            ASSERT_NE(level, nullptr);
        }
        ASSERT_EQ(TestOwner::piecesOf(level).length(), 1);
        EXPECT_STREQ(TestOwner::piecesOf(level)[0]->isA()->name(), L"OmShLine");
    }
}

TEST_F(OmRcOwnerTest, DxfWritesTheIdPairsAndTheStreamInChunksAndReadsThemBack) {
    TestOwner owner;
    // Twelve lines make the stream longer than two full chunks, so that the split into chunks is
    // really exercised.
    for (int i = 0; i < 12; ++i)
        owner.pieces.append(new OmShLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    const AcDbObjectId layer = addLayer(L"Outline");
    owner.pieces[3]->setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    DxfMemoryFiler filer(db());
    ASSERT_EQ(owner.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    resbuf item{};
    // Skips the groups of the base levels up to the owner's own subclass marker. The body is empty
    // because the condition does the reading, and it stops with the marker consumed.
    while (
        !filer.atEOF() && filer.readItem(&item) == Acad::eOk &&
        (item.restype != AcDb::kDxfSubclass || std::wstring(item.resval.rstring) != L"OmRcOwner")) {
    }
    ASSERT_FALSE(filer.atEOF()) << "the marker OmRcOwner";
    filer.readItem(&item);
    EXPECT_EQ(item.restype, 90);
    // This is a count of ids, not pieces: 12 pieces with a layer and a linetype each give 24.
    EXPECT_EQ(item.resval.rlong, 24);
    for (int i = 0; i < 24; ++i) {
        filer.readItem(&item);
        EXPECT_EQ(item.restype, 340);
    }
    filer.readItem(&item);
    ASSERT_EQ(item.restype, 90);
    const Adesk::Int32 length = item.resval.rlong;
    Adesk::Int32 chunked = 0;
    // The chunks run to the end of the data, so any group of another kind after the length fails
    // the test.
    while (!filer.atEOF()) {
        filer.readItem(&item);
        ASSERT_EQ(item.restype, 310);
        EXPECT_LE(item.resval.rbinary.clen, 127);
        // Every chunk but the last must be full. For a length of 300, the chunks at 0 and 127 must
        // hold 127 bytes, and the one at 254 may hold the remaining 46. The sum checked after the
        // loop settles the last chunk's size.
        if (chunked + 127 < length) {
            EXPECT_EQ(item.resval.rbinary.clen, 127);
        }
        chunked += item.resval.rbinary.clen;
    }
    EXPECT_EQ(chunked, length);
    EXPECT_GT(length, 127 * 2);

    // Reading back needs the filer at its start again, since the copy reads the base levels too.
    filer.rewind();
    TestOwner copy;
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    ASSERT_EQ(copy.pieces.length(), 12);
    EXPECT_EQ(copy.pieces[3]->layerId(), layer);
    // The cast is unchecked and relies on the pieces coming back as the class they were written
    // as, in the same order.
    EXPECT_EQ(static_cast<OmShLine*>(copy.pieces[11])->start, AcGePoint3d(11, 0, 0));
}

TEST_F(OmRcOwnerTest, GripAndStretchIndicesAreShiftedIntoEachPiecesNumbering) {
    TestOwner owner;
    // Grips are numbered across all pieces in order: 3, 2 and 5 grips take up 0 to 2, 3 and 4, and
    // 5 to 9, which gives the starts 0, 3 and 5.
    auto* first = new GripPiece(3);
    auto* second = new GripPiece(2);
    auto* third = new GripPiece(5);
    owner.pieces.append(first);
    owner.pieces.append(second);
    owner.pieces.append(third);
    AcGePoint3dArray points;
    // The starts count from the owner's own first grip. If they counted from the beginning of the
    // caller's array, this point would shift them to 1, 4 and 6.
    points.append(AcGePoint3d(9, 9, 9)); // already in the caller's list
    AcDbIntArray modes;
    AcDbIntArray ids;
    owner.subGetGripPoints(points, modes, ids);
    EXPECT_EQ(std::vector<int>(owner.pieceGripStarts().begin(), owner.pieceGripStarts().end()),
              (std::vector<int>{0, 3, 5}));

    // A grip move reaches each piece that has a start, with the start subtracted and no range
    // check: 4 becomes 4, 1 and -1. A piece must therefore put up with indices that are not its
    // own, including negative ones.
    owner.subMoveGripPointsAt(indicesOf({4}), AcGeVector3d(1, 0, 0));
    EXPECT_EQ(first->gripMoves, (std::vector<std::vector<int>>{{4}}));
    EXPECT_EQ(second->gripMoves, (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(third->gripMoves, (std::vector<std::vector<int>>{{-1}}));

    // Stretch moves are filtered, unlike grip moves. Index 3 becomes 0 in the second piece and 6
    // becomes 1 in the third; 6 - 3 = 3 is past the second piece's two points and is dropped. The
    // first piece has nothing left and is not called.
    owner.subMoveStretchPointsAt(indicesOf({3, 6}), AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(first->stretchMoves.empty());
    EXPECT_EQ(second->stretchMoves, (std::vector<std::vector<int>>{{0}}));
    EXPECT_EQ(third->stretchMoves, (std::vector<std::vector<int>>{{1}}));

    // A piece added since the last query has no start and gets no call.
    auto* late = new GripPiece(1);
    owner.pieces.append(late);
    owner.subMoveGripPointsAt(indicesOf({0}), AcGeVector3d(1, 0, 0));
    owner.subMoveStretchPointsAt(indicesOf({0}), AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(late->gripMoves.empty());
    EXPECT_TRUE(late->stretchMoves.empty());
}

TEST_F(OmRcOwnerTest, DrawsEachPieceWithItsColourAndAMarkerUnlessItIsAPolyline) {
    TestOwner owner;
    // Three pieces with the polyline in the middle: the lines on either side show that its own
    // markers do not upset the numbering of the pieces after it.
    auto* byBlock = new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    byBlock->setColorIndex(AcDbEntity::kColorByBlock, Adesk::kTrue);
    auto* polyline = new OmShPolyline();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(0, 2));
    auto* red = new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 3, 0));
    red->setColorIndex(/*color=*/1, Adesk::kTrue);
    owner.pieces.append(byBlock);
    owner.pieces.append(polyline);
    owner.pieces.append(red);

    RecordingDraw draw;
    owner.viewportDraw(&draw.viewportDraw());
    std::vector<Adesk::UInt16> colours;
    for (const RecordedPrimitive& primitive : draw.primitives())
        colours.push_back(primitive.traits.color.colorIndex());
    ASSERT_FALSE(colours.empty());
    // The first primitive comes from the ByBlock line but is recorded as ByLayer, whereas the red
    // line keeps its explicit colour 1.
    EXPECT_EQ(colours.front(), AcDbEntity::kColorByLayer);
    EXPECT_EQ(colours.back(), 1);

    // Drawing records which piece and which piece marker belong to every marker handed to the
    // display. The lookups here and the intersection below rest on that record, so viewportDraw
    // has to run first.
    const VxSubEntityTraits& traits = owner.pieceDraw.traits();
    std::vector<int> pieceOfMarker;
    std::vector<int> ownMarker;
    for (Adesk::LongPtr marker : draw.markers()) {
        pieceOfMarker.push_back(traits.indexOfMarker(marker));
        ownMarker.push_back(traits.pieceMarker(marker));
    }
    ASSERT_FALSE(pieceOfMarker.empty());
    EXPECT_EQ(pieceOfMarker.front(), 0);
    EXPECT_EQ(ownMarker.front(), 1) << "piece 0 gets marker 1";
    EXPECT_EQ(pieceOfMarker.back(), 2);
    EXPECT_EQ(ownMarker.back(), 3) << "piece 2 gets marker 3";
    // A piece's marker is its index plus 1, so 2 would be the polyline's if it were treated like a
    // line.
    for (std::size_t i = 0; i < pieceOfMarker.size(); ++i)
        if (pieceOfMarker[i] == 1) {
            EXPECT_NE(ownMarker[i], 2) << "the polyline's markers are its own";
        }
    // An unknown marker gives 0 from both lookups. An index of 0 is also that of the first piece,
    // so the index alone does not tell whether the marker was found.
    const auto outside = static_cast<Adesk::LongPtr>(draw.markers().size() + 1);
    EXPECT_EQ(traits.indexOfMarker(outside), 0);
    EXPECT_EQ(traits.pieceMarker(outside), 0);

    AcGePoint3dArray points;
    EXPECT_EQ(owner.subIntersectWith(&owner, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
    EXPECT_TRUE(points.isEmpty());
    // The vertical line at x = 0.5 meets only the first piece, at (0.5, 0, 0). Without a marker
    // the answer is still eOk but has no points, because the intersection is computed for the
    // piece that the marker names.
    const AcDbLine crossing(AcGePoint3d(0.5, -1, 0), AcGePoint3d(0.5, 1, 0));
    EXPECT_EQ(owner.subIntersectWith(&crossing, AcDb::kOnBothOperands, points, 0, 0), Acad::eOk);
    EXPECT_TRUE(points.isEmpty());
    owner.subIntersectWith(&crossing, AcDb::kOnBothOperands, points, draw.markers().front(),
                           /*otherGsMarker=*/0);
    EXPECT_EQ(points.length(), 1) << "the marker names the first line";
}

TEST_F(OmRcOwnerTest, TakesEntitiesAsPiecesWithoutExtendedDataOrReactors) {
    struct Case {
        const char* name;
        Adesk::Boolean erase;
    };
    for (const Case& c : {Case{"kept", Adesk::kFalse}, Case{"erased", Adesk::kTrue}}) {
        SCOPED_TRACE(c.name);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0));
        // Extended data is a linked chain that begins with the application name. The chain built
        // here is released after setXData and is not used again.
        resbuf* xdata = acutNewRb(AcDb::kDxfRegAppName);
        xdata->resval.rstring = acutNewString(L"OMRC_TEST");
        xdata->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
        xdata->rbnext->resval.rstring = acutNewString(L"tag");
        ASSERT_EQ(line->setXData(xdata), Acad::eOk);
        acutRelRb(xdata);
        const AcDbObjectId lineId = appendToModelSpace(line);
        auto* solid = new AcDbSolid();
        const AcDbObjectId solidId = appendToModelSpace(solid);

        auto* owner = new TestOwner();
        AcDbObjectIdArray ids;
        ids.append(lineId);
        // The null id stands between two good ones, so a loop that stopped at the first failure
        // would take the line and miss the solid.
        ids.append(AcDbObjectId::kNull);
        ids.append(solidId);
        // The owner must be in the database before it can take entities. The refusal comes before
        // any work, so the list stays empty and the same ids can be used again below.
        EXPECT_EQ(owner->addEntities(ids, Adesk::kFalse), Acad::eNotApplicable)
            << "an owner without an id";
        EXPECT_TRUE(owner->pieces.isEmpty());
        appendToModelSpace(owner);
        TestOwner* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, owner->objectId(), AcDb::kForWrite), Acad::eOk);
        // The error tells that at least one id failed, not that nothing was taken: two pieces are
        // there afterwards, and a caller must not simply repeat the call with all ids.
        EXPECT_EQ(open->addEntities(ids, c.erase), Acad::eInvalidInput) << "one id fails";
        ASSERT_EQ(open->pieces.length(), 2);
        // A line is turned into the owner's own line class, while the solid keeps its class.
        EXPECT_STREQ(open->pieces[0]->isA()->name(), L"OmShLine");
        EXPECT_STREQ(open->pieces[1]->isA()->name(), L"AcDbSolid");
        // Pieces live only inside the owner. They have no id of their own, and nothing that ties
        // them to other objects is carried over.
        for (AcDbEntity* piece : open->pieces) {
            EXPECT_EQ(piece->xData(), nullptr);
            EXPECT_TRUE(piece->reactors().isEmpty());
            EXPECT_TRUE(piece->objectId().isNull());
        }
        open->close();

        AcDbEntity* source = nullptr;
        const Acad::ErrorStatus opened = acdbOpenAcDbEntity(source, lineId, AcDb::kForRead);
        // The erase flag decides the fate of the source. Even when it is kept it does not stay as
        // it was, since its extended data is removed.
        EXPECT_EQ(opened, c.erase ? Acad::eWasErased : Acad::eOk);
        if (opened == Acad::eOk) {
            EXPECT_EQ(source->xData(), nullptr) << "the source line loses its extended data";
            source->close();
        }
    }
}

TEST_F(OmRcOwnerTest, SnapsFollowTheMarkerToItsPieceAndExplodeGivesVisibleCopies) {
    TestOwner owner;
    auto* first = new OmShLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    auto* second = new OmShLine(AcGePoint3d(0, 5, 0), AcGePoint3d(4, 5, 0));
    // The invisible piece is still drawn and still gets a marker, as the count of 2 below shows;
    // its visibility only matters again for the exploded copies.
    second->setVisibility(AcDb::kInvisible, Adesk::kTrue);
    owner.pieces.append(first);
    owner.pieces.append(second);
    RecordingDraw draw;
    owner.viewportDraw(&draw.viewportDraw());
    ASSERT_EQ(draw.markers().size(), 2u);

    struct Case {
        const char* name;
        Adesk::LongPtr marker;
        std::vector<AcGePoint3d> snapped;
    };
    // The second line runs from (0, 5, 0) to (4, 5, 0), so its midpoint is (2, 5, 0). Marker 0
    // names no piece and gives eOk with no points, and not the first line's midpoint.
    const Case cases[] = {
        {"the second piece's marker", draw.markers()[1], {AcGePoint3d(2, 5, 0)}},
        {"marker 0", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(owner.getOsnapPoints(AcDb::kOsModeMid, c.marker, AcGePoint3d::kOrigin,
                                       AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, points, ids),
                  Acad::eOk);
        EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), c.snapped);
    }

    AcDbVoidPtrArray parts;
    ASSERT_EQ(owner.explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 2);
    for (void* part : parts) {
        // The exploded parts belong to the caller, so each is taken into a unique_ptr that also
        // frees it when an expectation fails.
        const std::unique_ptr<AcDbEntity> copy(static_cast<AcDbEntity*>(part));
        EXPECT_EQ(copy->visibility(), AcDb::kVisible);
        EXPECT_STREQ(copy->isA()->name(), L"OmShLine");
    }
    EXPECT_EQ(owner.pieces[1]->visibility(), AcDb::kInvisible) << "the piece keeps its own";

    int paths = 0;
    AcDbFullSubentPath* found = nullptr;
    // Subentity paths are declined outright, even for a marker after the owner has been drawn, so
    // selection cannot reach the pieces this way.
    EXPECT_EQ(owner.getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, 1, AcGePoint3d::kOrigin,
                                             AcGeMatrix3d::kIdentity, paths, found),
              Acad::eNotApplicable);
    EXPECT_EQ(owner.subentPtr(AcDbFullSubentPath()), nullptr) << "a path without an id";
}

TEST_F(OmRcOwnerTest, PropertySettersReachThePiecesOnlyWhenAsked) {
    const AcDbObjectId layer = addLayer(L"Outline");
    // Both rounds build a new cut, because a piece changed in one round would spoil the check that
    // pieces stay untouched in the other.
    for (bool subents : {false, true}) {
        SCOPED_TRACE(subents);
        auto* cut = new OmRcFormworkCut();
        const AcDbObjectId cutId = appendToModelSpace(cut);
        AcDbObjectIdArray ids;
        ids.append(appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
        OmRcFormworkCut* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, cutId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(open->addEntities(ids, Adesk::kTrue), Acad::eOk);
        // Two arguments on a cut always mean the owner's own setLayer.
        EXPECT_EQ(open->setLayer(layer, subents), Acad::eOk);
        EXPECT_EQ(open->setColorIndex(3, subents), Acad::eOk);
        EXPECT_EQ(open->setLinetypeScale(2.0, subents), Acad::eOk);
        // Visibility is the exception among these setters: it is called with the subentity flag
        // set in both rounds, yet the piece must stay visible.
        EXPECT_EQ(open->setVisibility(AcDb::kInvisible, Adesk::kTrue), Acad::eOk);
        const AcDbEntity* piece = open->entityAt(0);
        // Comparing with subents checks both directions in one line: in the first round the piece
        // must not have the new value, in the second it must.
        EXPECT_EQ(piece->layerId() == layer, subents);
        EXPECT_EQ(piece->colorIndex() == 3, subents);
        EXPECT_EQ(piece->linetypeScale() == 2.0, subents);
        EXPECT_EQ(piece->visibility(), AcDb::kVisible);
        // The cut itself takes the new properties in both rounds, whatever the flag says.
        EXPECT_EQ(open->layerId(), layer);
        EXPECT_EQ(open->colorIndex(), 3);
        // A true colour takes a different setter than a colour index, so the flag is checked for
        // it separately.
        AcCmColor slate;
        slate.setRGB(/*red=*/51, /*green=*/102, /*blue=*/153);
        EXPECT_EQ(open->setColor(slate, subents), Acad::eOk);
        EXPECT_EQ(piece->color() == slate, subents);
        EXPECT_EQ(open->color(), slate);
        open->close();
    }
}

} // namespace
