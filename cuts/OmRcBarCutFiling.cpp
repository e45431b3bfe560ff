// The bar cut's record in the DWG and DXF formats.
//
// The DWG record holds, after the entity bases' words, a mark (23) and the
// class version, then every saved field. Versions 0 to 4 are read too:
// version 0 lacks `visibleInView`, the working vertex list and the fields
// that follow it, which version 2 adds with the last two segment points;
// version 3 adds the row dimensions, version 4 `shown`; version 5 files the
// id arrays as hard pointers instead of soft ones. The writer always writes
// version 5, after bringing the derived geometry up to date.
//
// A read that the stream cannot serve ends with the filer's status. Counts
// come from the file: lists grow one read item at a time, so a count beyond
// the stream's end stops at the end instead of sizing anything.
//
// The DXF record carries the links, matrices, planes and style; the vertex
// lists and everything derived from them are rebuilt after reading. Its
// reader is positional (core/PositionalDxf.h).
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/DxfCodes.h"
#include "core/PositionalDxf.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "cuts/HeldParts.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

#include <string>

namespace {

// Both writers put this ahead of the version. The readers take it off the stream to get at the
// version, and no branch depends on its value.
constexpr Adesk::UInt32 kRecordMark = 23;
constexpr const ACHAR* kSubclassName = L"OmRcBarCut";

// What each version adds.
constexpr Adesk::UInt32 kVersionWithVisibility = 1;
// Steers three places in dwgInFields: whether a second vertex list and the fields behind it are
// read, how many segment points follow, and whether the geometry is rebuilt at the end.
constexpr Adesk::UInt32 kVersionWithWorkingList = 2;
constexpr Adesk::UInt32 kVersionWithRowDimensions = 3;
constexpr Adesk::UInt32 kVersionWithShown = 4;
// Ids have to be read back with the kind they were written with, so this step chooses the kind for
// both id arrays of a DWG record.
constexpr Adesk::UInt32 kVersionWithHardIds = 5;

// Shared by both writers and the DXF reader. Changing it changes what is filed, so the DWG reader
// would need a further version step to keep reading version 5.
constexpr int kIdArrayKind = OmVxEntity::kHardPointerIds;

constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;
// Codes repeat within the record: this one serves matrix origins, plane points and the view
// direction. An item is therefore known by its place, not by its code.
constexpr AcDb::DxfCode kDxfOrigin = AcDb::kDxfXCoord;
constexpr AcDb::DxfCode kDxfXAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/1);
constexpr AcDb::DxfCode kDxfYAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/2);
constexpr AcDb::DxfCode kDxfZAxis = dxfCodeAfter(AcDb::kDxfXCoord, /*step=*/3);
// Carries four separate items, in this order: wideSegments, crossing, visibleInView and shown.
constexpr AcDb::DxfCode kDxfFlag = AcDb::kDxfInt8;
constexpr AcDb::DxfCode kDxfStyleMode = dxfCodeAfter(AcDb::kDxfInt8, /*step=*/1);
constexpr AcDb::DxfCode kDxfStyleEnds = dxfCodeAfter(AcDb::kDxfInt8, /*step=*/2);
constexpr AcDb::DxfCode kDxfStyleOption = dxfCodeAfter(AcDb::kDxfInt8, /*step=*/3);
constexpr AcDb::DxfCode kDxfStyleDashed = dxfCodeAfter(AcDb::kDxfInt8, /*step=*/4);

// The matrix goes out as its origin and three axis vectors, twelve reals in all. The axes are not
// normalized, so a scale such as the one in viewScale survives in their lengths.
void dwgOutMatrix(AcDbDwgFiler* filer, const AcGeMatrix3d& matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    matrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    filer->writePoint3d(origin);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    filer->writeVector3d(zAxis);
}

// Sets the matrix without testing the filer. dwgInFields tests the status once, after the
// matrices, planes and id arrays have been read.
void dwgInMatrix(AcDbDwgFiler* filer, AcGeMatrix3d* matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    filer->readPoint3d(&origin);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    filer->readVector3d(&zAxis);
    matrix->setCoordSystem(origin, xAxis, yAxis, zAxis);
}

void dwgOutPlane(AcDbDwgFiler* filer, const AcGePlane& plane) {
    filer->writePoint3d(plane.pointOnPlane());
    filer->writeVector3d(plane.normal());
}

void dwgInPlane(AcDbDwgFiler* filer, AcGePlane* plane) {
    AcGePoint3d point;
    AcGeVector3d normal;
    filer->readPoint3d(&point);
    filer->readVector3d(&normal);
    plane->set(point, normal);
}

// A null list files as a count of 0, just like an empty one, so the difference is not kept:
// dwgInFields gives the cut an empty list for either.
void dwgOutVertices(AcDbDwgFiler* filer, const OmRcBarVertexArray* vertices) {
    const int count = vertices != nullptr ? vertices->length() : 0;
    filer->writeUInt32(static_cast<Adesk::UInt32>(count));
    for (int i = 0; i < count; ++i) {
        const OmRcBarVertex& vertex = *vertices->at(i);
        filer->writePoint3d(vertex.point);
        filer->writePoint3d(vertex.drawnPoint);
        filer->writeDouble(vertex.offsetLength);
        filer->writeVector3d(vertex.offsetDirection);
        filer->writeBoolean(vertex.arcStart);
        filer->writeBoolean(vertex.onBoundary);
        filer->writeDouble(vertex.bendRadius);
        filer->writeDouble(vertex.angle);
    }
}

/// Reads a counted vertex list into `vertices` (emptied first). The bend
/// radius is taken as stored, not halved as a bend diameter would be.
Acad::ErrorStatus dwgInVertices(AcDbDwgFiler* filer, OmRcBarVertexArray* vertices) {
    // Emptying first matters because dwgInFields passes in lists the cut may already have filled;
    // the vertices read would otherwise be added behind the old ones.
    vertices->clear();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    // The status is tested before each vertex, not within one. With a count of 1000 and a stream
    // that fails inside the fourth vertex, that fourth is still appended, the loop then stops, and
    // the status returned makes dwgInFields give up the record.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d point, drawnPoint;
        double parameter = 0.0;
        AcGeVector3d direction;
        filer->readPoint3d(&point);
        filer->readPoint3d(&drawnPoint);
        filer->readDouble(&parameter);
        filer->readVector3d(&direction);
        // The stream holds the offset length before the direction, while the constructor takes the
        // direction first. The remaining members are filled in one by one afterwards.
        auto* vertex = new OmRcBarVertex(point, direction, parameter);
        vertex->drawnPoint = drawnPoint;
        filer->readBoolean(&vertex->arcStart);
        filer->readBoolean(&vertex->onBoundary);
        filer->readDouble(&vertex->bendRadius);
        filer->readDouble(&vertex->angle);
        vertices->append(vertex);
    }
    return filer->filerStatus();
}

// The type is narrowed to 16 bits and followed by the reals and the direction; dwgInEnd must take
// them in the same order.
void dwgOutEnd(AcDbDwgFiler* filer, const OmRcBarEnd& end) {
    filer->writeInt16(static_cast<Adesk::Int16>(end.type));
    filer->writeDouble(end.hookFactor);
    filer->writeDouble(end.angle);
    filer->writeVector3d(end.direction);
    filer->writeDouble(end.length);
    filer->writeDouble(end.lengthInDiameters);
}

void dwgInEnd(AcDbDwgFiler* filer, OmRcBarEnd* end) {
    Adesk::Int16 type = 0;
    filer->readInt16(&type);
    end->type = type;
    filer->readDouble(&end->hookFactor);
    filer->readDouble(&end->angle);
    filer->readVector3d(&end->direction);
    filer->readDouble(&end->length);
    filer->readDouble(&end->lengthInDiameters);
}

void dxfOutMatrix(AcDbDxfFiler* filer, const AcGeMatrix3d& matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    matrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    filer->writePoint3d(kDxfOrigin, origin);
    filer->writeVector3d(kDxfXAxis, xAxis);
    filer->writeVector3d(kDxfYAxis, yAxis);
    filer->writeVector3d(kDxfZAxis, zAxis);
}

/// Four items; the matrix is set from what was taken, whatever was missing.
void dxfInMatrix(AcDbDxfFiler* filer, AcGeMatrix3d* matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    // The locals start from the matrix's present origin and axes, so an item that is not taken
    // keeps its old value instead of a blank one.
    matrix->getCoordSystem(origin, xAxis, yAxis, zAxis);
    readPositional(filer, kDxfOrigin, &origin);
    readPositional(filer, kDxfXAxis, &xAxis);
    readPositional(filer, kDxfYAxis, &yAxis);
    readPositional(filer, kDxfZAxis, &zAxis);
    matrix->setCoordSystem(origin, xAxis, yAxis, zAxis);
}

void dxfInPlane(AcDbDxfFiler* filer, AcGePlane* plane) {
    // Starts from the present plane for the same reason as dxfInMatrix. The normal travels under
    // the x axis code, as dxfOutFields writes it.
    AcGePoint3d point = plane->pointOnPlane();
    AcGeVector3d normal = plane->normal();
    readPositional(filer, kDxfOrigin, &point);
    readPositional(filer, kDxfXAxis, &normal);
    plane->set(point, normal);
}

/// A flag item: a value below 1 clears `*flag`, any other sets it; a record
/// without the item leaves the flag as it is.
template <class Flag> void dxfInFlag(AcDbDxfFiler* filer, Flag* flag) {
    // Whatever number is filed, the flag ends up as 0 or 1: 5 is stored as 1 and -3 as 0. The
    // starting value is never stored, since the flag is assigned only after a successful read.
    Adesk::Int32 value = 1;
    if (readPositional(filer, kDxfFlag, &value) == Acad::eOk)
        *flag = value < 1 ? 0 : 1;
}

/// Every real a vertex list files within the drawing's reach.
void holdVertices(HeldValues& held, std::wstring_view name, const OmRcBarVertexArray* vertices) {
    // Callers pass the name as a possessive, so "drawn chain's" becomes "drawn chain's point" in
    // the text.
    const std::wstring point = std::wstring(name) + L" point";
    // A null list has nothing to check. The loop also ends as soon as a value is not held, so the
    // rest of a long list is not walked after a fault.
    for (int i = 0; vertices != nullptr && i < vertices->length() && held.isHeld(); ++i) {
        const OmRcBarVertex& vertex = *vertices->at(i);
        held.point(point, vertex.point)
            .point(point, vertex.drawnPoint)
            .real(L"offset length", vertex.offsetLength)
            .vector(L"offset direction", vertex.offsetDirection)
            .real(L"bend radius", vertex.bendRadius)
            .real(L"bend angle", vertex.angle);
    }
}

void holdEnd(HeldValues& held, const OmRcBarEnd& end) {
    held.real(L"end's hook factor", end.hookFactor)
        .real(L"end's angle", end.angle)
        .vector(L"end's direction", end.direction)
        .real(L"end's length", end.length)
        .real(L"end's length in diameters", end.lengthInDiameters);
}

} // namespace

// Starts from the base class's finding and adds this class's checks to it. The reals that
// dwgOutFields files pass through here, while flags and ids do not; a new real field in the record
// needs a check here as well.
std::wstring OmRcBarCut::heldValueFault() const {
    HeldValues held(OmRcEntity::heldValueFault());
    // dwgInFields turns away a version above kVersion by itself, but dxfInFields stores whatever
    // number it read.
    held.version(version, kVersion);
    holdCoordSystem(held, L"bar placement", placementMatrix);
    holdCoordSystem(held, L"view placement", viewPlacement);
    holdCoordSystem(held, L"view scale", viewScale);
    holdPlane(held, L"cut plane", cutPlane);
    holdDepth(held, depthPlane, viewDirection);
    held.real(L"diameter", diameter).real(L"size factor", sizeFactor).real(L"draw size", drawSize);
    holdVertices(held, L"drawn chain's", drawVertices);
    holdVertices(held, L"cut chain's", cutVertices);
    for (const AcGePoint3d& point : crossingPoints)
        held.point(L"crossing", point);
    for (const AcGePoint3d& point : segmentPoints)
        held.point(L"segment point", point);
    holdEnd(held, barEnds[0]);
    holdEnd(held, barEnds[1]);
    // The collected result is moved out and `held` is given up, so further checks have to come
    // before this line.
    return std::move(held).fault();
}

// The record carries no field names: dwgInFields takes the values back by order and width alone. A
// field added, moved or widened here needs the same change there, behind a new version step so
// that records already filed can still be read.
Acad::ErrorStatus OmRcBarCut::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    // The derived data is brought up to date as a cache, not as an edit.
    const_cast<OmRcBarCut*>(this)->rebuildGeometry();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kRecordMark);
    // Writes the constant, not the `version` member. A cut read from a version 2 record still has
    // 2 in the member, but what follows is laid out as version 5.
    filer->writeUInt32(kVersion);
    filer->writeSoftPointerId(definitionId);
    filer->writeSoftPointerId(placementId);
    filer->writeSoftPointerId(formworkCutId);
    filer->writeSoftPointerId(cutViewId);
    dwgOutMatrix(filer, placementMatrix);
    dwgOutMatrix(filer, viewPlacement);
    dwgOutMatrix(filer, viewScale);
    dwgOutPlane(filer, cutPlane);
    dwgOutPlane(filer, depthPlane);
    filer->writeVector3d(viewDirection);
    filer->writeBoolean(wideSegments);
    // One byte each, in the order the reader assigns them. The cast keeps the low eight bits, so a
    // value has to lie within -128 to 127; 300 would be filed as 44.
    for (Adesk::Int32 value : {crossing, styleMode, styleEnds, styleOption, styleDashed})
        filer->writeInt8(static_cast<Adesk::Int8>(value));
    dwgOutIdArray(annotationIds, filer, kIdArrayKind);
    dwgOutIdArray(rowDimensionIds, filer, kIdArrayKind);
    filer->writeBoolean(hasSegmentPoints);
    filer->writeDouble(diameter);
    // The drawn list comes first because it is the one list that records before version 2 hold.
    dwgOutVertices(filer, drawVertices);
    dwgOutVertices(filer, cutVertices);
    filer->writeUInt32(static_cast<Adesk::UInt32>(crossingPoints.length()));
    for (const AcGePoint3d& point : crossingPoints)
        filer->writePoint3d(point);
    filer->writeBool(endOpen[0]);
    filer->writeBool(endOpen[1]);
    filer->writeDouble(sizeFactor);
    filer->writeDouble(drawSize);
    filer->writeBoolean(erasingByView);
    filer->writeBoolean(computed);
    dwgOutEnd(filer, barEnds[0]);
    dwgOutEnd(filer, barEnds[1]);
    // No count is written: the array has a fixed size, and the reader loops over the same array.
    for (const AcGePoint3d& point : segmentPoints)
        filer->writePoint3d(point);
    // The two view flags close the record in the order they were introduced. Version 0 ends before
    // the first, versions 1 to 3 end after it, and later ones hold both.
    filer->writeInt8(static_cast<Adesk::Int8>(visibleInView));
    filer->writeInt8(shown ? 1 : 0);
    return filer->filerStatus();
}

// Reads the common fields in the writer's order and steps around those an older version lacks. The
// status is tested at a few points only: before the version is used, before the vertex lists,
// after each list and before any rebuild.
Acad::ErrorStatus OmRcBarCut::dwgInFields(AcDbDwgFiler* filer) {
    // The id translation filer is let through without the write check; for other filers the cut
    // must be open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // Refused before any field of this class but `version` is touched, since the layout of a later
    // version is unknown here. A record of version 6 ends at this line.
    if (version > kVersion)
        return Acad::eNewerDataVersion;
    definitionId = readSoftPointer(filer);
    placementId = readSoftPointer(filer);
    formworkCutId = readSoftPointer(filer);
    cutViewId = readSoftPointer(filer);
    dwgInMatrix(filer, &placementMatrix);
    dwgInMatrix(filer, &viewPlacement);
    dwgInMatrix(filer, &viewScale);
    dwgInPlane(filer, &cutPlane);
    dwgInPlane(filer, &depthPlane);
    filer->readVector3d(&viewDirection);
    filer->readBoolean(&wideSegments);
    crossing = readInt8Value(filer);
    styleMode = readInt8Value(filer);
    styleEnds = readInt8Value(filer);
    styleOption = readInt8Value(filer);
    styleDashed = readInt8Value(filer);

    // Version 4 gives the soft kind and version 5 the hard one. The choice holds for both id
    // arrays of the record.
    const int idKind = version >= kVersionWithHardIds ? kIdArrayKind : kSoftPointerIds;
    delete annotationIds;
    annotationIds = nullptr;
    dwgInIdArray(&annotationIds, filer, idKind);
    // After a read, neither id array is null: where the reader delivers none, an empty array takes
    // its place. The old array was deleted above, so ids from an earlier read do not linger.
    if (annotationIds == nullptr)
        annotationIds = new AcDbObjectIdArray(0, 8);
    delete rowDimensionIds;
    rowDimensionIds = nullptr;
    // The row dimensions sit in the middle of the record, not at its end. Reading them from a
    // version 2 record would swallow the words of hasSegmentPoints and diameter and shift
    // everything after them.
    if (version >= kVersionWithRowDimensions)
        dwgInIdArray(&rowDimensionIds, filer, idKind);
    if (rowDimensionIds == nullptr)
        rowDimensionIds = new AcDbObjectIdArray(0, 8);
    // Tested only after both id arrays are in place, so even a failed read leaves the cut with
    // valid array pointers.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();

    filer->readBoolean(&hasSegmentPoints);
    filer->readDouble(&diameter);
    // The vertex lists are kept and refilled, unlike the id arrays, which are replaced. One is
    // created only when the cut has none yet.
    if (drawVertices == nullptr)
        drawVertices = new OmRcBarVertexArray();
    if (cutVertices == nullptr)
        cutVertices = new OmRcBarVertexArray();
    if (Acad::ErrorStatus es = dwgInVertices(filer, drawVertices); es != Acad::eOk)
        return es;
    // Older records hold one list, so the cut list is filled with copies of the drawn vertices and
    // the two lists do not share vertex objects. The crossing points and the fields after them are
    // not in such a record and are left alone here.
    if (version < kVersionWithWorkingList) {
        cutVertices->clear();
        cutVertices->appendCopies(*drawVertices);
    } else {
        if (Acad::ErrorStatus es = dwgInVertices(filer, cutVertices); es != Acad::eOk)
            return es;
        // Drops the points of an earlier read but keeps the array's storage for the new ones.
        crossingPoints.setLogicalLength(0);
        Adesk::UInt32 count = 0;
        filer->readUInt32(&count);
        for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            AcGePoint3d point;
            // Unlike a vertex, a point is added only when its own read succeeded, so a stream that
            // ends early leaves no blank crossing at the end of the list.
            if (filer->readPoint3d(&point) == Acad::eOk)
                crossingPoints.append(point);
        }
        filer->readBool(&endOpen[0]);
        filer->readBool(&endOpen[1]);
        filer->readDouble(&sizeFactor);
        filer->readDouble(&drawSize);
        filer->readBoolean(&erasingByView);
        filer->readBoolean(&computed);
    }
    // The bar ends are in every version, between the fields that version 2 added and the segment
    // points.
    dwgInEnd(filer, &barEnds[0]);
    dwgInEnd(filer, &barEnds[1]);
    if (version >= kVersionWithWorkingList) {
        for (AcGePoint3d& point : segmentPoints)
            filer->readPoint3d(&point);
    } else {
        // Two points are filed before version 2, and each fills two slots: points A and B give A,
        // B, A, B.
        filer->readPoint3d(&segmentPoints[0]);
        filer->readPoint3d(&segmentPoints[1]);
        segmentPoints[2] = segmentPoints[0];
        segmentPoints[3] = segmentPoints[1];
    }
    // A version 0 record leaves the flag as the cut had it. Otherwise a byte of 1 or more sets it,
    // and 0 or a negative one clears it.
    if (version >= kVersionWithVisibility)
        visibleInView = readInt8Value(filer) >= 1 ? 1 : 0;
    // Must stay ahead of the rebuild below, which would otherwise work on fields that were only
    // partly read.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // Only records without the working list need this: later ones bring their derived values
    // along. It has to wait until the vertices, ends and segment points are in.
    if (version < kVersionWithWorkingList)
        rebuildGeometry();
    // Read both ways: an undo reads the stream back into the cut it hid.
    shown = version < kVersionWithShown || readInt8Value(filer) >= 1;
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarCut::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    // As in the binary form: a cut that lost its formwork cut takes the
    // placement's owner as it is brought up to date, and the file holds it.
    const_cast<OmRcBarCut*>(this)->rebuildGeometry();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // Marks where this class's items begin, after those of the base class. dxfInFields looks for
    // the same name before it reads on.
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kRecordMark));
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kVersion));
    // All four ids go out under one code, so their order alone tells them apart; the reader lists
    // the members in the same order.
    for (AcDbObjectId id : {definitionId, placementId, formworkCutId, cutViewId})
        filer->writeObjectId(AcDb::kDxfSoftPointerId, id);
    dxfOutMatrix(filer, placementMatrix);
    dxfOutMatrix(filer, viewPlacement);
    dxfOutMatrix(filer, viewScale);
    filer->writePoint3d(kDxfOrigin, cutPlane.pointOnPlane());
    filer->writeVector3d(kDxfXAxis, cutPlane.normal());
    filer->writePoint3d(kDxfOrigin, depthPlane.pointOnPlane());
    filer->writeVector3d(kDxfXAxis, depthPlane.normal());
    // The direction goes out under the origin code although it is a vector. It directly follows
    // the depth plane, and the reader expects it there under that code.
    filer->writeVector3d(kDxfOrigin, viewDirection);
    filer->writeInt8(kDxfFlag, static_cast<Adesk::Int8>(wideSegments));
    filer->writeInt8(kDxfFlag, static_cast<Adesk::Int8>(crossing));
    filer->writeInt8(kDxfStyleMode, static_cast<Adesk::Int8>(styleMode));
    filer->writeInt8(kDxfStyleEnds, static_cast<Adesk::Int8>(styleEnds));
    filer->writeInt8(kDxfStyleOption, static_cast<Adesk::Int8>(styleOption));
    filer->writeInt8(kDxfStyleDashed, static_cast<Adesk::Int8>(styleDashed));
    dxfOutIdArray(annotationIds, filer, kIdArrayKind);
    dxfOutIdArray(rowDimensionIds, filer, kIdArrayKind);
    filer->writeInt8(kDxfFlag, static_cast<Adesk::Int8>(visibleInView));
    filer->writeInt8(kDxfFlag, shown ? 1 : 0);
    return filer->filerStatus();
}

// Only a base class failure or an absent subclass marker ends this read early. After that, an item
// out of place costs no more than its own value, the cut is rebuilt from what was taken, and the
// result is eOk.
Acad::ErrorStatus OmRcBarCut::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    Adesk::Int32 value = 0;
    // Mark and version share a code, so the mark has to be taken first to reach the version. Its
    // number stays behind in `value`, which is why the version is assigned only when its own read
    // succeeds; otherwise the mark's 23 could end up as the version.
    readPositional(filer, kDxfMark, &value);
    // The version is kept as read; the record's layout does not depend on it.
    if (readPositional(filer, kDxfMark, &value) == Acad::eOk)
        version = static_cast<Adesk::UInt32>(value);
    for (AcDbObjectId* id : {&definitionId, &placementId, &formworkCutId, &cutViewId})
        readPositional(filer, AcDb::kDxfSoftPointerId, id);
    dxfInMatrix(filer, &placementMatrix);
    dxfInMatrix(filer, &viewPlacement);
    dxfInMatrix(filer, &viewScale);
    dxfInPlane(filer, &cutPlane);
    dxfInPlane(filer, &depthPlane);
    readPositional(filer, kDxfOrigin, &viewDirection);
    // `value` still holds a number from an earlier item, so wideSegments is assigned only when its
    // own item was read.
    if (readPositional(filer, kDxfFlag, &value) == Acad::eOk)
        wideSegments = value;
    readPositional(filer, kDxfFlag, &crossing);
    readPositional(filer, kDxfStyleMode, &styleMode);
    readPositional(filer, kDxfStyleEnds, &styleEnds);
    readPositional(filer, kDxfStyleOption, &styleOption);
    readPositional(filer, kDxfStyleDashed, &styleDashed);
    // The id arrays' reader reports a group out of place; the record reads
    // on regardless, as its positional groups do.
    delete annotationIds;
    annotationIds = nullptr;
    dxfInIdArray(&annotationIds, filer, kIdArrayKind);
    // As in the binary reader, an array that was not delivered becomes an empty one, so neither id
    // array is null afterwards.
    if (annotationIds == nullptr)
        annotationIds = new AcDbObjectIdArray(0, 8);
    delete rowDimensionIds;
    rowDimensionIds = nullptr;
    dxfInIdArray(&rowDimensionIds, filer, kIdArrayKind);
    if (rowDimensionIds == nullptr)
        rowDimensionIds = new AcDbObjectIdArray(0, 8);
    // These two come after the id arrays, in the order dxfOutFields writes them. Both use the same
    // code, so swapping the lines would swap the flags.
    dxfInFlag(filer, &visibleInView);
    dxfInFlag(filer, &shown);
    // Has to come last: the vertex lists are not in this record and are built anew from the links,
    // matrices, planes and style read above.
    rebuildGeometry();
    return Acad::eOk;
}
