// A parameter interval of a curve, bounded or unbounded on either side.
#pragma once

/// An interval of real parameters. Each side is bounded or open to infinity;
/// `contains` accepts values up to the interval's tolerance outside a bound.
/// A default interval is unbounded on both sides.
class AcGeInterval {
public:
    AcGeInterval(double tol = 1e-12);
    AcGeInterval(double lower, double upper, double tol = 1e-12);
    /// Bounded on one side only: below `bound` when `boundedBelow` is false,
    /// above it when true.
    AcGeInterval(bool boundedBelow, double bound, double tol = 1e-12);

    AcGeInterval& set(double lower, double upper);
    AcGeInterval& set();

    double lowerBound() const { return mLower; }
    double upperBound() const { return mUpper; }
    void getBounds(double& lower, double& upper) const;
    double tolerance() const { return mTol; }
    bool isBounded() const { return mBoundedBelow && mBoundedAbove; }
    bool isBoundedBelow() const { return mBoundedBelow; }
    bool isBoundedAbove() const { return mBoundedAbove; }
    /// Upper minus lower bound; -1 for an unbounded interval.
    double length() const;
    bool contains(double value) const;

private:
    double mLower = 0.0;
    double mUpper = 0.0;
    double mTol = 1e-12;
    bool mBoundedBelow = false;
    bool mBoundedAbove = false;
};
