// The summary command's dialog lists: the defaults at their byte offsets, and
// the texts the record owns.
#include "summary/SummaryDialogLists.h"

#include "core/BoundedText.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using recordbytes::expectValuesAt;
using recordbytes::valueAt;

// Pins the byte layout and starting values of the dialog lists record, then its ownership of
// texts. The first test reads a fresh record by raw offset, so moving or resizing a field makes it
// fail even though code using the names still compiles. The second appends texts, frees them and
// appends once more, leaving the last one to the destructor.
TEST(SummaryDialogLists, AFreshRecordHoldsTheDefaultsAtTheirOffsets) {
    const SummaryDialogLists record;
    expectValuesAt<double>(record, {{16, 4.712388980384685},
                                    {24, 0.7853981633974475},
                                    {32, 0.0},
                                    {40, 0.0},
                                    {48, 0.0},
                                    {56, 0.0},
                                    {64, 0.0},
                                    {72, 0.0},
                                    {104, 0.0}});
    expectValuesAt<Adesk::Int32>(
        record, {{0, 0}, {80, 0}, {84, 1}, {88, 0}, {92, 2}, {96, 0}, {112, 0}, {116, 0}});
    EXPECT_EQ(valueAt<const void*>(record, 8), nullptr) << "ownerWindow";

    // Each list as the dialog reads it: no storage, length 0, grow length 8.
    for (size_t list : {120, 144, 168, 192, 216, 240}) {
        // Lists start 24 bytes apart: the one at 120 keeps its numbers at 128, 132 and 136, and
        // the next begins at 144.
        SCOPED_TRACE(list);
        EXPECT_EQ(valueAt<const void*>(record, list), nullptr);
        EXPECT_EQ(valueAt<Adesk::Int32>(record, list + 8), 0);
        EXPECT_EQ(valueAt<Adesk::Int32>(record, list + 12), 0);
        EXPECT_EQ(valueAt<Adesk::Int32>(record, list + 16), 8);
    }
}

// The sanitizer's leak check stands behind the destructor's part.
TEST(SummaryDialogLists, OwnsTheTextsOfItsNameLists) {
    SummaryDialogLists record;
    SummaryDialogLists::appendText(&record.formworkNames, L"Wall \u010c1");
    SummaryDialogLists::appendText(&record.layerKeywords, L"Bars");
    // An empty text still takes an entry, read back below as a lone terminator.
    SummaryDialogLists::appendText(&record.layerKeywords, L"");

    ASSERT_EQ(record.formworkNames.length(), 1);
    // Seven characters and the terminator fill the 8 units viewed here.
    EXPECT_EQ(textOfField({record.formworkNames[0], 8}), L"Wall \u010c1");
    EXPECT_EQ(record.layerKeywords[1][0], u'\0');

    record.freeTexts();
    EXPECT_TRUE(record.formworkNames.isEmpty());
    EXPECT_TRUE(record.layerKeywords.isEmpty());

    SummaryDialogLists::appendText(&record.formworkNames, L"left for the destructor");
}

} // namespace
