// A 4x4 transform acting on column vectors: a point p maps to M·p, so in a
// product A·B the transform B is applied first. The data layout
// (entry[row][column], row-major doubles) is fixed: matrices are filed as
// their 128 raw bytes.
#pragma once

#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

class AcGeLine3d;
class AcGePlane;

/// An affine transform of space. Columns 0 to 2 of the upper 3x3 block are
/// the images of the X, Y and Z axes, column 3 is the translation.
class AcGeMatrix3d {
public:
    static const AcGeMatrix3d kIdentity;

    constexpr AcGeMatrix3d() {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                entry[i][j] = i == j ? 1.0 : 0.0;
    }

    double operator()(int row, int column) const { return entry[row][column]; }
    double& operator()(int row, int column) { return entry[row][column]; }

    AcGeMatrix3d operator*(const AcGeMatrix3d& right) const;
    AcGeMatrix3d& operator*=(const AcGeMatrix3d& right);
    /// Equality under the global tolerance.
    bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }

    AcGeMatrix3d& setToIdentity();
    AcGeMatrix3d& setToProduct(const AcGeMatrix3d& left, const AcGeMatrix3d& right);
    /// this = left · this: `left` applies after this transform.
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left);
    /// this = this · right: `right` applies before this transform.
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right);

    /// The inverse transform. A singular matrix has none; it comes back
    /// unchanged from inverse() and invert(), and the checked form answers
    /// false.
    AcGeMatrix3d inverse() const;
    bool inverse(AcGeMatrix3d& result, double tol) const;
    AcGeMatrix3d& invert();
    AcGeMatrix3d transpose() const;
    AcGeMatrix3d& transposeIt();
    double det() const;
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
    /// Translation entries are compared with the point tolerance, the others
    /// with the vector tolerance.
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;

    /// The scale factor of the transform: the largest length of the images
    /// of the three unit axes (the columns of the 3x3 block).
    double scale() const;
    AcGeVector3d translation() const;
    AcGeMatrix3d& setTranslation(const AcGeVector3d& v);

    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    AcGeMatrix3d& setToScaling(double factor, const AcGePoint3d& centre = AcGePoint3d::kOrigin);
    /// Rotation by `angle` counter-clockwise about the axis through `centre`.
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& centre = AcGePoint3d::kOrigin);
    /// Reflection in a plane, through a point, or about a line (a half turn).
    AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point);
    AcGeMatrix3d& setToMirroring(const AcGeLine3d& line);

    /// The matrix that maps the world system onto (origin, x, y, z): local
    /// coordinates to world coordinates. The axes are taken as given.
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                        AcGeVector3d& zAxis) const;
    /// The matrix that carries the first system onto the second: a point with
    /// coordinates (a, b, c) in the first lands at toOrigin + a·toX + b·toY +
    /// c·toZ.
    AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                     const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                     const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                     const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    /// World to the object coordinate system of a normal: axes by the
    /// arbitrary axis rule (see AcGeVector3d::perpVector), origin at the world
    /// origin. A zero normal is taken as the Z axis.
    AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal);
    /// World to the system of the plane's normal (arbitrary axes) placed at
    /// the plane's origin.
    AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane);
    AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal);
    AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane);

    static AcGeMatrix3d translation(const AcGeVector3d& v);
    static AcGeMatrix3d scaling(double factor, const AcGePoint3d& centre = AcGePoint3d::kOrigin);
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& centre = AcGePoint3d::kOrigin);
    static AcGeMatrix3d mirroring(const AcGePlane& plane);
    static AcGeMatrix3d mirroring(const AcGePoint3d& point);
    static AcGeMatrix3d mirroring(const AcGeLine3d& line);
    static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                      const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                      const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                      const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
    static AcGeMatrix3d worldToPlane(const AcGePlane& plane);
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
    static AcGeMatrix3d planeToWorld(const AcGePlane& plane);

    double entry[4][4];
};

/// The transformed point: M·p.
AcGePoint3d operator*(const AcGeMatrix3d& matrix, const AcGePoint3d& point);
/// The transformed vector: the linear part of M times v.
AcGeVector3d operator*(const AcGeMatrix3d& matrix, const AcGeVector3d& vector);
