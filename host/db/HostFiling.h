// Filing rules that the host's own classes share: texts read from the
// binary filer, the DXF conventions for points, angles and normals, and the
// reading of a run of DXF groups.
//
// DXF keeps the points of planar entities in the entity's object coordinate
// system (the arbitrary-axis system of its normal) and angles in degrees; the
// objects keep world points and radians, so the conversions live here once.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

class AcRxClass;
class AcDbObject;

class AcDbDatabase;

namespace db {

/// Reads a text; a failed read leaves `text` empty (the filer keeps the status).
void readText(AcDbDwgFiler* filer, std::wstring& text);
/// The same from the filer a fileDwgFields lambda is given; the memory
/// filer's reads into the text itself.
template <class Filer> void readTextFrom(Filer& in, std::wstring& text) {
    if constexpr (requires { in.readText(text); }) {
        in.readText(text);
    } else {
        ACHAR* read = nullptr;
        in.readString(&read);
        const std::unique_ptr<ACHAR[]> owned(read);
        text = read != nullptr ? read : L"";
    }
}

/// The bytes from the filer's position to the end of its stream; the
/// position is kept.
Adesk::Int64 bytesLeft(AcDbDwgFiler* filer);

/// A copy of `text` as a new[] array, which the caller frees with delete[].
ACHAR* copyText(const std::wstring& text);

/// The degrees of `radians`. Inline: an arc read checks its angles in
/// degrees.
inline double toDegrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
/// The radians of `degrees`; when some double gives exactly these degrees
/// back through toDegrees, one of them, so that a drawing read from DXF
/// writes the same degrees again.
double toRadians(double degrees);
/// Whether `filer` writes `object` into a file of its drawing. A file's
/// binary form holds what the file's DXF form gives back for the object's
/// angles and object coordinates (radiansDxfHolds, pointDxfHolds), so that a
/// drawing saved in one form and read from the other saves the same. A copy
/// or an undo record keeps the object's own values, and so does an entity
/// kept inside another object: its owner's DXF record holds them as they are.
bool writesDrawingFile(const AcDbDwgFiler* filer, const AcDbObject& object);

/// The radians a DXF file, which holds degrees, gives back for `radians`;
/// `radians` itself where the filer writes no file of the drawing.
inline double radiansDxfHolds(double radians, bool isDrawingFile) {
    const double degrees = toDegrees(radians);
    return std::isfinite(degrees) && isDrawingFile ? toRadians(degrees) : radians;
}

/// The point or vector a DXF item holds.
AcGePoint3d pointOf(const resbuf& item);
AcGeVector3d vectorOf(const resbuf& item);

/// usableNormal for a normal that is not exactly the Z axis.
AcGeVector3d usableOtherNormal(const AcGeVector3d& normal);
/// usableNormal in place, for a reader's own field: the Z axis, which
/// nearly every entity has, is kept where it stands without measuring it.
inline void makeNormalUsable(AcGeVector3d& normal) {
    if (normal.x != 0.0 || normal.y != 0.0 || normal.z != 1.0)
        normal = usableOtherNormal(normal);
}
/// A normal as a reader takes it: the unit vector, or the Z axis for a
/// vector without length or with a coordinate that is not finite, so no
/// object ends up with an unusable plane.
inline AcGeVector3d usableNormal(const AcGeVector3d& normal) {
    AcGeVector3d usable = normal;
    makeNormalUsable(usable);
    return usable;
}

/// A world point in the object coordinate system of `normal`, and back.
AcGePoint3d worldToEcs(const AcGePoint3d& point, const AcGeVector3d& normal);
AcGePoint3d ecsToWorld(const AcGePoint3d& point, const AcGeVector3d& normal);
/// The world point near `point` that a DXF file, which holds object
/// coordinates, gives back as itself: its object coordinates read back to
/// it, and it gives them again. ecsToWorld finds no world point for some
/// object coordinates, the rotation not being exact in doubles; those of
/// this point it always finds.
AcGePoint3d settledWorldPoint(const AcGePoint3d& point, const AcGeVector3d& normal);
/// The object coordinates a DXF file holds for `point`: those of its
/// settled world point.
inline AcGePoint3d ecsDxfHolds(const AcGePoint3d& point, const AcGeVector3d& normal) {
    return worldToEcs(settledWorldPoint(point, normal), normal);
}
/// The world point a DXF file gives back for `point`, as radiansDxfHolds an
/// angle.
inline AcGePoint3d pointDxfHolds(const AcGePoint3d& point, const AcGeVector3d& normal,
                                 bool isDrawingFile) {
    return isDrawingFile ? settledWorldPoint(point, normal) : point;
}

/// A list of owned objects: UInt32 count, then each as a hard ownership id;
/// a file filer leaves out the erased ones, as the file leaves out their
/// objects.
/// The reader takes ids as long as the stream holds them (the count is not
/// trusted for an allocation) and drops null ids.
void writeOwnedIds(AcDbDwgFiler* filer, const std::vector<AcDbObjectId>& ids);
void readOwnedIds(AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids);

/// The name of the symbol table record `recordId` when it is of
/// `recordClass`, or `defaultName` when the id names no such record (a damaged
/// file may point a layer at a linetype): what DXF writes for a reference to
/// a record, so that the name reads back as the same reference.
const ACHAR* recordNameOr(AcDbObjectId recordId, const AcRxClass* recordClass,
                          const ACHAR* defaultName);

/// The record named `name` in the table that `tableOf` gives, looked up in
/// `fromFiler` (the filer's database) and then in `own` (the object's); the
/// null id when neither holds it. Either database may be null.
AcDbObjectId recordNamed(const ACHAR* name, AcDbObjectId (AcDbDatabase::*tableOf)() const,
                         const AcDbDatabase* fromFiler, const AcDbDatabase* own);

/// Reads groups as long as `take` accepts them (answers true); the first group
/// it refuses is pushed back for the next reader. Answers the filer's status.
template <class Take> Acad::ErrorStatus readGroups(AcDbDxfFiler* filer, Take take) {
    resbuf item{};
    while (!filer->atEOF() && filer->readItem(&item) == Acad::eOk) {
        if (!take(item)) {
            filer->pushBackItem();
            break;
        }
    }
    return filer->filerStatus();
}

} // namespace db
