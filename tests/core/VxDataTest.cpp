// The settings records: their streams in the documented field order, round
// trips of every field, older stream versions, copies, and damaged streams.
#include "core/VxDataConcrete.h"

#include "core/VxMemFiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// --- Every field set away from its default, and compared field by field. ---

void fill(VxDataIteming& r, double seed) {
    r.setTextStyle(L"Style A");
    // A letter outside ASCII, so the round trip also covers the conversion between wide characters
    // and the stream's single bytes.
    r.setTextStyle2(L"Style \u0160");
    // Each double gets its own offset from the seed, so two fields exchanged on the way show up as
    // a difference.
    r.textHeight1 = seed + 0.1;
    r.widthFactor1 = seed + 0.2;
    r.textHeight2 = seed + 0.3;
    r.widthFactor2 = seed + 0.4;
    r.refLineSeparateStyles = 1;
    r.refLineCommonEndMark = 2;
    r.refLineAssignedEndMark = 3;
    r.refLineFreeEndMark = 4;
    r.refLineMarkSize = seed + 0.5;
    r.leaderMode = 1;
    r.verticalLeader = 2;
    r.leaderExtension = seed + 0.6;
    r.textAngle = seed + 0.7;
    r.lineGap = seed + 0.8;
}

void expectSame(const VxDataIteming& a, const VxDataIteming& b) {
    // Compares the characters and not the pointers, as each record has its own copy. Two null
    // texts count as equal.
    EXPECT_STREQ(a.getTextStyle(), b.getTextStyle());
    EXPECT_STREQ(a.getTextStyle2(), b.getTextStyle2());
    // Doubles are compared exactly: the stream holds all eight bytes, so no rounding is excused.
    EXPECT_EQ(a.textHeight1, b.textHeight1);
    EXPECT_EQ(a.widthFactor1, b.widthFactor1);
    EXPECT_EQ(a.textHeight2, b.textHeight2);
    EXPECT_EQ(a.widthFactor2, b.widthFactor2);
    EXPECT_EQ(a.refLineSeparateStyles, b.refLineSeparateStyles);
    EXPECT_EQ(a.refLineCommonEndMark, b.refLineCommonEndMark);
    EXPECT_EQ(a.refLineAssignedEndMark, b.refLineAssignedEndMark);
    EXPECT_EQ(a.refLineFreeEndMark, b.refLineFreeEndMark);
    EXPECT_EQ(a.refLineMarkSize, b.refLineMarkSize);
    EXPECT_EQ(a.leaderMode, b.leaderMode);
    EXPECT_EQ(a.verticalLeader, b.verticalLeader);
    EXPECT_EQ(a.leaderExtension, b.leaderExtension);
    EXPECT_EQ(a.textAngle, b.textAngle);
    EXPECT_EQ(a.lineGap, b.lineGap);
}

void fill(VxDataItemingBar& r, double seed) {
    // The cast picks the overload for the base part. Without it this function would call itself
    // without end.
    fill(static_cast<VxDataIteming&>(r), seed);
    r.frameMode = 1;
    r.markerFactor = seed + 2.1;
    r.markerDiameter = seed + 2.2;
}

void expectSame(const VxDataItemingBar& a, const VxDataItemingBar& b) {
    // Casting the first argument is enough to rule out this overload, and the second converts by
    // itself.
    expectSame(static_cast<const VxDataIteming&>(a), b);
    EXPECT_EQ(a.frameMode, b.frameMode);
    EXPECT_EQ(a.markerFactor, b.markerFactor);
    EXPECT_EQ(a.markerDiameter, b.markerDiameter);
}

void fill(VxDataItemingNet& r, double seed) {
    fill(static_cast<VxDataIteming&>(r), seed);
    // The two flags get different values, so an exchange between them shows.
    r.boxAutoWidth = 1;
    r.boxFactorHeight = 0;
    r.boxWidth = seed + 3.1;
    r.boxFactor = seed + 3.2;
    r.boxHeight = seed + 3.3;
}

void expectSame(const VxDataItemingNet& a, const VxDataItemingNet& b) {
    // Checks the shared part first, then the fields that the net record adds.
    expectSame(static_cast<const VxDataIteming&>(a), b);
    EXPECT_EQ(a.boxAutoWidth, b.boxAutoWidth);
    EXPECT_EQ(a.boxFactorHeight, b.boxFactorHeight);
    EXPECT_EQ(a.boxWidth, b.boxWidth);
    EXPECT_EQ(a.boxFactor, b.boxFactor);
    EXPECT_EQ(a.boxHeight, b.boxHeight);
}

// Texts of records without setters: the record owns them as allocString copies.
void setText(const VxData& record, wchar_t*& field, const wchar_t* text) {
    // The old text is released before the pointer is overwritten, or it would leak.
    record.freeString(field);
    // The count includes the terminator: L"t1" needs 3.
    field = record.allocString(static_cast<int>(std::wcslen(text) + 1));
    std::wcscpy(field, text);
}

// Fills an array of any element type and length, both deduced from the argument. Elements get seed
// + 10, seed + 20 and so on. In an integer array a seed of 0.25 is cut off, giving 10, 20, 30, so
// neighbours still differ.
template <class T, std::size_t N> void fillValues(T (&values)[N], double seed) {
    for (std::size_t i = 0; i < N; ++i)
        values[i] = static_cast<T>(seed + 10.0 * static_cast<double>(i + 1));
}

void fill(VxDataBar& r, double seed) {
    setText(r, r.text1, L"t1");
    setText(r, r.text2, L"t2 \u010D");
    // An empty text is not a null one: it is stored with count 1 for its terminator, and must come
    // back as empty.
    setText(r, r.text3, L"");
    setText(r, r.text4, L"t4");
    r.field5 = seed + 0.5;
    r.field6 = 66;
    r.field7 = 0;
    r.measureOffAxis = 1;
    r.segmentStep = seed + 0.9;
    r.arcStep = seed + 0.10;
    r.totalStep = seed + 0.11;
    r.segmentRoundingMode = 12;
    r.endRoundingFlag1 = 0;
    r.endRoundingFlag2 = 2;
    // The array comes last in the record and takes its values from the same seed, ten apart.
    fillValues(r.values, seed);
}

void expectSame(const VxDataBar& a, const VxDataBar& b) {
    EXPECT_STREQ(a.text1, b.text1);
    EXPECT_STREQ(a.text2, b.text2);
    EXPECT_STREQ(a.text3, b.text3);
    EXPECT_STREQ(a.text4, b.text4);
    EXPECT_EQ(a.field5, b.field5);
    EXPECT_EQ(a.field6, b.field6);
    EXPECT_EQ(a.field7, b.field7);
    EXPECT_EQ(a.measureOffAxis, b.measureOffAxis);
    EXPECT_EQ(a.segmentStep, b.segmentStep);
    EXPECT_EQ(a.arcStep, b.arcStep);
    EXPECT_EQ(a.totalStep, b.totalStep);
    EXPECT_EQ(a.segmentRoundingMode, b.segmentRoundingMode);
    EXPECT_EQ(a.endRoundingFlag1, b.endRoundingFlag1);
    EXPECT_EQ(a.endRoundingFlag2, b.endRoundingFlag2);
    // Compares length and elements, and names the first element that differs.
    EXPECT_THAT(a.values, ElementsAreArray(b.values));
}

// This record has no fields to set, but the typed tests call fill() and expectSame() for each type
// in their list and would not compile without these two.
void fill(VxDataNet&, double) {}
void expectSame(const VxDataNet&, const VxDataNet&) {}

void fill(VxDataBarDraw& r, double seed) {
    setText(r, r.text1, L"b1");
    setText(r, r.text2, L"b2");
    setText(r, r.text3, L"b3");
    setText(r, r.text4, L"b4");
    setText(r, r.text5, L"b5");
    // Three arrays start from the same seed, so their first elements are equal. They are told
    // apart by their lengths and by their place in the stream.
    fillValues(r.barCutDisplay, seed);
    fillValues(r.fields12to16, seed);
    fillValues(r.fields17to22, seed);
    // These six carry their own numbers as values, which the test of older stream versions relies
    // on when it expects 25 and 28.
    r.field23 = 23;
    r.field24 = 24;
    r.field25 = 25;
    r.field26 = 26;
    r.field27 = 27;
    r.field28 = 28;
}

void expectSame(const VxDataBarDraw& a, const VxDataBarDraw& b) {
    EXPECT_STREQ(a.text1, b.text1);
    EXPECT_STREQ(a.text2, b.text2);
    EXPECT_STREQ(a.text3, b.text3);
    EXPECT_STREQ(a.text4, b.text4);
    EXPECT_STREQ(a.text5, b.text5);
    EXPECT_THAT(a.barCutDisplay, ElementsAreArray(b.barCutDisplay));
    EXPECT_THAT(a.fields12to16, ElementsAreArray(b.fields12to16));
    EXPECT_THAT(a.fields17to22, ElementsAreArray(b.fields17to22));
    // Compared one by one because they alternate between widths in the stream, where a wrong width
    // would shift what follows.
    EXPECT_EQ(a.field23, b.field23);
    EXPECT_EQ(a.field24, b.field24);
    EXPECT_EQ(a.field25, b.field25);
    EXPECT_EQ(a.field26, b.field26);
    EXPECT_EQ(a.field27, b.field27);
    EXPECT_EQ(a.field28, b.field28);
}

void fill(VxDataNetDraw& r, double seed) {
    setText(r, r.linetype1, L"DASHED");
    // The four texts all differ, so a swapped pair cannot pass.
    setText(r, r.linetype2, L"HIDDEN");
    setText(r, r.labelTemplate1, L"&M");
    setText(r, r.labelTemplate2, L"&V2");
    fillValues(r.values, seed);
}

void expectSame(const VxDataNetDraw& a, const VxDataNetDraw& b) {
    EXPECT_STREQ(a.linetype1, b.linetype1);
    EXPECT_STREQ(a.linetype2, b.linetype2);
    EXPECT_STREQ(a.labelTemplate1, b.labelTemplate1);
    EXPECT_STREQ(a.labelTemplate2, b.labelTemplate2);
    EXPECT_THAT(a.values, ElementsAreArray(b.values));
}

void fill(VxDataConcreteDim& r, double seed) {
    r.setTextStyle(L"DIM");
    // The helper fits both arrays, doubles in sizes and whole numbers in values.
    fillValues(r.sizes, seed);
    fillValues(r.values, seed);
    // The opposite of the defaults 1 and 0, so a load that skipped these flags would be noticed.
    r.field1 = 0;
    r.field2 = 1;
}

void expectSame(const VxDataConcreteDim& a, const VxDataConcreteDim& b) {
    EXPECT_STREQ(a.textStyle, b.textStyle);
    EXPECT_THAT(a.sizes, ElementsAreArray(b.sizes));
    EXPECT_THAT(a.values, ElementsAreArray(b.values));
    EXPECT_EQ(a.field1, b.field1);
    EXPECT_EQ(a.field2, b.field2);
}

// The seed has no use here, as the record holds no floating-point field. The parameter keeps the
// call the same for the typed tests.
void fill(VxDataFormworkDraw& r, double) {
    r.field1 = 4;
    r.field2 = 5;
    r.setText(L"formwork");
}

void expectSame(const VxDataFormworkDraw& a, const VxDataFormworkDraw& b) {
    EXPECT_EQ(a.field1, b.field1);
    EXPECT_EQ(a.field2, b.field2);
    EXPECT_STREQ(a.text, b.text);
}

void fill(VxDataConcrete& r, double seed) {
    setText(r, r.concreteClass, L"C30/37");
    r.barValueSelector = 2;
    r.field3 = seed + 0.3;
    r.field4 = 0;
    r.field5 = seed + 0.5;
    // Each embedded record gets a seed of its own. The bar and net item records share a base type,
    // and equal seeds would hide a mix-up between them. The net record is left out because it has
    // nothing to fill.
    fill(r.bar, seed + 1);
    fill(r.barDraw, seed + 2);
    fill(r.netDraw, seed + 3);
    fill(r.itemingBar, seed + 4);
    fill(r.itemingNet, seed + 5);
    fill(r.formworkDraw, seed + 6);
    fill(r.concreteDim, seed + 7);
}

void expectSame(const VxDataConcrete& a, const VxDataConcrete& b) {
    EXPECT_STREQ(a.concreteClass, b.concreteClass);
    EXPECT_EQ(a.barValueSelector, b.barValueSelector);
    EXPECT_EQ(a.field3, b.field3);
    EXPECT_EQ(a.field4, b.field4);
    EXPECT_EQ(a.field5, b.field5);
    // Each call picks the overload for the member's type, so a difference is reported in the
    // record where it sits.
    expectSame(a.bar, b.bar);
    expectSame(a.barDraw, b.barDraw);
    expectSame(a.netDraw, b.netDraw);
    expectSame(a.itemingBar, b.itemingBar);
    expectSame(a.itemingNet, b.itemingNet);
    expectSame(a.formworkDraw, b.formworkDraw);
    expectSame(a.concreteDim, b.concreteDim);
}

// --- Streams ---

std::vector<unsigned char> streamOf(const VxData& record) {
    VxMemFiler filer;
    EXPECT_TRUE(record.save(filer));
    // Copies the used bytes out, because the filer ends with this function.
    return {filer.buffer, filer.buffer + filer.dataLength};
}

/// Loads record from bytes and answers how many bytes the load consumed.
std::uint32_t loadFrom(VxData& record, const std::vector<unsigned char>& bytes) {
    VxMemFiler filer;
    filer.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Writing leaves the position at the end, so without going back to the start the load would
    // find nothing to read.
    filer.seek(/*mode=*/0, /*offset=*/0);
    // Holds for shortened streams as well: a load that runs out of bytes still reports success.
    EXPECT_TRUE(record.load(filer));
    return filer.position;
}

/// Builds an expected stream field by field, in the widths the records use.
class StreamBuilder {
public:
    // Copies the value as it lies in memory, so expected and real streams share the byte order of
    // the machine.
    StreamBuilder& i32(std::int32_t value) { return raw(&value, sizeof value); }
    StreamBuilder& f64(double value) { return raw(&value, sizeof value); }
    StreamBuilder& byte(std::uint8_t value) { return raw(&value, /*size=*/1); }
    // A record opens with two integers, 1 and its own version, eight bytes in all.
    StreamBuilder& header(std::int32_t version) { return i32(1).i32(version); }
    // The count comes first and includes the terminator, which is stored too: "B30" is the integer
    // 4 and four bytes, eight together. A null text cannot be built with this.
    StreamBuilder& text(const std::string& ansi) {
        i32(static_cast<std::int32_t>(ansi.size() + 1));
        return raw(ansi.c_str(), ansi.size() + 1);
    }
    std::vector<unsigned char> bytes;

private:
    // Appends the bytes without padding and returns the builder, which makes the chained calls
    // possible.
    StreamBuilder& raw(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
};

// Empty on purpose of the typed suite: it just carries the record type into the tests as
// TypeParam.
template <class Record> class VxDataRoundTripTest : public ::testing::Test {};

using RecordTypes = ::testing::Types<VxDataIteming, VxDataItemingBar, VxDataItemingNet, VxDataBar,
                                     VxDataNet, VxDataBarDraw, VxDataNetDraw, VxDataConcreteDim,
                                     VxDataFormworkDraw, VxDataConcrete>;
TYPED_TEST_SUITE(VxDataRoundTripTest, RecordTypes);

TYPED_TEST(VxDataRoundTripTest, EveryFieldSurvivesASaveAndLoad) {
    TypeParam saved;
    fill(saved, /*seed=*/0.25);
    std::vector<unsigned char> stream = streamOf(saved);

    TypeParam loaded;
    // The load must consume the whole stream. One byte too few or too many would shift the start
    // of the next record where several follow each other.
    EXPECT_EQ(loadFrom(loaded, stream), stream.size());
    expectSame(saved, loaded);
}

TYPED_TEST(VxDataRoundTripTest, AStreamCutShortLoadsWithoutFailing) {
    TypeParam saved;
    fill(saved, /*seed=*/0.5);
    std::vector<unsigned char> stream = streamOf(saved);
    // The cuts leave nothing at all, half of the second header integer, half of the stream, and
    // all but the last byte. The smallest stream has eight bytes, so each cut really removes
    // something.
    for (std::size_t cut : {std::size_t{0}, std::size_t{6}, stream.size() / 2, stream.size() - 1}) {
        TypeParam loaded;
        // The position must not run past the bytes that exist.
        EXPECT_LE(loadFrom(loaded, {stream.begin(), stream.begin() + cut}), cut);
    }
}

// The defaults are checked byte for byte, since a round trip alone would also pass if save and
// load shared the same wrong order.
TEST(VxDataStreamTest, ItemingBarStreamHasTextsFirstThenItsOwnPart) {
    StreamBuilder expected;
    expected.header(1)
        .text("STANDARD")
        .text("STANDARD")
        .f64(0.005)
        .f64(0.8)
        .f64(0.0025)
        .f64(0.8)
        .byte(0)
        .i32(0)
        .i32(1)
        .i32(5)
        .f64(0.001)
        .byte(0)
        .byte(0)
        .f64(0.005)
        .f64(0.0)
        .f64(0.001);
    // The derived part opens with a header of its own, so an item record has two.
    expected.header(1).i32(0).f64(1.5).f64(0.01);
    EXPECT_EQ(streamOf(VxDataItemingBar()), expected.bytes);
}

TEST(VxDataStreamTest, DefaultStreamsFollowTheirTables) {
    StreamBuilder formwork;
    // Version 2 is the one that carries the text. It follows the two integers.
    formwork.header(2).i32(0).i32(3).text("1");
    EXPECT_EQ(streamOf(VxDataFormworkDraw()), formwork.bytes);

    StreamBuilder dim;
    dim.header(2).text("STANDARD");
    for (double size : {0.0025, 0.8, 0.001, 0.002, 0.005, 0.0016, 0.005})
        dim.f64(size);
    // Four integers follow the seven sizes, then two flags of one byte each.
    dim.i32(7).i32(7).i32(7).i32(7).byte(1).byte(0);
    EXPECT_EQ(streamOf(VxDataConcreteDim()), dim.bytes);

    StreamBuilder net;
    // No fields, but the header is still written, so the stream has eight bytes.
    net.header(1);
    EXPECT_EQ(streamOf(VxDataNet()), net.bytes);

    StreamBuilder barDraw;
    // \xE1 is one byte of the stored text. The blank after it ends the escape; a hex digit there
    // would be read as part of it.
    barDraw.header(2).text("").text("&N&P&S&D1").text("").text("&B&P&S&D1 \xE1 &A1 mm");
    barDraw.text("&N&P&S&D1 \xE1 &A1 mm");
    for (std::int32_t value : {0, 0, 1, 0, 0, 1})
        barDraw.i32(value);
    for (int i = 0; i < 5; ++i)
        barDraw.byte(1);
    for (std::int32_t value : {0, 3, 4, 0, 0, 1})
        barDraw.i32(value);
    // The last six fields mix widths: two bytes, then integer and byte twice.
    barDraw.byte(0).byte(0).i32(0).byte(0).i32(0).byte(0);
    EXPECT_EQ(streamOf(VxDataBarDraw()), barDraw.bytes);
}

TEST(VxDataStreamTest, ConcreteStreamIsItsOwnFieldsThenEachEmbeddedRecord) {
    VxDataConcrete concrete;
    StreamBuilder expected;
    expected.header(1).text("B30").i32(0).f64(1.5).byte(1).f64(1.0);
    std::vector<unsigned char> stream = expected.bytes;
    // The order of this list is the order in the stream, with net after bar. Pointers to the base
    // are used because the records have different types.
    for (const VxData* embedded : std::initializer_list<const VxData*>{
             &concrete.bar, &concrete.net, &concrete.barDraw, &concrete.netDraw,
             &concrete.itemingBar, &concrete.itemingNet, &concrete.formworkDraw,
             &concrete.concreteDim}) {
        std::vector<unsigned char> part = streamOf(*embedded);
        stream.insert(stream.end(), part.begin(), part.end());
    }
    // This compares the whole with its parts' own streams, so it proves the order but not the
    // parts. A change in the width of a part would go unseen here, which is why the sizes are
    // counted separately below.
    EXPECT_EQ(streamOf(concrete), stream);
    // The widths of the whole default record, counted from the field tables.
    const std::size_t ownFields = 8 + 8 + 4 + 8 + 1 + 8;
    // Starts with 8 for the header. A text takes 4 for its count, then its characters and
    // terminator, so 5 stands for an empty one.
    const std::size_t bar = 8 + 11 + 9 + 11 + 5 + 8 + 4 + 1 + 1 + 24 + 4 + 1 + 1 + 200;
    const std::size_t net = 8;
    const std::size_t barDraw = 8 + 5 + 14 + 5 + 23 + 23 + 24 + 5 + 24 + 2 + 4 + 1 + 4 + 1;
    const std::size_t netDraw = 8 + 15 + 15 + 17 + 17 + 32;
    // Header 8, "STANDARD" twice at 4 + 9, four doubles, a byte, three integers, a double, two
    // bytes and three doubles: 113 in all.
    const std::size_t iteming = 8 + 13 + 13 + 32 + 1 + 12 + 8 + 1 + 1 + 24;
    // The first 8 is the second header of the derived part, so this record takes 113 + 28 = 141
    // bytes.
    const std::size_t itemingBar = iteming + 8 + 4 + 16;
    const std::size_t itemingNet = iteming + 8 + 2 + 24;
    const std::size_t formworkDraw = 8 + 4 + 4 + 6;
    const std::size_t concreteDim = 8 + 13 + 56 + 16 + 2;
    EXPECT_EQ(stream.size(), ownFields + bar + net + barDraw + netDraw + itemingBar + itemingNet +
                                 formworkDraw + concreteDim);
}

TEST(VxDataStreamTest, OlderStreamVersionsKeepTheFieldsTheyLack) {
    // Bar drawing, version 1: Bytes 23 and 24 are not in the stream.
    VxDataBarDraw source;
    fill(source, /*seed=*/1.0);
    std::vector<unsigned char> stream = streamOf(source);
    const std::size_t tail = 4 + 1 + 4 + 1; // fields 25 to 28
    // Removes the two bytes from 12 to 10 before the end, which are fields 23 and 24. The ten
    // bytes of fields 25 to 28 move up.
    stream.erase(stream.end() - static_cast<long>(tail) - 2,
                 stream.end() - static_cast<long>(tail));
    std::int32_t version1 = 1;
    // The version is the second header integer, at offset 4. Left at 2, the load would take the
    // first bytes of field 25 for the missing fields.
    std::memcpy(stream.data() + 4, &version1, 4);

    VxDataBarDraw loaded;
    // Values that neither the source nor the defaults hold, so they can survive only if the load
    // leaves the fields alone.
    loaded.field23 = 91;
    loaded.field24 = 92;
    EXPECT_EQ(loadFrom(loaded, stream), stream.size());
    EXPECT_EQ(loaded.field23, 91);
    EXPECT_EQ(loaded.field24, 92);
    // Fields 25 and 28 prove that reading went on at the right place behind the gap.
    EXPECT_EQ(loaded.field25, 25);
    EXPECT_EQ(loaded.field28, 28);
    EXPECT_STREQ(loaded.text5, L"b5");

    // Formwork drawing, version 1: no text, which loads as null.
    StreamBuilder formwork;
    formwork.header(1).i32(4).i32(5);
    VxDataFormworkDraw formworkDraw;
    EXPECT_EQ(loadFrom(formworkDraw, formwork.bytes), formwork.bytes.size());
    EXPECT_EQ(formworkDraw.text, nullptr);
    EXPECT_EQ(formworkDraw.field2, 5);

    // Dimensioning, version 1: the last Byte keeps its value.
    StreamBuilder dim;
    dim.header(1).text("D");
    for (int i = 0; i < 7; ++i)
        dim.f64(i);
    dim.i32(1).i32(2).i32(3).i32(4).byte(0);
    VxDataConcreteDim concreteDim;
    // Set before the load to a value that differs from the default 0, so keeping it can be told
    // from resetting it.
    concreteDim.field2 = 9;
    EXPECT_EQ(loadFrom(concreteDim, dim.bytes), dim.bytes.size());
    EXPECT_EQ(concreteDim.field1, 0);
    EXPECT_EQ(concreteDim.field2, 9);
    EXPECT_STREQ(concreteDim.textStyle, L"D");
}

TEST(VxDataStreamTest, NullTextsSaveAsCountZeroAndLoadAsNull) {
    VxDataIteming saved;
    saved.setTextStyle(nullptr);
    std::vector<unsigned char> stream = streamOf(saved);
    // The first text follows the header, so bytes 8 to 11 are its count. Zero means null, while an
    // empty text has count 1.
    EXPECT_EQ(std::vector<unsigned char>(stream.begin() + 8, stream.begin() + 12),
              (std::vector<unsigned char>{0, 0, 0, 0}));

    VxDataIteming loaded;
    loadFrom(loaded, stream);
    // The new record started with "STANDARD", so null here means the load replaced the default.
    EXPECT_EQ(loaded.getTextStyle(), nullptr);
    EXPECT_STREQ(loaded.getTextStyle2(), L"STANDARD");
}

TEST(VxDataCopyTest, AssignmentCopiesEveryFieldThroughAStream) {
    VxDataItemingBar itemingSource;
    fill(itemingSource, /*seed=*/3.0);
    VxDataItemingBar itemingCopy;
    itemingCopy = itemingSource;
    expectSame(itemingSource, itemingCopy);
    // The copy must have its own text. With a shared pointer both records would release the same
    // memory.
    EXPECT_NE(itemingCopy.getTextStyle(), itemingSource.getTextStyle());

    VxDataBar barSource;
    fill(barSource, /*seed=*/4.0);
    VxDataBar barCopy;
    barCopy = barSource;
    expectSame(barSource, barCopy);

    // The reference names the same object, so the next line assigns the record to itself. Its
    // texts must survive that.
    VxDataBar& self = barCopy;
    barCopy = self;
    expectSame(barSource, barCopy);
}

/// A formwork drawing record that counts its own string allocations.
class CountingFormworkDraw : public VxDataFormworkDraw {
public:
    // Stays const like the function it overrides, which is why the counters are mutable. The
    // default text is not counted: while the base constructor runs, virtual calls do not reach
    // this class yet.
    wchar_t* allocString(int count) const override {
        allocated.push_back(count);
        return VxDataFormworkDraw::allocString(count);
    }
    void freeString(wchar_t* text) const override {
        // Null is passed on but not counted, so the number stands for texts really released.
        if (text != nullptr)
            ++freed;
        VxDataFormworkDraw::freeString(text);
    }
    mutable std::vector<int> allocated;
    mutable int freed = 0;
};

TEST(VxDataFormworkDrawTest, SetTextGoesThroughTheRecordsOwnAllocation) {
    // A null text needs no allocation, an empty one needs room for its terminator, and "A5" needs
    // three characters. In each case the default text goes first.
    const struct {
        const wchar_t* text;
        std::vector<int> allocated;
    } cases[] = {
        {nullptr, {}},
        {L"", {1}},
        {L"A5", {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : L"(null)");
        CountingFormworkDraw record;
        record.setText(c.text);
        // Read while the record is alive, so a release at its destruction plays no part.
        EXPECT_EQ(record.freed, 1) << "the default text is released";
        EXPECT_EQ(record.allocated, c.allocated);
        if (c.text == nullptr)
            EXPECT_EQ(record.text, nullptr);
        else
            EXPECT_STREQ(record.text, c.text);
    }
}

} // namespace
