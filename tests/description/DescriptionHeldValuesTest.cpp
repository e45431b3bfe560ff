// What a bar description can hold, opened from a file another program
// edited: text of no height or no width, a version raised by one, a
// reference line beyond the drawing's reach. Each leaves the description out
// and names it, where it opened without a word; a count below 0, which
// refused the whole file, now leaves out the description alone.
#include "tests/support/ExampleFileEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

using DescriptionHeldValues = ExampleDrawing;

// The example's description h:72 labels a bar cut of view A.
TEST_F(DescriptionHeldValues, AFilesDescriptionThatHoldsWhatItsClassDoesNotIsLeftOut) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const std::string description = "72";
    const std::string base = "OmShDescription";
    const std::string bar = "OmShBarDescription";
    const std::vector<FileValueCase> cases = {
        {"a width factor of 0", description, base, 40, 0, "0", bar,
         "its width factor 0 is not above 0"},
        {"a text of no height", description, base, 13, 0, "0.0", bar,
         "its height vector has no length"},
        {"a version raised by one", description, base, 71, 0, "5", bar,
         "its data version 5 is newer than this program reads"},
        {"a reference line beyond the reach", description, "OmShRefLine", 10, 0, "1e200", bar,
         "its reference line's point is beyond the drawing's reach"},
        {"a bubble text count below 0", description, bar, 90, 0, "-3", bar,
         "its bubble text count -3 is below 0"},
        {"a described object count below 0", description, bar, 91, 0, "-1", bar,
         "its described object count -1 is below 0"},
        // Values the class holds open as before.
        {"another width factor", description, base, 40, 0, "1.2", bar, ""},
        {"another text height", description, base, 13, 0, "35.0", bar, ""},
    };
    const std::string dxf = finalDxf();
    for (const FileValueCase& c : cases)
        expectOpensAsTheClassStates(folder(), dxf, c);
}

} // namespace
