// Where the fixtures lie, and reading one whole.
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace omrc::test {

// Finds fixtures below the source folder compiled in as OMRC_SOURCE_DIR and reads them as raw
// bytes.
std::string fixturePath(const std::string& name) {
    return std::string(OMRC_SOURCE_DIR) + "/tests/fixtures/" + name;
}

std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    // Records the failure and goes on, so a missing file also yields an empty vector.
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace omrc::test
