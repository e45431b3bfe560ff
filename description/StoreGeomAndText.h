// The layout cache of a description, and the projection of a vector on a
// direction.
#pragma once

#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

/// What the last layout of a description made: its texts with their
/// insertion points, and the text segments where reference lines land
/// (segment i is the landing of node i). The cache owns everything it holds:
/// texts are made with new ACHAR[], segments with new.
///
/// Text i belongs to point i as long as every caller of add passes a text,
/// or a null text while texts and points are in step.
class StoreGeomAndText {
public:
    StoreGeomAndText() = default;
    StoreGeomAndText(const StoreGeomAndText&) = delete;
    StoreGeomAndText& operator=(const StoreGeomAndText&) = delete;
    virtual ~StoreGeomAndText();

    /// Frees every text and segment and empties the cache.
    void clear();

    /// Appends the point; the text when it is not null, or when it is null
    /// and texts and points are in step; each segment that is not null. The
    /// cache takes what it keeps and frees the rest.
    void add(ACHAR* text, const AcGePoint3d& point, AcGeLineSeg3d* segment,
             AcGeLineSeg3d* secondSegment);

    int getTextCount() const { return texts.length(); }
    /// Text i; null beyond the count.
    const ACHAR* getText(int i) const;
    /// Point i; the origin beyond the count.
    AcGePoint3d getPoint(int i) const;
    /// The stored point itself; i must lie below the count of points.
    AcGePoint3d& pointAt(int i);
    int getPointCount() const { return points.length(); }

    int getSegmentCount() const { return segments.length(); }
    /// Segment i of the first list; null beyond the count.
    AcGeLineSeg3d* getSegment(int i) const;
    /// Replaces segment i (freeing the old one), or appends the segment when
    /// i is not below the count.
    void setSegment(int i, AcGeLineSeg3d* segment);
    /// Point i = p; false (nothing changed) when i is not below the count.
    bool setPoint(int i, const AcGePoint3d& p);

private:
    AcArray<AcGeLineSeg3d*> segments{/*physicalLength=*/0, /*growLength=*/8};
    AcArray<AcGeLineSeg3d*> secondSegments{/*physicalLength=*/0, /*growLength=*/8};
    AcArray<ACHAR*> texts{/*physicalLength=*/0, /*growLength=*/8};
    AcGePoint3dArray points{/*physicalLength=*/0, /*growLength=*/8};
};

/// The component of v along d; v itself when d has zero length.
AcGeVector3d projectOnDirection(const AcGeVector3d& v, const AcGeVector3d& d);
