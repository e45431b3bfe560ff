// Paths of the test fixtures and the module folder, as the build placed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace omrc::test {

/// Full path of a file under tests/fixtures.
std::string fixturePath(const std::string& name);

/// The bytes of a file under tests/fixtures; fails the running test when it is missing.
std::vector<uint8_t> readFixture(const std::string& name);

} // namespace omrc::test
