// Replays the reader fuzzer's seed corpus through the same harness, so every
// ordinary test run checks the readers on damaged streams under the sanitizers.
#include "fuzz/ReaderHarness.h"

#include "tests/support/Fixtures.h"
#include "tests/support/InProcessBaseModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(FuzzCorpusReplay, EverySeedRunsThroughTheReaders) {
    // Readers may reach product modules (a rebuild asks for the longest bar);
    // a cache of its own frees them again, so later tests start clean.
    FreshLibraryCache cache;
    const std::filesystem::path folder = omrc::test::fixturePath("fuzz/readers");
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            seeds.push_back(entry.path().filename().string());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << folder;

    for (const std::string& seed : seeds) {
        SCOPED_TRACE(seed);
        const std::vector<uint8_t> bytes = omrc::test::readFixture("fuzz/readers/" + seed);
        EXPECT_EQ(runReaders(bytes.data(), bytes.size()), 0);
    }
}

} // namespace
