// The id-free copy filer: ids as single zero bytes, host ids skipped on
// reading, and the version taken over from the outer stream.
#include "core/OmRcOwnerDeepCloneFiler.h"

#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<Adesk::UInt8>;

// This version and the maintenance release below differ from the 29 and 6 expected for the plain
// memory filers, so a copy filer that answered with fixed numbers would fail the older cases.
constexpr auto kOlderVersion = static_cast<AcDb::AcDbDwgVersion>(27);
constexpr auto kOlderMaintenance = static_cast<AcDb::MaintenanceReleaseVersion>(3);

/// A stream of a drawing saved in an older format.
template <class Filer> class OlderFiler : public Filer {
public:
    // Only the version answer changes; everything else comes from the memory filer it derives
    // from, so one template serves both DWG and DXF.
    Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& maintenance) const override {
        version = kOlderVersion;
        maintenance = kOlderMaintenance;
        return Acad::eOk;
    }
};

using IdReader = Acad::ErrorStatus (*)(OmRcOwnerDeepCloneFiler&, AcDbObjectId*);

/// Reads one id through the filer operation of its kind.
template <class TypedId, Acad::ErrorStatus (AcDbDwgFiler::*Read)(TypedId*)>
Acad::ErrorStatus readAs(OmRcOwnerDeepCloneFiler& filer, AcDbObjectId* id) {
    // The typed id starts with the caller's value, so a read that leaves its argument untouched
    // hands that value back and can be noticed.
    TypedId read = *id;
    const Acad::ErrorStatus es = (filer.*Read)(&read);
    *id = read;
    return es;
}

// Lets a test run the same bytes through each of the four id kinds; the name only labels failures.
const struct {
    const char* name;
    IdReader read;
} kIdReaders[] = {
    {"hard ownership", readAs<AcDbHardOwnershipId, &AcDbDwgFiler::readHardOwnershipId>},
    {"soft ownership", readAs<AcDbSoftOwnershipId, &AcDbDwgFiler::readSoftOwnershipId>},
    {"hard pointer", readAs<AcDbHardPointerId, &AcDbDwgFiler::readHardPointerId>},
    {"soft pointer", readAs<AcDbSoftPointerId, &AcDbDwgFiler::readSoftPointerId>},
};

TEST(OmRcOwnerDeepCloneFiler, IdsAreSingleZeroBytesAndNothingIsQueuedForCloning) {
    AcDbDatabase db;
    const AcDbObjectId a = omrc::test::addClosed(db);
    const AcDbObjectId b = omrc::test::addClosed(db);
    DwgMemoryFiler outer;
    OmRcOwnerDeepCloneFiler filer(&outer);
    // The kinds are written in another order than kIdReaders reads them. That works because an id
    // of any kind is the same single zero byte.
    filer.writeSoftPointerId(a);
    filer.writeHardOwnershipId(b);
    filer.writeSoftOwnershipId(a);
    filer.writeHardPointerId(b);
    EXPECT_EQ(filer.bytes(), (Bytes{0, 0, 0, 0}));
    // Holds even after the hard ownership write of b.
    EXPECT_FALSE(filer.moreOwnedObjects());

    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    for (const auto& reader : kIdReaders) {
        // Starts non-null, so the null found below must have been set by the read.
        AcDbObjectId id = a;
        EXPECT_EQ(reader.read(filer, &id), Acad::eOk) << reader.name;
        EXPECT_TRUE(id.isNull()) << reader.name;
    }
}

TEST(OmRcOwnerDeepCloneFiler, ReadingAnIdSkipsTheFourBytesAfterAHostIdMark) {
    // Each stream ends with the byte 0x2A, read after the id.
    const struct {
        const char* name;
        Bytes bytes;
        Acad::ErrorStatus status;
    } cases[] = {
        {"no id", {0x00, 0x2A}, Acad::eOk},
        {"host id mark", {0xFF, 1, 2, 3, 4, 0x2A}, Acad::eOk},
        {"any other byte", {0x17, 0x2A}, Acad::eOk},
        {"host id mark cut short", {0xFF, 1, 2}, Acad::eEndOfFile},
    };
    DwgMemoryFiler outer;
    for (const auto& c : cases) {
        for (const auto& reader : kIdReaders) {
            SCOPED_TRACE(std::string(c.name) + ", " + reader.name);
            // A new filer for each pair keeps the position and the failed status of the cut-short
            // stream out of the next check.
            OmRcOwnerDeepCloneFiler filer(&outer);
            filer.setBytes(c.bytes);
            // The id is null already, so the check below only shows that none of the skipped
            // bytes, such as 1, 2, 3, 4, ends up in it.
            AcDbObjectId id;
            EXPECT_EQ(reader.read(filer, &id), c.status);
            EXPECT_TRUE(id.isNull());
            if (c.status != Acad::eOk) {
                // The failure must stay on the filer as well as being returned. No byte follows
                // the cut-short id, so the 0x2A check is skipped.
                EXPECT_EQ(filer.filerStatus(), c.status);
                continue;
            }
            Adesk::UInt8 next = 0;
            filer.readUInt8(&next);
            // Shows how much the id took: one byte for 0x00 or 0x17, five for 0xFF with its four
            // bytes. Any other amount would not land on 0x2A.
            EXPECT_EQ(next, 0x2A);
        }
    }
}

TEST(OmRcOwnerDeepCloneFiler, ReportsTheVersionOfTheOuterStream) {
    DwgMemoryFiler currentDwg;
    DxfMemoryFiler currentDxf;
    OlderFiler<DwgMemoryFiler> olderDwg;
    OlderFiler<DxfMemoryFiler> olderDxf;
    const struct {
        const char* name;
        // The lambdas hold references to the outer filers, which are declared above and so outlive
        // the calls.
        std::function<std::unique_ptr<OmRcOwnerDeepCloneFiler>()> make;
        int version;
        int maintenance;
    } cases[] = {
        {"current DWG", [&] { return std::make_unique<OmRcOwnerDeepCloneFiler>(&currentDwg); }, 29,
         6},
        {"current DXF", [&] { return std::make_unique<OmRcOwnerDeepCloneFiler>(&currentDxf); }, 29,
         6},
        {"older DWG", [&] { return std::make_unique<OmRcOwnerDeepCloneFiler>(&olderDwg); }, 27, 3},
        {"older DXF", [&] { return std::make_unique<OmRcOwnerDeepCloneFiler>(&olderDxf); }, 27, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto filer = c.make();
        // Both start at zero, so the expected numbers can only come from the call.
        AcDb::AcDbDwgVersion version{};
        AcDb::MaintenanceReleaseVersion maintenance{};
        EXPECT_EQ(filer->dwgVersion(version, maintenance), Acad::eOk);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(maintenance, c.maintenance);
        EXPECT_EQ(filer->filerType(), AcDb::kDeepCloneFiler);
    }
}

} // namespace
