// Products, inversion and the standard transforms of the 4x4 matrix.
#include "host/ge/AcGeMatrix3d.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Builds, combines and inverts 4x4 transforms, and applies them to points and vectors. The setTo
// functions overwrite the whole matrix and return it, so calls can be chained; the static
// factories run the same setters on a fresh identity. Rotations and reflections first get their
// 3x3 block from setLinearPart, then keepPointFixed derives the translation from that block, so
// the order matters. The world-to-plane forms are built as plane-to-world and inverted in place.
// The identity constant is constant-initialised, so initialisers of other statics can already use
// it.
constinit const AcGeMatrix3d AcGeMatrix3d::kIdentity;

namespace {

// Sets the 3x3 block from the outer product form a·I + b·(k kᵀ) + c·[k]×,
// the shape shared by rotations and line and plane reflections.
void setLinearPart(AcGeMatrix3d& m, double a, double b, double c, const AcGeVector3d& k) {
    // The callers' coefficients give a rotation or reflection only when k has unit length.
    const double kk[3] = {k.x, k.y, k.z};
    // Each element is k crossed with the X, Y or Z axis, that is, one column of [k]×, hence the
    // index order cross[col][r] below. Swapping the indices would turn rotations the other way.
    // For a quarter turn about Z (a = 0, b = 1, c = 1) entry[1][0] becomes cross[0][1] = 1, so X
    // goes to Y.
    const AcGeVector3d cross[3] = {{0.0, k.z, -k.y}, {-k.z, 0.0, k.x}, {k.y, -k.x, 0.0}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m.entry[r][col] = (r == col ? a : 0.0) + b * kk[r] * kk[col] + c * cross[col][r];
}

// Makes column 3 keep `fixed` in place under the 3x3 block already set.
void keepPointFixed(AcGeMatrix3d& m, const AcGePoint3d& fixed) {
    // The old translation must be cleared first, or it would enter m * fixed. For a scaling by 3
    // about (2, 0, 0), m * fixed is (6, 0, 0) and the translation becomes (-4, 0, 0), which brings
    // the centre back to 2.
    m.setTranslation(AcGeVector3d());
    m.setTranslation(fixed - m * fixed);
}

} // namespace

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& right) const {
    // The product is gathered in a separate matrix, so either operand may be the matrix that is
    // later assigned to.
    AcGeMatrix3d product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += entry[r][k] * right.entry[k][c];
            product.entry[r][c] = sum;
        }
    return product;
}

AcGeMatrix3d& AcGeMatrix3d::operator*=(const AcGeMatrix3d& right) {
    return *this = *this * right;
}

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    return *this = AcGeMatrix3d();
}

AcGeMatrix3d& AcGeMatrix3d::setToProduct(const AcGeMatrix3d& left, const AcGeMatrix3d& right) {
    return *this = left * right;
}

AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& left) {
    return *this = left * *this;
}

AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& right) {
    return *this = *this * right;
}

// `result` is written only on success and may be this very matrix, as the work is done on copies.
// `tol` is an absolute bound on the pivots, not relative to the size of the entries.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tol) const {
    // Gauss-Jordan elimination with partial pivoting on [this | I].
    double a[4][4];
    std::copy(&entry[0][0], &entry[0][0] + 16, &a[0][0]);
    AcGeMatrix3d inv;
    for (int col = 0; col < 4; ++col) {
        // Taking the largest entry left in the column limits rounding and passes over zeros on the
        // diagonal: a matrix that exchanges X and Y has entry[0][0] = 0, yet row 1 supplies a
        // pivot of 1.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused too.
        if (!(std::fabs(a[pivot][col]) > tol))
            return false;
        // Every row operation is done on both halves alike; that is what turns the identity in
        // `inv` into the inverse.
        std::swap(a[pivot], a[col]);
        std::swap(inv.entry[pivot], inv.entry[col]);
        // Taken before the loop, which overwrites the pivot itself with 1.
        const double scaleBy = 1.0 / a[col][col];
        for (int c = 0; c < 4; ++c) {
            a[col][c] *= scaleBy;
            inv.entry[col][c] *= scaleBy;
        }
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed afterwards.
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0)
                continue;
            // Kept in a local because the loop sets a[r][col] to zero while later columns still
            // need the factor.
            const double f = a[r][col];
            for (int c = 0; c < 4; ++c) {
                a[r][c] -= f * a[col][c];
                inv.entry[r][c] -= f * inv.entry[col][c];
            }
        }
    }
    // A pivot that is not zero but too small for its reciprocal (a frame
    // whose axis is a denormal) leaves infinities: such a matrix is as
    // singular as one with a zero pivot.
    if (!std::all_of(&inv.entry[0][0], &inv.entry[0][0] + 16,
                     [](double value) { return std::isfinite(value); }))
        return false;
    result = inv;
    return true;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
    // Starting from a copy is what returns a singular matrix unchanged when the checked form
    // fails.
    AcGeMatrix3d result = *this;
    inverse(result, 0.0);
    return result;
}

AcGeMatrix3d& AcGeMatrix3d::invert() {
    // With a tolerance of zero, small pivots are accepted: a uniform scaling by 1e-5 has
    // determinant 1e-15 but still inverts to a scaling by 1e5.
    inverse(*this, 0.0);
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const {
    AcGeMatrix3d t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.entry[r][c] = entry[c][r];
    return t;
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() {
    return *this = transpose();
}

// Reduces a copy to upper triangular form and multiplies the pivots. Unlike inverse(), it clears
// only the rows below each pivot, which is enough for the determinant.
double AcGeMatrix3d::det() const {
    double a[4][4];
    std::copy(&entry[0][0], &entry[0][0] + 16, &a[0][0]);
    double result = 1.0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // The pivot is the largest candidate, so zero here means the rest of the column is zero.
        if (a[pivot][col] == 0.0)
            return 0.0;
        // Exchanging two rows flips the determinant's sign; a matrix that swaps X and Y needs one
        // exchange and gives -1.
        if (pivot != col) {
            std::swap(a[pivot], a[col]);
            result = -result;
        }
        result *= a[col][col];
        for (int r = col + 1; r < 4; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 4; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    return result;
}

bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const {
    // The bound is absolute, so small scales count against a matrix: a uniform scaling by 0.001
    // has determinant 1e-9.
    return std::fabs(det()) <= tol.equalVector();
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double limit = c == 3 && r < 3 ? tol.equalPoint() : tol.equalVector();
            // The negated form makes a NaN entry unequal to everything, itself included.
            if (!(std::fabs(entry[r][c] - m.entry[r][c]) <= limit))
                return false;
        }
    return true;
}

// Lengths carry no sign, so a mirroring gives 1, and axis scales of 2, 3 and 1 give 3.
double AcGeMatrix3d::scale() const {
    double largest = 0.0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::hypot(entry[0][c], entry[1][c], entry[2][c]));
    return largest;
}

AcGeVector3d AcGeMatrix3d::translation() const {
    return {entry[0][3], entry[1][3], entry[2][3]};
}

// Leaves the 3x3 block and the bottom row alone; setters that need a pure translation or frame
// reset to identity first.
AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) {
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
    setToIdentity();
    return setTranslation(v);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double factor, const AcGePoint3d& centre) {
    setToIdentity();
    for (int i = 0; i < 3; ++i)
        entry[i][i] = factor;
    keepPointFixed(*this, centre);
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis,
                                          const AcGePoint3d& centre) {
    setToIdentity();
    // A zero axis names no rotation; the identity is the only safe answer.
    if (axis.length() == 0.0)
        return *this;
    const double c = std::cos(angle);
    // Rodrigues' formula: cos·I + (1 - cos)·k kᵀ + sin·[k]×, with the axis brought to unit length.
    setLinearPart(*this, c, 1.0 - c, std::sin(angle), axis / axis.length());
    keepPointFixed(*this, centre);
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
    setToIdentity();
    // I - 2·n nᵀ reverses the part along the normal. For the plane z = 5 the fixed point (0, 0, 5)
    // then gives a translation of 10 in z, so z maps to 10 - z.
    setLinearPart(*this, 1.0, -2.0, 0.0, plane.normal());
    keepPointFixed(*this, plane.pointOnPlane());
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point) {
    // Scaling by -1 about the point gives a translation of twice its coordinates, so p maps to
    // 2·point - p.
    setToScaling(-1.0, point);
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGeLine3d& line) {
    setToIdentity();
    setLinearPart(*this, -1.0, 2.0, 0.0, line.direction());
    keepPointFixed(*this, line.pointOnLine());
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    setToIdentity();
    // The axes become columns, so (a, b, c) maps to origin + a·x + b·y + c·z.
    const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = axes[c]->x;
        entry[1][c] = axes[c]->y;
        entry[2][c] = axes[c]->z;
    }
    return setTranslation(origin.asVector());
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
    AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c)
        axes[c]->set(entry[0][c], entry[1][c], entry[2][c]);
    const AcGeVector3d t = translation();
    origin.set(t.x, t.y, t.z);
}

AcGeMatrix3d&
AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                 const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                 const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                 const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
    AcGeMatrix3d from;
    from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
    setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
    // Applied right to left: the inverse turns a world point into coordinates of the first system,
    // then the second system places them. The first axes must be linearly independent, since
    // inverse() returns a singular matrix unchanged.
    return postMultBy(from.inverse());
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal) {
    const AcGeVector3d n = normal.length() == 0.0 ? AcGeVector3d::kZAxis : normal / normal.length();
    const AcGeVector3d ax = n.perpVector();
    // The Y axis is n × ax, in that order, to keep the frame right-handed.
    return setCoordSystem(AcGePoint3d::kOrigin, ax, n.crossProduct(ax), n);
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane) {
    // Only the plane's normal and point are used, not its own in-plane axes, so coordinates here
    // can be turned against those of AcGePlanarEnt::paramOf. The translation must follow, as the
    // call resets it to the origin.
    setToPlaneToWorld(plane.normal());
    return setTranslation(plane.pointOnPlane().asVector());
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal) {
    // The frame is built and inverted in this same matrix.
    return setToPlaneToWorld(normal).invert();
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane) {
    return setToPlaneToWorld(plane).invert();
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
    // The setter returns a reference to the temporary, which is copied into the result before the
    // temporary ends. The other factories rely on the same.
    return AcGeMatrix3d().setToTranslation(v);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& centre) {
    return AcGeMatrix3d().setToScaling(factor, centre);
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis,
                                    const AcGePoint3d& centre) {
    return AcGeMatrix3d().setToRotation(angle, axis, centre);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane) {
    return AcGeMatrix3d().setToMirroring(plane);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point) {
    return AcGeMatrix3d().setToMirroring(point);
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGeLine3d& line) {
    return AcGeMatrix3d().setToMirroring(line);
}

AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin,
                                         const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis,
                                         const AcGeVector3d& fromZAxis, const AcGePoint3d& toOrigin,
                                         const AcGeVector3d& toXAxis, const AcGeVector3d& toYAxis,
                                         const AcGeVector3d& toZAxis) {
    return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin,
                                             toXAxis, toYAxis, toZAxis);
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) {
    return AcGeMatrix3d().setToWorldToPlane(normal);
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane) {
    return AcGeMatrix3d().setToWorldToPlane(plane);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) {
    return AcGeMatrix3d().setToPlaneToWorld(normal);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane) {
    return AcGeMatrix3d().setToPlaneToWorld(plane);
}

AcGePoint3d operator*(const AcGeMatrix3d& matrix, const AcGePoint3d& point) {
    const double(&m)[4][4] = matrix.entry;
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m[r][0] * point.x + m[r][1] * point.y + m[r][2] * point.z + m[r][3];
    // Only a projective bottom row changes w; affine matrices keep it at 1.
    if (out[3] != 1.0 && out[3] != 0.0)
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    return {out[0], out[1], out[2]};
}

AcGeVector3d operator*(const AcGeMatrix3d& matrix, const AcGeVector3d& vector) {
    // transformBy changes its object in place, so it runs on a copy.
    return AcGeVector3d(vector).transformBy(matrix);
}
