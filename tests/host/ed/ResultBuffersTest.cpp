// Result-buffer chains built from (type, value) pairs: each type takes the
// value its kind names, texts are copies, and a type the host does not know
// builds nothing.
#include "host/db/ResultBuffers.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

TEST(AcutBuildList, TakesEachValueByItsTypeAndCopiesTexts) {
    std::wstring text = L"Mask";
    const ads_point point = {1.0, 2.0, 3.0};
    resbuf* chain = acutBuildList(/*type=*/90, Adesk::Int32{70000}, 1, text.c_str(), 70, 3, 40, 0.5,
                                  10, point, RTSTR, L"abc", RTSHORT, -2, RTLONG, Adesk::Int32{-9},
                                  RTREAL, 1.25, RTLB, RTLE, 0);
    text = L"changed";
    ASSERT_NE(chain, nullptr);
    const resbuf* rb = chain;
    auto next = [&rb](short type) {
        EXPECT_NE(rb, nullptr);
        const resbuf* here = rb;
        EXPECT_EQ(here->restype, type);
        rb = rb->rbnext;
        return here;
    };
    EXPECT_EQ(next(90)->resval.rlong, 70000);
    EXPECT_STREQ(next(1)->resval.rstring, L"Mask");
    EXPECT_EQ(next(70)->resval.rint, 3);
    EXPECT_EQ(next(40)->resval.rreal, 0.5);
    const resbuf* p = next(10);
    EXPECT_EQ(p->resval.rpoint[0], 1.0);
    EXPECT_EQ(p->resval.rpoint[2], 3.0);
    EXPECT_STREQ(next(RTSTR)->resval.rstring, L"abc");
    EXPECT_EQ(next(RTSHORT)->resval.rint, -2);
    EXPECT_EQ(next(RTLONG)->resval.rlong, -9);
    EXPECT_EQ(next(RTREAL)->resval.rreal, 1.25);
    next(RTLB);
    next(RTLE);
    EXPECT_EQ(rb, nullptr);
    acutRelRb(chain);
}

TEST(AcutBuildList, AnUnknownTypeBuildsNothingAndKeepsNothing) {
    // The text before it is freed again (LeakSanitizer sees it otherwise).
    EXPECT_EQ(acutBuildList(1, L"kept?", RTNONE + 999, 5, 0), nullptr);
    EXPECT_EQ(acutBuildList(0), nullptr);
}

} // namespace
