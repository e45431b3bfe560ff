// One reference line of a description: a polyline from the description to
// the object it points at, as a rule a bar cut in a cut view.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

class AcGiCommonDraw;
class HeldValues;

/// End marks of reference lines; any other code draws none.
namespace RefLineEndMark {
constexpr int kNone = 0;
constexpr int kStroke = 1;
constexpr int kOpenArrow = 2;
constexpr int kFilledArrow = 3;
constexpr int kCircle = 4;
constexpr int kFilledCircle = 5;
} // namespace RefLineEndMark

/// A reference line, owned by its node. The first point is the end kept on
/// the referenced object; drawn, the line runs from the start point its node
/// gives through all points, with the end mark at the last one. `offset`
/// ties the first point to the cut point of the referenced bar so that it
/// follows the cut.
class OmShRefLine {
public:
    OmShRefLine() = default;
    virtual ~OmShRefLine() = default;

    int getPointCount() const { return points.length(); }
    /// Point i; i must lie below the count.
    AcGePoint3d getPoint(int i) const { return points[i]; }
    /// Replaces point i; false for an index outside.
    bool setPoint(int i, const AcGePoint3d& point);
    void appendPoint(const AcGePoint3d& point) { points.append(point); }

    AcDbObjectId getObjectId() const { return objectId; }
    /// Sets the referenced object; the line is then drawn as assigned.
    void setObjectId(AcDbObjectId id);
    bool isAssigned() const { return assigned; }

    /// base + offset when the offset is computed, else the first point.
    AcGePoint3d getEndPoint(const AcGePoint3d& base) const;
    /// The first point less the cut point of the referenced bar, when the
    /// line points at a bar cut whose cut point the scout finds.
    void computeOffset();
    void resetOffset() { offsetComputed = false; }
    /// Moves the first point onto the referenced bar where the line from it
    /// to `p` crosses the bar, when that crossing is strictly nearer to `p`.
    void snapToBarCut(const AcGePoint3d& p);
    /// Transforms every point when the referenced object is selected or
    /// `force` is set; answers eOk.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& matrix, bool force);

    /// Draws the line from `start` with the end mark of its kind (assigned
    /// or free), under the next selection marker of `marker`.
    virtual void draw(AcGiCommonDraw* drawer, int assignedMark, int freeMark, double markSize,
                      const AcGePoint3d& start, int* marker);

    /// Id, point count and points, then the mark -26 of the current layout,
    /// 23, 1, bar index, offset and whether it is computed.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    /// Reads both layouts; points with a non-finite coordinate are dropped
    /// and a count beyond the stream ends the read.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    /// 100 "OmShRefLine", 330 id, 70 count, 10 per point, 71 bar index.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    /// Adds what a line can hold to `held`: its points and offset within
    /// the drawing's reach.
    void holdValues(HeldValues& held) const;

    AcGePoint3dArray points;
    bool assigned = false;
    /// The side of the single stroke: +135 degrees when true.
    bool tickSide = true;
    AcDbObjectId objectId;
    int barIndex = 0;
    AcGeVector3d offset;
    bool offsetComputed = false;
};
