// Splitting a definition where a line passes nearest to it, and the point and
// tangent at a fraction of one segment.
//
// The cut works on the drawn shape and on the defining shape at once: the
// segment nearest to the line is chosen by its drawn curve, the new vertices
// take the defining curve's point as their point and the drawn curve's point
// as their drawn point, and their offsets are found again on the offset line
// or arc of the cut segment. Both pieces are checked, finished and, for a
// ring, given their share of the arc before the drawing is touched: a split
// that finds nothing to cut leaves the drawing as it was.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/AngleUtilities.h"

#include "host/db/AcDbObject.h"
#include "host/ge/AcGeInterval.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <cmath>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A ring piece keeps at least a thousandth of a half-turn of arc.
constexpr double kMinRingSweep = 0.0031415926535897903;

/// The offset point of a vertex: its drawn point moved by its offset.
AcGePoint3d offsetPointOf(const OmRcBarVertex& vertex) {
    return vertex.drawnPoint + vertex.offsetDirection * vertex.offsetLength;
}

/// A vertex made by the cut: no offset, no marks, no bend.
OmRcBarVertex* newCutVertex(const AcGePoint3d& point, const AcGePoint3d& drawnPoint) {
    auto* vertex = new OmRcBarVertex(point, AcGeVector3d::kIdentity, /*offsetLength=*/0.0);
    vertex->drawnPoint = drawnPoint;
    return vertex;
}

/// The offset of a new vertex drawn at `from` whose offset point is `to`;
/// none when the two coincide.
struct CutOffset {
    bool found = false;
    double length = 0.0;
    AcGeVector3d direction;
};

CutOffset offsetTowards(const AcGePoint3d& from, const AcGePoint3d& to) {
    const AcGeVector3d towards = to - from;
    if (towards.isZeroLength())
        return {};
    return {true, towards.length(), towards.normal()};
}

void giveOffset(OmRcBarVertex* vertex, const CutOffset& offset) {
    if (!offset.found)
        return;
    vertex->offsetLength = offset.length;
    vertex->offsetDirection = offset.direction;
}

/// The segment nearest to the line: its first vertex, its kind, and the
/// places of its drawn curve (D) and of its defining curve (T) nearest to
/// the line.
struct Cut {
    int k = -1;
    bool isArc = false;
    AcGePoint3d drawn;
    AcGePoint3d point;
};

std::unique_ptr<AcGeCurve3d> segmentCurve(const OmRcBarVertexArray& chain, const ChainSegment& s,
                                          bool drawn) {
    auto at = [&chain, drawn](int i) {
        return drawn ? chain.at(i)->drawnPoint : chain.at(i)->point;
    };
    if (s.isArc)
        return std::make_unique<AcGeCircArc3d>(at(s.start), at(s.start + 1), at(s.start + 2));
    return std::make_unique<AcGeLineSeg3d>(at(s.start), at(s.start + 1));
}

/// The first of the segments whose drawn curve comes nearest to the line;
/// false when the chain has no segment.
bool findNearestSegment(const OmRcBarVertexArray& chain, const AcGeLine3d& line, Cut* cut) {
    const ChainSegment* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    const std::vector<ChainSegment> segments = walkSegments(chain);
    for (const ChainSegment& s : segments) {
        const double distance = segmentCurve(chain, s, /*drawn=*/true)->distanceTo(line);
        if (nearest == nullptr || distance < best) {
            nearest = &s;
            best = distance;
        }
    }
    if (nearest == nullptr)
        return false;
    cut->k = nearest->start;
    cut->isArc = nearest->isArc;
    AcGePoint3d onLine;
    cut->drawn = segmentCurve(chain, *nearest, /*drawn=*/true)->closestPointTo(line, onLine);
    cut->point = segmentCurve(chain, *nearest, /*drawn=*/false)->closestPointTo(line, onLine);
    return true;
}

/// The offset of the drawn arc's point at `param`: the plane square to the
/// arc there meets the offset arc. A plane through the centre meets a circle
/// twice; the meeting nearer to the point is its offset point, since the
/// other lies across the circle from it.
CutOffset offsetOnArc(const AcGeCircArc3d& drawnArc, double param, const AcGeCircArc3d& offsetArc) {
    AcGeVector3dArray derivatives;
    const AcGePoint3d at = drawnArc.evalPoint(param, /*numDeriv=*/1, derivatives);
    if (derivatives.isEmpty() || derivatives[0].isZeroLength())
        return {};
    const AcGePlane square(at, derivatives[0]);
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    if (!offsetArc.intersectWith(square, count, first, second) || count == 0)
        return {};
    const bool secondIsNearer = count > 1 && at.distanceTo(second) < at.distanceTo(first);
    return offsetTowards(at, secondIsNearer ? second : first);
}

/// The two chains of a cut on a straight segment.
void cutStraight(const OmRcBarVertexArray& chain, const Cut& cut, OmRcBarVertexArray* a,
                 OmRcBarVertexArray* b) {
    const OmRcBarVertex& start = *chain.at(cut.k);
    CutOffset offset;
    AcGeVector3d along = cut.drawn - start.drawnPoint;
    if (!along.isZeroLength()) {
        along.normalize();
        const AcGeLine3d offsetLine(offsetPointOf(start), along);
        AcGePoint3d q;
        if (offsetLine.intersectWith(AcGePlane(cut.drawn, along), q))
            offset = offsetTowards(cut.drawn, q);
    }
    OmRcBarVertex* endOfA = newCutVertex(cut.point, cut.drawn);
    OmRcBarVertex* startOfB = newCutVertex(cut.point, cut.drawn);
    giveOffset(endOfA, offset);
    giveOffset(startOfB, offset);
    a->append(endOfA);
    b->append(startOfB);
    for (int i = cut.k + 1; i < chain.length(); ++i)
        b->append(new OmRcBarVertex(*chain.at(i)));
}

/// The two chains of a cut on the arc through vertices k, k + 1 and k + 2:
/// each piece keeps an arc through a point halfway to the cut.
void cutArc(const OmRcBarVertexArray& chain, const Cut& cut, OmRcBarVertexArray* a,
            OmRcBarVertexArray* b) {
    const OmRcBarVertex& v0 = *chain.at(cut.k);
    const OmRcBarVertex& v1 = *chain.at(cut.k + 1);
    const OmRcBarVertex& v2 = *chain.at(cut.k + 2);
    const AcGeCircArc3d defining(v0.point, v1.point, v2.point);
    const AcGeCircArc3d drawn(v0.drawnPoint, v1.drawnPoint, v2.drawnPoint);
    const AcGeCircArc3d offsetArc(offsetPointOf(v0), offsetPointOf(v1), offsetPointOf(v2));

    const double atT = defining.paramOf(cut.point);
    const AcGePoint3d m1 = defining.evalPoint((defining.startAng() + atT) / 2.0);
    const AcGePoint3d m2 = defining.evalPoint((atT + defining.endAng()) / 2.0);
    const double atD = drawn.paramOf(cut.drawn);
    const double atN1 = (drawn.startAng() + atD) / 2.0;
    const double atN2 = (atD + drawn.endAng()) / 2.0;
    const CutOffset offsetN1 = offsetOnArc(drawn, atN1, offsetArc);
    const CutOffset offsetD = offsetOnArc(drawn, atD, offsetArc);
    const CutOffset offsetN2 = offsetOnArc(drawn, atN2, offsetArc);

    OmRcBarVertex* middleOfA = newCutVertex(m1, drawn.evalPoint(atN1));
    OmRcBarVertex* endOfA = newCutVertex(cut.point, cut.drawn);
    OmRcBarVertex* startOfB = newCutVertex(cut.point, cut.drawn);
    OmRcBarVertex* middleOfB = newCutVertex(m2, drawn.evalPoint(atN2));
    giveOffset(middleOfA, offsetN1);
    giveOffset(endOfA, offsetD);
    giveOffset(startOfB, offsetD);
    giveOffset(middleOfB, offsetN2);
    startOfB->arcStart = 1;
    a->append(middleOfA);
    a->append(endOfA);
    b->append(startOfB);
    b->append(middleOfB);
    for (int i = cut.k + 2; i < chain.length(); ++i)
        b->append(new OmRcBarVertex(*chain.at(i)));
}

/// When either piece holds a segment below the minimum length or too short
/// for its bends, the cut moves to a neighbouring vertex: back to the start
/// of the cut segment when piece A failed, else on to its end. An arc cut
/// gives the whole arc to the piece that takes it. There is no second check.
void moveShortCut(const OmRcBarVertexArray& source, const Cut& cut, OmRcBarDefinition* pieceA,
                  OmRcBarDefinition* pieceB) {
    const bool aFailed = checkSegmentLengths(*pieceA, /*drawn=*/false, /*vertex=*/nullptr,
                                             /*segment=*/nullptr) != Acad::eOk;
    const bool bFailed = checkSegmentLengths(*pieceB, /*drawn=*/false, /*vertex=*/nullptr,
                                             /*segment=*/nullptr) != Acad::eOk;
    if (!aFailed && !bFailed)
        return;
    OmRcBarVertexArray& a = *pieceA->vertices;
    OmRcBarVertexArray& b = *pieceB->vertices;
    a.removeLastSegment();
    b.removeFirstSegment();
    if (aFailed) {
        if (a.isEmpty())
            return;
        auto* lead = new OmRcBarVertex(*a.lastVertex());
        b.insertAt(/*index=*/0, lead);
        if (cut.isArc) {
            lead->arcStart = 1;
            b.insertAt(/*index=*/1, new OmRcBarVertex(*source.at(cut.k + 1)));
        }
        return;
    }
    if (a.isEmpty() || b.isEmpty())
        return;
    if (cut.isArc) {
        a.lastVertex()->arcStart = 1;
        a.append(new OmRcBarVertex(*source.at(cut.k + 1)));
    }
    auto* tail = new OmRcBarVertex(*b.firstVertex());
    tail->arcStart = 0;
    a.append(tail);
}

/// A new, empty definition of exactly the source's class: by the class's
/// registered constructor, else by its row in the table of kinds (a class
/// may be registered without a constructor when other modules make its
/// objects).
std::unique_ptr<OmRcBarDefinition> newOfClassOf(const OmRcBarDefinition& source) {
    const AcRxClass* wanted = source.isA();
    if (wanted == nullptr)
        return nullptr;
    if (AcRxObject* made = wanted->create()) {
        if (OmRcBarDefinition* definition = OmRcBarDefinition::cast(made))
            return std::unique_ptr<OmRcBarDefinition>(definition);
        delete made;
        return nullptr;
    }
    const BarKind* kind = nearestBarKind(wanted);
    if (kind == nullptr || kind->makeEmpty == nullptr ||
        std::wcscmp(kind->className, wanted->name()) != 0)
        return nullptr;
    return std::unique_ptr<OmRcBarDefinition>(kind->makeEmpty());
}

/// A full copy of the source with `chain` as its shape; the status of the
/// copy, or eNotThatKindOfClass when no object of the source's class can be
/// made.
Acad::ErrorStatus makePiece(const OmRcBarDefinition& source,
                            std::unique_ptr<OmRcBarVertexArray> chain,
                            std::unique_ptr<OmRcBarDefinition>* piece) {
    std::unique_ptr<OmRcBarDefinition> made = newOfClassOf(source);
    if (made == nullptr)
        return Acad::eNotThatKindOfClass;
    if (Acad::ErrorStatus es = made->copyFrom(&source); es != Acad::eOk)
        return es;
    made->vertices = std::move(chain);
    *piece = std::move(made);
    return Acad::eOk;
}

/// The piece's shape code, its cut end and its lists, as a new definition
/// starts from them. `atStart` names the end at the cut.
void finishPiece(OmRcBarDefinition* piece, bool atStart, const AcGePoint3d& planePoint) {
    const int kind = piece->getShapeKind();
    if (kind == 2 || kind == 3) {
        piece->setName(L"TT5");
        piece->setShapeType(kShapeCode28);
    }
    AcGePoint3d point;
    AcGeVector3d tangent;
    if (atStart) {
        if (getPointOnSegment(*piece, &point, &tangent, /*segment=*/0, /*fraction=*/0.0,
                              /*drawn=*/false) == Acad::eOk)
            piece->setStartVector(-tangent);
        else
            piece->setStartValue(0.0);
        piece->setStartEnd(OmRcBarEnd());
    } else {
        const int last = piece->getSegmentCount() - 1;
        if (getPointOnSegment(*piece, &point, &tangent, last, /*fraction=*/1.0, /*drawn=*/false) ==
            Acad::eOk)
            piece->setEndVector(tangent);
        else
            piece->setEndValue(0.0);
        piece->setEndEnd(OmRcBarEnd());
    }
    clearSummaryIds(*piece);
    piece->setClosureDirect(-1);
    if (piece->getVertexCount() == 2)
        piece->setPlanePoint(planePoint);
}

/// `angle` brought into [0, 2π).
double inOneTurn(double angle) {
    const double wrapped = std::fmod(angle, kTwoPi);
    return wrapped < 0.0 ? wrapped + kTwoPi : wrapped;
}

/// Divides the ring's arc where the line passes: piece A keeps the arc from
/// the ring's start to the line, piece B the rest. The line's angle is
/// measured from the X axis about the line's direction, while the ring's
/// angles run from its start angle, so the division lies at the line's
/// angle less the start angle. False when piece B would keep less than the
/// smallest ring sweep.
bool divideRing(const OmRcBarDefinitionRing& source, const AcGePoint3d& point,
                const AcGeVector3d& direction, OmRcBarDefinitionRing* pieceA,
                OmRcBarDefinitionRing* pieceB) {
    const AcGeVector3d across = point.asVector().orthoProject(direction);
    const double lineAngle = AcGeVector3d::kXAxis.angleTo(across, direction);
    const double fromStart = inOneTurn(lineAngle - source.getStartAngle());
    pieceA->setStartAngle(source.getStartAngle());
    pieceA->setSweepAngle(fromStart);
    pieceB->setStartAngle(source.getStartAngle() + fromStart);
    pieceB->setSweepAngle(source.getSweepAngle() - fromStart);
    return pieceB->getSweepAngle() >= kMinRingSweep;
}

/// The highest number booked in the working drawing's bar register; 0 when
/// none is booked or the register cannot be read, so that the pieces never
/// take the temporary item "0".
int highestBookedItem() {
    int highest = 0;
    if (OmRcItemsRegister(nullptr).getLastItem(&highest) != Acad::eOk || highest < 0)
        return 0;
    return highest;
}

/// Files one piece. When an equal definition is filed already, its id is
/// answered with state 2 and the piece is dropped; `endMatch` tells whether
/// that definition continues exactly at the cut. Otherwise the piece's own
/// id (null when it was not filed) with state 1.
void filePiece(std::unique_ptr<OmRcBarDefinition> piece, bool cutAtStart, AcDbObjectId* id,
               int* state, bool* endMatch) {
    std::wstring equalItem;
    AcGeMatrix3d transform;
    AcGeVector3d shift;
    const Acad::ErrorStatus filed =
        piece->addToDictionary(&equalItem, id, &transform, &shift, /*checkKey=*/true);
    if (filed == Acad::eEqualExists) {
        *state = 2;
        OmRcBarDefinition* existing = nullptr;
        if (acdbOpenObject(existing, *id, AcDb::kForRead) != Acad::eOk)
            return;
        const OmRcBarVertexArray* ours = piece->vertices.get();
        const OmRcBarVertexArray* theirs = existing->vertices.get();
        if (ours != nullptr && !ours->isEmpty() && theirs != nullptr && !theirs->isEmpty()) {
            const AcGePoint3d cutEnd =
                transform * (cutAtStart ? ours->firstVertex() : ours->lastVertex())->drawnPoint;
            const AcGePoint3d joining =
                (cutAtStart ? theirs->lastVertex() : theirs->firstVertex())->drawnPoint;
            *endMatch = cutEnd.isEqualTo(joining, OmRcBarDefinition::smallTolerance());
        }
        existing->close();
        return;
    }
    *id = piece->objectId();
    if (!id->isNull())
        piece.release()->close();
}

} // namespace

Acad::ErrorStatus getPointOnSegment(const OmRcBarDefinition& definition, AcGePoint3d* point,
                                    AcGeVector3d* direction, int segment, double fraction,
                                    bool drawn) {
    if (point == nullptr || direction == nullptr)
        return Acad::eInvalidInput;
    const OmRcBarVertexArray* chain = definition.vertices.get();
    if (chain == nullptr)
        return Acad::eChainMismatch;
    auto at = [chain, drawn](int i) {
        return drawn ? chain->at(i)->drawnPoint : chain->at(i)->point;
    };
    const int count = chain->length();
    for (int k = 0, number = 0; k < count - 1; ++number) {
        const bool isArc = chain->at(k)->isArcStart();
        // An arc mark without two vertices after it forms no segment.
        if (isArc && k + 2 >= count)
            break;
        if (number != segment) {
            k += isArc ? 2 : 1;
            continue;
        }
        if (!isArc) {
            const AcGeVector3d along = at(k + 1) - at(k);
            *point = at(k) + along * fraction;
            *direction = along.normal();
            return Acad::eOk;
        }
        const AcGeCircArc3d arc(at(k), at(k + 1), at(k + 2));
        AcGeInterval interval;
        arc.getInterval(interval);
        const double param =
            interval.lowerBound() + fraction * (interval.upperBound() - interval.lowerBound());
        AcGeVector3dArray derivatives;
        const AcGePoint3d on = arc.evalPoint(param, /*numDeriv=*/1, derivatives);
        if (derivatives.isEmpty())
            break;
        *point = on;
        *direction = derivatives[0].normal();
        return Acad::eOk;
    }
    return Acad::eChainMismatch;
}

Acad::ErrorStatus splitAtLine(OmRcBarDefinition* definition, const AcGePoint3d& point,
                              const AcGeVector3d& direction, AcDbObjectId* id1, int* state1,
                              bool* endMatch1, AcDbObjectId* id2, int* state2, bool* endMatch2) {
    if (definition == nullptr || id1 == nullptr || state1 == nullptr || endMatch1 == nullptr ||
        id2 == nullptr || state2 == nullptr || endMatch2 == nullptr)
        return Acad::eInvalidInput;
    if (definition->vertices == nullptr)
        return Acad::eNoList;
    // A line needs a direction: without one there is no place to cut.
    if (direction.isZeroLength())
        return Acad::eInvalidInput;
    const OmRcBarVertexArray& source = *definition->vertices;

    Cut cut;
    if (!findNearestSegment(source, AcGeLine3d(point, direction), &cut))
        return Acad::eInvalidInput;

    auto chainA = std::make_unique<OmRcBarVertexArray>();
    auto chainB = std::make_unique<OmRcBarVertexArray>();
    for (int i = 0; i <= cut.k; ++i)
        chainA->append(new OmRcBarVertex(*source.at(i)));
    if (cut.isArc)
        cutArc(source, cut, chainA.get(), chainB.get());
    else
        cutStraight(source, cut, chainA.get(), chainB.get());

    // The plane of a piece left with two vertices.
    const int n = source.length();
    const AcGePoint3d planePointA = n < 3 ? definition->planePoint : source.at(2)->point;
    const AcGePoint3d planePointB = n < 3 ? definition->planePoint : source.at(n - 3)->point;

    std::unique_ptr<OmRcBarDefinition> pieceA;
    std::unique_ptr<OmRcBarDefinition> pieceB;
    if (Acad::ErrorStatus es = makePiece(*definition, std::move(chainA), &pieceA); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = makePiece(*definition, std::move(chainB), &pieceB); es != Acad::eOk)
        return es;

    moveShortCut(source, cut, pieceA.get(), pieceB.get());
    if (pieceA->getVertexCount() < 2 || pieceB->getVertexCount() < 2)
        return Acad::eInvalidInput;

    finishPiece(pieceA.get(), /*atStart=*/false, planePointA);
    finishPiece(pieceB.get(), /*atStart=*/true, planePointB);

    auto* sourceRing = OmRcBarDefinitionRing::cast(definition);
    auto* ringA = OmRcBarDefinitionRing::cast(pieceA.get());
    auto* ringB = OmRcBarDefinitionRing::cast(pieceB.get());
    if (sourceRing != nullptr && ringA != nullptr && ringB != nullptr &&
        !divideRing(*sourceRing, point, direction, ringA, ringB))
        return Acad::eInvalidInput;

    // Numbered after the highest item in use, the later number first.
    const int highest = highestBookedItem();
    pieceA->setItemKeepPrevious(std::to_wstring(highest + 2).c_str());
    pieceB->setItemKeepPrevious(std::to_wstring(highest + 1).c_str());

    *state1 = 1;
    *state2 = 1;
    *endMatch1 = false;
    *endMatch2 = false;
    filePiece(std::move(pieceA), /*cutAtStart=*/false, id1, state1, endMatch1);
    filePiece(std::move(pieceB), /*cutAtStart=*/true, id2, state2, endMatch2);
    return Acad::eOk;
}
