// DXF byte blocks: the chunking, the empty block, damaged chunks and lengths
// the stream cannot hold.
#include "core/OmVxEntity.h"

#include "tests/support/DxfItemList.h"

#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace omrc::test;
using Bytes = std::vector<Adesk::UInt8>;

// Values count up from 1. The longest block here is 254 bytes, so no data byte is zero and zeros
// in a result stand out as filling.
Bytes counting(size_t length) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), Adesk::UInt8{1});
    return bytes;
}

/// Reads a block; the buffer comes back as bytes, or nothing for null.
struct ReadBlock {
    Adesk::UInt32 length = 0;
    std::unique_ptr<Adesk::UInt8[]> buffer;

    // Relies on length matching the buffer; a null buffer gives no bytes whatever the length says.
    Bytes bytes() const { return buffer ? Bytes(buffer.get(), buffer.get() + length) : Bytes(); }
};

// Takes over previous, which must come from new[]: whatever pointer the read leaves behind is
// freed with delete[] by the returned block.
ReadBlock readBlock(DxfMemoryFiler& filer, Adesk::UInt8* previous = nullptr) {
    Adesk::UInt8* buffer = previous;
    ReadBlock block;
    block.length = OmVxEntity::dxfInBinary(&filer, &buffer);
    block.buffer.reset(buffer);
    return block;
}

// The bytes are taken by value because ads_binary needs a pointer to non-const data. The size must
// fit 16 bits.
void writeChunk(DxfMemoryFiler& filer, Bytes bytes) {
    filer.writeBinaryChunk(AcDb::kDxfBinaryChunk,
                           ads_binary{static_cast<Adesk::UInt16>(bytes.size()),
                                      reinterpret_cast<char*>(bytes.data())});
}

// The lengths sit at the edges of the chunking: 254 is exactly two chunks with no empty third one,
// 128 leaves a chunk of 1 byte, and 0 writes the length alone.
TEST(OmVxEntityBinary, BlocksGoOutInChunksOf127AndComeBackWhole) {
    struct Case {
        size_t length;
        std::vector<DxfItem> items;
    } const cases[] = {
        {254, {{90, L"", 254}, {310, L"", 127}, {310, L"", 127}}},
        {128, {{90, L"", 128}, {310, L"", 127}, {310, L"", 1}}},
        {5, {{90, L"", 5}, {310, L"", 5}}},
        {0, {{90, L"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes bytes = counting(c.length);
        DxfMemoryFiler filer;
        OmVxEntity::dxfOutBinary(&filer, bytes.data(), static_cast<Adesk::UInt32>(bytes.size()));
        EXPECT_EQ(listItems(filer), c.items);

        // There is no rewind here, so the read relies on listItems leaving the filer at its first
        // item. The 3-byte buffer passed in must be replaced, or end as null for length 0.
        const ReadBlock block = readBlock(filer, new Adesk::UInt8[3]);
        EXPECT_EQ(block.length, c.length);
        EXPECT_EQ(block.buffer == nullptr, c.length == 0);
        EXPECT_EQ(block.bytes(), bytes);
        EXPECT_TRUE(filer.atEOF());
        EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    }
}

TEST(OmVxEntityBinary, AFirstItemOtherThanTheLengthLeavesTheBufferAndIsConsumed) {
    DxfMemoryFiler filer;
    filer.writeString(AcDb::kDxfText, L"not a length");
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/4);
    filer.rewind();
    // The same pointer must come back, so the test still owns this buffer and frees it itself.
    auto* previous = new Adesk::UInt8[2]{7, 8};
    Adesk::UInt8* buffer = previous;
    EXPECT_EQ(OmVxEntity::dxfInBinary(&filer, &buffer), 0u);
    EXPECT_EQ(buffer, previous);
    delete[] buffer;
    resbuf next{};
    // The text item is gone and the 16-bit item comes next, unlike the id array readers, which
    // push a wrong group back.
    filer.readItem(&next);
    EXPECT_EQ(next.restype, AcDb::kDxfInt16);
}

TEST(OmVxEntityBinary, AMissingOrWrongLastChunkLeavesZerosInItsPlace) {
    const Bytes full = counting(127);
    // 130 is one full chunk of 127 plus 3. The cases put there no chunk at all, one that is too
    // short and one that is too long; none of their bytes may be used, not even the 1, 2 that
    // would fit.
    const Bytes cases[] = {{}, {1, 2}, {1, 2, 3, 4}}; // the length needs 3 more bytes
    for (const Bytes& last : cases) {
        SCOPED_TRACE(last.size());
        DxfMemoryFiler filer;
        filer.writeInt32(AcDb::kDxfInt32, /*value=*/130);
        writeChunk(filer, full);
        if (last.empty())
            filer.writeString(AcDb::kDxfText, L"next field");
        else
            writeChunk(filer, last);
        filer.rewind();

        const ReadBlock block = readBlock(filer);
        Bytes expected = full;
        expected.resize(130, 0);
        EXPECT_EQ(block.length, 130u);
        EXPECT_EQ(block.bytes(), expected);
        EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    }
}

// A length of 300 needs two full chunks and 46 bytes, but only one full chunk follows; 130 lacks
// its last 3 bytes; -1 has the bits of 0xFFFFFFFF. Where a wrong last chunk before another item
// only leaves zeros, running out of stream fails the filer.
TEST(OmVxEntityBinary, ALengthTheChunksCannotHoldFailsTheFilerWithoutABuffer) {
    struct Case {
        const char* name;
        Adesk::Int32 length;
        bool wrongItemAfterFirstChunk;
    } const cases[] = {
        {"stream ends inside the full chunks", 300, false},
        {"stream ends before the last chunk", 130, false},
        {"largest length", -1, false},
        {"a full chunk is something else", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        filer.writeInt32(AcDb::kDxfInt32, c.length);
        writeChunk(filer, counting(127));
        if (c.wrongItemAfterFirstChunk) {
            // A 12-byte chunk stands where the second full one belongs; the full chunk after it
            // does not rescue the read.
            writeChunk(filer, counting(12));
            writeChunk(filer, counting(127));
        }
        filer.rewind();
        // The buffer passed in must not survive the failure: the pointer comes back null with
        // length 0.
        const ReadBlock block = readBlock(filer, new Adesk::UInt8[1]);
        EXPECT_EQ(block.length, 0u);
        EXPECT_EQ(block.buffer, nullptr);
        EXPECT_EQ(filer.filerStatus(), Acad::eEndOfFile);
    }
}

} // namespace
