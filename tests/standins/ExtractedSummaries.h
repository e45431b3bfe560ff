// Summaries made in a test drawing as a user makes them one item at a time:
// OMRCEXTRACTBAR with each item typed at its selection.
#pragma once

#include <initializer_list>
#include <string>

namespace omrc::test {

/// An item typed at the selection, its summary dragged to `point` and its
/// description to `descriptionPoint` (points as a script types them).
struct ExtractedSummary {
    std::wstring item;
    std::wstring point;
    std::wstring descriptionPoint;
};

/// One OMRCEXTRACTBAR line extracting the summaries in order, each keeping
/// the description's angle; each item must be placed in a formwork cut.
inline std::wstring extractSummariesLine(std::initializer_list<ExtractedSummary> summaries) {
    std::wstring line = L"OMRCEXTRACTBAR";
    for (const ExtractedSummary& summary : summaries)
        line +=
            L" " + summary.item + L" " + summary.point + L" " + summary.descriptionPoint + L" \"\"";
    return line + L" \"\"\n";
}

} // namespace omrc::test
