// The members of RingShape, for the sources of the two ring classes, each of
// which instantiates them for its own class.
#pragma once

#include "bar/subclasses/RingGeometry.h"
#include "bar/subclasses/RingShape.h"

#include "core/AngleUtilities.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>
#include <memory>
#include <string>

// Construction.

template <class Derived, class Base>
RingShape<Derived, Base>::RingShape(double ringDiameter, const AcGeMatrix3d& placement,
                                    double startAngle, double sweepAngle, Adesk::Int32 auxFlag,
                                    Adesk::Int32 adjustDiameter, const OmRcBarEnd* startEnd,
                                    const OmRcBarEnd* endEnd, double auxValue2, double auxValue1,
                                    double diameter, const ACHAR* combinedText, double step,
                                    const ACHAR* item, Adesk::Int32 shapeType,
                                    AcDbObjectId reservedId, Adesk::Int32 closure,
                                    Adesk::Int32 measuredOnAxis, Adesk::Int32 roundingMode1,
                                    Adesk::Int32 roundingMode2, const ACHAR* name,
                                    double minBendFactorSmall, double minBendFactorLarge)
    : Base(/*chain=*/nullptr, placement, AcGePoint3d::kOrigin, AcGeVector3d::kIdentity,
           AcGeVector3d::kIdentity, startEnd, endEnd, /*startValue=*/0.0, /*endValue=*/0.0,
           diameter, combinedText, step, step, step, item, shapeType, reservedId, closure,
           measuredOnAxis, roundingMode1, roundingMode2, name, minBendFactorSmall,
           minBendFactorLarge) {
    // The setter takes the first auxiliary value before the second, while the constructors list
    // the second first. Both are doubles, so a swap would compile unnoticed. The body generates no
    // chain; that is left to rebuildGeometry.
    setRingMembers(ringDiameter, startAngle, sweepAngle, auxFlag, adjustDiameter, auxValue1,
                   auxValue2);
}

// Takes no ends, steps or rounding modes: the settings object goes to the base in their place. The
// two shape vectors are zero, so a later rounding may change the diameter if adjustDiameter is
// set.
template <class Derived, class Base>
RingShape<Derived, Base>::RingShape(double ringDiameter, const AcGeMatrix3d& placement,
                                    double startAngle, double sweepAngle, Adesk::Int32 auxFlag,
                                    Adesk::Int32 adjustDiameter, double auxValue2, double auxValue1,
                                    double diameter, const ACHAR* combinedText, const ACHAR* item,
                                    Adesk::Int32 shapeType, AcDbObjectId reservedId,
                                    Adesk::Int32 closure, const ACHAR* name,
                                    const VxDataBar& settings)
    : Base(/*chain=*/nullptr, placement, AcGePoint3d::kOrigin, AcGeVector3d::kIdentity,
           AcGeVector3d::kIdentity, /*startEnd=*/nullptr, /*endEnd=*/nullptr, /*startValue=*/0.0,
           /*endValue=*/0.0, diameter, combinedText, item, shapeType, reservedId, closure, name,
           settings) {
    setRingMembers(ringDiameter, startAngle, sweepAngle, auxFlag, adjustDiameter, auxValue1,
                   auxValue2);
}

// The caller supplies the shape vectors here. If either is not zero, roundRingLength rounds the
// length by their z parts and leaves the diameter alone. The one step serves as total, segment and
// end step alike, and the ends are left out.
template <class Derived, class Base>
RingShape<Derived, Base>::RingShape(
    double ringDiameter, const AcGeMatrix3d& placement, double startAngle, double sweepAngle,
    Adesk::Int32 auxFlag, Adesk::Int32 adjustDiameter, const AcGeVector3d& startVector,
    const AcGeVector3d& endVector, double auxValue2, double auxValue1, double startValue,
    double endValue, double diameter, const ACHAR* combinedText, double step, const ACHAR* item,
    Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
    Adesk::Int32 measuredOnAxis, Adesk::Int32 roundingMode1, const ACHAR* name,
    double minBendFactorSmall, double minBendFactorLarge)
    : Base(/*chain=*/nullptr, placement, AcGePoint3d::kOrigin, startVector, endVector,
           /*startEnd=*/nullptr, /*endEnd=*/nullptr, startValue, endValue, diameter, combinedText,
           step, step, step, item, shapeType, reservedId, closure, measuredOnAxis, roundingMode1,
           /*endRoundingMode=*/0, name, minBendFactorSmall, minBendFactorLarge) {
    setRingMembers(ringDiameter, startAngle, sweepAngle, auxFlag, adjustDiameter, auxValue1,
                   auxValue2);
}

// As the form above, but with the steps and rounding modes drawn from the settings object.
template <class Derived, class Base>
RingShape<Derived, Base>::RingShape(double ringDiameter, const AcGeMatrix3d& placement,
                                    double startAngle, double sweepAngle, Adesk::Int32 auxFlag,
                                    Adesk::Int32 adjustDiameter, const AcGeVector3d& startVector,
                                    const AcGeVector3d& endVector, double auxValue2,
                                    double auxValue1, double startValue, double endValue,
                                    double diameter, const ACHAR* combinedText, const ACHAR* item,
                                    Adesk::Int32 shapeType, AcDbObjectId reservedId,
                                    Adesk::Int32 closure, const ACHAR* name,
                                    const VxDataBar& settings)
    : Base(/*chain=*/nullptr, placement, AcGePoint3d::kOrigin, startVector, endVector,
           /*startEnd=*/nullptr, /*endEnd=*/nullptr, startValue, endValue, diameter, combinedText,
           item, shapeType, reservedId, closure, name, settings) {
    setRingMembers(ringDiameter, startAngle, sweepAngle, auxFlag, adjustDiameter, auxValue1,
                   auxValue2);
}

// The copy resizeRing files as a new item. Ring values are taken over one by one; the defining
// shape is not, and is built again by the copy's own rebuild.
template <class Derived, class Base>
RingShape<Derived, Base>::RingShape(const Derived& source, const ACHAR* item,
                                    const AcGePoint3dArray* points,
                                    const AcGeDoubleArray* offsetLengths, const double* startValue,
                                    const double* endValue)
    : Base(source, item, points, offsetLengths, startValue, endValue) {
    setRingMembers(source.ringDiameter, source.startAngle, source.sweepAngle, source.auxFlag,
                   source.adjustDiameter, source.auxValue1, source.auxValue2);
    // With no extra step, computeSegmentLengths rounds the copy by its total step, even when the
    // source was read from a DWG file and rounds by its segment step.
    this->extraTotalStep = 0.0;
}

// Stores the values as given, with no range check and no rebuild, so that constructors can call
// it.
template <class Derived, class Base>
void RingShape<Derived, Base>::setRingMembers(double diameter, double start, double sweep,
                                              Adesk::Int32 flag, Adesk::Int32 adjust, double value1,
                                              double value2) {
    ringDiameter = diameter;
    startAngle = start;
    sweepAngle = sweep;
    auxFlag = flag;
    adjustDiameter = adjust;
    auxValue1 = value1;
    auxValue2 = value2;
}

// Ring values.

template <class Derived, class Base>
double RingShape<Derived, Base>::setRingDiameter(double diameter) {
    // A diameter that is zero, negative or NaN is ignored, yet the argument is returned all the
    // same. With 1.0 held, passing -2.0 returns -2.0 and keeps 1.0, so the result does not tell
    // what is stored.
    if (diameter > 0.0)
        ringDiameter = diameter;
    return diameter;
}

template <class Derived, class Base> double RingShape<Derived, Base>::setStartAngle(double angle) {
    // Has to come before the change, since the host records the undo state on this call.
    this->assertWriteEnabled();
    startAngle = angle;
    return startAngle;
}

// Length and chain still belong to the old sweep until rebuildGeometry runs. The angle is in
// radians and is not brought into one turn.
template <class Derived, class Base> double RingShape<Derived, Base>::setSweepAngle(double angle) {
    this->assertWriteEnabled();
    sweepAngle = angle;
    return sweepAngle;
}

template <class Derived, class Base>
void RingShape<Derived, Base>::getRingParameters(Adesk::Int32* adjust, Adesk::Int32* flag,
                                                 double* value1, double* value2) const {
    *adjust = adjustDiameter;
    *flag = auxFlag;
    *value1 = auxValue1;
    *value2 = auxValue2;
}

// A null pointer leaves its value as it is, so one value can be changed alone. getRingParameters
// writes through all four pointers and needs each of them set.
template <class Derived, class Base>
void RingShape<Derived, Base>::setRingParameters(const Adesk::Int32* adjust,
                                                 const Adesk::Int32* flag, const double* value1,
                                                 const double* value2) {
    if (adjust != nullptr)
        adjustDiameter = *adjust;
    if (flag != nullptr)
        auxFlag = *flag;
    if (value1 != nullptr)
        auxValue1 = *value1;
    if (value2 != nullptr)
        auxValue2 = *value2;
}

template <class Derived, class Base>
bool RingShape<Derived, Base>::isSameRing(const Derived& other) const {
    // The start angle is not compared, and the sweep counts through the length alone. The stored
    // length uses the rounded end lengths, so rings whose ends differ before rounding can still be
    // the same.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    return near(getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
                other.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                /*variant=*/0)) &&
           near(this->diameter, other.diameter) && near(ringDiameter, other.ringDiameter);
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::checkRingLimits() const {
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide. The cached length must already be rounded, as it is when rebuildShape calls this.
    return ::checkRingLimits(*this, cachedLength, ringDiameter);
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::buildSampleCircles() {
    // Needs the chain in place, so rebuildShape calls it after generating the vertices.
    return buildRingSampleCircles(*this);
}

template <class Derived, class Base> bool RingShape<Derived, Base>::changesInPlace(int mode) const {
    // A missing owner list counts as no owners. With mode 0 a ring of one owner changes in place
    // and one of two owners becomes a new item; mode 1 makes a new item even for a single owner,
    // and mode -1 changes in place whatever the count.
    const int owners = this->ownerIds != nullptr ? this->ownerIds->length() : 0;
    return mode == -1 || (owners <= 1 && mode != 1);
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::resizeRing(int mode, AcDbObjectId* newId,
                                                       double diameter, AcGeMatrix3d* matrix) {
    if (changesInPlace(mode)) {
        // Kept because the rebuild may itself scale the diameter while rounding, so the old value
        // could not be worked back from the new one.
        const double before = ringDiameter;
        setRingDiameter(diameter);
        // Limits are checked for a ring that is already in a drawing, and not at all for mode -1.
        const bool check = !this->objectId().isNull() && mode != -1;
        const Acad::ErrorStatus status = this->rebuildGeometry(check, /*lengthsOnly=*/false);
        // A limit failure from the rebuild passes through here; the lambda puts the old diameter
        // back when the user refuses a length conflict.
        return settleResizeInPlace(*this, status, [this, before] { ringDiameter = before; });
    }
    std::wstring item;
    if (Acad::ErrorStatus es = nextResizedItem(&item); es != Acad::eOk)
        return es;
    // This ring stays unchanged on this path: the new diameter goes to the copy alone. The cast is
    // needed because the copying constructor takes the derived class.
    auto made = std::make_unique<Derived>(static_cast<const Derived&>(*this), item.c_str());
    made->setRingDiameter(diameter);
    return fileResizedItem(std::move(made), newId, matrix);
}

// Overrides of the definition.

template <class Derived, class Base>
void RingShape<Derived, Base>::getDefiningShapeCopy(OmRcBarVertexArray& out,
                                                    AcGeVector3d* startVector,
                                                    AcGeVector3d* endVector, double* startValue,
                                                    double* endValue, int* closure) {
    // The vertices are fresh copies, appended behind whatever `out` already holds, so changing
    // them does not touch the ring. Their tube samples are dropped.
    for (const OmRcBarVertex* vertex : definingShape) {
        auto* copy = new OmRcBarVertex(*vertex);
        copy->samplePoints.reset();
        out.append(copy);
    }
    this->getShapeVectors(startVector, endVector, startValue, endValue);
    if (closure != nullptr)
        *closure = this->closure;
}

template <class Derived, class Base>
void RingShape<Derived, Base>::getDefiningShape(OmRcBarVertexArray** chain,
                                                AcGeVector3d* startVector, AcGeVector3d* endVector,
                                                double* startValue, double* endValue,
                                                int* closure) {
    // Hands out the ring's own array, not a copy. The caller must not delete it, and its vertices
    // are replaced whenever the defining shape is built again.
    if (chain != nullptr)
        *chain = &definingShape;
    this->getShapeVectors(startVector, endVector, startValue, endValue);
    if (closure != nullptr)
        *closure = this->closure;
}

template <class Derived, class Base>
double RingShape<Derived, Base>::getLength(bool stored, bool withEnds, bool, int) const {
    // The chain runs at half the ring diameter, so the other case measures along the outer edge of
    // the bar. For ring diameter 1.0, bar diameter 0.02 and a full turn, the axis gives 3.1416 and
    // the outer edge 3.2044.
    const double radius = kYard || this->measuredOnAxis != 0
                              ? ringDiameter / 2.0
                              : (ringDiameter + this->diameter) / 2.0;
    const double arc = radius * sweepAngle;
    return withEnds ? withEndLengths(*this, arc, stored) : arc;
}

template <class Derived, class Base>
Acad::ErrorStatus
RingShape<Derived, Base>::rebuildShape(bool check, bool lengthsOnly,
                                       const std::function<void(OmRcBarVertexArray&)>& generate) {
    // The order matters. The raw length is cached first because computeSegmentLengths rounds that
    // cached value and may scale the diameter with it; limits and chain come after, so both see
    // the rounded length and the final diameter.
    cachedLength = this->getLength(/*stored=*/true, /*withEnds=*/true, false, 0);
    static_cast<Derived*>(this)->buildDefiningShape();
    this->computeSegmentLengths(lengthsOnly);
    Acad::ErrorStatus status = check ? checkRingLimits() : Acad::eOk;
    this->vertices = std::make_unique<OmRcBarVertexArray>();
    generate(*this->vertices);
    // A lengths-only rebuild still replaces the chain but stops before the end lengths and tube
    // samples, so the new vertices carry no samples.
    if (lengthsOnly)
        return status;
    this->roundEndLengths();
    // A ring outside its limits still gets its full geometry, the status being just carried along.
    // A failure in the samples replaces a limit status.
    if (Acad::ErrorStatus sampled = buildSampleCircles(); sampled != Acad::eOk)
        status = sampled;
    return status;
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::rebuildGeometry(bool check, bool lengthsOnly) {
    // The lambda reads the diameter through `this` when rebuildShape calls it, which is after
    // rounding. A copy of the diameter taken here would miss the adjustment.
    return rebuildShape(check, lengthsOnly, [this](OmRcBarVertexArray& chain) {
        appendRingCircle(chain, ringDiameter, sweepAngle);
    });
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::computeSegmentLengths(bool) {
    // After a DWG read the plain ring rounds by the segment step and leaves
    // its total step at the extra step; the yard ring always rounds by its
    // total step.
    const bool extra = !kYard && std::fabs(this->extraTotalStep) > 1e-6;
    // roundRingLength reads the step from the definition, so the total step is swapped for the
    // call and set back after it. With a segment step of 0.01 and an extra step of 0.05, a length
    // of 3.124 rounds to the nearest 3.12, not 3.10.
    if (extra)
        this->totalStep = this->segmentStep;
    // Works on the cached length in place, so rebuildShape must have filled it first. Limits are
    // not judged here.
    roundRingLength(*this, adjustDiameter, kYard ? RingRounding::Yard : RingRounding::Plain,
                    &cachedLength, &ringDiameter);
    if (extra)
        this->totalStep = this->extraTotalStep;
    return Acad::eOk;
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::removeRedundantVertices(int* segment, int* vertex) {
    // The chain is generated, so there is no vertex to take out; -1 says that no segment or vertex
    // was found. The ring is marked closed all the same, whatever its sweep.
    if (segment != nullptr)
        *segment = -1;
    if (vertex != nullptr)
        *vertex = -1;
    this->closure = 1;
    return Acad::eOk;
}

template <class Derived, class Base> void RingShape<Derived, Base>::moveToOrigin(AcGeVector3d*) {
    // A compile-time branch, so the yard ring needs no springClass() and keeps its placement. A
    // spring keeps its own as well.
    if constexpr (!kYard) {
        if (this->isKindOf(Derived::springClass()))
            return;
        // The generated chain starts on +X, so the start angle is brought in through the
        // placement. The whole matrix is replaced, and any earlier shift goes with it.
        this->placement = AcGeMatrix3d::rotation(startAngle, AcGeVector3d::kZAxis);
    }
}

// Filing.

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::dwgOutFields(AcDbDwgFiler* filer) const {
    this->assertReadEnabled();
    // The vertices are left out of the record because the reader generates them again from the
    // values below.
    if (Acad::ErrorStatus es = this->dwgOutBarFields(filer, /*withVertices=*/false);
        es != Acad::eOk)
        return es;
    // DWG values carry no group codes, so dwgInFields must read them in just this order and with
    // the same types. The adjusting flag comes first and the first auxiliary value before the
    // second; the DXF record has both pairs the other way round.
    filer->writeBoolean(adjustDiameter != 0);
    filer->writeBoolean(auxFlag != 0);
    filer->writeDouble(auxValue1);
    filer->writeDouble(auxValue2);
    filer->writeDouble(ringDiameter);
    filer->writeDouble(startAngle);
    filer->writeDouble(sweepAngle);
    return filer->filerStatus();
}

/// A ring value that a drawing carries as NaN or infinity is damage, as in
/// the definition's own record.
inline bool areFiniteRingValues(std::initializer_list<double> values) {
    // The loop in appendRingCircle ends when the angle passes the sweep, which a NaN or infinite
    // sweep would never allow.
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

/// The most a ring sweeps either way: a hundred turns.
inline constexpr double kMostRingSweep = 100.0 * kTwoPi;

// Starts from the definition's own statement and adds the ring's values to it. The sweep is
// bounded because the chain gets a vertex for every 10 degrees: a hundred turns are already 3600
// steps.
template <class Derived, class Base> std::wstring RingShape<Derived, Base>::heldValueFault() const {
    return HeldValues(Base::heldValueFault())
        .flag(L"first ring flag", auxFlag)
        .flag(L"diameter adjusting flag", adjustDiameter)
        .aboveZero(L"ring diameter", ringDiameter)
        .real(L"first ring value", auxValue1)
        .real(L"second ring value", auxValue2)
        .real(L"start angle", startAngle)
        .within(L"swept angle", sweepAngle, -kMostRingSweep, kMostRingSweep)
        .fault();
}

/// The end of both readers once the ring members are read: a value that is
/// not finite refuses the record as damage; a file's ring its statement
/// refuses is left out before its chain is generated from the values.
template <class Derived, class Base>
Acad::ErrorStatus readRingValues(RingShape<Derived, Base>& ring, auto* filer) {
    // The single reads before this are not checked one by one, so a failed read has to be caught
    // here, before the values are judged.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (!areFiniteRingValues(
            {ring.auxValue1, ring.auxValue2, ring.ringDiameter, ring.startAngle, ring.sweepAngle}))
        return Acad::eInvalidInput;
    // Records from other filers, such as undo or copying, get the finite test alone. The qualified
    // call runs the ring's own statement and skips an override in a class derived from it.
    if (filer->filerType() == AcDb::kFileFiler)
        if (std::wstring fault = ring.RingShape<Derived, Base>::heldValueFault(); !fault.empty())
            return filer->refuseValue(std::move(fault));
    return Acad::eOk;
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        this->assertWriteEnabled();
    if (Acad::ErrorStatus es = this->dwgInBarFields(filer, /*withVertices=*/false); es != Acad::eOk)
        return es;
    // Both flags are read through this one variable in the order dwgOutFields writes them, and end
    // up as 0 or 1.
    Adesk::Boolean flag = 0;
    filer->readBoolean(&flag);
    adjustDiameter = flag != 0 ? 1 : 0;
    filer->readBoolean(&flag);
    auxFlag = flag != 0 ? 1 : 0;
    filer->readDouble(&auxValue1);
    filer->readDouble(&auxValue2);
    filer->readDouble(&ringDiameter);
    filer->readDouble(&startAngle);
    filer->readDouble(&sweepAngle);
    if (Acad::ErrorStatus es = readRingValues(*this, filer); es != Acad::eOk)
        return es;
    this->vertices = std::make_unique<OmRcBarVertexArray>();
    // Must come before the rebuild: from here on the extra step makes computeSegmentLengths round
    // the plain ring by its segment step and then put the total step just read back.
    if constexpr (!kYard)
        this->extraTotalStep = this->totalStep;
    // The status is not passed on, so a ring outside its limits still loads.
    this->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return Acad::eOk;
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::dxfOutFields(AcDbDxfFiler* filer) const {
    this->assertReadEnabled();
    if (Acad::ErrorStatus es = this->dxfOutBarFields(filer, /*withVertices=*/false);
        es != Acad::eOk)
        return es;
    // The marker opens the ring's section, and dxfInFields looks for it after the definition's own
    // fields.
    filer->writeSubclassData(Derived::kRingMarker);
    // Values of one kind share a group code, so their order alone tells them apart: the auxiliary
    // flag before the adjusting flag, and the second auxiliary value before the first. A change
    // here needs the same change in dxfInFields.
    filer->writeInt16(AcDb::kDxfInt8, static_cast<Adesk::Int16>(auxFlag));
    filer->writeInt16(AcDb::kDxfInt8, static_cast<Adesk::Int16>(adjustDiameter));
    filer->writeDouble(AcDb::kDxfReal, auxValue2);
    filer->writeDouble(AcDb::kDxfReal, auxValue1);
    filer->writeDouble(AcDb::kDxfReal, ringDiameter);
    filer->writeDouble(AcDb::kDxfReal, startAngle);
    filer->writeDouble(AcDb::kDxfReal, sweepAngle);
    return filer->filerStatus();
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::dxfInFields(AcDbDxfFiler* filer) {
    this->assertWriteEnabled();
    if (Acad::ErrorStatus es = this->dxfInBarFields(filer, /*withVertices=*/false); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(Derived::kRingMarker))
        return missingSubclassStatus(filer);
    // A 16-bit stand-by for the wider members. A flag that cannot be read leaves its member at the
    // value it had.
    Adesk::Int16 flag = 0;
    if (readPositional(filer, AcDb::kDxfInt8, &flag) == Acad::eOk)
        auxFlag = flag;
    if (readPositional(filer, AcDb::kDxfInt8, &flag) == Acad::eOk)
        adjustDiameter = flag;
    // The second auxiliary value comes first, as dxfOutFields writes it.
    readPositional(filer, AcDb::kDxfReal, &auxValue2);
    readPositional(filer, AcDb::kDxfReal, &auxValue1);
    readPositional(filer, AcDb::kDxfReal, &ringDiameter);
    readPositional(filer, AcDb::kDxfReal, &startAngle);
    readPositional(filer, AcDb::kDxfReal, &sweepAngle);
    if (Acad::ErrorStatus es = readRingValues(*this, filer); es != Acad::eOk)
        return es;
    this->vertices = std::make_unique<OmRcBarVertexArray>();
    // The extra step is not set here, unlike in the DWG reader, so reading a DXF record does not
    // itself switch the rounding to the segment step.
    this->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return Acad::eOk;
}

// Protected steps.

template <class Derived, class Base> void RingShape<Derived, Base>::buildRingDefiningShape() {
    // Cleared first because each rebuild comes through here again. A diameter of 2 gives (-1,0,0)
    // and (1,0,0), whose distance the edits below read back as the diameter.
    definingShape.clear();
    definingShape.append(makeGeneratedVertex(AcGePoint3d(-ringDiameter / 2.0, 0.0, 0.0)));
    definingShape.append(makeGeneratedVertex(AcGePoint3d(ringDiameter / 2.0, 0.0, 0.0)));
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::editRingPoints(const AcGePoint3dArray& points, int mode,
                                                           AcDbObjectId* newId,
                                                           AcGeMatrix3d* matrix) {
    if (points.length() < 2)
        return Acad::eInvalidInput;
    // A defining vertex not built yet counts as moved.
    bool unmoved = definingShape.length() >= 2;
    for (int i = 0; i < 2 && unmoved; ++i)
        unmoved = points[i] == definingShape.at(i)->drawnPoint;
    if (unmoved)
        return Acad::eNothingChanged;
    // The diameter is the distance between the first two points; further points and the position
    // of the pair are not used. Points at -1 and 1.5 on the X axis give 2.5. A pair shifted as a
    // whole counts as moved but asks for the same distance.
    return resizeRing(mode, newId, points[0].distanceTo(points[1]), matrix);
}

template <class Derived, class Base>
Acad::ErrorStatus RingShape<Derived, Base>::editRingVertices(const OmRcBarVertexArray& chain,
                                                             int mode, AcDbObjectId* newId,
                                                             AcGeMatrix3d* matrix) {
    if (chain.length() < 2)
        return Acad::eInvalidInput;
    if (chain.isEqual(definingShape))
        return Acad::eNothingChanged;
    const double x = chain.at(0)->point.distanceTo(chain.at(1)->point);
    // Without a full defining shape there is nothing to measure, so the ring's own diameter stands
    // in.
    const double defining = definingShape.length() >= 2
                                ? definingShape.at(0)->point.distanceTo(definingShape.at(1)->point)
                                : ringDiameter;
    // The defining shape is built before rounding may scale the diameter, so the two can differ; a
    // distance equal to either is no change. Unlike editRingPoints, this lets a pair that was
    // merely shifted count as unchanged.
    if (std::fabs(x - defining) <= 1e-10 || std::fabs(x - ringDiameter) <= 1e-10)
        return Acad::eNothingChanged;
    return resizeRing(mode, newId, x, matrix);
}
