// Bounds and membership of a parameter interval.
#include "host/ge/AcGeInterval.h"

#include <utility>

// Keeps two bounds with a flag for each side; the flags, not the bound values, decide which side
// limits membership.
AcGeInterval::AcGeInterval(double tol) : mTol(tol) {}

AcGeInterval::AcGeInterval(double lower, double upper, double tol) : mTol(tol) {
    set(lower, upper);
}

// Both bounds receive the same value, but only the flagged side counts.
AcGeInterval::AcGeInterval(bool boundedBelow, double bound, double tol)
    : mLower(bound), mUpper(bound), mTol(tol), mBoundedBelow(boundedBelow),
      mBoundedAbove(!boundedBelow) {}

AcGeInterval& AcGeInterval::set(double lower, double upper) {
    // Bounds given in reverse are swapped, so a bounded interval's length is not negative.
    if (upper < lower)
        std::swap(lower, upper);
    mLower = lower;
    mUpper = upper;
    mBoundedBelow = true;
    mBoundedAbove = true;
    return *this;
}

// The old bound values stay behind, so check the flags before reading them.
AcGeInterval& AcGeInterval::set() {
    mBoundedBelow = false;
    mBoundedAbove = false;
    return *this;
}

void AcGeInterval::getBounds(double& lower, double& upper) const {
    lower = mLower;
    upper = mUpper;
}

double AcGeInterval::length() const {
    // An interval open on just one side also gives -1.
    return isBounded() ? mUpper - mLower : -1.0;
}

bool AcGeInterval::contains(double value) const {
    if (mBoundedBelow && value < mLower - mTol)
        return false;
    if (mBoundedAbove && value > mUpper + mTol)
        return false;
    return true;
}
