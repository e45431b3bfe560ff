/*
 * Splits each third-level heading of a reference text at its commas into trimmed names, kept in
 * file order with repeats.
 */
#include "tests/support/CommandReferenceHeadings.h"

#include <fstream>
#include <sstream>

namespace omrc::test {

std::vector<std::string> referenceCommands(const std::filesystem::path& reference) {
    std::ifstream in(reference);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // The space after the marks matters: a fourth-level heading has another mark there and is
        // passed over.
        if (!line.starts_with("### "))
            continue;
        std::istringstream heading(line.substr(4));
        for (std::string name; std::getline(heading, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(name);
        }
    }
    return names;
}

} // namespace omrc::test
