// Ownership, copies, the segment-wise edits and the unit scaling of a vertex
// chain.
#include "bar/definition/OmRcBarVertexArray.h"

#include "core/ScalingAndRounding.h"

#include "host/ge/AcGeMatrix3d.h"

// Keeps a chain of owned vertex pointers, copies it deeply and edits it by whole segments. Slots
// may be null, and the copies, the comparison and the scaling all allow for that. Single removals,
// clearing and the segment edits all go through removeAt, which deletes the vertex with its slot;
// only the destructor deletes vertices otherwise. The segment edits and the reversal read arcStart
// to tell a three-vertex arc from a straight segment, so they must leave that flag matching the
// vertices that remain.
OmRcBarVertexArray::OmRcBarVertexArray(const OmRcBarVertexArray& source)
    : AcArray<OmRcBarVertex*>(0, 8) {
    appendCopies(source);
}

OmRcBarVertexArray& OmRcBarVertexArray::operator=(OmRcBarVertexArray& source) {
    assign(source);
    return *this;
}

OmRcBarVertexArray::~OmRcBarVertexArray() {
    for (OmRcBarVertex* vertex : *this)
        delete vertex;
}

// Sample points are copied along here, unlike in assign. A null slot is copied as a null slot, so
// the copies keep the source's spacing.
void OmRcBarVertexArray::appendCopies(const OmRcBarVertexArray& source) {
    // Counted first: copying a chain onto its own end must stop at its old end.
    const int count = source.length();
    for (int i = 0; i < count; ++i) {
        const OmRcBarVertex* vertex = source.at(i);
        AcArray::append(vertex != nullptr ? new OmRcBarVertex(*vertex) : nullptr);
    }
}

int OmRcBarVertexArray::assign(OmRcBarVertexArray& source) {
    // Clearing first would delete the very vertices to be copied.
    if (&source == this) {
        // Assigning a chain to itself keeps its vertices but still drops their sample points, so
        // the result is the same as after any other assignment.
        for (OmRcBarVertex* vertex : *this)
            if (vertex != nullptr)
                vertex->samplePoints.reset();
        return length();
    }
    clear();
    for (OmRcBarVertex* vertex : source) {
        // Dropped before the copy is made, so the vertex copy constructor finds no sample points
        // to duplicate.
        if (vertex != nullptr)
            vertex->samplePoints.reset();
        AcArray::append(vertex != nullptr ? new OmRcBarVertex(*vertex) : nullptr);
    }
    return length();
}

// The range check lets firstVertex and lastVertex answer null on an empty chain, where lastVertex
// asks for index -1.
OmRcBarVertex* OmRcBarVertexArray::at(int index) const {
    return isValid(index) ? AcArray::at(index) : nullptr;
}

void OmRcBarVertexArray::appendAll(OmRcBarVertexArray& other) {
    if (&other == this)
        return;
    for (OmRcBarVertex* vertex : other)
        AcArray::append(vertex);
    // Only the length is reset: the vertices now belong to this chain, and clear() would delete
    // them.
    other.setLogicalLength(0);
}

void OmRcBarVertexArray::removeAt(int index) {
    // This is the host array's own at, without the null answer for a bad index, so the index must
    // be valid. A null slot is harmless to delete.
    delete AcArray::at(index);
    AcArray::removeAt(index);
}

void OmRcBarVertexArray::clear() {
    while (!isEmpty())
        removeLast();
}

bool OmRcBarVertexArray::remove(OmRcBarVertex* vertex, int start) {
    int index = 0;
    if (!find(vertex, index, start))
        return false;
    removeAt(index);
    return true;
}

bool OmRcBarVertexArray::isEqual(const OmRcBarVertexArray& other) const {
    if (length() != other.length())
        return false;
    for (int i = 0; i < length(); ++i) {
        const OmRcBarVertex* a = at(i);
        const OmRcBarVertex* b = other.at(i);
        if (a == nullptr || b == nullptr) {
            // Two null slots match; a null against a vertex does not.
            if (a != b)
                return false;
            continue;
        }
        if (!a->isEqual(*b, /*compareArcStart=*/true, /*comparePoint=*/true,
                        /*compareDrawnPoint=*/true))
            return false;
    }
    return true;
}

int OmRcBarVertexArray::removeLastSegment() {
    if (isEmpty())
        return 0;
    // The last segment is an arc when the third vertex from the end opens one. With five vertices
    // and an arc opened at index 2, indexes 4 and 3 go and index 2 ends the chain.
    const OmRcBarVertex* arcOpener = length() > 2 ? at(length() - 3) : nullptr;
    if (arcOpener == nullptr || !arcOpener->isArcStart()) {
        removeLast();
        return 1;
    }
    removeLast();
    removeLast();
    if (OmRcBarVertex* newLast = lastVertex())
        newLast->arcStart = 0;
    return 2;
}

int OmRcBarVertexArray::removeFirstSegment() {
    if (isEmpty())
        return 0;
    const OmRcBarVertex* opener = firstVertex();
    // The length test keeps the second removeFirst below from running on an empty chain.
    if (opener == nullptr || !opener->isArcStart() || length() < 2) {
        removeFirst();
        return 1;
    }
    removeFirst();
    removeFirst();
    return 2;
}

std::unique_ptr<OmRcBarVertexArray> OmRcBarVertexArray::reversedCopy() const {
    auto reversed = std::make_unique<OmRcBarVertexArray>(*this);
    reversed->reverse();
    const int count = reversed->length();
    // Null slots, if a caller left any, are skipped: they carry nothing to move.
    for (int i = 1; i < count; ++i) {
        OmRcBarVertex* vertex = reversed->at(i);
        OmRcBarVertex* before = reversed->at(i - 1);
        if (vertex == nullptr)
            continue;
        // Walking upwards, an arc's former end becomes its start.
        if (i >= 2 && vertex->isArcStart()) {
            // An arc opened at vertex 0 of three has its opener at index 2 after reversing, and
            // the flag moves to index 0. The upward walk has already passed that index, so the
            // flag is not moved twice.
            if (OmRcBarVertex* opener = reversed->at(i - 2))
                opener->arcStart = vertex->arcStart;
            vertex->arcStart = 0;
        }
        // Each direction moves down one slot. It is read here before the next pass overwrites it;
        // the last vertex keeps its own.
        if (before != nullptr)
            before->offsetDirection = vertex->offsetDirection;
    }
    // Boundary flags move up one slot, so this walk runs downwards: flags 1, 0, 0 become 0, 1, 0.
    // An upward walk would carry the first flag on to the end.
    for (int i = count - 2; i >= 0; --i) {
        OmRcBarVertex* vertex = reversed->at(i);
        OmRcBarVertex* after = reversed->at(i + 1);
        if (vertex == nullptr || vertex->onBoundary == 0)
            continue;
        if (after != nullptr)
            after->onBoundary = vertex->onBoundary;
        vertex->onBoundary = 0;
    }
    return reversed;
}

void scaleVertexArray(OmRcBarVertexArray* vertices, bool toDrawing) {
    const double factor = unitScalingFactor(toDrawing);
    const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(factor);
    for (int i = 0; i < vertices->length(); ++i) {
        OmRcBarVertex* vertex = vertices->at(i);
        if (vertex == nullptr)
            continue;
        vertex->transformBy(scaling);
        // With factor 2, a direction (1,0,0) and length 3 become (2,0,0) and 6.
        vertex->offsetLength *= factor;
    }
}
