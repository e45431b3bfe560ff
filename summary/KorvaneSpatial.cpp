// The spatial summary's class: registration, construction, its view, its
// projected arcs and texts, its settings exchange and its DWG and DXF forms.
#include "summary/KorvaneSpatial.h"

#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"

#include <array>
#include <cmath>
#include <new>

// Summarizes a spatial bar as seen from a view given by azimuth, elevation and a matrix of axes.
// Its outline is held as a list of elliptical arcs, and texts are placed on these by index, so the
// list and the indices callers pass must belong to the same rebuild. The settings exchange passes
// the two view angles through a change mask, in which a set bit means that the value is to be left
// alone. DWG and DXF both file the arc count, the arcs, the angles and the matrix in one order,
// which the readers repeat.
OMRC_DEFINE_MEMBERS(KorvaneSpatial)
OMRC_DEFINE_REGISTRATION(KorvaneSpatial, L"Korvane", 23, 0, 1, createObject, L"KORVANESPATIAL",
                         L"KorvaneSpatial")

namespace {

// Serves both the test for a planar view and the detection of changed settings. Angles are
// compared as plain numbers, without taking off full turns.
constexpr double kAngleTolerance = 1e-6;

/// Bytes of one filed arc: its nine doubles.
constexpr std::size_t kArcBytes = 72;

// This is the DWG order of an arc's nine values, and `dwgInFields` assigns them back by index; a
// change here needs the same change there.
std::array<double, 9> arcFields(const SpatialArc& arc) {
    return {arc.centre.x,    arc.centre.y, arc.centre.z,   arc.majorAxis.x, arc.majorAxis.y,
            arc.majorAxis.z, arc.ratio,    arc.startAngle, arc.endAngle};
}

// The tolerance itself still counts as near; a value that is not a number is near nothing.
bool near(double value, double target) {
    return std::fabs(value - target) <= kAngleTolerance;
}

} // namespace

KorvaneSpatial::KorvaneSpatial() = default;

KorvaneSpatial::KorvaneSpatial(AcDbObjectId id) : Korvane(id) {}

KorvaneSpatial::KorvaneSpatial(const SummaryParameters& parameters, const SchemeGroup& group,
                               const AcGeMatrix3d& placementMatrix, AcDbObjectId textStyle,
                               AcDbObjectId linetype)
    : Korvane(parameters, group, placementMatrix, textStyle, linetype) {
    // The base has taken over the given placement, but here it is replaced by the identity, so
    // that `applyPlacement` leaves the arcs where they were computed. The bar's orientation goes
    // into `viewMatrix` instead.
    placement.setToIdentity();
    viewAzimuth = parameters.viewAzimuth;
    viewElevation = parameters.viewElevation;
    if (referenceIds.isEmpty())
        return;
    // The first reference alone decides the view axes. With no reference, or one that does not
    // open, the view matrix stays as it was initialized; a constructor has no status to return.
    AcDbObjectPointer<OmRcBarReference> reference(referenceIds[0], AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk)
        return;
    AcGeVector3d xAxis, yAxis, zAxis;
    reference->getAxes(&xAxis, &yAxis, &zAxis, -1);
    // Only the directions are taken from the reference; the origin stays at zero, so the bar's
    // position does not enter the view.
    viewMatrix.setCoordSystem(AcGePoint3d::kOrigin, xAxis, yAxis, zAxis);
}

KorvaneSpatial::~KorvaneSpatial() = default;

AcRxObject* KorvaneSpatial::createObject() {
    return new KorvaneSpatial();
}

// True for a quarter or three quarters of a turn at zero elevation. Minus a quarter turn is not
// recognized as three quarters, because the angles are not brought into one range first.
bool KorvaneSpatial::isPlanarView() const {
    return (near(viewAzimuth, kQuarterTurn) || near(viewAzimuth, kThreeQuarterTurns)) &&
           near(viewElevation, 0.0);
}

// The class must be the spatial definition itself; a class derived from it is refused. The null
// test keeps a missing class from matching a descriptor that is itself null.
bool KorvaneSpatial::canSummarize(AcRxClass* definitionClass) const {
    return definitionClass != nullptr && definitionClass == OmRcBarDefinitionSpatial::desc();
}

Korvane* KorvaneSpatial::moveBy(const AcGeVector3d& vector) {
    assertWriteEnabled();
    return Korvane::moveBy(vector);
}

Acad::ErrorStatus KorvaneSpatial::getParameters(SummaryParameters* parameters) const {
    const Acad::ErrorStatus es = Korvane::getParameters(parameters);
    if (parameters == nullptr)
        return es;
    // The comparison must come before the values are overwritten below, or no difference would
    // ever show. If the parameters arrive with 0.5 and this summary holds 0.8, the bit is set and
    // the parameters leave with 0.8. Bits already set are kept, so differences add up when one
    // record passes through several summaries.
    if (std::fabs(viewAzimuth - parameters->viewAzimuth) > kAngleTolerance)
        parameters->changeMask |= SummaryParameters::kViewAzimuthBit;
    if (std::fabs(viewElevation - parameters->viewElevation) > kAngleTolerance)
        parameters->changeMask |= SummaryParameters::kViewElevationBit;
    parameters->viewAzimuth = viewAzimuth;
    parameters->viewElevation = viewElevation;
    return es;
}

Acad::ErrorStatus KorvaneSpatial::setParameters(const SummaryParameters* parameters) {
    const Acad::ErrorStatus es = Korvane::setParameters(parameters);
    if (parameters == nullptr)
        return es;
    assertWriteEnabled();
    // A set bit means the value differed when it was collected, so it is not applied. To impose a
    // new angle, the caller has to hand over the parameters with that bit cleared.
    if ((parameters->changeMask & SummaryParameters::kViewAzimuthBit) == 0)
        viewAzimuth = parameters->viewAzimuth;
    if ((parameters->changeMask & SummaryParameters::kViewElevationBit) == 0)
        viewElevation = parameters->viewElevation;
    return es;
}

// Both lists go together with the base's geometry. Arcs left over from an earlier rebuild would
// shift the indices by which texts find their arc.
void KorvaneSpatial::clearGeometry() {
    Korvane::clearGeometry();
    arcs.clear();
    shapeArcs.clear();
}

void KorvaneSpatial::applyPlacement() {
    Korvane::applyPlacement();
    // Empty entries are passed over, so a null arc in the list does no harm here.
    for (const std::unique_ptr<SpatialArc>& arc : arcs)
        if (arc != nullptr)
            arc->transformBy(placement);
}

void KorvaneSpatial::addArcSegment(const AcGePoint3d& start, const AcGePoint3d& middle,
                                   const AcGePoint3d& end) {
    // The three points must not lie on one line, since they have to define a circle. The arc goes
    // into `shapeArcs`, which owns it; the indices used for texts refer to `arcs`.
    shapeArcs.push_back(std::make_unique<AcGeCircArc3d>(start, middle, end));
}

// The two unnamed numbers are not used: the arc at `arcIndex` determines where the text goes, and
// the end points serve only to detect a segment of no length.
void KorvaneSpatial::placeSegmentText(const AcGePoint3d& start, const AcGePoint3d& end, double,
                                      double, const ACHAR* text, int arcIndex) {
    // A segment this short is marked on the summary as a whole, but its text is still recorded.
    if (start.distanceTo(end) < 1e-6)
        summaryKind |= kDegenerateSegment;
    AcGePoint3d position;
    AcGeVector3d direction(0.0, 0.0, 0.0);
    const std::wstring copy = text != nullptr ? text : L"";
    // With a negative index, one past the list or an empty entry, the text keeps the origin and a
    // zero direction.
    if (arcIndex >= 0 && static_cast<std::size_t>(arcIndex) < arcs.size() &&
        arcs[static_cast<std::size_t>(arcIndex)] != nullptr) {
        // The arc needs the text's width and height to place it, so the text is measured in the
        // summary's style first.
        const AcGePoint2d size = textStyle.extents(copy.c_str(), Adesk::kTrue, -1, Adesk::kFalse);
        arcs[static_cast<std::size_t>(arcIndex)]->placeText(baseDirection, size.x, size.y,
                                                            textOffset, &position, &direction);
    }
    // One entry goes into each of the three arrays whatever happened above, so that a text and its
    // position and direction share an index.
    textPositions.push_back(position);
    textDirections.push_back(direction);
    texts.push_back(copy);
}

// The arc is found by index, and the unnamed points and bulge play no part. The caller owns the
// record. When the answer is null, the text position and direction have not been written.
std::unique_ptr<SummaryArcRecord>
KorvaneSpatial::getArcRecord(const AcGePoint3d&, const AcGePoint3d&, double, double width,
                             const double textExtents[2], double offset, AcGePoint3d* textPosition,
                             AcGeVector3d* textDirection, int arcIndex) {
    if (arcIndex < 0 || static_cast<std::size_t>(arcIndex) >= arcs.size())
        return nullptr;
    const SpatialArc* arc = arcs[static_cast<std::size_t>(arcIndex)].get();
    if (arc == nullptr)
        return nullptr;
    auto record = std::unique_ptr<SummaryArcRecord>(new (std::nothrow) SummaryArcRecord());
    if (record == nullptr)
        return nullptr;
    record->centre = arc->centre;
    // The major axis reaches from the centre to the ellipse, so its length is the larger radius.
    // Half the width comes off: length 50 and width 4 give 48.
    record->radius = arc->majorAxis.length() - width / 2.0;
    // The reference vector Z makes the angle run counterclockwise through the whole turn. An axis
    // of (0,-1,0) gives three quarters of a turn, where a plain angle between vectors would give
    // one quarter and lose the side.
    record->angle = AcGeVector3d::kXAxis.angleTo(arc->majorAxis, AcGeVector3d::kZAxis);
    record->ratio = arc->ratio;
    record->compute(textExtents[0], textExtents[1], offset, textPosition, textDirection);
    return record;
}

// ---- Filing ----------------------------------------------------------------

std::wstring KorvaneSpatial::heldValueFault() const {
    // The base's finding comes first, then the arcs, the view angles and the view matrix are
    // stated to the same checker.
    HeldValues held(Korvane::heldValueFault());
    stateRecords(held, arcs);
    held.real(L"view azimuth", viewAzimuth).real(L"view elevation", viewElevation);
    stateMatrix(held, L"view matrix entry", viewMatrix);
    return std::move(held).fault();
}

Acad::ErrorStatus KorvaneSpatial::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = Korvane::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The count includes null entries. Each of those is written below as a default arc, so the
    // reader still finds nine values for every arc counted.
    filer->writeInt32(static_cast<Adesk::Int32>(arcs.size()));
    // Each value as a real of its own, so that the filer sees one that is
    // not finite, in writing as in reading.
    for (const std::unique_ptr<SpatialArc>& arc : arcs)
        for (double value : arcFields(arc != nullptr ? *arc : SpatialArc{}))
            filer->writeDouble(value);
    filer->writeDouble(viewAzimuth);
    filer->writeDouble(viewElevation);
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    // The matrix is filed as an origin and three axes, from which the reader can set it up again.
    viewMatrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    filer->writePoint3d(origin);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
    return Acad::eOk;
}

Acad::ErrorStatus KorvaneSpatial::dwgInFields(AcDbDwgFiler* filer) {
    // The base asserts the write open, except for the translation of a
    // copy's ids, which reads into a clone open for read.
    if (Acad::ErrorStatus es = Korvane::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The count is checked against the bytes left at 72 an arc, so 1000 arcs need 72000. The
    // product is formed in 64 bits because 30 million arcs would already exceed the 32-bit range.
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk)
        return filer->filerStatus();
    // The count never sizes anything beyond what the stream still holds.
    if (count < 0 || static_cast<Adesk::Int64>(count) * static_cast<Adesk::Int64>(kArcBytes) >
                         db::bytesLeft(filer))
        return failedRead(filer, Acad::eEndOfFile);
    // The old arcs are dropped only once the count has been accepted, so a refused count leaves
    // them in place.
    arcs.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        std::array<double, 9> values{};
        for (double& value : values)
            filer->readDouble(&value);
        // The status is tested after all nine values and before the arc is made, so an arc cut
        // short by the end of the stream is not added.
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        auto arc = std::unique_ptr<SpatialArc>(new (std::nothrow) SpatialArc());
        if (arc == nullptr)
            return Acad::eOutOfMemory;
        // The indices follow `arcFields`: three for the centre, three for the major axis, then
        // ratio, start and end angle.
        arc->centre.set(values[0], values[1], values[2]);
        arc->majorAxis.set(values[3], values[4], values[5]);
        arc->ratio = values[6];
        arc->startAngle = values[7];
        arc->endAngle = values[8];
        arcs.push_back(std::move(arc));
    }
    filer->readDouble(&viewAzimuth);
    filer->readDouble(&viewElevation);
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    filer->readPoint3d(&origin);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    viewMatrix.setCoordSystem(origin, xAxis, yAxis, zAxis);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneSpatial::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = Korvane::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"KorvaneSpatial");
    // The reader relies on this count to know how many groups of five follow before the view
    // angles.
    filer->writeInt32(AcDb::kDxfInt32, static_cast<Adesk::Int32>(arcs.size()));
    for (const std::unique_ptr<SpatialArc>& arc : arcs) {
        // An empty entry ends the writing here, whereas the DWG form writes a default arc for it.
        if (arc == nullptr)
            return Acad::eOutOfMemory;
        filer->writePoint3d(AcDb::kDxfXCoord, arc->centre);
        filer->writeVector3d(AcDb::kDxfNormalX, arc->majorAxis);
        filer->writeDouble(AcDb::kDxfReal, arc->ratio);
        filer->writeDouble(AcDb::kDxfReal, arc->startAngle);
        filer->writeDouble(AcDb::kDxfReal, arc->endAngle);
    }
    filer->writeDouble(AcDb::kDxfReal, viewAzimuth);
    filer->writeDouble(AcDb::kDxfReal, viewElevation);
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    viewMatrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    filer->writePoint3d(AcDb::kDxfXCoord, origin);
    filer->writeVector3d(AcDb::kDxfNormalX, xAxis);
    filer->writeVector3d(AcDb::kDxfNormalX, yAxis);
    filer->writeVector3d(AcDb::kDxfNormalX, zAxis);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneSpatial::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = Korvane::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"KorvaneSpatial"))
        return missingSubclassStatus(filer);
    // Every group must carry its code: a wrong one ends the read with
    // eUnexpectedDxfGroup, a stream that ends with the filer's status.
    Acad::ErrorStatus es = Acad::eOk;
    // After the first failure every further call does nothing and answers false, so `es` keeps the
    // status of the group that failed. The value's type varies, hence the generic parameter.
    const auto take = [&](auto* value, AcDb::DxfCode code) {
        if (es == Acad::eOk)
            es = readPositional(filer, code, value);
        return es == Acad::eOk;
    };
    Adesk::Int32 count = 0;
    if (!take(&count, AcDb::kDxfInt32))
        return es;
    // A negative count would simply skip the loop, so it is refused explicitly, before the old
    // arcs are cleared.
    if (count < 0)
        return Acad::eUnexpectedDxfGroup;
    arcs.clear();
    // Records are made one by one as the stream serves them.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        // Nothing is reserved from the count, so an overstated one costs no more than the arcs the
        // stream delivers before it fails.
        auto arc = std::unique_ptr<SpatialArc>(new (std::nothrow) SpatialArc());
        if (arc == nullptr)
            return Acad::eOutOfMemory;
        if (!take(&arc->centre, AcDb::kDxfXCoord) || !take(&arc->majorAxis, AcDb::kDxfNormalX) ||
            !take(&arc->ratio, AcDb::kDxfReal) || !take(&arc->startAngle, AcDb::kDxfReal) ||
            !take(&arc->endAngle, AcDb::kDxfReal))
            return es;
        // An arc joins the list only when all five of its groups have been read.
        arcs.push_back(std::move(arc));
    }
    // The matrix parts are read into locals, so a failure among them leaves `viewMatrix`
    // unchanged; the view angles are read straight into the members.
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    if (!take(&viewAzimuth, AcDb::kDxfReal) || !take(&viewElevation, AcDb::kDxfReal) ||
        !take(&origin, AcDb::kDxfXCoord) || !take(&xAxis, AcDb::kDxfNormalX) ||
        !take(&yAxis, AcDb::kDxfNormalX) || !take(&zAxis, AcDb::kDxfNormalX))
        return es;
    viewMatrix.setCoordSystem(origin, xAxis, yAxis, zAxis);
    return filer->filerStatus();
}
