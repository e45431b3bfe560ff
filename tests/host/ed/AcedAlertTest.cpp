// The alert box shows its message in the transcript.
#include "host/ed/AcedAlert.h"

#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

namespace {

TEST(AcedAlertTest, WritesTheBoxAndItsMessageToTheTranscript) {
    hostTranscript().clear();
    EXPECT_EQ(acedAlert(L"Unhandled exception"), RTNORM);
    EXPECT_EQ(acedAlert(nullptr), RTNORM);
    EXPECT_EQ(hostTranscript().text(), L"[alert]\nUnhandled exception\n[alert]\n\n");
    hostTranscript().clear();
}

} // namespace
