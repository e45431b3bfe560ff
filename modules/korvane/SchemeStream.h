// The scheme-data stream: a binary stream that an entity drawing a bar scheme
// keeps and passes to every scheme call. It holds, in order: a UInt32 mark
// and a UInt32 format version (both 1, never checked on reading), the
// stirrup-opening state as three Booleans (opening on, at the start, angle
// absolute) and a Double (the angle), then an Int32 grip count n and n Point2d
// pairs (a, b), each standing for the point origin + a X + b Y of the call's
// box (X and Y as given, not normalised), so that the user's arrangement of
// the texts follows the box.
//
// The stream comes from outside (it is saved in drawings), so a count is
// never trusted: pairs are read one by one until the first filer error, and
// nothing is allocated from n.
#pragma once

#include "core/AngleUtilities.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <span>
#include <vector>

class AcDbAlignedDimension;
struct SpringDimensionRecord;

/// The opening angle a new scheme stream starts with (30 degrees).
constexpr double kSchemeOpeningAngle = kThirtyDegrees13Places;

/// The stirrup-opening state the stream keeps after its first drawing.
struct SchemeOpeningState {
    Adesk::Int32 openingOn = 0;
    Adesk::Int32 atStart = 1;
    Adesk::Int32 angleAbsolute = 0;
    double angle = kSchemeOpeningAngle;
};

/// The caller's box: grips are stored relative to it.
struct SchemeBox {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;

    /// (a, b) with a = (P - origin)·X / |X|², b likewise with Y. The box must
    /// not be degenerate.
    AcGePoint2d pairOf(const AcGePoint3d& point) const;
    /// origin + a X + b Y.
    AcGePoint3d pointOf(const AcGePoint2d& pair) const;
};

/// Moves to the stream's end: true when it holds nothing.
bool isSchemeStreamEmpty(AcDbDwgFiler* stream);

/// Writes the mark, the version and the opening state at the position.
Acad::ErrorStatus writeSchemeState(AcDbDwgFiler* stream, const SchemeOpeningState& state);
/// Reads them at the position; `state` changes only when all were read.
Acad::ErrorStatus readSchemeState(AcDbDwgFiler* stream, SchemeOpeningState* state);

/// The grip count at the position, which is kept. False when the stream
/// ends there (a stream whose first drawing failed holds no count): its
/// end-of-file status is then cleared, so that the grips can be written.
bool peekGripCount(AcDbDwgFiler* stream, Adesk::Int32* count);

/// Reads the count and then its pairs until the first filer error, which is
/// the answer; `pairs` holds those read (none for a negative count).
Acad::ErrorStatus readGripPairs(AcDbDwgFiler* stream, Adesk::Int32* count,
                                std::vector<AcGePoint2d>* pairs);
/// Writes the count and the pairs.
Acad::ErrorStatus writeGripPairs(AcDbDwgFiler* stream, std::span<const AcGePoint2d> pairs);

/// The grips of a spring scheme: per record its dimension-line point, then
/// its text position (the label dimension's default place moved by the
/// record's text offset). Without a label dimension the text grip repeats
/// the previous record's, the origin for the first.
std::vector<AcGePoint3d> springGripPoints(std::span<SpringDimensionRecord* const> records,
                                          AcDbAlignedDimension* labelDimension);

/// Places texts at their stored pairs, in order; texts past the pairs read
/// keep their computed places.
void applyTextGrips(std::span<AcGePoint3d> positions, std::span<const AcGePoint2d> pairs,
                    const SchemeBox& box);
/// Applies stored spring grips, two per record: the first moves the
/// dimension line through the foot of its point on the line from the first
/// measured point; the second, with a label dimension, sets the text offset.
/// Records past the pairs read keep their computed places.
void applySpringGrips(std::span<SpringDimensionRecord* const> records,
                      AcDbAlignedDimension* labelDimension, std::span<const AcGePoint2d> pairs,
                      const SchemeBox& box);

/// Reads past items 1 to 6 from the position and appends the stored grips
/// to `grips`, those read before a filer error included; answers the filer's
/// status.
Acad::ErrorStatus readSchemeGrips(AcDbDwgFiler* stream, const SchemeBox& box,
                                  AcGePoint3dArray* grips);
/// Reads past items 1 to 6 from the position and moves the stored grips
/// `indices` by `offset`, rewriting the grip list in place; items 1 to 6 are
/// never rewritten. A box side shorter than 1e-6 answers eOk with nothing
/// read; a grip list that cannot be read whole answers the filer's error and
/// is not written.
Acad::ErrorStatus moveSchemeGrips(AcDbDwgFiler* stream, const AcGeVector3d& x,
                                  const AcGeVector3d& y, const AcDbIntArray& indices,
                                  const AcGeVector3d& offset);
