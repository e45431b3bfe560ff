// Reference line nodes and the node array: drawing, queries, keeping the
// lines in step with what they point at, and filing.
//
// DWG: the array writes its style (Int16 separate styles and the three end
// marks, Double mark size), Int32 places, then per place Int16 1 and the node
// or Int16 0 for an empty place; a node writes Int32 lines and the lines.
// DXF: 100 "OmShRefLineNodeArray", 70 to 73 the style, 40 mark size, 74
// places, then per place 75 1 and the node or 75 0; a node 100
// "OmShRefLineNode", 70 lines and the lines.
#include "description/OmShRefLineNode.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DxfCodes.h"
#include "cuts/OmRcBarCut.h"
#include "description/CBarCutScout.h"
#include "description/DescriptionDxf.h"
#include "description/OmShBarRowDimension.h"
#include "description/OmShDescription.h"
#include "description/ReachedObject.h"
#include "description/StoreGeomAndText.h"

#include "host/db/AcDbObject.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/gi/AcGiCommonDraw.h"
#include "host/gi/AcGiGeometry.h"

#include <string_view>

namespace {

// The writer and the reader share these codes, and the reader asks for them in the written order.
// A changed code or order would leave files already saved unreadable.
constexpr AcDb::DxfCode kDxfSeparate = AcDb::kDxfInt16;                           // 70
constexpr AcDb::DxfCode kDxfCommon = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/1);   // 71
constexpr AcDb::DxfCode kDxfFree = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/2);     // 72
constexpr AcDb::DxfCode kDxfAssigned = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/3); // 73
constexpr AcDb::DxfCode kDxfPlaces = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/4);   // 74
constexpr AcDb::DxfCode kDxfPlace = dxfCodeAfter(AcDb::kDxfInt16, /*step=*/5);    // 75
// The same code as kDxfSeparate does no harm: each is read right after its own subclass marker, so
// the marker tells them apart.
constexpr AcDb::DxfCode kDxfLineCount = AcDb::kDxfInt16;                          // 70

/// Where a line whose first point is `first` leaves the shape.
AcGePoint3d startOn(const LineEndShape& shape, AcGePoint3d first) {
    // A landing end, or a marker without size, has no outline to meet, so every line leaves at the
    // point itself, with its z kept.
    if (!shape.circle || shape.radius == 0.0)
        return shape.point;
    // Only the direction in plan counts. With a centre at z 0 the line below then lies in the
    // circle's plane.
    first.z = 0.0;
    // A first point on the centre gives no direction: the circle's point in +X.
    if (first.isEqualTo(shape.point))
        return shape.point + AcGeVector3d::kXAxis * shape.radius;
    const AcGeCircArc3d circle(shape.point, AcGeVector3d::kZAxis, shape.radius);
    int count = 0;
    AcGePoint3d a;
    AcGePoint3d b;
    // The line is unbounded and runs through the centre, so it meets the circle on both sides, and
    // the hit nearer to `first` is the side facing the bar. Centre (0,0), radius 5 and first point
    // (20,0) give hits at (5,0) and (-5,0), at distances 15 and 25, so (5,0) is taken. A first
    // point inside the circle, at (2,0), gives distances 3 and 7 and the same answer.
    circle.intersectWith(AcGeLine3d(first, shape.point), count, a, b);
    if (count < 2)
        return a;
    return first.distanceTo(b) < first.distanceTo(a) ? b : a;
}

// Any id that does not open as a yard definition comes back unchanged, so a plain bar definition
// passes straight through. The base id is fetched before the close, while the pointer may still be
// used.
AcDbObjectId baseDefinitionOf(AcDbObjectId definitionId) {
    OmRcBarYardDefinition* yard = nullptr;
    if (acdbOpenObject(yard, definitionId, AcDb::kForRead) != Acad::eOk)
        return definitionId;
    const AcDbObjectId base = yard->getBaseDefinition();
    yard->close();
    return base;
}

// Compares the runtime class name itself, so an object of a derived class does not match, where a
// cast would accept it.
bool isNamed(const AcDbObject* object, std::wstring_view name) {
    return object->isA() != nullptr && name == object->isA()->name();
}

} // namespace

// The node.

bool OmShRefLineNode::removeLine(int index) {
    if (index < 0 || index >= getLineCount())
        return false;
    // Destroys the line and moves the later ones down by one. A walk that removes line i has to
    // look at i again instead of stepping on.
    lines.erase(lines.begin() + index);
    return true;
}

// Lines without points leave no gap, so position k in the result need not be line k of the node.
void OmShRefLineNode::getFirstPoints(AcGePoint3dArray& points) const {
    for (const auto& line : lines)
        if (line->getPointCount() > 0)
            points.append(line->getPoint(0));
}

// Points are appended strictly in pairs, so a caller can step through them by two. Three lines of
// which one has no points give four points.
void OmShRefLineNode::getEndPoints(AcGePoint3dArray& points, const AcGePoint3d& defaultPoint,
                                   const OmShDescription& description) const {
    for (const auto& line : lines) {
        if (line->getPointCount() == 0)
            continue;
        const AcGePoint3d first = line->getPoint(0);
        points.append(first);
        // A stored second point wins in both modes; the default point and the attach point only
        // stand in for a missing one.
        if (line->getPointCount() >= 2)
            points.append(line->getPoint(1));
        else if (description.leaderMode)
            points.append(defaultPoint);
        else
            points.append(description.getAttachPoint(first));
    }
}

void OmShRefLineNode::getReferencedIds(AcDbObjectIdArray& ids) const {
    // Duplicates are looked for in a list of this node's own, not in `ids`. An id that another
    // node has already added is therefore appended again: nodes pointing at A, A, B and at A give
    // A, B, A.
    AcDbObjectIdArray own;
    for (const auto& line : lines)
        if (!own.contains(line->getObjectId()))
            own.append(line->getObjectId());
    ids.append(own);
}

// One entry per line, repeats and lines without points included, so entry k belongs to line k,
// unlike in getFirstPoints.
void OmShRefLineNode::getBarIndices(AcArray<int>& indices) const {
    for (const auto& line : lines)
        indices.append(line->barIndex);
}

// Starts from the number of lines and takes one off for each line that repeats a position already
// seen. A line without points, or one whose object does not open as a bar cut, cannot be compared
// and stays counted. Four lines, two of them to one placement at one point and one without points,
// give 3.
int OmShRefLineNode::countBarCuts() const {
    struct Position {
        AcDbObjectId placementId;
        AcGePoint3d point;
    };
    std::vector<Position> seen;
    int count = getLineCount();
    for (const auto& line : lines) {
        if (line->getPointCount() == 0)
            continue;
        OmRcBarCut* cut = nullptr;
        if (acdbOpenObject(cut, line->getObjectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        // The placement is compared, not the cut, so lines to two different cuts of one placement
        // still count once where their points coincide. It is read here because the cut is closed
        // next.
        const Position position{cut->getPlacementId(), line->getPoint(0)};
        cut->close();
        bool repeated = false;
        for (const Position& other : seen)
            repeated = repeated || (other.placementId == position.placementId &&
                                    other.point.isEqualTo(position.point));
        // Only new positions are remembered, while each later match takes one off: three lines to
        // the same position count as 3 - 2 = 1.
        if (repeated)
            --count;
        else
            seen.push_back(position);
    }
    return count;
}

void OmShRefLineNode::transformBy(const AcGeMatrix3d& matrix, bool force) {
    for (const auto& line : lines)
        line->transformBy(matrix, force);
}

void OmShRefLineNode::draw(AcGiCommonDraw* drawer, int assignedMark, int freeMark, double markSize,
                           const LineEndShape& shape, int* marker) {
    for (const auto& line : lines) {
        // The first point sets where the line leaves the shape, so a line without points cannot be
        // drawn. The start is worked out per line, which spreads the lines of a node around the
        // circle.
        if (line->getPointCount() == 0)
            continue;
        line->draw(drawer, assignedMark, freeMark, markSize, startOn(shape, line->getPoint(0)),
                   marker);
    }
}

// The two lists grow together: entry k of one belongs to entry k of the other if they came in
// equally long, and repeated cuts are listed again. After a false answer they still hold what was
// found before the offending line.
bool OmShRefLineNode::collectCutIds(AcDbObjectIdArray& cutIds,
                                    AcDbObjectIdArray& definitionIds) const {
    for (const auto& line : lines) {
        ReachedObject reached;
        // An object that cannot be reached is passed over and does not make the answer false; only
        // an object that was reached and is no bar cut does.
        if (reachForRead(line->getObjectId(), /*ofClass=*/nullptr, {Acad::eWasOpenForWrite},
                         &reached) != Acad::eOk)
            continue;
        auto* cut = OmRcBarCut::cast(reached.object);
        if (cut == nullptr) {
            reached.close();
            return false;
        }
        cutIds.append(line->getObjectId());
        // Taken while the cut is still open. The definition is opened only after the cut has been
        // closed.
        const AcDbObjectId definitionId = cut->barDefinitionId();
        reached.close();
        definitionIds.append(baseDefinitionOf(definitionId));
    }
    return true;
}

// A line goes only after its cut has given up the description's id. If the cut cannot be had for
// writing, the line stays, so the link is not cut on one side only.
void OmShRefLineNode::unlinkFromBarCuts(const AcDbObjectIdArray& ids, AcDbObjectId descriptionId) {
    for (size_t i = 0; i < lines.size();) {
        const AcDbObjectId id = lines[i]->getObjectId();
        if (!ids.contains(id)) {
            ++i;
            continue;
        }
        OmRcBarCut* cut = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(cut, id, AcDb::kForWrite);
        bool closeAfter = es == Acad::eOk;
        bool downgradeAfter = false;
        // Somebody already holds the cut open, perhaps the very code that led here. The object is
        // then reached through a notify open, and closeAfter stays false because closing it is up
        // to that other opener.
        if (es == Acad::eWasOpenForRead || es == Acad::eWasOpenForWrite) {
            AcDbObject* object = nullptr;
            es = acdbOpenObject(object, id, AcDb::kForNotify);
            cut = OmRcBarCut::cast(object);
            if (es == Acad::eOk && cut != nullptr) {
                object->close();
            } else if (es == Acad::eWasOpenForRead && cut != nullptr &&
                       cut->upgradeOpen() == Acad::eOk) {
                // The cut was open for reading and has been raised to writing here, so it must be
                // lowered again afterwards to give the other opener back the state it had.
                es = Acad::eOk;
                downgradeAfter = true;
            } else {
                es = Acad::eNotDone;
            }
        }
        if (es != Acad::eOk || cut == nullptr) {
            ++i;
            continue;
        }
        cut->removeAnnotation(descriptionId);
        if (downgradeAfter)
            cut->downgradeOpen();
        if (closeAfter)
            cut->close();
        // The next line moves into place i, so i is not advanced here, unlike in the branches that
        // keep the line.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void OmShRefLineNode::removeDeadLines() {
    std::erase_if(lines, [](const std::unique_ptr<OmShRefLine>& line) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, line->getObjectId(), AcDb::kForRead);
        if (es == Acad::eOk)
            object->close();
        // Only a null id or an erased object counts as gone. Any other failure, such as an object
        // that is open for writing elsewhere, says nothing about its existence, so the line is
        // kept.
        return es == Acad::eNullObjectId || es == Acad::eWasErased;
    });
}

// Compares ids without opening anything, so it also works while the object is in the middle of
// being erased.
void OmShRefLineNode::removeLinesTo(AcDbObjectId id) {
    std::erase_if(lines, [id](const std::unique_ptr<OmShRefLine>& line) {
        return line->getObjectId() == id;
    });
}

Acad::ErrorStatus OmShRefLineNode::dwgOutFields(AcDbDwgFiler* filer) const {
    // The count has to come first: dwgInFields takes it as the number of lines that follow.
    filer->writeInt32(getLineCount());
    for (const auto& line : lines)
        line->dwgOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShRefLineNode::dwgInFields(AcDbDwgFiler* filer) {
    clear();
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    // Lines are read one by one: a count beyond the stream stops at its end.
    for (Adesk::Int32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        auto line = std::make_unique<OmShRefLine>();
        // A line that fails is not kept. Whether reading goes on depends on the filer's status
        // alone, which is also what the method returns.
        if (line->dwgInFields(filer) == Acad::eOk)
            lines.push_back(std::move(line));
    }
    return filer->filerStatus();
}

void OmShRefLineNode::holdValues(HeldValues& held) const {
    for (const auto& line : lines)
        line->holdValues(held);
}

Acad::ErrorStatus OmShRefLineNode::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeSubclassData(L"OmShRefLineNode");
    filer->writeInt16(kDxfLineCount, static_cast<Adesk::Int16>(getLineCount()));
    for (const auto& line : lines)
        line->dxfOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShRefLineNode::dxfInFields(AcDbDxfFiler* filer) {
    // The marker is checked before anything is cleared, so a wrong marker leaves the node's
    // present lines as they were.
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShRefLineNode"); es != Acad::eOk)
        return es;
    clear();
    Adesk::Int32 count = 0;
    // If the count cannot be read the loop does not start. Unlike in the DWG reader, one failing
    // line ends the reading and its error is returned; the lines read before it stay in the node.
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfLineCount, &count);
    for (Adesk::Int32 i = 0; es == Acad::eOk && i < count; ++i) {
        auto line = std::make_unique<OmShRefLine>();
        es = line->dxfInFields(filer);
        if (es == Acad::eOk)
            lines.push_back(std::move(line));
    }
    return es;
}

// The array.

int OmShRefLineNodeArray::getLineCount() const {
    int count = 0;
    forEachNode([&](const OmShRefLineNode& node) { count += node.getLineCount(); });
    return count;
}

int OmShRefLineNodeArray::getBarCount() const {
    int count = 0;
    // Repeats are found within one node only: the same bar position reached from two nodes counts
    // twice.
    forEachNode([&](const OmShRefLineNode& node) { count += node.countBarCuts(); });
    return count;
}

void OmShRefLineNodeArray::getFirstPoints(AcGePoint3dArray& points) const {
    forEachNode([&](const OmShRefLineNode& node) { node.getFirstPoints(points); });
}

void OmShRefLineNodeArray::getReferencedIds(AcDbObjectIdArray& ids) const {
    // Each node lists an id once, but nodes that share an object each add it, so the combined list
    // can hold repeats.
    forEachNode([&](const OmShRefLineNode& node) { node.getReferencedIds(ids); });
}

void OmShRefLineNodeArray::getBarIndices(AcArray<int>& indices) const {
    forEachNode([&](const OmShRefLineNode& node) { node.getBarIndices(indices); });
}

void OmShRefLineNodeArray::getEndPoints(AcGePoint3dArray& points, const StoreGeomAndText& layout,
                                        const OmShDescription& description) const {
    // Walks by index instead of through forEachNode because node i takes layout segment i; an
    // empty place still uses up its index.
    for (int i = 0; i < getNodeCount(); ++i) {
        if (getNode(i) == nullptr)
            continue;
        const AcGeLineSeg3d* segment = layout.getSegment(i);
        const AcGePoint3d defaultPoint =
            segment != nullptr ? segment->endPoint() : AcGePoint3d::kOrigin;
        getNode(i)->getEndPoints(points, defaultPoint, description);
    }
}

// Nodes without lines are passed over. A null answer can also come from a first line whose own id
// is null, so isEmpty is the surer test for having no lines.
AcDbObjectId OmShRefLineNodeArray::getFirstReferencedId() const {
    for (const auto& node : nodes)
        if (node != nullptr && node->getFirstLine() != nullptr)
            return node->getFirstLine()->getObjectId();
    return AcDbObjectId::kNull;
}

bool OmShRefLineNodeArray::setLastPoint(const AcGePoint3d& point) {
    OmShRefLineNode* last = nullptr;
    for (const auto& node : nodes)
        if (node != nullptr)
            last = node.get();
    // Only the last node present is looked at. If it has no lines the answer is false, even when
    // an earlier node has some.
    if (last == nullptr || last->getLineCount() == 0)
        return false;
    OmShRefLine* line = last->getLine(last->getLineCount() - 1);
    // For a line with a single point the last point is also its first one, so that is the point
    // moved.
    return line->getPointCount() > 0 && line->setPoint(line->getPointCount() - 1, point);
}

bool OmShRefLineNodeArray::movePoint(int index, const AcGePoint3d& point) {
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        if (index < node->getLineCount()) {
            OmShRefLine* line = node->getLine(index);
            if (line->getPointCount() == 0)
                line->appendPoint(point);
            else
                line->setPoint(0, point);
            // Has to follow the change of point, since the offset is computed from what the line
            // holds at that moment.
            line->computeOffset();
            return true;
        }
        // Turns the overall index into one within the next node. With nodes of 2 and 3 lines,
        // index 3 is not below 2, becomes 1 and picks the second line of the second node; index 5
        // runs past both and gives false.
        index -= node->getLineCount();
    }
    return false;
}

void OmShRefLineNodeArray::transformBy(const AcGeMatrix3d& matrix, bool force) {
    for (const auto& node : nodes)
        if (node != nullptr)
            node->transformBy(matrix, force);
}

void OmShRefLineNodeArray::draw(AcGiCommonDraw* drawer, const StoreGeomAndText& layout,
                                bool leaderMode, const AcGePoint3d& bubbleCentre,
                                double bubbleRadius, int* marker) {
    for (int i = 0; i < getNodeCount(); ++i) {
        OmShRefLineNode* node = getNode(i);
        if (node == nullptr)
            continue;
        const AcGeLineSeg3d* segment = layout.getSegment(i);
        // The segment is drawn for every node that is present, in both modes and even when the
        // node has no lines.
        if (segment != nullptr) {
            const AcGePoint3d ends[2] = {segment->startPoint(), segment->endPoint()};
            drawer->rawGeometry()->polyline(/*nbPoints=*/2, ends);
        }
        // The shape below takes the segment's end in leader mode, so a node without a segment must
        // be left out before that. Around a bubble the segment is not needed, and the lines are
        // still drawn.
        if (leaderMode && segment == nullptr)
            continue;
        const LineEndShape shape = leaderMode ? LineEndShape::atPoint(segment->endPoint())
                                              : LineEndShape::onCircle(bubbleCentre, bubbleRadius);
        // The assigned mark is passed before the free one. Passing the common mark in both places
        // makes a line's kind irrelevant without the node having to know about styles.
        if (separateStyles)
            node->draw(drawer, assignedEndMark, freeEndMark, markSize, shape, marker);
        else
            node->draw(drawer, commonEndMark, commonEndMark, markSize, shape, marker);
    }
}

bool OmShRefLineNodeArray::collectCutIds(AcDbObjectIdArray& cutIds,
                                         AcDbObjectIdArray& definitionIds) const {
    // Stops at the first node that refuses, leaving the ids gathered so far in the lists.
    for (const auto& node : nodes)
        if (node != nullptr && !node->collectCutIds(cutIds, definitionIds))
            return false;
    // Looks at the caller's whole list, so ids it held beforehand would also make the answer true.
    // Pass in empty lists.
    return !definitionIds.isEmpty();
}

// A node that loses all its lines keeps its place, so the nodes after it still match their text
// segments. Unlike objectErased, this does not erase a description left without lines.
void OmShRefLineNodeArray::unlinkFromBarCuts(const AcDbObjectIdArray& ids,
                                             AcDbObjectId descriptionId) {
    for (const auto& node : nodes)
        if (node != nullptr)
            node->unlinkFromBarCuts(ids, descriptionId);
}

// Nodes emptied here also keep their places; a caller that wants to know whether any line is left
// has to ask isEmpty.
void OmShRefLineNodeArray::removeDeadLines() {
    for (const auto& node : nodes)
        if (node != nullptr)
            node->removeDeadLines();
}

int OmShRefLineNodeArray::notifyReferenced(AcDbObjectId descriptionId) {
    AcDbObjectIdArray handled;
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        for (int i = 0; i < node->getLineCount(); ++i) {
            const AcDbObjectId id = node->getLine(i)->getObjectId();
            // Several lines may point at one cut; the list makes sure it is opened and given the
            // description once per call. An id is entered only after a successful open, so one
            // that failed is tried again at the next line to it.
            if (handled.contains(id))
                continue;
            AcDbObject* object = nullptr;
            if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            // Other kinds of object are opened and closed again unchanged, and are marked as
            // handled all the same.
            if (auto* cut = OmRcBarCut::cast(object))
                cut->appendAnnotation(descriptionId);
            object->close();
            handled.append(id);
        }
    }
    return 0;
}

int OmShRefLineNodeArray::unlinkReferenced(const OmShDescription* description, bool erasing) {
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        for (int i = 0; i < node->getLineCount(); ++i) {
            AcDbObject* object = nullptr;
            const Acad::ErrorStatus es =
                acdbOpenObject(object, node->getLine(i)->getObjectId(), AcDb::kForRead);
            if (es == Acad::eNullObjectId)
                continue;
            // Leaves the whole walk, not just this line: objects of later lines and later nodes
            // are not told.
            if (es != Acad::eOk)
                return 0;
            // The exact classes that keep a description's id in their lists.
            const bool keepsLinks = isNamed(object, L"OmRcBarCut") ||
                                    isNamed(object, L"OmRcBarRowCut") ||
                                    isNamed(object, L"OmShBarRowDimension");
            // Objects are opened for reading and raised to writing only when their class keeps
            // links, so others are not touched. No list of handled ids is kept here: an object
            // that two lines point at is told twice.
            if (keepsLinks && object->upgradeOpen() == Acad::eOk)
                if (auto* entity = OmVxEntity::cast(object))
                    entity->relatedObjectErased(description,
                                                erasing ? Adesk::kTrue : Adesk::kFalse);
            object->close();
        }
    }
    return 0;
}

void OmShRefLineNodeArray::objectErased(AcDbObjectId erasedId, bool erasing,
                                        OmShDescription* description) {
    // An object coming back brings no lines with it: they were deleted when it was erased, and
    // nothing here restores them.
    if (!erasing)
        return;
    for (const auto& node : nodes)
        if (node != nullptr)
            node->removeLinesTo(erasedId);
    // The test covers all nodes and does not ask whether this call removed a line, so a
    // description that had no lines before is erased as well.
    if (isEmpty() && description != nullptr)
        description->erase(Adesk::kTrue);
}

void OmShRefLineNodeArray::updateForBarCut(OmRcBarCut* barCut) {
    const AcDbObjectId cutId = barCut->objectId();
    // A cut without an id is not in a drawing yet. Without this check it would match every line
    // whose own id is null.
    if (cutId.isNull())
        return;
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        // The index moves on in each branch except the one that removes the line, where the next
        // line has taken its place.
        for (int i = 0; i < node->getLineCount();) {
            OmShRefLine* line = node->getLine(i);
            if (line->getObjectId() != cutId) {
                ++i;
                continue;
            }
            CBarCutScout scout;
            AcGePoint3d cutPoint;
            if (scout.scan(barCut) != Acad::eOk) {
                ++i;
                continue;
            }
            const Acad::ErrorStatus es = scout.getCutPoint(&cutPoint, line->barIndex);
            // This one status means the bar is gone and costs the line its place. A failed scan or
            // another error leaves the line as it is.
            if (es == Acad::eProductRefused) {
                node->removeLine(i);
                continue;
            }
            AcGePoint3d nearest;
            // The first point goes to the place on the line's own bar that is nearest to the
            // line's end point, so the line keeps its other end. If any of these steps fails, or
            // the line has no points, nothing is moved.
            if (es == Acad::eOk &&
                scout.findNearest(line->getEndPoint(cutPoint), &nearest, /*distance=*/nullptr,
                                  /*barIndex=*/nullptr, line->barIndex,
                                  AcDbObjectId()) == Acad::eOk &&
                line->getPointCount() > 0)
                line->setPoint(0, nearest);
            ++i;
        }
    }
}

void OmShRefLineNodeArray::updateForRowDimension(OmShBarRowDimension* rowDimension, int first,
                                                 int second) {
    const AcDbObjectId id = rowDimension->objectId();
    for (const auto& node : nodes) {
        if (node == nullptr)
            continue;
        for (int i = 0; i < node->getLineCount(); ++i) {
            OmShRefLine* line = node->getLine(i);
            AcGePoint3d ends[2];
            // The present first point is the input for the new one, so a line without points is
            // left out. The segment is asked for last, only for lines to this dimension, and a
            // false answer leaves the line where it is.
            if (line->getObjectId() != id || line->getPointCount() == 0 ||
                !rowDimension->getIndexSegment(first, second, ends))
                continue;
            // The segment is bounded, so the point cannot leave it. On a segment from (0,0) to
            // (10,0) a point at (4,3) moves to (4,0), and one at (12,3) to the end (10,0).
            line->setPoint(0, AcGeLineSeg3d(ends[0], ends[1]).closestPointTo(line->getPoint(0)));
        }
    }
}

// The fields carry no codes in DWG, so order and width must match dwgInFields exactly. Empty
// places are written too; leaving them out would shift later nodes to other text segments.
Acad::ErrorStatus OmShRefLineNodeArray::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt16(separateStyles ? 1 : 0);
    filer->writeInt16(static_cast<Adesk::Int16>(commonEndMark));
    filer->writeInt16(static_cast<Adesk::Int16>(freeEndMark));
    filer->writeInt16(static_cast<Adesk::Int16>(assignedEndMark));
    filer->writeDouble(markSize);
    filer->writeInt32(getNodeCount());
    for (const auto& node : nodes) {
        filer->writeInt16(node != nullptr ? 1 : 0);
        if (node != nullptr)
            node->dwgOutFields(filer);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmShRefLineNodeArray::dwgInFields(AcDbDwgFiler* filer) {
    clear();
    Adesk::Int16 separate = 0;
    Adesk::Int16 common = 0;
    Adesk::Int16 free = 0;
    Adesk::Int16 assigned = 0;
    // The members are int and bool while the stream holds Int16, hence the locals. Failures are
    // not checked one by one: the filer's status keeps the loop below from starting and is what
    // the method returns.
    filer->readInt16(&separate);
    filer->readInt16(&common);
    filer->readInt16(&free);
    filer->readInt16(&assigned);
    filer->readDouble(&markSize);
    separateStyles = separate != 0;
    commonEndMark = common;
    freeEndMark = free;
    assignedEndMark = assigned;
    Adesk::Int32 places = 0;
    filer->readInt32(&places);
    // Places are read one by one: a count beyond the stream stops at its end.
    for (Adesk::Int32 i = 0; i < places && filer->filerStatus() == Acad::eOk; ++i) {
        Adesk::Int16 present = 0;
        if (filer->readInt16(&present) != Acad::eOk)
            break;
        std::unique_ptr<OmShRefLineNode> node;
        if (present != 0) {
            node = std::make_unique<OmShRefLineNode>();
            // A node that fails ends the reading and is not kept, not even with the lines it had
            // already read.
            if (node->dwgInFields(filer) != Acad::eOk)
                break;
        }
        // Also appends the null pointer of an empty place, so the nodes after it keep their index.
        nodes.push_back(std::move(node));
    }
    return filer->filerStatus();
}

void OmShRefLineNodeArray::holdValues(HeldValues& held) const {
    // The array's one real value of its own; everything else comes from the lines, through their
    // nodes.
    held.real(L"reference lines' mark size", markSize);
    for (const auto& node : nodes)
        if (node != nullptr)
            node->holdValues(held);
}

Acad::ErrorStatus OmShRefLineNodeArray::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeSubclassData(L"OmShRefLineNodeArray");
    filer->writeInt16(kDxfSeparate, separateStyles ? 1 : 0);
    filer->writeInt16(kDxfCommon, static_cast<Adesk::Int16>(commonEndMark));
    filer->writeInt16(kDxfFree, static_cast<Adesk::Int16>(freeEndMark));
    filer->writeInt16(kDxfAssigned, static_cast<Adesk::Int16>(assignedEndMark));
    filer->writeDouble(AcDb::kDxfReal, markSize);
    filer->writeInt32(kDxfPlaces, getNodeCount());
    for (const auto& node : nodes) {
        filer->writeInt16(kDxfPlace, node != nullptr ? 1 : 0);
        if (node != nullptr)
            node->dxfOutFields(filer);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus OmShRefLineNodeArray::dxfInFields(AcDbDxfFiler* filer) {
    // Checked before clearing, so a wrong marker leaves both nodes and style untouched.
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShRefLineNodeArray");
        es != Acad::eOk)
        return es;
    clear();
    Adesk::Int32 separate = 0;
    Adesk::Int32 places = 0;
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfSeparate, &separate);
    // Each read waits for the one before it, so the first missing group ends the chain and its
    // error is returned. The marks and the size go straight into the members, and those read
    // before a failure keep their new values.
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfCommon, &commonEndMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfFree, &freeEndMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfAssigned, &assignedEndMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, AcDb::kDxfReal, &markSize);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfPlaces, &places);
    // Set even after a failure: if the group could not be read, the local's starting 0 turns
    // separate styles off unless the read changed it.
    separateStyles = separate != 0;
    for (Adesk::Int32 i = 0; es == Acad::eOk && i < places; ++i) {
        Adesk::Int32 present = 0;
        es = readExpectedGroup(filer, kDxfPlace, &present);
        if (es != Acad::eOk)
            break;
        std::unique_ptr<OmShRefLineNode> node;
        if (present != 0) {
            node = std::make_unique<OmShRefLineNode>();
            // A node's error ends the whole reading. The nodes before it stay in the array, and
            // the failed one is dropped.
            es = node->dxfInFields(filer);
            if (es != Acad::eOk)
                break;
        }
        nodes.push_back(std::move(node));
    }
    return es;
}
