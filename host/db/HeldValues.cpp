// The statement of the values an object can hold.
#include "host/db/HeldValues.h"

#include "host/ge/TypedGeometry.h"

#include <charconv>
#include <cmath>

namespace {

// A NaN compares false with everything, so it counts as out of reach here, as either infinity
// does.
bool isWithinReach(double value) {
    return std::fabs(value) <= ge::kMostCoordinate;
}

std::wstring named(std::wstring_view name) {
    return L"its " + std::wstring(name);
}

// For a spacing of -2.5 this gives "its spacing -2.5", and the caller adds what is wrong with it.
std::wstring valued(std::wstring_view name, double value) {
    return named(name) + L" " + heldRealText(value);
}

} // namespace

std::wstring heldRealText(double value) {
    // Without a format or precision, to_chars writes the shortest digits that read back as the
    // same double, 24 characters at most, so the buffer has room for any value. They are plain
    // ASCII, so each char widens to one wchar_t.
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return std::wstring(digits, end);
}

// The text itself is the failed state: isHeld() only asks whether it is empty, so `what` must say
// something. A later fault never replaces the first.
bool HeldValues::failed(std::wstring what) {
    if (first.empty())
        first = std::move(what);
    return false;
}

HeldValues& HeldValues::real(std::wstring_view name, double value) {
    if (isHeld() && !isWithinReach(value))
        failed(valued(name, value) + L" is beyond the drawing's reach");
    return *this;
}

HeldValues& HeldValues::aboveZero(std::wstring_view name, double value) {
    // Written as a negated test so that a NaN fails here too; `value <= 0.0` would let it by.
    // Positive infinity passes this test and is caught by real() below.
    if (isHeld() && !(value > 0.0))
        failed(valued(name, value) + L" is not above 0");
    return real(name, value);
}

HeldValues& HeldValues::notBelowZero(std::wstring_view name, double value) {
    // A negative zero passes, as it compares equal to 0.
    if (isHeld() && !(value >= 0.0))
        failed(valued(name, value) + L" is below 0");
    return real(name, value);
}

HeldValues& HeldValues::within(std::wstring_view name, double value, double least, double most) {
    // Both bounds must be finite, as they alone keep the value within reach: real() is not asked.
    if (isHeld() && !(value >= least && value <= most))
        failed(valued(name, value) + L" is not from " + heldRealText(least) + L" to " +
               heldRealText(most));
    return *this;
}

HeldValues& HeldValues::count(std::wstring_view name, long long value, long long least,
                              long long most) {
    if (isHeld() && !(value >= least && value <= most))
        failed(named(name) + L" " + std::to_wstring(value) + L" is not from " +
               std::to_wstring(least) + L" to " + std::to_wstring(most));
    return *this;
}

HeldValues& HeldValues::flag(std::wstring_view name, long long value) {
    if (isHeld() && value != 0 && value != 1)
        failed(named(name) + L" " + std::to_wstring(value) + L" is no flag, 0 or 1");
    return *this;
}

HeldValues& HeldValues::point(std::wstring_view name, const AcGePoint3d& value) {
    if (isHeld() && !ge::isWithinReach(value))
        failed(named(name) + L" is beyond the drawing's reach");
    return *this;
}

HeldValues& HeldValues::point(std::wstring_view name, const AcGePoint2d& value) {
    if (isHeld() && !ge::isWithinReach(value))
        failed(named(name) + L" is beyond the drawing's reach");
    return *this;
}

HeldValues& HeldValues::vector(std::wstring_view name, const AcGeVector3d& value) {
    if (isHeld() && !ge::isWithinReach(value))
        failed(named(name) + L" is beyond the drawing's reach");
    return *this;
}

HeldValues& HeldValues::vector(std::wstring_view name, const AcGeVector2d& value) {
    if (isHeld() && !ge::isWithinReach(value))
        failed(named(name) + L" is beyond the drawing's reach");
    return *this;
}

HeldValues& HeldValues::direction(std::wstring_view name, const AcGeVector3d& value) {
    // Reach is checked first, so the length is only asked of finite coordinates.
    vector(name, value);
    if (isHeld() && value.isZeroLength())
        failed(named(name) + L" has no length");
    return *this;
}

HeldValues& HeldValues::direction(std::wstring_view name, const AcGeVector2d& value) {
    vector(name, value);
    if (isHeld() && value.isZeroLength())
        failed(named(name) + L" has no length");
    return *this;
}

HeldValues& HeldValues::version(long long value, long long known) {
    // With `known` 3, versions 0 to 3 pass, 4 is reported as newer and -1 as no version.
    if (isHeld() && !(value >= 0 && value <= known))
        failed(L"its data version " + std::to_wstring(value) +
               (value < 0 ? L" is no version" : L" is newer than this program reads"));
    return *this;
}

// `what` becomes the fault as it stands, without the "its" the other checks put before a name.
HeldValues& HeldValues::holds(bool holds, std::wstring_view what) {
    if (isHeld() && !holds)
        failed(std::wstring(what));
    return *this;
}
