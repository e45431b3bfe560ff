// Runs of DXF items in a binary stream, as extended data and proxies keep
// them: an integer the DXF form could not carry for its code is refused.
#include "host/db/OwnedDxfItem.h"
#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OwnedDxfItems, ABinaryRunKeepsIntegersThatFitTheirCodeAndRefusesOthers) {
    struct Case {
        const char* name;
        short code;
        Adesk::Int64 integer;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"the lowest 16-bit value", 1070, -32768, Acad::eOk},
        {"one over the 16-bit values", 1063, 32768, Acad::eInvalidDxfCode},
        {"a Boolean of 16 bits", 290, 1, Acad::eOk},
        {"the highest 32-bit value", 1071, 2147483647, Acad::eOk},
        {"one below the 32-bit values", 1071, -2147483649LL, Acad::eInvalidDxfCode},
        {"a 64-bit value", 160, 4602678819172646912LL, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedDxfItem item;
        item.code = c.code;
        item.integer = c.integer;
        DwgMemoryFiler out;
        dwgOutDxfItems(&out, {item});
        DwgMemoryFiler in;
        in.setBytes(out.bytes());
        std::vector<OwnedDxfItem> read;
        dwgInDxfItems(&in, read);
        EXPECT_EQ(in.filerStatus(), c.expected);
        if (c.expected == Acad::eOk) {
            ASSERT_EQ(read.size(), 1U);
            EXPECT_EQ(read.front().integer, c.integer);
        }
    }
}

} // namespace
