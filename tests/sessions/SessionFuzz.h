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
    /// The commands drawn, up to the one a check failed after, those
    /// refused included and marked.
    std::vector<SessionCommand> commands;
    std::optional<Finding> finding;
    /// How many commands were drawn.
    int drawn = 0;
};

/// A session of `length` commands that ran (or until a check fails) from
/// `seed`, on a new drawing of `runner`.
FuzzedSession fuzzSession(SessionRunner& runner, uint64_t seed, int length);

/// The comment lines a found session's script opens with.
std::vector<std::string> findingHeader(uint64_t seed, const Finding& finding,
                                       const std::vector<SessionCommand>& commands);

/// Loads the modules cadhost loads, in its order; false when one fails.
bool loadSessionModules();

} // namespace omrc::sessions
