// Replays the drawing-file fuzzers' seeds through the same harness, so every
// ordinary test run checks the readers on them under the sanitizers, and
// checks that every seed a reader accepts is a fixed point of save, open and
// save again in both forms.
#include "fuzz/DrawingFileHarness.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SeedFolder {
    const char* folder;
    std::string (*finding)(const std::uint8_t*, std::size_t);
};

TEST(DrawingFileSeeds, EveryAcceptedSeedSavesOpensAndSavesToTheSameFile) {
    for (const SeedFolder& seeds : {SeedFolder{"fuzz/dwg_file", &containerInputFinding},
                                    SeedFolder{"fuzz/dxf_file", &dxfInputFinding}}) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(omrc::test::fixturePath(seeds.folder)))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        ASSERT_FALSE(names.empty()) << "no seeds in " << seeds.folder;
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(seeds.folder) + "/" + name);
            const std::vector<uint8_t> bytes =
                omrc::test::readFixture(std::string(seeds.folder) + "/" + name);
            EXPECT_EQ(seeds.finding(bytes.data(), bytes.size()), "");
        }
    }
}

} // namespace
