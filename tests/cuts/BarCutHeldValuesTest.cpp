// What a bar cut and a row cut can hold, opened from a file another program
// edited: a version raised by one, which the DXF reader kept and a binary
// save wrote back into a record no reader takes; a view scale of no
// length; a cut plane or a bar of a row beyond the drawing's reach. Each leaves
// the cut out and names it, where it opened without a word.
#include "tests/support/ExampleFileEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

using BarCutHeldValues = ExampleDrawing;

// The example's bar cut h:51 shows a bar of 12 in view A; the row cut h:6D
// shows the stirrups of the row in view D.
TEST_F(BarCutHeldValues, AFilesBarCutThatHoldsWhatItsClassDoesNotIsLeftOut) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const std::string cut = "51";
    const std::string rowCut = "6D";
    const std::string bar = "OmRcBarCut";
    const std::string row = "OmRcBarRowCut";
    const std::vector<FileValueCase> cases = {
        {"a version raised by one", cut, bar, 70, 1, "6", bar,
         "its data version 6 is newer than this program reads"},
        {"a view scale of no length", cut, bar, 11, 2, "0.0", bar,
         "its view scale's X axis has no length"},
        {"a cut plane beyond the reach", cut, bar, 10, 3, "1e200", bar,
         "its cut plane's point is beyond the drawing's reach"},
        {"a row's bar beyond the reach", rowCut, row, 10, 0, "1e200", row,
         "its bar's origin is beyond the drawing's reach"},
        // Values the classes hold open as before.
        {"another view scale", cut, bar, 11, 2, "2.0", bar, ""},
    };
    const std::string dxf = finalDxf();
    for (const FileValueCase& c : cases)
        expectOpensAsTheClassStates(folder(), dxf, c);
}

} // namespace
