// The view of a viewport record, and its filing.
#include "host/db/AcDbViewportTableRecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds one viewport's view and files it in DWG and DXF form. Setting the height or width checks
// the new value together with the stored ones, and both readers gather the view into locals, check
// it and only then assign, so a refused view leaves the old one whole. DWG keeps the width itself
// while DXF keeps the width over the height, so the DWG writer and the DXF reader first settle the
// width to one that survives the division and multiplication.
AcRxObject* makeViewportTableRecord() {
    return new AcDbViewportTableRecord();
}

constexpr const ACHAR* kSubclassName = L"AcDbViewportTableRecord";

constexpr auto kDxfLowerLeft = static_cast<AcDb::DxfCode>(10);
constexpr auto kDxfUpperRight = static_cast<AcDb::DxfCode>(11);
constexpr auto kDxfCentre = static_cast<AcDb::DxfCode>(12);
constexpr auto kDxfViewDirection = static_cast<AcDb::DxfCode>(16);
constexpr auto kDxfTarget = static_cast<AcDb::DxfCode>(17);
constexpr auto kDxfHeight = static_cast<AcDb::DxfCode>(40);
constexpr auto kDxfAspectRatio = static_cast<AcDb::DxfCode>(41);
constexpr auto kDxfLensLength = static_cast<AcDb::DxfCode>(42);
constexpr auto kDxfTwist = static_cast<AcDb::DxfCode>(51);
constexpr auto kDxfViewMode = static_cast<AcDb::DxfCode>(71);
// Tested as a mask on reading, so other bits in group 71 are ignored; they are not written back
// either.
constexpr Adesk::Int16 kPerspectiveBit = 1;

AcGePoint2d point2dOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1]};
}

/// True when the view can be shown: positive extent and lens, a finite
/// direction.
/// The width over the height must be finite too, as the DXF form keeps that
/// ratio: a height too small for it would not read back.
bool isUsableView(double height, double width, double lens, const AcGeVector3d& direction) {
    // Comparisons with NaN are false, so a NaN height, width or lens is refused. The height is
    // tested before it divides. A width of 1e10 over a height of 1e-300 is refused although both
    // are finite, because the ratio overflows.
    return height > 0.0 && width > 0.0 && lens > 0.0 && std::isfinite(height) &&
           std::isfinite(width) && std::isfinite(width / height) && std::isfinite(direction.x) &&
           std::isfinite(direction.y) && std::isfinite(direction.z) && !direction.isZeroLength();
}

/// The width the DXF form, which keeps the width over the height, reads
/// back as itself: a width read from that ratio, made again from it until
/// it stays, which a few rounds reach. Both forms hold this width, so that
/// a view saved in one and read from the other saves the same.
double widthBothFormsHold(double width, double height) {
    // Width 200 at height 100 gives the ratio 2 and then 200 again, so the first round ends the
    // loop. Where the division rounds, the product can differ in its last digits and is tried in
    // turn; the cap bounds the work if it does not settle.
    constexpr int kMostRounds = 4;
    double held = width;
    for (int round = 0; round < kMostRounds; ++round) {
        const double again = height * (held / height);
        // A ratio that underflows to zero, or a product that is not finite, ends the loop with the
        // last width that held, so a positive width never turns into zero here.
        if (again == held || !std::isfinite(again) || !(again > 0.0))
            break;
        held = again;
    }
    return held;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbViewportTableRecord, AcDbSymbolTableRecord, L"VPORT",
                         &makeViewportTableRecord);

AcGePoint2d AcDbViewportTableRecord::lowerLeftCorner() const {
    assertReadEnabled();
    return lowerLeft;
}

void AcDbViewportTableRecord::setLowerLeftCorner(const AcGePoint2d& corner) {
    assertWriteEnabled();
    lowerLeft = corner;
}

AcGePoint2d AcDbViewportTableRecord::upperRightCorner() const {
    assertReadEnabled();
    return upperRight;
}

void AcDbViewportTableRecord::setUpperRightCorner(const AcGePoint2d& corner) {
    assertWriteEnabled();
    upperRight = corner;
}

AcGePoint2d AcDbViewportTableRecord::centerPoint() const {
    assertReadEnabled();
    return centre;
}

void AcDbViewportTableRecord::setCenterPoint(const AcGePoint2d& point) {
    assertWriteEnabled();
    centre = point;
}

double AcDbViewportTableRecord::height() const {
    assertReadEnabled();
    return viewHeight;
}

Acad::ErrorStatus AcDbViewportTableRecord::setHeight(double value) {
    // Judged against the present width, so the order of setHeight and setWidth can matter for
    // extreme values: at the default width of 100 a height of 1e-307 overflows the ratio and is
    // refused, while at a width of 1 it passes. A refused value returns before anything is
    // touched.
    if (!isUsableView(value, viewWidth, lens, direction))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    viewHeight = value;
    return Acad::eOk;
}

double AcDbViewportTableRecord::width() const {
    assertReadEnabled();
    return viewWidth;
}

Acad::ErrorStatus AcDbViewportTableRecord::setWidth(double value) {
    if (!isUsableView(viewHeight, value, lens, direction))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    viewWidth = value;
    return Acad::eOk;
}

AcGePoint3d AcDbViewportTableRecord::target() const {
    assertReadEnabled();
    return viewTarget;
}

void AcDbViewportTableRecord::setTarget(const AcGePoint3d& point) {
    assertWriteEnabled();
    viewTarget = point;
}

AcGeVector3d AcDbViewportTableRecord::viewDirection() const {
    assertReadEnabled();
    return direction;
}

Acad::ErrorStatus AcDbViewportTableRecord::setViewDirection(const AcGeVector3d& value) {
    // The vector is kept at the length it came with, not normalised: (0, 0, 5) is returned and
    // filed as (0, 0, 5).
    if (value.isZeroLength() || !std::isfinite(value.x) || !std::isfinite(value.y) ||
        !std::isfinite(value.z))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    direction = value;
    return Acad::eOk;
}

double AcDbViewportTableRecord::viewTwist() const {
    assertReadEnabled();
    return twist;
}

void AcDbViewportTableRecord::setViewTwist(double angle) {
    assertWriteEnabled();
    twist = angle;
}

bool AcDbViewportTableRecord::perspectiveEnabled() const {
    assertReadEnabled();
    return perspective;
}

void AcDbViewportTableRecord::setPerspectiveEnabled(bool enabled) {
    assertWriteEnabled();
    perspective = enabled;
}

double AcDbViewportTableRecord::lensLength() const {
    assertReadEnabled();
    return lens;
}

Acad::ErrorStatus AcDbViewportTableRecord::setLensLength(double length) {
    // The negated comparison also refuses NaN, which a test for length <= 0.0 would let through.
    if (!(length > 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    lens = length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewportTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // These values carry no codes, so dwgInFields must read the same types in the same order; a
    // field added or moved here has to be added or moved there.
    filer->writePoint2d(lowerLeft);
    filer->writePoint2d(upperRight);
    filer->writePoint2d(centre);
    filer->writeDouble(viewHeight);
    // Only the filed value is settled; the member keeps the width it was set to, so a record read
    // back may differ from it in the last digits.
    filer->writeDouble(widthBothFormsHold(viewWidth, viewHeight));
    filer->writePoint3d(viewTarget);
    filer->writeVector3d(direction);
    filer->writeDouble(db::radiansDxfHolds(twist, db::writesDrawingFile(filer, *this)));
    filer->writeDouble(lens);
    filer->writeBool(perspective);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewportTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    // Every filer but the id translating one needs the object open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The status is asked once, after the last read, so a stream that ends halfway is noticed only
    // then. The locals keep its leftovers out of the record.
    AcGePoint2d readLowerLeft;
    AcGePoint2d readUpperRight;
    AcGePoint2d readCentre;
    double readHeight = 0.0;
    double readWidth = 0.0;
    AcGePoint3d readTarget;
    AcGeVector3d readDirection;
    double readTwist = 0.0;
    double readLens = 0.0;
    bool readPerspective = false;
    filer->readPoint2d(&readLowerLeft);
    filer->readPoint2d(&readUpperRight);
    filer->readPoint2d(&readCentre);
    filer->readDouble(&readHeight);
    filer->readDouble(&readWidth);
    filer->readPoint3d(&readTarget);
    filer->readVector3d(&readDirection);
    filer->readDouble(&readTwist);
    filer->readDouble(&readLens);
    filer->readBool(&readPerspective);
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    // The DXF form keeps the twist in degrees: an angle too large for them
    // would not save.
    if (!isUsableView(readHeight, readWidth, readLens, readDirection) ||
        !std::isfinite(db::toDegrees(readTwist)))
        return Acad::eInvalidInput;
    lowerLeft = readLowerLeft;
    upperRight = readUpperRight;
    centre = readCentre;
    viewHeight = readHeight;
    viewWidth = readWidth;
    viewTarget = readTarget;
    direction = readDirection;
    twist = readTwist;
    lens = readLens;
    perspective = readPerspective;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewportTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    dxfOutRecordHead(filer, kSubclassName, 0);
    filer->writePoint2d(kDxfLowerLeft, lowerLeft);
    filer->writePoint2d(kDxfUpperRight, upperRight);
    filer->writePoint2d(kDxfCentre, centre);
    filer->writeVector3d(kDxfViewDirection, direction);
    filer->writePoint3d(kDxfTarget, viewTarget);
    filer->writeDouble(kDxfHeight, viewHeight);
    // The height cannot be zero here, as setHeight and both readers refuse that. A view 180 wide
    // and 90 high is written as 2, and the reader multiplies it by the height again.
    filer->writeDouble(kDxfAspectRatio, viewWidth / viewHeight);
    filer->writeDouble(kDxfLensLength, lens);
    filer->writeDouble(kDxfTwist, db::toDegrees(twist));
    filer->writeInt16(kDxfViewMode, perspective ? kPerspectiveBit : 0);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbViewportTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The locals start from the present values, so a group that the file leaves out keeps what the
    // record had. The DWG reader starts from zeros instead, as its form has no optional values.
    AcGePoint2d readLowerLeft = lowerLeft;
    AcGePoint2d readUpperRight = upperRight;
    AcGePoint2d readCentre = centre;
    AcGeVector3d readDirection = direction;
    AcGePoint3d readTarget = viewTarget;
    double readHeight = viewHeight;
    // With only a height of 50 in the file and a record of 100 by 100, the ratio stays 1 and the
    // width becomes 50: a lone height scales the view rather than changing its shape.
    double aspectRatio = viewWidth / viewHeight;
    double readLens = lens;
    double readTwist = twist;
    bool readPerspective = perspective;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfSymbolTableName:
            // The name goes into the record at once, unlike the view's groups, which wait for the
            // check after the loop.
            takeName(item.resval.rstring);
            return true;
        // The flags are accepted and dropped; dxfOutFields writes 0 for them.
        case AcDb::kDxfInt16:
            return true;
        case kDxfLowerLeft:
            readLowerLeft = point2dOf(item);
            return true;
        case kDxfUpperRight:
            readUpperRight = point2dOf(item);
            return true;
        case kDxfCentre:
            readCentre = point2dOf(item);
            return true;
        case kDxfViewDirection:
            readDirection = db::vectorOf(item);
            return true;
        case kDxfTarget:
            readTarget = db::pointOf(item);
            return true;
        case kDxfHeight:
            readHeight = item.resval.rreal;
            return true;
        case kDxfAspectRatio:
            aspectRatio = item.resval.rreal;
            return true;
        case kDxfLensLength:
            readLens = item.resval.rreal;
            return true;
        case kDxfTwist:
            readTwist = db::toRadians(item.resval.rreal);
            return true;
        case kDxfViewMode:
            readPerspective = (item.resval.rint & kPerspectiveBit) != 0;
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // Made after the loop because height and ratio may come in either order: 90 and 2 give 180. A
    // height of 0 makes the settling stop on NaN, and the check that follows refuses the view.
    const double readWidth = widthBothFormsHold(readHeight * aspectRatio, readHeight);
    if (!isUsableView(readHeight, readWidth, readLens, readDirection))
        return Acad::eInvalidInput;
    lowerLeft = readLowerLeft;
    upperRight = readUpperRight;
    centre = readCentre;
    direction = readDirection;
    viewTarget = readTarget;
    viewHeight = readHeight;
    viewWidth = readWidth;
    lens = readLens;
    twist = readTwist;
    perspective = readPerspective;
    return Acad::eOk;
}
