// The reference lines of a description, grouped into nodes (one per text
// segment of the description), and the array of nodes with the end-mark
// style its lines are drawn with.
#pragma once

#include "description/OmShRefLine.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/rx/AcArray.h"

#include <memory>
#include <optional>
#include <vector>

class AcGiCommonDraw;
class HeldValues;
class OmRcBarCut;
class OmShBarRowDimension;
class OmShDescription;
class StoreGeomAndText;

/// Where the lines of a node leave the description: at a point (the end of
/// a landing), or on a circle (the item marker; at its centre when the
/// radius is 0).
struct LineEndShape {
    static LineEndShape atPoint(const AcGePoint3d& point) { return {point, 0.0, false}; }
    static LineEndShape onCircle(const AcGePoint3d& centre, double radius) {
        return {centre, radius, true};
    }

    AcGePoint3d point;
    double radius = 0.0;
    bool circle = false;
};

/// The reference lines that leave the description at one text segment. It
/// owns its lines and never holds a null one.
class OmShRefLineNode {
public:
    OmShRefLineNode() = default;
    OmShRefLineNode(const OmShRefLineNode&) = delete;
    OmShRefLineNode& operator=(const OmShRefLineNode&) = delete;
    virtual ~OmShRefLineNode() = default;

    void clear() { lines.clear(); }
    int getLineCount() const { return static_cast<int>(lines.size()); }
    OmShRefLine* getLine(int i) const { return lines[static_cast<size_t>(i)].get(); }
    /// Takes the line.
    void appendLine(std::unique_ptr<OmShRefLine> line) { lines.push_back(std::move(line)); }
    /// Deletes line index; false for an index outside.
    bool removeLine(int index);
    /// The first line; null when there is none.
    OmShRefLine* getFirstLine() const { return lines.empty() ? nullptr : lines.front().get(); }

    /// Appends the first point of every line that has points.
    void getFirstPoints(AcGePoint3dArray& points) const;
    /// Appends two points per line with points: its first point, then its
    /// second, or without one the default point in leader mode and the
    /// description's attach point for the first point otherwise.
    void getEndPoints(AcGePoint3dArray& points, const AcGePoint3d& defaultPoint,
                      const OmShDescription& description) const;
    /// Appends each referenced id once.
    void getReferencedIds(AcDbObjectIdArray& ids) const;
    void getBarIndices(AcArray<int>& indices) const;
    /// The number of distinct bar positions the lines reach: two lines to one
    /// placement's cut at one point count once.
    int countBarCuts() const;
    void transformBy(const AcGeMatrix3d& matrix, bool force);

    /// Draws every line from where the shape says it leaves the description.
    virtual void draw(AcGiCommonDraw* drawer, int assignedMark, int freeMark, double markSize,
                      const LineEndShape& shape, int* marker);

    /// Appends the ids of the bar cuts the lines point at and their bar
    /// definitions (a yard definition's base); false at a line that points at
    /// anything else.
    bool collectCutIds(AcDbObjectIdArray& cutIds, AcDbObjectIdArray& definitionIds) const;
    /// Drops every line to a listed bar cut, taking the description off the
    /// cut's annotation list.
    void unlinkFromBarCuts(const AcDbObjectIdArray& ids, AcDbObjectId descriptionId);
    /// Drops the lines whose object is gone (null id or erased).
    void removeDeadLines();
    /// Drops every line that points at the id.
    void removeLinesTo(AcDbObjectId id);

    /// Int32 line count, then the lines.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    /// 100 "OmShRefLineNode", 70 line count, then the lines.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    /// Adds what every line can hold to `held`.
    void holdValues(HeldValues& held) const;

private:
    std::vector<std::unique_ptr<OmShRefLine>> lines;
};

/// The nodes of a description, owned, with empty places kept where a file
/// had them (every walk skips them); node i belongs to text segment i. The
/// style: with separate styles a line ends with the assigned or the free
/// mark by its kind, otherwise with the common mark; marks of markSize.
class OmShRefLineNodeArray {
public:
    OmShRefLineNodeArray() = default;
    OmShRefLineNodeArray(const OmShRefLineNodeArray&) = delete;
    OmShRefLineNodeArray& operator=(const OmShRefLineNodeArray&) = delete;
    virtual ~OmShRefLineNodeArray() = default;

    void clear() { nodes.clear(); }
    /// Node places, empty ones included.
    int getNodeCount() const { return static_cast<int>(nodes.size()); }
    /// Node i, null for an empty place.
    OmShRefLineNode* getNode(int i) const { return nodes[static_cast<size_t>(i)].get(); }
    /// Takes the node; null makes an empty place.
    void appendNode(std::unique_ptr<OmShRefLineNode> node) { nodes.push_back(std::move(node)); }

    int getLineCount() const;
    bool isEmpty() const { return getLineCount() == 0; }
    int getBarCount() const;
    void getFirstPoints(AcGePoint3dArray& points) const;
    void getReferencedIds(AcDbObjectIdArray& ids) const;
    void getBarIndices(AcArray<int>& indices) const;
    /// Node i's end points with the end of layout segment i as default point
    /// (the origin without one).
    void getEndPoints(AcGePoint3dArray& points, const StoreGeomAndText& layout,
                      const OmShDescription& description) const;
    /// The id of the first line of the first node with lines; null without.
    AcDbObjectId getFirstReferencedId() const;
    /// Moves the last point of the last line of the last node; false when
    /// there is none.
    bool setLastPoint(const AcGePoint3d& point);
    /// Line `index`, counted over all nodes, gets the point as its first
    /// point and its offset computed again; false beyond the last line.
    bool movePoint(int index, const AcGePoint3d& point);
    void transformBy(const AcGeMatrix3d& matrix, bool force);

    void setSeparateStyles(bool value) { separateStyles = value; }
    bool hasSeparateStyles() const { return separateStyles; }
    void setCommonEndMark(int code) { commonEndMark = code; }
    int getCommonEndMark() const { return commonEndMark; }
    void setFreeEndMark(int code) { freeEndMark = code; }
    int getFreeEndMark() const { return freeEndMark; }
    void setAssignedEndMark(int code) { assignedEndMark = code; }
    int getAssignedEndMark() const { return assignedEndMark; }
    void setMarkSize(double size) { markSize = size; }
    double getMarkSize() const { return markSize; }

    /// Draws each node's text segment and lines: in leader mode the lines
    /// leave at the end of the node's segment (a node without one is
    /// skipped), otherwise on the bubble.
    virtual void draw(AcGiCommonDraw* drawer, const StoreGeomAndText& layout, bool leaderMode,
                      const AcGePoint3d& bubbleCentre, double bubbleRadius, int* marker);
    /// No caller; answers 0.
    virtual int reserved() { return 0; }

    /// False at a line to anything but a bar cut; else true when a
    /// definition was listed.
    bool collectCutIds(AcDbObjectIdArray& cutIds, AcDbObjectIdArray& definitionIds) const;
    void unlinkFromBarCuts(const AcDbObjectIdArray& ids, AcDbObjectId descriptionId);
    void removeDeadLines();
    /// Puts the description on the annotation list of every bar cut its lines
    /// point at; answers 0.
    int notifyReferenced(AcDbObjectId descriptionId);
    /// Tells the bar cuts, row cuts and row dimensions the lines point at
    /// that the description is erased (erasing) or back. Stops at the first
    /// object that does not open, a null id aside; answers 0.
    int unlinkReferenced(const OmShDescription* description, bool erasing);
    /// An erased object (erasing set) takes its lines; a description left
    /// without lines is erased.
    void objectErased(AcDbObjectId erasedId, bool erasing, OmShDescription* description);
    /// Puts the lines to the changed bar cut back onto their bars; a line to
    /// a bar the cut no longer has is dropped.
    void updateForBarCut(OmRcBarCut* barCut);
    /// Moves the lines to the row dimension onto its segment between the
    /// bars `first` and `second`.
    void updateForRowDimension(OmShBarRowDimension* rowDimension, int first, int second);

    /// Style, the place count, then per place Int16 1 and the node, or 0.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    /// Adds what the array can hold to `held`: a mark size within the
    /// drawing's reach and every line's values.
    void holdValues(HeldValues& held) const;

private:
    /// Every node that is not an empty place, in order.
    template <class Visit> void forEachNode(Visit visit) const {
        for (const auto& node : nodes)
            if (node != nullptr)
                visit(*node);
    }

    std::vector<std::unique_ptr<OmShRefLineNode>> nodes;
    bool separateStyles = false;
    int commonEndMark = 0;
    int freeEndMark = 0;
    int assignedEndMark = 0;
    double markSize = 0.0;
};
