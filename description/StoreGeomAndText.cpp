// The description's layout cache.
#include "description/StoreGeomAndText.h"

#include <cassert>

// Holds the texts, insertion points and two lists of line segments of a layout and hands them out
// by index. add fills the lists, the setters change single entries, and clear frees the texts and
// segments before emptying the lists, which is also how the destructor releases them. The getters
// answer an index out of range with null or the origin, while pointAt requires a valid one.
StoreGeomAndText::~StoreGeomAndText() {
    clear();
}

void StoreGeomAndText::clear() {
    for (ACHAR* text : texts)
        delete[] text;
    for (AcGeLineSeg3d* segment : segments)
        delete segment;
    for (AcGeLineSeg3d* segment : secondSegments)
        delete segment;
    texts.removeAll();
    segments.removeAll();
    secondSegments.removeAll();
    points.removeAll();
}

void StoreGeomAndText::add(ACHAR* text, const AcGePoint3d& point, AcGeLineSeg3d* segment,
                           AcGeLineSeg3d* secondSegment) {
    // A null text keeps its place only while texts and points are in step;
    // after a text was skipped it would shift the texts behind it.
    if (text != nullptr || texts.length() == points.length())
        texts.append(text);
    points.append(point);
    // A null segment takes no slot: after adds with S, null and T, getSegment(1) is T although its
    // point has index 2.
    if (segment != nullptr)
        segments.append(segment);
    if (secondSegment != nullptr)
        secondSegments.append(secondSegment);
}

const ACHAR* StoreGeomAndText::getText(int i) const {
    return i >= 0 && i < texts.length() ? texts[i] : nullptr;
}

AcGePoint3d StoreGeomAndText::getPoint(int i) const {
    return i >= 0 && i < points.length() ? points[i] : AcGePoint3d::kOrigin;
}

AcGePoint3d& StoreGeomAndText::pointAt(int i) {
    assert(i >= 0 && i < points.length() && "pointAt is asked only for a stored point");
    return points[i];
}

AcGeLineSeg3d* StoreGeomAndText::getSegment(int i) const {
    return i >= 0 && i < segments.length() ? segments[i] : nullptr;
}

void StoreGeomAndText::setSegment(int i, AcGeLineSeg3d* segment) {
    // An index past the end does not leave a hole: with two segments stored, i = 5 puts the new
    // one at index 2.
    if (i >= segments.length()) {
        segments.append(segment);
        return;
    }
    delete segments[i];
    segments[i] = segment;
}

bool StoreGeomAndText::setPoint(int i, const AcGePoint3d& p) {
    if (i < 0 || i >= points.length())
        return false;
    points[i] = p;
    return true;
}

AcGeVector3d projectOnDirection(const AcGeVector3d& v, const AcGeVector3d& d) {
    if (d.isZeroLength())
        return v;
    // Dividing by d's squared length lets d have any length but zero: v = (3, 4, 0) on d = (2, 0,
    // 0) gives 6 / 4 times d, which is (3, 0, 0).
    return d * (d.dotProduct(v) / d.dotProduct(d));
}
