// acutPrintf writes the formatted text to the transcript, or nothing at all.
#include "host/db/AcutPrintf.h"

#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

namespace {

TEST(AcutPrintfTest, FormatsWideTextAndRefusesMissingArguments) {
    hostTranscript().clear();
    EXPECT_EQ(acutPrintf(L"\n%d\t%.4f %s", 3, 1.5, L"bars"), RTNORM);
    EXPECT_EQ(hostTranscript().text(), L"\n3\t1.5000 bars");
    EXPECT_EQ(acutPrintf(L"%s %s", L"only one"), RTERROR);
    EXPECT_EQ(acutPrintf(L"%d", L"not a number"), RTERROR);
    EXPECT_EQ(acutPrintf(nullptr), RTERROR);
    EXPECT_EQ(hostTranscript().text(), L"\n3\t1.5000 bars") << "a refused format writes nothing";
    hostTranscript().clear();
}

} // namespace
