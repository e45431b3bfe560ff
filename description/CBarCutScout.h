// Where the bar of a bar cut lies in the drawing, for putting the end of a
// reference line onto it.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <memory>
#include <optional>
#include <vector>

class AcGeLinearEnt3d;
class OmRcBarCut;

/// One piece of a bar in the drawing (z = 0): a point (p1), a segment (p1 to
/// p2) or an arc (p1 through p2 to p3).
struct CutRecord {
    static constexpr int kPoint = 0;
    static constexpr int kSegment = 1;
    static constexpr int kArc = 2;

    static CutRecord point(const AcGePoint3d& p);
    /// A point record when the two points are equal.
    static CutRecord segment(const AcGePoint3d& start, const AcGePoint3d& end);
    static CutRecord arc(const AcGePoint3d& start, const AcGePoint3d& middle,
                         const AcGePoint3d& end);

    int type = kPoint;
    AcGePoint3d p1;
    AcGePoint3d p2;
    AcGePoint3d p3;
};

/// A short-lived answer to where a cut bar lies: the cut's shape as records
/// in the cut view's drawing, and for a row cut one matrix per bar that moves
/// the records from the first crossing bar onto that bar (none for a bar that
/// does not cross). It keeps no id and no object open.
///
/// Statuses: eOk; eProductRefused (20092) no records or no such bar;
/// eNotConcerned (153) a row cut none of whose bars crosses; eNotDone (1) an
/// object that is no bar cut; else the status of a failed open.
class CBarCutScout {
public:
    CBarCutScout() = default;
    /// Scans the cut of that id; a failed scan leaves the scout empty.
    explicit CBarCutScout(AcDbObjectId barCutId);
    /// Scans the open cut; a failed scan leaves the scout empty.
    explicit CBarCutScout(OmRcBarCut* barCut);
    virtual ~CBarCutScout() = default;

    void clear();
    /// Fills the records (and the bar matrices of a row cut) from the cut.
    Acad::ErrorStatus scan(OmRcBarCut* barCut);
    /// Opens the object for read and scans it; an object that is no bar cut
    /// shows "Wrong object type" and answers eNotDone.
    Acad::ErrorStatus scanId(AcDbObjectId id);

    /// The first record's first point, moved onto bar `barIndex` of a row
    /// (which a row cut needs; its bar without a matrix leaves it unmoved).
    Acad::ErrorStatus getCutPoint(AcGePoint3d* point, std::optional<int> barIndex) const;
    /// The position of the bar nearest to `q` (z = 0), its distance and its
    /// bar; the first candidate wins a tie. A filter naming no crossing bar
    /// is ignored. When `variableId` names a variable-length bar cut or
    /// definition, segments count as their infinite lines.
    Acad::ErrorStatus findNearest(const AcGePoint3d& q, AcGePoint3d* nearest, double* distance,
                                  int* barIndex, std::optional<int> barFilter,
                                  AcDbObjectId variableId) const;
    /// Appends the crossings of `line` with the bar (every crossing bar, or
    /// only `barIndex`); whether any are listed.
    bool intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                       std::optional<int> barIndex) const;

    const std::vector<CutRecord>& getRecords() const { return records; }
    int barMatrixCount() const { return static_cast<int>(barMatrices.size()); }
    /// Bar i's matrix; null for a bar that does not cross.
    const AcGeMatrix3d* barMatrix(int i) const { return barMatrices[static_cast<size_t>(i)].get(); }

private:
    void collectDrawnPieces(OmRcBarCut* barCut, bool row);

    std::vector<CutRecord> records;
    std::vector<std::unique_ptr<AcGeMatrix3d>> barMatrices;
};
