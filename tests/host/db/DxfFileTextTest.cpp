// Numbers read from the text of a DXF file: the spellings the reader takes
// at once give the very number the standard parser gives, and every other
// spelling is read, or refused, as before.
#include "host/db/DxfFileText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// What the reader took before it read any spelling at once: the standard
/// parser over the trimmed text without a leading '+', finite values only.
bool standardReal(std::string_view text, double* value) {
    text = dxf::trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::isfinite(*value);
}

void expectReadAsBefore(const std::string& text) {
    double read = 0.0;
    double standard = 0.0;
    const bool taken = dxf::parseReal(text, &read);
    ASSERT_EQ(taken, standardReal(text, &standard)) << text;
    if (taken) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(standard))
            << text;
    }
}

TEST(DxfFileText, RealsOfEverySpellingReadAsTheStandardParserReadsThem) {
    const char* const spellings[] = {
        "0.0", "-0.0", "1.0", "40.0", " 2.5 ", "+3.5", "0.1", "-12345.678", "1.", ".5", "-.5",
        "1e5", "1.5E-3", "-", ".", "", "1.2.3", "1,5", "0x1p3", "nan", "inf", "1e400",
        // Past the digits a double holds exactly, and past the powers of ten
        // it holds exactly.
        "9007199254740992.0", "9007199254740993.0", "0.12345678901234567890",
        "1.0000000000000000000001", "0.0000000000000000000000001", "00000000000000000000001.5",
        "5.729577951308232", "171.88733853924697", "1.7976931348623157"};
    for (const char* text : spellings)
        expectReadAsBefore(text);
}

TEST(DxfFileText, RealsWrittenInShortestAndFixedFormReadBackAsTheStandardParserReadsThem) {
    std::mt19937_64 random(56);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        const double bits = std::bit_cast<double>(random());
        if (std::isfinite(bits))
            values.push_back(bits);
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000000000)) /
                         static_cast<double>(1 + random() % 100000));
        values.push_back(
            std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    }
    char buffer[dxf::kLongestReal + 400];
    for (const double value : values) {
        expectReadAsBefore(std::string(buffer, dxf::writeReal(buffer, value)));
        const int precision = static_cast<int>(random() % 18);
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::fixed, precision);
        ASSERT_EQ(fixed.ec, std::errc());
        expectReadAsBefore(std::string(buffer, fixed.ptr));
    }
}

/// The spelling of the standard formatter's shortest form, with a point
/// added to a whole number, which the writer gave every real before it
/// spelled the common ones at once.
std::string standardSpelling(double value) {
    char buffer[dxf::kLongestReal];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

TEST(DxfFileText, RealsAreSpelledAsTheStandardFormattersShortestForm) {
    // Whole numbers, decimals of one to eight places and their neighbours,
    // at every magnitude around the reals spelled at once (six decimals
    // below 10^9, whole numbers below 10^15) and where the exponent form
    // is the shorter one.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  10000.0,
                                  99999.0,
                                  100000.0,
                                  120000.0,
                                  1e6,
                                  0.1,
                                  0.5,
                                  2.5,
                                  1.5,
                                  0.001,
                                  0.0015,
                                  0.0001,
                                  0.000001,
                                  0.00000123,
                                  999999999.999999,
                                  1e9,
                                  999999999999999.0,
                                  1e15,
                                  123456789012345.0,
                                  1234500000000.0,
                                  0.1 + 0.2,
                                  1.0 / 3.0,
                                  5.729577951308232,
                                  std::nextafter(0.1, 1.0),
                                  std::nextafter(2.5, 0.0),
                                  1e-300,
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::denorm_min()};
    for (int exponent = -9; exponent <= 17; ++exponent)
        values.push_back(std::pow(10.0, exponent));
    std::mt19937_64 random(77);
    for (int i = 0; i < 20000; ++i) {
        const auto decimals = static_cast<int>(random() % 9);
        const auto digits = static_cast<std::int64_t>(random() % 1000000000000000);
        const double value =
            static_cast<double>(digits >> (random() % 50)) / std::pow(10.0, decimals);
        values.push_back(value);
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::bit_cast<double>(random()));
    }
    char buffer[dxf::kLongestReal];
    for (const double magnitude : values)
        for (const double value : {magnitude, -magnitude})
            ASSERT_EQ(std::string(buffer, dxf::writeReal(buffer, value)), standardSpelling(value))
                << std::hexfloat << value;
}

/// The standard parser over the trimmed text, as the reader took integers
/// (without a leading '+') and handles (hexadecimal) before it read the
/// common spellings at once.
template <class Number>
bool standardNumber(std::string_view text, Number* value, int base, bool plus) {
    text = dxf::trimmed(text);
    if (plus && !text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

TEST(DxfFileText, IntegersAndHandlesOfEverySpellingReadAsTheStandardParserReadsThem) {
    const char* const spellings[] = {
        "0", "-0", "7", "+7", " 42 ", "\t-256\t", "070", "1F", "ff", "-1", "+-1", "--1", "-", "+",
        "", " ", "1 2", "12a", "0x10", "1.0", "1e3",
        // Around the 64 bits a number of 16 hexadecimal or 18 to 19 decimal
        // digits fills.
        "FFFFFFFFFFFFFFFF", "10000000000000000", "00000000000000000001", "123456789012345678",
        "-123456789012345678", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "0000000000000000000000042"};
    for (const std::string_view text : spellings) {
        Adesk::Int64 integer = 0;
        Adesk::Int64 standardInteger = 0;
        const bool integerTaken = dxf::parseInteger(text, &integer);
        EXPECT_EQ(integerTaken, standardNumber(text, &standardInteger, 10, true)) << text;
        if (integerTaken) {
            EXPECT_EQ(integer, standardInteger) << text;
        }
        AcDbHandle handle;
        Adesk::UInt64 standardHandle = 0;
        const bool handleTaken = dxf::parseHandle(text, &handle);
        EXPECT_EQ(handleTaken, standardNumber(text, &standardHandle, 16, false)) << text;
        if (handleTaken) {
            EXPECT_EQ(handle.asUInt64(), standardHandle) << text;
        }
    }
}

} // namespace
