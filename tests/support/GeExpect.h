// Comparisons of geometry values for the geometry tests: a failure prints
// both values, so a wrong point says where it landed.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <ostream>

inline void PrintTo(const AcGePoint3d& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
inline void PrintTo(const AcGeVector3d& v, std::ostream* os) {
    *os << "<" << v.x << ", " << v.y << ", " << v.z << ">";
}
inline void PrintTo(const AcGePoint2d& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const AcGeVector2d& v, std::ostream* os) {
    *os << "<" << v.x << ", " << v.y << ">";
}

namespace getest {

inline constexpr double kNear = 1e-9;

/// The host's point array of the listed points.
inline AcGePoint3dArray pointArray(std::initializer_list<AcGePoint3d> points) {
    AcGePoint3dArray array;
    for (const AcGePoint3d& point : points)
        array.append(point);
    return array;
}

/// The point of the unit circle about the origin in the XY plane at
/// `degrees` from the X axis.
inline AcGePoint3d onUnitCircle(double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a), 0.0};
}

/// Points and vectors of either dimension: the distance between them.
template <class T>
testing::AssertionResult near(const T& actual, const T& expected, double tol = kNear) {
    if ((actual - expected).length() <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not within " << tol
                                       << " of " << testing::PrintToString(expected);
}

/// An intersection query that answers whether the entities meet and, when
/// they do, one point.
template <class Point>
testing::AssertionResult meets(bool met, const Point& point, bool expected, const Point& at) {
    if (met != expected)
        return testing::AssertionFailure() << (met ? "met, expected no meeting" : "did not meet");
    return met ? near(point, at) : testing::AssertionSuccess();
}

/// An intersection query that answers a count and up to two points, in order.
template <class Point>
testing::AssertionResult meetsAt(int count, const Point& first, const Point& second,
                                 int expectedCount, const Point& expectedFirst,
                                 const Point& expectedSecond) {
    if (count != expectedCount)
        return testing::AssertionFailure() << count << " points, expected " << expectedCount;
    if (count > 0 && !near(first, expectedFirst))
        return near(first, expectedFirst) << " (first point)";
    if (count > 1 && !near(second, expectedSecond))
        return near(second, expectedSecond) << " (second point)";
    return testing::AssertionSuccess();
}

inline testing::AssertionResult near(const AcGeMatrix3d& actual, const AcGeMatrix3d& expected,
                                     double tol = kNear) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(actual(r, c) - expected(r, c)) <= tol))
                return testing::AssertionFailure()
                       << "entry (" << r << ", " << c << ") is " << actual(r, c) << ", expected "
                       << expected(r, c);
    return testing::AssertionSuccess();
}

} // namespace getest
