// The owning chain of vertices of a bar shape, with the segment-wise edits
// (dropping the first or last segment, reversing) that the shape edits use.
#pragma once

#include "bar/definition/OmRcBarVertex.h"

#include "host/rx/AcArray.h"

#include <memory>

/// The vertex chain of a bar shape. The chain owns its vertices: removing one
/// through the chain, clearing the chain or destroying it deletes the vertex.
/// Pointers go in through append, insertAt and setAt, and come out only
/// through setAt (the caller takes the old vertex over). Indexes are the
/// caller's to keep in range; the host array asserts on one outside.
///
/// Segments are walked from vertex 0: a vertex with arcStart set opens an arc
/// through itself and the next two vertices, any other vertex a straight
/// segment to the next one.
class OmRcBarVertexArray : public AcArray<OmRcBarVertex*> {
public:
    OmRcBarVertexArray() : AcArray<OmRcBarVertex*>(0, 8) {}
    /// A chain of copies of the source's vertices.
    OmRcBarVertexArray(const OmRcBarVertexArray& source);
    /// The same as assign: the source's sample points are dropped.
    OmRcBarVertexArray& operator=(OmRcBarVertexArray& source);
    virtual ~OmRcBarVertexArray();

    /// Appends a copy of every vertex of the source (which may be this chain).
    virtual void appendCopies(const OmRcBarVertexArray& source);
    /// Replaces this chain by copies of the source's vertices. Sample points
    /// are a drawing cache: the source's are dropped first, so neither chain
    /// holds any afterwards. Answers the vertex count.
    virtual int assign(OmRcBarVertexArray& source);

    /// The vertex at `index`; null outside the chain.
    OmRcBarVertex* at(int index) const;
    OmRcBarVertex** first() { return &AcArray::first(); }
    OmRcBarVertex** last() { return &AcArray::last(); }
    OmRcBarVertex* firstVertex() const { return at(0); }
    OmRcBarVertex* lastVertex() const { return at(length() - 1); }

    /// Stores `vertex` at `index` without deleting the vertex that was there.
    void setAt(int index, OmRcBarVertex* vertex) { AcArray::setAt(index, vertex); }
    /// Takes ownership of `vertex` and answers its index.
    int append(OmRcBarVertex* vertex) { return AcArray::append(vertex); }
    void insertAt(int index, OmRcBarVertex* vertex) { AcArray::insertAt(index, vertex); }
    /// Moves the other chain's vertices to the end of this one. The other
    /// chain is left empty, so each vertex keeps exactly one owner; moving a
    /// chain onto itself changes nothing.
    void appendAll(OmRcBarVertexArray& other);

    void removeAt(int index);
    void removeFirst() { removeAt(0); }
    void removeLast() { removeAt(length() - 1); }
    void clear();
    /// Deletes `vertex` and removes its first slot from `start` on. A vertex
    /// that the chain does not hold there is left alone, and the answer is
    /// false: it belongs to someone else.
    bool remove(OmRcBarVertex* vertex, int start = 0);

    bool isValid(int index) const { return index >= 0 && index < length(); }
    /// Same length, and pairwise equal in arc start, point, drawn point and
    /// bend radius.
    bool isEqual(const OmRcBarVertexArray& other) const;

    /// Drops the last segment (two vertices when it is an arc, whose start
    /// then ends the chain as a plain vertex) and answers how many vertices
    /// went; 0 on an empty chain.
    int removeLastSegment();
    /// Drops the first segment (two vertices when it is an arc) and answers
    /// how many vertices went; 0 on an empty chain.
    int removeFirstSegment();
    /// The same bar described from its other end: copies in reverse order,
    /// with arc starts, offset directions and boundary flags moved to the
    /// vertices that now precede or follow them.
    std::unique_ptr<OmRcBarVertexArray> reversedCopy() const;
};

/// Scales the vertices' points, drawn points, offset directions and sample
/// points about the world origin by the current unit settings' size factor,
/// as the scaling functions of core/ScalingAndRounding.h do; the offset
/// lengths are multiplied by the factor too, so an offset vector grows by its
/// square. Radii, angles, flags and the tube frame stay.
void scaleVertexArray(OmRcBarVertexArray* vertices, bool toDrawing);
