// The base levels' DWG header words, the extra pair read for entities copied
// without a database, the DXF form that adds nothing, and the write assertion
// each level makes.
#include "fuzz/BaseClassProbes.h"
#include "tests/support/DxfItemList.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace omrc::test;
using Bytes = std::vector<Adesk::UInt8>;
using Words = std::vector<Adesk::UInt32>;

// The number each probe writes after the base levels' words. It differs from every header word
// used here, so a reader that takes one word too few or too many comes out with another value.
constexpr Adesk::Int32 kOwnValue = 0x5A5A;
constexpr size_t kWordSize = sizeof(Adesk::UInt32);

// SetUp runs before each test, so in one process the probe classes are registered again for every
// test of this fixture, and registerBaseClassProbes has to bear repeated calls.
class OmBaseClassFiling : public testing::Test {
protected:
    void SetUp() override { registerBaseClassProbes(); }
};

// Copies the words in the machine's own byte order, so on a little-endian machine the word 23
// becomes the bytes 17 00 00 00 in hexadecimal. The results are compared with, and spliced into,
// what DwgMemoryFiler holds.
Bytes wordBytes(const Words& words) {
    Bytes bytes(words.size() * kWordSize);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

template <class Probe> std::unique_ptr<Probe> makeProbe(Adesk::Int32 value = kOwnValue) {
    auto probe = std::make_unique<Probe>();
    probe->value = value;
    return probe;
}

// A failed dwgOut is recorded as a test failure but does not stop the caller, which still gets
// whatever bytes were written up to then.
Bytes saved(const AcDbObject& object, AcDb::FilerType type = AcDb::kFileFiler) {
    DwgMemoryFiler filer(/*database=*/nullptr, type);
    EXPECT_EQ(object.dwgOut(&filer), Acad::eOk);
    return filer.bytes();
}

// Hides the probe's type behind functions, so that one loop can serve all the classes. valueOf
// casts without a check and may be given only objects that the same case's make returned.
struct HeaderCase {
    const char* name;
    std::function<std::unique_ptr<AcDbObject>()> make;
    std::function<Adesk::Int32(const AcDbObject&)> valueOf;
    Words words;
};

template <class Probe> HeaderCase headerCase(const char* name, Words words) {
    return {name, [] { return std::unique_ptr<AcDbObject>(makeProbe<Probe>()); },
            [](const AcDbObject& object) { return static_cast<const Probe&>(object).value; },
            words};
}

// The words are two pairs of the mark 23 and a version, the parent level's pair first. Below
// OmShEntity, 23 1 comes from the parent and 23 0 from the level itself. Only functions are stored
// here, so no probe is made before SetUp has registered the classes.
const HeaderCase kHeaderCases[] = {
    headerCase<ProbeRcEntity>("below OmRcEntity", {23, 1, 23, 1}),
    headerCase<ProbeShEntity>("below OmShEntity", {23, 1, 23, 0}),
    headerCase<ProbeRcObject>("below OmRcObject", {23, 0, 23, 1}),
};

TEST_F(OmBaseClassFiling, EachBaseLevelWritesTheMarkAndItsVersionAfterItsParent) {
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = saved(*c.make());
        // Guards the subtraction below: with fewer than 20 bytes the iterator would start before
        // the beginning of the buffer.
        ASSERT_GE(bytes.size(), 5 * kWordSize);
        // Five words close the stream: four header words and the probe's own number. What the host
        // class wrote ahead of them is left out of the comparison.
        const Bytes tail(bytes.end() - 5 * kWordSize, bytes.end());
        Bytes expected = wordBytes(c.words);
        const Bytes own = wordBytes({static_cast<Adesk::UInt32>(kOwnValue)});
        expected.insert(expected.end(), own.begin(), own.end());
        EXPECT_EQ(tail, expected);
    }
}

TEST_F(OmBaseClassFiling, ReadersAcceptAnyHeaderWordsAndStopAtTheFirstFailure) {
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = saved(*c.make());
        // Despite its name this is a byte offset, that of the first header word: the stream's size
        // less 20.
        const size_t words = bytes.size() - 5 * kWordSize;
        // None of the four words is the mark or a version the levels write, yet the read below
        // must succeed, so the readers do not judge the values.
        const Bytes odd = wordBytes({99, 7, 0, 12345});
        std::copy(odd.begin(), odd.end(), bytes.begin() + static_cast<std::ptrdiff_t>(words));

        DwgMemoryFiler filer;
        filer.setBytes(bytes);
        auto read = c.make();
        EXPECT_EQ(read->dwgIn(&filer), Acad::eOk);
        EXPECT_EQ(c.valueOf(*read), kOwnValue);
        // The position at the very end shows that the four words and the number were consumed,
        // with nothing left over.
        EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(bytes.size()));

        // Cut anywhere in the base levels' words: the read fails there.
        for (size_t cut = words; cut < bytes.size() - kWordSize; ++cut) {
            // The cuts go byte by byte through the 16 header bytes, so they fall inside words as
            // well as between them. A cut 5 bytes in leaves the first word whole and one byte of
            // the second. The loop stops before the cut that would leave the header complete and
            // lack only the probe's number.
            DwgMemoryFiler shortFiler;
            shortFiler.setBytes(
                Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
            auto partial = c.make();
            EXPECT_EQ(partial->dwgIn(&shortFiler), Acad::eEndOfFile) << "cut at " << cut;
        }
    }
}

TEST_F(OmBaseClassFiling, EntitiesCopiedWithoutADatabaseSkipAnExtraPairAfterAnUnmarkedWord) {
    // The entity's host data, as the filer type writes it, comes first; the
    // probe's own number follows the words, so it shows how many were read.
    struct Case {
        const char* name;
        AcDb::FilerType type;
        bool inDatabase;
        // In the first case 7 is not the mark, so one more pair is read before the parent's is
        // done. Without that, the fifth word, 23, would be taken for the probe's number and the
        // reader would stop 8 bytes short. In the other cases an extra pair would swallow the
        // second level's words and run off the end.
        Words words;
    } const cases[] = {
        {"deep clone, no database, first word not the mark",
         AcDb::kDeepCloneFiler,
         false,
         {7, 1, 23, 1, 23, 1}},
        {"deep clone, no database, first word the mark",
         AcDb::kDeepCloneFiler,
         false,
         {23, 1, 23, 1}},
        {"file filer, first word not the mark", AcDb::kFileFiler, false, {7, 1, 23, 1}},
        {"deep clone, entity in a database", AcDb::kDeepCloneFiler, true, {7, 1, 23, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto makeFiler = [&]() -> std::unique_ptr<DwgMemoryFiler> {
            if (c.type == AcDb::kDeepCloneFiler)
                return std::make_unique<AcDbDeepCloneFiler>();
            return std::make_unique<DwgMemoryFiler>(nullptr, c.type);
        };
        // Writer and reader come from the same maker, so the host data kept from this stream is in
        // the form the reader's type expects. Only the last five words are cut off and replaced by
        // the case's own.
        auto writer = makeFiler();
        makeProbe<ProbeRcEntity>()->dwgOut(writer.get());
        Bytes stream(writer->bytes().begin(), writer->bytes().end() - 5 * kWordSize);
        const Bytes words = wordBytes(c.words);
        const Bytes own = wordBytes({static_cast<Adesk::UInt32>(kOwnValue)});
        stream.insert(stream.end(), words.begin(), words.end());
        stream.insert(stream.end(), own.begin(), own.end());

        AcDbDatabase db;
        // Made directly and not through makeProbe, so kOwnValue is not put in beforehand and can
        // only come from the stream.
        auto probe = std::make_unique<ProbeRcEntity>();
        if (c.inDatabase) {
            ASSERT_EQ(db.addAcDbObject(probe.get()), Acad::eOk);
        }
        auto reader = makeFiler();
        reader->setBytes(stream);
        EXPECT_EQ(probe->dwgIn(reader.get()), Acad::eOk);
        EXPECT_EQ(probe->value, kOwnValue);
        EXPECT_EQ(reader->tell(), static_cast<Adesk::Int64>(stream.size()));
        // Once added, the entity belongs to the database, so the unique_ptr must let go of it, and
        // close ends the open state that adding left it in.
        if (c.inDatabase)
            probe.release()->close();
    }
}

TEST_F(OmBaseClassFiling, DxfFormIsTheHostsGroupsAndTheClassesOwn) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<AcDbObject>()> makeProbe;
        std::function<std::unique_ptr<AcDbObject>()> makeHostBase;
    } const cases[] = {
        {"below OmRcEntity", [] { return std::unique_ptr<AcDbObject>(makeProbe<ProbeRcEntity>()); },
         [] { return std::make_unique<AcDbEntity>(); }},
        {"below OmShEntity", [] { return std::unique_ptr<AcDbObject>(makeProbe<ProbeShEntity>()); },
         [] { return std::make_unique<AcDbEntity>(); }},
        {"below OmRcObject", [] { return std::unique_ptr<AcDbObject>(makeProbe<ProbeRcObject>()); },
         [] { return std::make_unique<AcDbObject>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler host;
        // The bare host class gives the expected groups. Only the probe's own number is added to
        // them, so any group written by a base level would make the lists differ.
        c.makeHostBase()->dxfOut(&host);
        std::vector<DxfItem> expected = listItems(host);
        expected.push_back({AcDb::kDxfInt32, L"", kOwnValue});

        DxfMemoryFiler filer;
        const auto probe = c.makeProbe();
        EXPECT_EQ(probe->dxfOut(&filer), Acad::eOk);
        EXPECT_EQ(listItems(filer), expected);

        const auto read = c.makeProbe();
        EXPECT_EQ(read->dxfIn(&filer), Acad::eOk);
        EXPECT_TRUE(filer.atEOF());
    }
}

TEST_F(OmBaseClassFiling, OnlyTheDetailingEntityLevelsLetTheIdTranslationReadAnEntityOpenForRead) {
    AcDbDatabase db;
    const AcDbObjectId rcId = addClosed(db, makeProbe<ProbeRcEntity>().release());
    const AcDbObjectId shId = addClosed(db, makeProbe<ProbeShEntity>().release());
    // Writes the object to an id translation filer and reads it back into the same object, which
    // is open for read only. Returns the status of the read and whether a fatal error stopped it.
    const auto translate = [&](AcDbObjectId id) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        DwgMemoryFiler filer(&db, AcDb::kIdXlateFiler);
        object->dwgOut(&filer);
        // Writing left the position at the end, so the filer is rewound before the same bytes are
        // read.
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        Acad::ErrorStatus es = Acad::eNotDone;
        bool stopped = false;
        try {
            es = object->dwgIn(&filer);
        } catch (const AcRxFatalError&) {
            // The error is caught here so that the object is closed on this path too. The status
            // then stays eNotDone, which cannot be mistaken for a read that succeeded.
            stopped = true;
        }
        object->close();
        return std::make_pair(es, stopped);
    };
    EXPECT_EQ(translate(rcId), std::make_pair(Acad::eOk, false));
    // Only the flag is checked, because a stopped read returns no status of its own.
    EXPECT_TRUE(translate(shId).second);
}

} // namespace
