// The status list: numbers in ascending order without repeats, so a value
// copied twice or out of place is caught; texts for every status.
#include "host/rx/AcadErrorStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AcadErrorStatus, ValuesAscendWithoutRepeats) {
#define ACAD_ERROR_STATUS_VALUE(name, value, text) value,
    const int values[] = {ACAD_ERROR_STATUSES(ACAD_ERROR_STATUS_VALUE)};
#undef ACAD_ERROR_STATUS_VALUE
    for (size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(values[i - 1], values[i]) << "at entry " << i;
}

TEST(AcadErrorStatus, TextNamesTheStatus) {
    EXPECT_STREQ(acadErrorStatusText(Acad::eKeyNotFound), L"eKeyNotFound");
    EXPECT_STREQ(acadErrorStatusText(static_cast<Acad::ErrorStatus>(7)), L"eUnknownStatus");
    EXPECT_STREQ(acadErrorStatusMeaning(Acad::eWasOpenForWrite), L"the object is open for write");
}

} // namespace
