// What a formwork and its cuts can hold, opened from a file another program
// edited: a depth of 0, below it or beyond any drawing, a count of elements
// of 0, a version raised by one, a cut whose reference point lies beyond the
// drawing's reach or whose type is none the system knows. Each leaves the
// object out and names it, where it opened without a word and drew a box of
// no depth or saved a binary record no reader takes.
#include "tests/support/ExampleFileEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

using FormworkHeldValues = ExampleDrawing;

// The example's element "Beam" (h:13) has the elevation h:11 as its cut.
TEST_F(FormworkHeldValues, AFilesFormworkOrCutThatHoldsWhatItsClassDoesNotIsLeftOut) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const std::string formwork = "13";
    const std::string cut = "11";
    const std::string element = "OmRcFormwork";
    const std::string section = "OmRcFormworkCut";
    const std::vector<FileValueCase> cases = {
        {"a depth of 0", formwork, element, 40, 0, "0", element, "its depth 0 is not above 0"},
        {"a depth below 0", formwork, element, 40, 0, "-300", element,
         "its depth -300 is not above 0"},
        {"a depth beyond the reach", formwork, element, 40, 0, "1e300", element,
         "its depth 1e+300 is beyond the drawing's reach"},
        {"no element", formwork, element, 41, 0, "0", element,
         "its element count 0 is not above 0"},
        {"a version raised by one", formwork, element, 91, 0, "3", element,
         "its data version 3 is newer than this program reads"},
        {"a cut's point beyond the reach", cut, section, 10, 0, "1e200", section,
         "its reference point is beyond the drawing's reach"},
        {"a cut's normal of no length", cut, section, 33, 0, "0.0", section,
         "its Z axis has no length"},
        {"a cut's type unknown", cut, section, 70, 0, "7", section,
         "its type 7 is not from 0 to 3"},
        // Values the classes hold open as before: a cut no view deepened
        // keeps the largest real as its depth.
        {"another depth", formwork, element, 40, 0, "250", element, ""},
        {"half an element", formwork, element, 41, 0, "0.5", element, ""},
        {"a cut's depth", cut, section, 41, 0, "-300", section, ""},
    };
    const std::string dxf = finalDxf();
    for (const FileValueCase& c : cases)
        expectOpensAsTheClassStates(folder(), dxf, c);
}

} // namespace
