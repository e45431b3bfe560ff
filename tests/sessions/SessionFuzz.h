// One fuzzed session: commands drawn by the generator for a seed, each run
// and checked as it comes, and the modules a session runs with.
#pragma once

#include "tests/sessions/SessionRunner.h"

#include <cstdint>
#include <filesystem>
#include <map>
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
/// `seed`, on a new drawing of `runner`. Now and then a few commands run
/// back to back, checked after the last of them; unchecked, every command
/// runs so (only a refused command's drawing is checked), to see what the
/// session takes.
FuzzedSession fuzzSession(SessionRunner& runner, uint64_t seed, int length, bool isChecked = true);

/// What sessions gave their commands: per command, how many were drawn,
/// taken (run without a refusal) and refused.
struct Census {
    struct Count {
        int drawn = 0;
        int taken = 0;
        int refused = 0;
    };
    std::map<std::string, Count> commands;
    int sessions = 0;
    /// Sessions in which a row (OMRCROW) was taken.
    int sessionsWithRows = 0;

    void add(const std::vector<SessionCommand>& session);
    /// A table, a command a line, then the sessions with rows.
    std::string text() const;
};

/// The comment lines a found session's script opens with.
std::vector<std::string> findingHeader(uint64_t seed, const Finding& finding,
                                       const std::vector<SessionCommand>& commands);

/// Loads the modules cadhost loads, in its order; false when one fails.
bool loadSessionModules();

} // namespace omrc::sessions
