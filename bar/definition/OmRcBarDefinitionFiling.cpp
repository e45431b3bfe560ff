// The bar definition's record in the DWG and DXF formats.
//
// Both formats hold the same fields in the same order; each reader below
// sits next to its writer so that the two can be checked line by line. The
// data version gates the later fields: a definition is written in the version
// it was built or loaded with.
//
// A variant record holds its offset count k and then exactly k offsets. The
// readers take the k offsets that are there, whatever the chain's length, so
// a missing record (k = 0) or one written by a class that files no chain
// keeps the stream in step; a record read together with its chain is then
// fitted to the chain.
#include "bar/definition/OmRcBarDefinition.h"

#include "core/DxfCodes.h"
#include "core/OmRcDataVersion.h"
#include "core/OmVxEntity.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"

#include "host/db/AcDbDatabaseValues.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"
#include "host/ge/GeMath.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/NumberText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace {

// The DXF writer puts this marker in front of the class's own groups and the DXF reader asks for
// the same text. Changing it would make the reader turn away the DXF records that carry the old
// one.
constexpr const ACHAR* kSubclassName = L"OmRcBarDefinition";

// The writers and readers of both formats hand this one kind to the base's id array routines, for
// the owners as well as the summaries. The two sides have to agree on it, so change it for all of
// them or not at all.
constexpr int kIdArrayKind = OmVxEntity::kSoftPointerIds;

// The stepped codes tell apart values of one type that belong together: a vertex's point goes out
// on the plain X coordinate code and its offset direction one step after it. Writer and reader
// must use the same step for the same field.
constexpr AcDb::DxfCode kDxfXCoord1 = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/1);
constexpr AcDb::DxfCode kDxfXCoord2 = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/2);
constexpr AcDb::DxfCode kDxfXCoord3 = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/3);
constexpr AcDb::DxfCode kDxfReal1 = dxfCodeAfter(AcDb::kDxfReal, /*step=*/1);
constexpr AcDb::DxfCode kDxfReal2 = dxfCodeAfter(AcDb::kDxfReal, /*step=*/2);
constexpr AcDb::DxfCode kDxfReal3 = dxfCodeAfter(AcDb::kDxfReal, /*step=*/3);
constexpr AcDb::DxfCode kDxfReal4 = dxfCodeAfter(AcDb::kDxfReal, /*step=*/4);
constexpr AcDb::DxfCode kDxfInt16b = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/1);
constexpr AcDb::DxfCode kDxfInt8b = dxfCodeAfter(AcDb::kDxfInt8, /*step=*/1);

/// What a chain's empty slot is written as, so the count stays true.
const OmRcBarVertex& emptyVertex() {
    // Built once, at the first call, and shared by both writers. The reference stays good for the
    // rest of the run, so a caller may bind to it without a copy.
    static const OmRcBarVertex vertex;
    return vertex;
}

// The pointer looks into the optional's own string, so it holds only until that text is changed or
// destroyed. A missing text and an empty one are written alike; the record does not keep the
// difference.
const ACHAR* textOrEmpty(const std::optional<std::wstring>& text) {
    return text.has_value() ? text->c_str() : L"";
}

/// Reads a DWG text into `text`: a copy of what was read, missing when the
/// read failed.
void readText(AcDbDwgFiler* filer, std::optional<std::wstring>* text) {
    // Starts as null so that a read which delivers nothing is seen below as a missing text.
    ACHAR* read = nullptr;
    filer->readString(&read);
    // The filer hands over an array the caller must free. It is owned before the copy is made, so
    // it is released even if building the string throws.
    const std::unique_ptr<ACHAR[]> owned(read);
    if (read != nullptr)
        *text = std::wstring(read);
    else
        text->reset();
}

/// A new vertex from the three fields that build one; the rest follow.
OmRcBarVertex* newVertex(const AcGePoint3d& point, double offsetLength,
                         const AcGeVector3d& offsetDirection) {
    // The constructor takes the direction before the length, while this function takes them in the
    // order in which the DWG record files them. The caller gets a bare pointer and must hand it
    // on; both readers append it to the chain at once.
    return new OmRcBarVertex(point, offsetDirection, offsetLength);
}

/// A record of `count` offsets as read: fitted to the chain when the chain
/// was read with it, kept as read otherwise.
void fitVariantToChain(OmRcBarVariant* variant, const OmRcBarVertexArray* chain,
                       bool readWithChain) {
    // Offset i belongs to vertex i, so the list must be as long as the chain: 7 offsets read with
    // a chain of 5 are cut to 5, and with no chain at all the list becomes empty. Call it only
    // after every offset of the record has been read, or the cut would come too early.
    if (readWithChain)
        variant->offsets.setLogicalLength(chain != nullptr ? chain->length() : 0);
}

/// The id arrays are filed through the base's reader, which replaces the
/// array it is handed.
template <class Filer, class Reader, class... Extra>
void readIdArray(Filer* filer, std::unique_ptr<AcDbObjectIdArray>* ids, Reader reader,
                 Extra... extra) {
    // The reader gets the address of the pointer because it may put another array in its place.
    // Only the pointer that comes back is given to `ids`, which then frees the array it held
    // before. The new array starts without reserved room and grows by 8.
    AcDbObjectIdArray* read = new AcDbObjectIdArray(0, 8);
    reader(&read, filer, kIdArrayKind, extra...);
    ids->reset(read);
}

/// Reads an id array whose entries name objects a file may lack: those
/// entries leave the array and are counted when a file is read.
template <class Filer, class Reader>
int readCountingLost(Filer* filer, std::unique_ptr<AcDbObjectIdArray>* ids, Reader reader) {
    // Null entries are asked for on purpose: they have to be in the array to be counted. Of 5 ids
    // with 2 nulls, 3 stay in the array and a file filer gets 2 back. For a copy or an undo step
    // the nulls are dropped as well, but the result is 0.
    readIdArray<Filer>(filer, ids, reader, OmVxEntity::NullIds::kept);
    const int nulls = OmVxEntity::dropNullIds(**ids);
    return filer->filerType() == AcDb::kFileFiler ? nulls : 0;
}

} // namespace

// Gives the text of what is wrong with the values held, or an empty text when nothing is. It goes
// on from the base class's finding, and the loops over the chain and the variants stop as soon as
// something is found. Both readers call it for file filers only, after hasFiniteReals has passed,
// and refuse the record with the text they get.
std::wstring OmRcBarDefinition::heldValueFault() const {
    HeldValues held(OmRcObject::heldValueFault());
    held.version(dataVersion, kDataVersion).aboveZero(L"diameter", diameter);
    // A missing or empty item is allowed. Any other text must be a whole number from 1 to
    // 2147483647 without leading blanks, so "12" passes while "0" and " 12" are faults.
    if (item && !item->empty())
        held.holds(wholeNumberIn(*item, 1, std::numeric_limits<Adesk::Int32>::max(),
                                 LeadingBlanks::refused)
                       .has_value(),
                   L"its item \"" + *item + L"\" is no item number");
    // The last vertex that was there, not the last slot. With an empty slot between two vertices
    // the test below still compares those two, so a repeated point is found across the gap.
    const OmRcBarVertex* previous = nullptr;
    for (int i = 0; vertices != nullptr && i < vertices->length() && held.isHeld(); ++i) {
        const OmRcBarVertex* vertex = vertices->at(i);
        // An empty slot has nothing to check and must not become `previous`, which is dereferenced
        // for the next vertex.
        if (vertex == nullptr)
            continue;
        held.holds(ge::isWithinReach(vertex->point),
                   L"a point of its chain is beyond the drawing's reach")
            .holds(previous == nullptr || !(vertex->point == previous->point),
                   L"a point of its chain is the point before it again, a leg of no length")
            .flag(L"arc start flag", vertex->arcStart)
            .flag(L"boundary flag", vertex->onBoundary)
            .notBelowZero(L"bend radius", vertex->bendRadius)
            .real(L"bend angle", vertex->angle)
            .real(L"vertex offset", vertex->offsetLength)
            .vector(L"vertex offset direction", vertex->offsetDirection);
        previous = vertex;
    }
    // From the version with requested lengths on, the readers have already run
    // lengthsFromRequested on each end, so the lengths tested here are the ones the definition
    // will work with and not just the ones the record held.
    for (const OmRcBarEnd& end : ends)
        held.real(L"hook factor", end.hookFactor)
            .real(L"hook angle", end.angle)
            .vector(L"hook direction", end.direction)
            .real(L"end length", end.length)
            .real(L"end length in diameters", end.lengthInDiameters)
            .real(L"requested end length", end.requestedLength)
            .real(L"requested end length in diameters", end.requestedLengthInDiameters);
    // The tube is drawn round with as many samples as a drawing's isolines
    // take.
    held.count(L"isoline count", isolines, 0, kMostIsolines)
        .flag(L"measured on axis flag", measuredOnAxis)
        .real(L"total rounding step", totalStep)
        .real(L"segment rounding step", segmentStep)
        .real(L"arc rounding step", arcStep)
        .vector(L"start vector", startVector)
        .vector(L"end vector", endVector)
        .real(L"start value", startValue)
        .real(L"end value", endValue)
        .real(L"small bend factor", minBendFactorSmall)
        .real(L"large bend factor", minBendFactorLarge)
        .point(L"reserved point", reservedPoint)
        .point(L"plane point", planePoint);
    // The matrix is checked through its origin and three axes, the same four parts the record
    // files it as. The origin is tested as a point and the axes as directions, which is another
    // test than the one for the plain vectors above.
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    placement.getCoordSystem(origin, xAxis, yAxis, zAxis);
    held.point(L"placement origin", origin)
        .direction(L"placement X axis", xAxis)
        .direction(L"placement Y axis", yAxis)
        .direction(L"placement Z axis", zAxis);
    // A variant moves the chain's points by its offsets: each moved point
    // is drawn, so it too lies within reach.
    for (size_t v = 0; variants != nullptr && v < variants->size() && held.isHeld(); ++v) {
        const OmRcBarVariant* variant = (*variants)[v].get();
        if (variant == nullptr)
            continue;
        // The DWG reader takes this count as unsigned and casts it to a signed number, so a stored
        // 4294967295 arrives here as -1. The lower bound of 0 is what catches such a record.
        held.count(L"variant's bar count", variant->quantity, 0,
                   std::numeric_limits<Adesk::Int32>::max());
        for (int i = 0; i < variant->offsets.length() && held.isHeld(); ++i) {
            // There may be no vertex for this offset: the chain can be missing when a subclass
            // files it separately, or the slot can be empty. The offset is then checked as a
            // vector only, since there is no moved point to test.
            const OmRcBarVertex* vertex =
                vertices != nullptr && i < vertices->length() ? vertices->at(i) : nullptr;
            held.vector(L"variant offset", variant->offsets[i])
                .holds(vertex == nullptr || ge::isWithinReach(vertex->point + variant->offsets[i]),
                       L"a point of one of its variants is beyond the drawing's reach");
        }
    }
    // The collected text is moved out, so `held` is spent after this call.
    return std::move(held).fault();
}

// The four public entry points file the record with its chain. A subclass that keeps the chain
// elsewhere calls the BarFields methods with withVertices false instead, on the writing and the
// reading side alike; if the two differ, the reader takes the vertex count for the first field of
// the ends, or the other way round.
Acad::ErrorStatus OmRcBarDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
    return dwgOutBarFields(filer, /*withVertices=*/true);
}

Acad::ErrorStatus OmRcBarDefinition::dwgInFields(AcDbDwgFiler* filer) {
    return dwgInBarFields(filer, /*withVertices=*/true);
}

Acad::ErrorStatus OmRcBarDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
    return dxfOutBarFields(filer, /*withVertices=*/true);
}

Acad::ErrorStatus OmRcBarDefinition::dxfInFields(AcDbDxfFiler* filer) {
    return dxfInBarFields(filer, /*withVertices=*/true);
}

// A NaN or an infinity in a length or a point would be drawn, counted and
// saved again as it is; no edit makes one, so a record holding one is damage.
bool OmRcBarDefinition::hasFiniteReals() const {
    // True only if each value of the list is a finite number. Collecting the reals this way lets
    // one call cover all the plain doubles of a part, so a new double field needs only to be added
    // to the fitting list.
    const auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    // A missing chain or an empty slot holds no reals and passes. Unlike heldValueFault, this test
    // runs for every kind of filer, so a copy or an undo step with a NaN is refused too.
    for (int i = 0; vertices != nullptr && i < vertices->length(); ++i) {
        const OmRcBarVertex* vertex = vertices->at(i);
        if (vertex != nullptr &&
            !(ge::isFinite(vertex->point) && ge::isFinite(vertex->offsetDirection) &&
              finite({vertex->offsetLength, vertex->bendRadius, vertex->angle})))
            return false;
    }
    for (const OmRcBarEnd& end : ends)
        if (!ge::isFinite(end.direction) ||
            !finite({end.hookFactor, end.angle, end.length, end.lengthInDiameters,
                     end.requestedLength, end.requestedLengthInDiameters}))
            return false;
    // The same leniency as for the chain: no list, or an empty record in it, is not a failure.
    if (variants != nullptr)
        for (const std::unique_ptr<OmRcBarVariant>& variant : *variants)
            for (int i = 0; variant != nullptr && i < variant->offsets.length(); ++i)
                if (!ge::isFinite(variant->offsets[i]))
                    return false;
    // The placement is judged by its origin and axes, the parts that are filed.
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    placement.getCoordSystem(origin, xAxis, yAxis, zAxis);
    return finite({diameter, totalStep, segmentStep, arcStep, startValue, endValue,
                   minBendFactorSmall, minBendFactorLarge}) &&
           ge::isFinite(startVector) && ge::isFinite(endVector) && ge::isFinite(reservedPoint) &&
           ge::isFinite(planePoint) && ge::isFinite(origin) && ge::isFinite(xAxis) &&
           ge::isFinite(yAxis) && ge::isFinite(zAxis);
}

// DWG.

Acad::ErrorStatus OmRcBarDefinition::dwgOutBarFields(AcDbDwgFiler* filer, bool withVertices) const {
    // Writes the whole DWG record in the layout of `dataVersion`. The single writes are not
    // checked; a failure stays in the filer's status, which is returned at the end. A field added
    // here needs its read at the same place in dwgInBarFields and a version gate of its own, or
    // older records would be read out of step.
    assertReadEnabled();
    // The base's fields come first in the record. If they fail, nothing of this class follows
    // them.
    if (Acad::ErrorStatus es = OmRcObject::dwgOutFields(filer); es != Acad::eOk)
        return es;

    filer->writeInt16(kClassMark);
    // Goes out ahead of every gated field, because the reader must know the version before it can
    // tell which fields follow.
    filer->writeInt16(dataVersion);
    filer->writeString(textOrEmpty(item));
    filer->writeString(textOrEmpty(text1));
    filer->writeString(textOrEmpty(text2));
    filer->writeString(textOrEmpty(name));
    filer->writeDouble(diameter);
    if (withVertices) {
        // The loop uses `vertices` without a null test, so getVertexCount must give 0 when there
        // is no chain. An empty slot goes out as a default vertex and therefore comes back as a
        // real one, not as an empty slot.
        filer->writeUInt32(static_cast<Adesk::UInt32>(getVertexCount()));
        for (int i = 0; i < getVertexCount(); ++i) {
            const OmRcBarVertex* stored = vertices->at(i);
            const OmRcBarVertex& vertex = stored != nullptr ? *stored : emptyVertex();
            filer->writePoint3d(vertex.point);
            filer->writeDouble(vertex.offsetLength);
            filer->writeVector3d(vertex.offsetDirection);
            filer->writeBoolean(vertex.arcStart);
            filer->writeBoolean(vertex.onBoundary);
            filer->writeDouble(vertex.bendRadius);
            filer->writeDouble(vertex.angle);
        }
    }
    // No count is written for the ends: reader and writer both run over the fixed member, so its
    // size is part of the format. One entry more would shift every field after it.
    for (const OmRcBarEnd& end : ends) {
        filer->writeInt16(static_cast<Adesk::Int16>(end.type));
        filer->writeDouble(end.hookFactor);
        filer->writeDouble(end.angle);
        filer->writeVector3d(end.direction);
        filer->writeDouble(end.length);
        filer->writeDouble(end.lengthInDiameters);
        if (dataVersion >= kVersionWithRequestedLengths) {
            filer->writeDouble(end.requestedLength);
            filer->writeDouble(end.requestedLengthInDiameters);
        }
    }
    // The codes and small numbers from here on are narrowed to 16 bits and must lie between -32768
    // and 32767 to come back unchanged. The isoline count is narrowed in the same way here, though
    // DXF gives it 32 bits.
    filer->writeInt16(static_cast<Adesk::Int16>(closure));
    filer->writeInt16(static_cast<Adesk::Int16>(effectiveClosure));
    filer->writeDouble(totalStep);
    filer->writeDouble(segmentStep);
    filer->writeDouble(arcStep);
    filer->writeInt16(static_cast<Adesk::Int16>(isolines));
    filer->writeVector3d(startVector);
    filer->writeVector3d(endVector);
    filer->writeBoolean(measuredOnAxis);
    filer->writeInt16(static_cast<Adesk::Int16>(endRoundingMode));
    filer->writeDouble(startValue);
    filer->writeDouble(endValue);
    filer->writeInt16(static_cast<Adesk::Int16>(segmentRoundingMode));
    filer->writeDouble(minBendFactorSmall);
    filer->writeDouble(minBendFactorLarge);
    filer->writeString(textOrEmpty(memberName));
    filer->writeString(textOrEmpty(memberName2));
    filer->writePoint3d(reservedPoint);
    filer->writeBoolean(variable);
    // With the flag at 0 the whole variant block is absent, not merely empty. The reader tests the
    // flag it has just read, so the flag must stay directly in front of the block.
    if (variable != 0) {
        filer->writeInt16(static_cast<Adesk::Int16>(firstVariantNumber));
        filer->writeInt16(static_cast<Adesk::Int16>(variantNumbering));
        filer->writeUInt32(variants != nullptr ? static_cast<Adesk::UInt32>(variants->size()) : 0);
        if (variants != nullptr) {
            for (const std::unique_ptr<OmRcBarVariant>& record : *variants) {
                // The number of offsets filed is the chain's length, not the record's own, which
                // keeps offset i with vertex i. For a chain of 5, a variant with 3 offsets is
                // filled up with 2 zero vectors and one with 7 loses its last 2. This also holds
                // when the chain itself is not filed.
                const int count = record != nullptr ? getVertexCount() : 0;
                filer->writeUInt32(static_cast<Adesk::UInt32>(count));
                for (int i = 0; i < count; ++i)
                    filer->writeVector3d(i < record->offsets.length() ? record->offsets[i]
                                                                      : AcGeVector3d());
                // Follows the offsets even for a missing record, which is thus filed as two zeros.
                // The reader makes an empty variant with quantity 0 of it, so the numbering of the
                // later variants does not move.
                filer->writeUInt32(record != nullptr ? static_cast<Adesk::UInt32>(record->quantity)
                                                     : 0);
            }
        }
    }
    filer->writeInt16(static_cast<Adesk::Int16>(shapeType));
    filer->writeSoftPointerId(reservedId);
    // Owners before summaries: nothing in the record names the two lists, so only their order
    // tells them apart.
    dwgOutIdArray(ownerIds.get(), filer, kIdArrayKind);
    dwgOutIdArray(summaryIds.get(), filer, kIdArrayKind);
    // The placement is filed as an origin and three axes, from which the reader builds the matrix
    // again. The gates from here on must come in the same order as in the reader.
    if (dataVersion >= kVersionWithPlacement) {
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        placement.getCoordSystem(origin, xAxis, yAxis, zAxis);
        filer->writePoint3d(origin);
        filer->writeVector3d(xAxis);
        filer->writeVector3d(yAxis);
        filer->writeVector3d(zAxis);
    }
    if (dataVersion >= kVersionWithPlanePoint)
        filer->writePoint3d(planePoint);
    if (dataVersion >= kVersionWithShown)
        filer->writeInt8(shown ? 1 : 0);
    if (dataVersion >= kVersionWithCountedByFormwork)
        filer->writeInt8(countedByFormwork ? 1 : 0);
    // The checks a Yes to a length question switched off are no part of the
    // file, but U must switch them on again, so that the next edit past the
    // limit is asked once more.
    if (filer->filerType() == AcDb::kUndoFiler)
        filer->writeInt32(checkFlags);
    return filer->filerStatus();
}

// Reads what dwgOutBarFields writes, field by field, straight into the members. A failure part of
// the way through leaves the definition partly replaced, so the caller must not go on using it as
// if it were whole. The loops watch the filer's status; the single reads leave it to the return at
// the end.
Acad::ErrorStatus OmRcBarDefinition::dwgInBarFields(AcDbDwgFiler* filer, bool withVertices) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dwgInFields(filer); es != Acad::eOk)
        return es;

    Adesk::Int16 classMark = 0;
    filer->readInt16(&classMark); // written as 23, never compared
    // The member itself takes the record's version. It steers every gate below and is also the
    // version in which the definition will be written again.
    filer->readInt16(&dataVersion);
    // Must come before any further read: the layout of an unknown version is not known, so nothing
    // after this point could be placed.
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, dataVersion, kDataVersion);
        es != Acad::eOk)
        return es;
    readText(filer, &item);
    readText(filer, &text1);
    readText(filer, &text2);
    readText(filer, &name);
    // Needed before the ends, whose lengths are worked out with this diameter.
    filer->readDouble(&diameter);
    if (withVertices) {
        // A fresh chain, so that reading into a definition that already has vertices, as an undo
        // step does, replaces them and does not add to them.
        vertices = std::make_unique<OmRcBarVertexArray>();
        Adesk::UInt32 count = 0;
        filer->readUInt32(&count);
        // The count never sizes anything: vertices are appended while the
        // stream serves them.
        for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcGePoint3d point;
            double offsetLength = 0.0;
            AcGeVector3d offsetDirection;
            filer->readPoint3d(&point);
            filer->readDouble(&offsetLength);
            filer->readVector3d(&offsetDirection);
            OmRcBarVertex* vertex = newVertex(point, offsetLength, offsetDirection);
            // Appended before its last four fields are read, which then go in through the same
            // pointer. If the stream breaks off in between, the chain still holds this vertex, and
            // the loop ends at the next test of the status.
            vertices->append(vertex);
            filer->readBoolean(&vertex->arcStart);
            filer->readBoolean(&vertex->onBoundary);
            filer->readDouble(&vertex->bendRadius);
            filer->readDouble(&vertex->angle);
        }
    }
    for (OmRcBarEnd& end : ends) {
        Adesk::Int16 type = 0;
        filer->readInt16(&type);
        end.type = type;
        filer->readDouble(&end.hookFactor);
        filer->readDouble(&end.angle);
        filer->readVector3d(&end.direction);
        filer->readDouble(&end.length);
        filer->readDouble(&end.lengthInDiameters);
        if (dataVersion >= kVersionWithRequestedLengths) {
            filer->readDouble(&end.requestedLength);
            filer->readDouble(&end.requestedLengthInDiameters);
            // Runs once the end's stored and requested lengths are all in, and needs the diameter
            // read further up. Moving it before either would make it work with stale values.
            lengthsFromRequested(&end, diameter);
        } else {
            // Older records have no requested lengths. The fixed values are set explicitly so that
            // nothing from the object's earlier state stays beside the lengths just read.
            end.requestedLength = kOlderRequestedLength;
            end.requestedLengthInDiameters = kOlderRequestedLengthInDiameters;
        }
    }
    // One 16-bit carrier serves all the short fields below, since the members are not of the size
    // the record uses. Each assignment must directly follow its own read, or a field would take
    // over its neighbour's value.
    Adesk::Int16 value = 0;
    filer->readInt16(&value);
    closure = value;
    filer->readInt16(&value);
    effectiveClosure = value;
    filer->readDouble(&totalStep);
    filer->readDouble(&segmentStep);
    filer->readDouble(&arcStep);
    filer->readInt16(&value);
    isolines = value;
    filer->readVector3d(&startVector);
    filer->readVector3d(&endVector);
    filer->readBoolean(&measuredOnAxis);
    filer->readInt16(&value);
    endRoundingMode = value;
    filer->readDouble(&startValue);
    filer->readDouble(&endValue);
    filer->readInt16(&value);
    segmentRoundingMode = value;
    filer->readDouble(&minBendFactorSmall);
    filer->readDouble(&minBendFactorLarge);
    readText(filer, &memberName);
    readText(filer, &memberName2);
    filer->readPoint3d(&reservedPoint);
    filer->readBoolean(&variable);
    if (variable != 0) {
        filer->readInt16(&value);
        firstVariantNumber = value;
        filer->readInt16(&value);
        variantNumbering = value;
        // The old variants go before the new list is made, so an undo step or a second read does
        // not mix the two.
        deleteVariants();
        variants = std::make_unique<OmRcBarVariantList>();
        Adesk::UInt32 count = 0;
        filer->readUInt32(&count);
        // As with the vertices, the count only limits the loop and reserves nothing. A count far
        // beyond what the stream holds ends at the first failed read.
        for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            auto variant = std::make_unique<OmRcBarVariant>();
            Adesk::UInt32 offsetCount = 0;
            filer->readUInt32(&offsetCount);
            for (Adesk::UInt32 k = 0; k < offsetCount && filer->filerStatus() == Acad::eOk; ++k) {
                AcGeVector3d offset;
                filer->readVector3d(&offset);
                variant->offsets.append(offset);
            }
            // Placed after the offset loop, so that all the offsets in the stream have been
            // consumed whatever the chain's length is. Without the chain the list stays as read,
            // and fitting it is left to whoever reads the chain.
            fitVariantToChain(variant.get(), vertices.get(), withVertices);
            Adesk::UInt32 quantity = 0;
            filer->readUInt32(&quantity);
            variant->quantity = static_cast<Adesk::Int32>(quantity);
            variants->push_back(std::move(variant));
        }
    }
    filer->readInt16(&value);
    shapeType = value;
    AcDbSoftPointerId softId;
    filer->readSoftPointerId(&softId);
    reservedId = softId;
    // The counters are set by every read: they hold the number of null entries dropped when a file
    // is read, and go back to 0 for a copy or an undo step.
    lostOwners = readCountingLost(filer, &ownerIds, &OmVxEntity::dwgInIdArray);
    lostSummaries = readCountingLost(filer, &summaryIds, &OmVxEntity::dwgInIdArray);
    if (dataVersion >= kVersionWithPlacement) {
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        filer->readPoint3d(&origin);
        filer->readVector3d(&xAxis);
        filer->readVector3d(&yAxis);
        filer->readVector3d(&zAxis);
        // Set in one go after all four parts are in. For a version without a placement the member
        // keeps what the object already had.
        placement.setCoordSystem(origin, xAxis, yAxis, zAxis);
    }
    if (dataVersion >= kVersionWithPlanePoint)
        filer->readPoint3d(&planePoint);
    // The byte is signed and only 1 or more counts as shown, so 0 and negative values mean hidden.
    // In an older record the field is absent and `shown` stays as the object has it.
    if (dataVersion >= kVersionWithShown) {
        Adesk::Int8 byte = 0;
        filer->readInt8(&byte);
        shown = byte >= 1;
    }
    // Reset first, since an older record says nothing about it and an object that is read into
    // again could still hold true.
    countedByFormwork = false;
    if (dataVersion >= kVersionWithCountedByFormwork) {
        Adesk::Int8 byte = 0;
        filer->readInt8(&byte);
        countedByFormwork = byte >= 1;
    }
    // The condition must match the writer's exactly, and the field must stay the last one: with
    // other filers the four bytes are not there to be read.
    if (filer->filerType() == AcDb::kUndoFiler)
        filer->readInt32(&checkFlags);
    // A file's sizes are checked as the commands check typed ones; a copy or
    // an undo step holds what the drawing held.
    if (filer->filerStatus() == Acad::eOk && !hasFiniteReals())
        return Acad::eInvalidInput;
    // A file's bar no drawing can hold is left out before its geometry is
    // made of it.
    if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler)
        if (std::wstring fault = OmRcBarDefinition::heldValueFault(); !fault.empty())
            return filer->refuseValue(std::move(fault));
    if (withVertices)
        rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return filer->filerStatus();
}

// DXF.

Acad::ErrorStatus OmRcBarDefinition::dxfOutBarFields(AcDbDxfFiler* filer, bool withVertices) const {
    // Writes the DXF record under the same version gates as the DWG one. Many neighbouring fields
    // share one group code, so the order of the calls is what identifies them; dxfInBarFields has
    // to make its reads in exactly this order.
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfOutFields(filer); es != Acad::eOk)
        return es;

    // Separates this class's groups from those the base has just written.
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(AcDb::kDxfInt16, kClassMark);
    filer->writeInt16(AcDb::kDxfInt16, dataVersion);
    filer->writeString(AcDb::kDxfXTextString, textOrEmpty(item));
    filer->writeString(AcDb::kDxfXTextString, textOrEmpty(text1));
    filer->writeString(AcDb::kDxfXTextString, textOrEmpty(text2));
    filer->writeString(AcDb::kDxfText, textOrEmpty(name));
    filer->writeDouble(AcDb::kDxfReal, diameter);
    if (withVertices) {
        // The count goes out in 16 bits here, against 32 in DWG, so a chain must have no more than
        // 32767 vertices to be read back from DXF.
        filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(getVertexCount()));
        for (int i = 0; i < getVertexCount(); ++i) {
            const OmRcBarVertex* stored = vertices->at(i);
            const OmRcBarVertex& vertex = stored != nullptr ? *stored : emptyVertex();
            // Within a vertex the order is not that of the DWG record: the offset direction comes
            // straight after the point, and the offset length only after the bend radius. Do not
            // copy the sequence from one format to the other.
            filer->writePoint3d(AcDb::kDxfXCoord, vertex.point);
            filer->writeVector3d(kDxfXCoord1, vertex.offsetDirection);
            filer->writeInt8(AcDb::kDxfInt8, static_cast<Adesk::Int8>(vertex.arcStart));
            filer->writeInt8(kDxfInt8b, static_cast<Adesk::Int8>(vertex.onBoundary));
            filer->writeDouble(AcDb::kDxfReal, vertex.bendRadius);
            filer->writeDouble(kDxfReal1, vertex.offsetLength);
            filer->writeDouble(AcDb::kDxfAngle, vertex.angle);
        }
    }
    // An end's order differs from DWG as well: the angle precedes the hook factor, and the
    // direction closes the group, after the gated requested lengths.
    for (const OmRcBarEnd& end : ends) {
        filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(end.type));
        filer->writeDouble(AcDb::kDxfAngle, end.angle);
        filer->writeDouble(AcDb::kDxfReal, end.hookFactor);
        filer->writeDouble(kDxfReal1, end.length);
        filer->writeDouble(kDxfReal2, end.lengthInDiameters);
        if (dataVersion >= kVersionWithRequestedLengths) {
            filer->writeDouble(kDxfReal3, end.requestedLength);
            filer->writeDouble(kDxfReal4, end.requestedLengthInDiameters);
        }
        filer->writeVector3d(AcDb::kDxfXCoord, end.direction);
    }
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(closure));
    filer->writeInt16(kDxfInt16b, static_cast<Adesk::Int16>(effectiveClosure));
    // The three steps carry the same group code. Swapping two of them here without doing so in the
    // reader would exchange the values with no error to show for it.
    filer->writeDouble(AcDb::kDxfReal, totalStep);
    filer->writeDouble(AcDb::kDxfReal, segmentStep);
    filer->writeDouble(AcDb::kDxfReal, arcStep);
    filer->writeInt32(AcDb::kDxfInt32, isolines);
    filer->writeVector3d(AcDb::kDxfXCoord, startVector);
    filer->writeVector3d(kDxfXCoord1, endVector);
    filer->writeInt8(AcDb::kDxfInt8, static_cast<Adesk::Int8>(measuredOnAxis));
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(endRoundingMode));
    filer->writeDouble(AcDb::kDxfReal, startValue);
    filer->writeDouble(AcDb::kDxfReal, endValue);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(segmentRoundingMode));
    filer->writeDouble(AcDb::kDxfReal, minBendFactorSmall);
    filer->writeDouble(AcDb::kDxfReal, minBendFactorLarge);
    filer->writeString(AcDb::kDxfXTextString, textOrEmpty(memberName));
    filer->writeString(AcDb::kDxfXTextString, textOrEmpty(memberName2));
    filer->writePoint3d(AcDb::kDxfXCoord, reservedPoint);
    filer->writeInt8(AcDb::kDxfInt8, static_cast<Adesk::Int8>(variable));
    if (variable != 0) {
        filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(firstVariantNumber));
        filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(variantNumbering));
        filer->writeInt32(AcDb::kDxfInt32,
                          variants != nullptr ? static_cast<Adesk::Int32>(variants->size()) : 0);
        if (variants != nullptr) {
            for (const std::unique_ptr<OmRcBarVariant>& record : *variants) {
                // The same rule as in DWG: the chain's length decides, short variants are filled
                // up with zero vectors, and a missing record becomes a count of 0 and a quantity
                // of 0.
                const int count = record != nullptr ? getVertexCount() : 0;
                filer->writeInt32(AcDb::kDxfInt32, count);
                for (int i = 0; i < count; ++i)
                    filer->writeVector3d(AcDb::kDxfXCoord, i < record->offsets.length()
                                                               ? record->offsets[i]
                                                               : AcGeVector3d());
                filer->writeInt32(AcDb::kDxfInt32, record != nullptr ? record->quantity : 0);
            }
        }
    }
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(shapeType));
    filer->writeObjectId(AcDb::kDxfSoftPointerId, reservedId);
    dxfOutIdArray(ownerIds.get(), filer, kIdArrayKind);
    dxfOutIdArray(summaryIds.get(), filer, kIdArrayKind);
    if (dataVersion >= kVersionWithPlacement) {
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        placement.getCoordSystem(origin, xAxis, yAxis, zAxis);
        filer->writePoint3d(AcDb::kDxfXCoord, origin);
        filer->writeVector3d(kDxfXCoord1, xAxis);
        filer->writeVector3d(kDxfXCoord2, yAxis);
        filer->writeVector3d(kDxfXCoord3, zAxis);
    }
    if (dataVersion >= kVersionWithPlanePoint)
        filer->writePoint3d(AcDb::kDxfXCoord, planePoint);
    if (dataVersion >= kVersionWithShown)
        filer->writeInt8(AcDb::kDxfInt8, shown ? 1 : 0);
    if (dataVersion >= kVersionWithCountedByFormwork)
        filer->writeInt8(AcDb::kDxfInt8, countedByFormwork ? 1 : 0);
    // checkFlags has no group in DXF; only the DWG record of an undo step carries it.
    return filer->filerStatus();
}

// The DXF counterpart of dwgInBarFields, with the same checks at the end. The members are read
// directly, without a 16-bit carrier, and each read names the group code the writer used at that
// place.
Acad::ErrorStatus OmRcBarDefinition::dxfInBarFields(AcDbDxfFiler* filer, bool withVertices) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    // A record without its marker is not this class's: the filer's own
    // failure, or 52 where the filer has none to give.
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);

    Adesk::Int16 classMark = 0;
    readPositional(filer, AcDb::kDxfInt16, &classMark); // written as 23, never compared
    readPositional(filer, AcDb::kDxfInt16, &dataVersion);
    if (Acad::ErrorStatus es = refuseUnknownVersion(filer, dataVersion, kDataVersion);
        es != Acad::eOk)
        return es;
    readPositional(filer, AcDb::kDxfXTextString, &item);
    readPositional(filer, AcDb::kDxfXTextString, &text1);
    readPositional(filer, AcDb::kDxfXTextString, &text2);
    readPositional(filer, AcDb::kDxfText, &name);
    readPositional(filer, AcDb::kDxfReal, &diameter);
    if (withVertices) {
        // Signed, unlike the count in DWG: a negative number simply gives an empty chain, because
        // the loop below never starts.
        Adesk::Int32 count = 0;
        readPositional(filer, AcDb::kDxfInt16, &count);
        vertices = std::make_unique<OmRcBarVertexArray>();
        for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcGePoint3d point;
            AcGeVector3d offsetDirection;
            readPositional(filer, AcDb::kDxfXCoord, &point);
            readPositional(filer, kDxfXCoord1, &offsetDirection);
            // The offset length comes later in the DXF order, so the vertex is built with 0.0 and
            // the real value is filled in four reads further down.
            OmRcBarVertex* vertex = newVertex(point, /*offsetLength=*/0.0, offsetDirection);
            vertices->append(vertex);
            readPositional(filer, AcDb::kDxfInt8, &vertex->arcStart);
            readPositional(filer, kDxfInt8b, &vertex->onBoundary);
            readPositional(filer, AcDb::kDxfReal, &vertex->bendRadius);
            readPositional(filer, kDxfReal1, &vertex->offsetLength);
            readPositional(filer, AcDb::kDxfAngle, &vertex->angle);
        }
    }
    for (OmRcBarEnd& end : ends) {
        readPositional(filer, AcDb::kDxfInt16, &end.type);
        readPositional(filer, AcDb::kDxfAngle, &end.angle);
        readPositional(filer, AcDb::kDxfReal, &end.hookFactor);
        readPositional(filer, kDxfReal1, &end.length);
        readPositional(filer, kDxfReal2, &end.lengthInDiameters);
        if (dataVersion >= kVersionWithRequestedLengths) {
            readPositional(filer, kDxfReal3, &end.requestedLength);
            readPositional(filer, kDxfReal4, &end.requestedLengthInDiameters);
            // Here the end's direction has not been read yet, while in DWG it has.
            // lengthsFromRequested must therefore not come to depend on the direction, or the two
            // formats would give different lengths.
            lengthsFromRequested(&end, diameter);
        } else {
            end.requestedLength = kOlderRequestedLength;
            end.requestedLengthInDiameters = kOlderRequestedLengthInDiameters;
        }
        readPositional(filer, AcDb::kDxfXCoord, &end.direction);
    }
    readPositional(filer, AcDb::kDxfInt16, &closure);
    readPositional(filer, kDxfInt16b, &effectiveClosure);
    readPositional(filer, AcDb::kDxfReal, &totalStep);
    readPositional(filer, AcDb::kDxfReal, &segmentStep);
    readPositional(filer, AcDb::kDxfReal, &arcStep);
    readPositional(filer, AcDb::kDxfInt32, &isolines);
    readPositional(filer, AcDb::kDxfXCoord, &startVector);
    readPositional(filer, kDxfXCoord1, &endVector);
    readPositional(filer, AcDb::kDxfInt8, &measuredOnAxis);
    readPositional(filer, AcDb::kDxfInt16, &endRoundingMode);
    readPositional(filer, AcDb::kDxfReal, &startValue);
    readPositional(filer, AcDb::kDxfReal, &endValue);
    readPositional(filer, AcDb::kDxfInt16, &segmentRoundingMode);
    readPositional(filer, AcDb::kDxfReal, &minBendFactorSmall);
    readPositional(filer, AcDb::kDxfReal, &minBendFactorLarge);
    readPositional(filer, AcDb::kDxfXTextString, &memberName);
    readPositional(filer, AcDb::kDxfXTextString, &memberName2);
    readPositional(filer, AcDb::kDxfXCoord, &reservedPoint);
    readPositional(filer, AcDb::kDxfInt8, &variable);
    if (variable != 0) {
        readPositional(filer, AcDb::kDxfInt16, &firstVariantNumber);
        readPositional(filer, AcDb::kDxfInt16, &variantNumbering);
        // Clears the old variants first, as in the DWG reader. A negative count then leaves the
        // new list empty.
        deleteVariants();
        variants = std::make_unique<OmRcBarVariantList>();
        Adesk::Int32 count = 0;
        readPositional(filer, AcDb::kDxfInt32, &count);
        for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            auto variant = std::make_unique<OmRcBarVariant>();
            Adesk::Int32 offsetCount = 0;
            readPositional(filer, AcDb::kDxfInt32, &offsetCount);
            for (Adesk::Int32 k = 0; k < offsetCount && filer->filerStatus() == Acad::eOk; ++k) {
                AcGeVector3d offset;
                readPositional(filer, AcDb::kDxfXCoord, &offset);
                variant->offsets.append(offset);
            }
            fitVariantToChain(variant.get(), vertices.get(), withVertices);
            // Read as a signed number with no cast. A negative quantity in a file is caught by the
            // lower bound in heldValueFault.
            readPositional(filer, AcDb::kDxfInt32, &variant->quantity);
            variants->push_back(std::move(variant));
        }
    }
    readPositional(filer, AcDb::kDxfInt16, &shapeType);
    readPositional(filer, AcDb::kDxfSoftPointerId, &reservedId);
    // A damaged id list pushes its stray group back (51); the record goes on
    // from that group.
    lostOwners = readCountingLost(filer, &ownerIds, &OmVxEntity::dxfInIdArray);
    lostSummaries = readCountingLost(filer, &summaryIds, &OmVxEntity::dxfInIdArray);
    if (dataVersion >= kVersionWithPlacement) {
        // The four parts start from the present placement, not from default values as in DWG. A
        // part that its read leaves untouched thus keeps what the definition had, and the matrix
        // is still built from a full set.
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        placement.getCoordSystem(origin, xAxis, yAxis, zAxis);
        readPositional(filer, AcDb::kDxfXCoord, &origin);
        readPositional(filer, kDxfXCoord1, &xAxis);
        readPositional(filer, kDxfXCoord2, &yAxis);
        readPositional(filer, kDxfXCoord3, &zAxis);
        placement.setCoordSystem(origin, xAxis, yAxis, zAxis);
    }
    if (dataVersion >= kVersionWithPlanePoint)
        readPositional(filer, AcDb::kDxfXCoord, &planePoint);
    if (dataVersion >= kVersionWithShown)
        readPositional(filer, AcDb::kDxfInt8, &shown);
    // Set to false before the gate for the same reason as in DWG, while `shown` above keeps its
    // present value when the record is too old to hold it.
    countedByFormwork = false;
    if (dataVersion >= kVersionWithCountedByFormwork)
        readPositional(filer, AcDb::kDxfInt8, &countedByFormwork);
    // A file's sizes are checked as the commands check typed ones; a copy or
    // an undo step holds what the drawing held.
    if (filer->filerStatus() == Acad::eOk && !hasFiniteReals())
        return Acad::eInvalidInput;
    // A file's bar no drawing can hold is left out before its geometry is
    // made of it.
    if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler)
        if (std::wstring fault = OmRcBarDefinition::heldValueFault(); !fault.empty())
            return filer->refuseValue(std::move(fault));
    // As after a DWG read: a record without the chain leaves the rebuild to
    // the subclass that files the chain, once it has read it.
    if (withVertices)
        rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return filer->filerStatus();
}
