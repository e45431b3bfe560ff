// One fuzzed session: commands drawn by the generator for a seed, each run
// and checked as it comes, and the modules a session runs with.
#pragma once

#include "tests/sessions/SessionRunner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrc::sessions {

struct FuzzedSession {
    /// The commands that ran, up to the one a check failed after.
    std::vector<std::wstring> commands;
    std::optional<Finding> finding;
    /// The commands drawn, those that did not run included.
    int drawn = 0;
};

/// A session of `length` commands that ran (or until a check fails) from
/// `seed`, on a new drawing of `runner`.
FuzzedSession fuzzSession(SessionRunner& runner, uint64_t seed, int length);

/// The comment lines a found session's script opens with.
std::vector<std::string> findingHeader(uint64_t seed, const Finding& finding,
                                       const std::vector<std::wstring>& commands);

/// Loads the modules cadhost loads, in its order; false when one fails.
bool loadSessionModules();

} // namespace omrc::sessions
