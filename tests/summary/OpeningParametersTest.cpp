// The opening parameters as the opening dialog reads them: all zero when fresh.
#include "summary/OpeningParameters.h"

#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

namespace {

using recordbytes::expectValuesAt;

TEST(OpeningParameters, AFreshRecordIsAllZero) {
    const OpeningParameters record;
    expectValuesAt<Adesk::Int32>(record,
                                 {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {24, 0}, {28, 0}, {32, 0}});
    expectValuesAt<double>(record, {{16, 0.0}, {40, 0.0}});
}

} // namespace
