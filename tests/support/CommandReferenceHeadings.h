// The command reference's own list of commands, read from its headings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace omrc::test {

/// The commands of the reference: its third-level headings ("MOVE, COPY"
/// names two).
std::vector<std::string> referenceCommands(const std::filesystem::path& reference);

} // namespace omrc::test
