// Splitting a definition at one or two points of its centre line into two
// new definitions, each of the source's family, numbered by the caller and
// filed through addToDictionary.
//
// Both splits keep the source the same way. When a piece takes the source's
// item, the source is erased first so that the piece can file under it (at
// one point a yard source never is); it comes back as soon as the piece that
// carries its item ends up not filed.
// A split that answers -1 leaves the drawing as it found it: the source is
// back and any piece already filed is erased again. On every return the
// source is open for write, as the caller opened it.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DictionaryUtilities.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Result bits, per piece.
struct PieceBits {
    int matched; ///< an existing definition has the piece's shape
    int refused; ///< refused with 20110
    int notFiled;
};
constexpr PieceBits kPiece1Bits{1, 2, 0x40};
constexpr PieceBits kPiece2Bits{4, 8, 0x80};

constexpr int kSplitFailed = -1;

/// The segment of the walk that holds a cut point.
struct CutPlace {
    int number = -1;
    int start = -1;
    bool isArc = false;
    AcGeCircArc3d arc;

    bool found() const { return start >= 0; }
    /// The vertex where the segment ends.
    int end() const { return start + (isArc ? 2 : 1); }
};

/// The segment that holds `point` (host tolerance): the first one in walk
/// order, or with `takeLater` the last one, so that a joint goes to the
/// segment it starts.
CutPlace findCutPlace(const OmRcBarVertexArray* chain, const AcGePoint3d& point, bool takeLater) {
    CutPlace place;
    if (chain == nullptr)
        return place;
    auto at = [chain](int i) { return chain->at(i)->point; };
    for (const ChainSegment& segment : walkSegments(*chain)) {
        bool holds = false;
        AcGeCircArc3d arc;
        if (segment.isArc) {
            arc.set(at(segment.start), at(segment.start + 1), at(segment.start + 2));
            holds = arc.isOn(point);
        } else {
            holds = AcGeLineSeg3d(at(segment.start), at(segment.start + 1)).isOn(point);
        }
        if (!holds)
            continue;
        place = {segment.number, segment.start, segment.isArc, arc};
        if (!takeLater)
            break;
    }
    return place;
}

/// The point halfway along `arc` between its points `a` and `b`: where the
/// line from the arc's centre through the chord's midpoint meets the arc. Of
/// two such points the one nearer to `reference` and `cut` together is taken
/// (the first on equal sums). False when the line meets the arc nowhere, or
/// when the chord's midpoint is the centre and fixes no line.
bool cutArcMiddle(const AcGeCircArc3d& arc, const AcGePoint3d& a, const AcGePoint3d& b,
                  const AcGePoint3d& reference, const AcGePoint3d& cut, AcGePoint3d* middle) {
    const AcGePoint3d chordMiddle = a + (b - a) / 2.0;
    if (chordMiddle.isEqualTo(arc.center()))
        return false;
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    arc.intersectWith(AcGeLine3d(arc.center(), chordMiddle), count, first, second);
    if (count == 0)
        return false;
    *middle = first;
    if (count == 2 && second.distanceTo(reference) + second.distanceTo(cut) <
                          first.distanceTo(reference) + first.distanceTo(cut))
        *middle = second;
    return true;
}

/// A copy of `vertex` standing at `point`.
OmRcBarVertex* copyAt(const OmRcBarVertex& vertex, const AcGePoint3d& point) {
    auto* copy = new OmRcBarVertex(vertex);
    copy->point = point;
    return copy;
}

/// The same with its arc mark set as given.
OmRcBarVertex* copyAt(const OmRcBarVertex& vertex, const AcGePoint3d& point, bool arcStart) {
    OmRcBarVertex* copy = copyAt(vertex, point);
    copy->arcStart = arcStart ? 1 : 0;
    return copy;
}

/// A vertex made at a cut: no offset, no arc mark.
OmRcBarVertex* cutVertex(const AcGePoint3d& point, Adesk::Int32 onBoundary, double bendRadius,
                         double angle) {
    auto* vertex = new OmRcBarVertex(point);
    vertex->offsetDirection = AcGeVector3d();
    vertex->offsetLength = 0.0;
    vertex->onBoundary = onBoundary;
    vertex->bendRadius = bendRadius;
    vertex->angle = angle;
    return vertex;
}

/// The source of a split: its erasure for the pieces' items, its return, and
/// the pieces filed so far, which a split that fails takes back.
class SplitSource {
public:
    explicit SplitSource(OmRcBarDefinition& definition) : definition(definition) {}

    /// Erases the source when `erase` is set (remembering whether its item
    /// keyed it in its dictionary), then holds it for read, so that the
    /// filing of the pieces can open it beside the other definitions.
    void begin(bool erase) {
        if (erase) {
            AcDbObjectId filedId;
            filedUnderItem =
                getDatabaseDictionaryEntry(definition.getItem(), &filedId, definition.database(),
                                           filingDictionaryName(definition)) == Acad::eOk &&
                filedId == definition.objectId();
            erased = definition.erase() == Acad::eOk;
        }
        definition.downgradeOpen();
    }

    void pieceFiled(AcDbObjectId id, AcDbObjectId* idOut) { filedPieces.push_back({id, idOut}); }

    /// Brings the source back at once when it was erased and `pieceItem`,
    /// the item of a piece that ended up not filed, is its own.
    void restoreFor(const std::wstring& pieceItem) {
        if (!erased || definition.item != pieceItem)
            return;
        definition.upgradeOpen();
        definition.erase(Adesk::kFalse);
        definition.downgradeOpen();
        erased = false;
    }

    /// The source open for write again; answers `result`.
    int finish(int result) {
        definition.upgradeOpen();
        return result;
    }

    /// Undoes the split so far: the filed pieces are erased (their id
    /// outputs cleared), the source comes back under its item, open for
    /// write. Answers -1.
    int abandon() {
        for (const auto& [id, idOut] : filedPieces) {
            AcDbObject* piece = nullptr;
            if (acdbOpenObject(piece, id, AcDb::kForWrite) == Acad::eOk) {
                piece->erase();
                piece->close();
            }
            if (idOut != nullptr)
                idOut->setNull();
        }
        filedPieces.clear();
        definition.upgradeOpen();
        if (erased) {
            definition.erase(Adesk::kFalse);
            erased = false;
            if (filedUnderItem)
                refileUnderItem();
        }
        return kSplitFailed;
    }

private:
    /// A piece filed under the source's item took its dictionary entry; the
    /// entry goes back to the source.
    void refileUnderItem() {
        AcDbDatabase* database = definition.database();
        AcDbDictionary* named = nullptr;
        if (database == nullptr ||
            database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
            return;
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es =
            named->getAt(filingDictionaryName(definition), object, AcDb::kForWrite);
        named->close();
        if (es != Acad::eOk)
            return;
        if (AcDbDictionary* dictionary = AcDbDictionary::cast(object); dictionary != nullptr) {
            AcDbObjectId filedId;
            if (dictionary->getAt(definition.getItem(), filedId) != Acad::eOk)
                dictionary->setAt(definition.getItem(), &definition, filedId);
        }
        object->close();
    }

    struct FiledPiece {
        AcDbObjectId id;
        AcDbObjectId* idOut;
    };

    OmRcBarDefinition& definition;
    bool erased = false;
    bool filedUnderItem = false;
    std::vector<FiledPiece> filedPieces;
};

/// A piece that was not filed leaves; one that reached the drawing after
/// all is erased there instead.
void discard(std::unique_ptr<OmRcBarDefinition> piece) {
    if (piece->objectId().isNull())
        return;
    piece->erase();
    piece.release()->close();
}

/// A new definition for a piece, copied from the source with `item` and
/// `chain`: of the source's kind (see copyOfKind), except a kind whose open
/// pieces are plain when `openForm`.
std::unique_ptr<OmRcBarDefinition> newPieceOfKind(const OmRcBarDefinition& source,
                                                  const std::wstring& item,
                                                  const OmRcBarVertexArray& chain, bool openForm) {
    if (openForm && !kindTraits(source).openPiecesKeepKind)
        return std::make_unique<OmRcBarDefinition>(source, item.c_str(), chain);
    return copyOfKind(source, item.c_str(), chain);
}

/// Files a piece under the key check. A filed piece is closed, its id goes
/// to `idOut` and to the source's list; a piece that matches an existing
/// definition is discarded and hands out that definition's id instead; any
/// other piece is discarded. Answers the filing status.
Acad::ErrorStatus filePiece(std::unique_ptr<OmRcBarDefinition> piece, bool yardPiece,
                            AcGeMatrix3d* matrix, AcDbObjectId* idOut, SplitSource& source) {
    AcDbObjectId equalId;
    std::wstring equalItem;
    const Acad::ErrorStatus status =
        yardPiece ? piece->addToDictionary(&equalItem, /*equalId=*/nullptr, /*transform=*/nullptr,
                                           /*shift=*/nullptr, /*checkKey=*/true)
                  : piece->addToDictionary(/*itemBuffer=*/nullptr, &equalId, matrix,
                                           /*shift=*/nullptr, /*checkKey=*/true);
    if (isAcceptedFiling(status)) {
        const AcDbObjectId id = piece->objectId();
        piece.release()->close();
        if (idOut != nullptr)
            *idOut = id;
        source.pieceFiled(id, idOut);
        return status;
    }
    if (status == Acad::eEqualExists && idOut != nullptr)
        *idOut = equalId; // null for yard pieces, which ask for no id
    discard(std::move(piece));
    return status;
}

/// The bit a final filing status sets.
int bitsFor(Acad::ErrorStatus status, const PieceBits& bits) {
    if (isAcceptedFiling(status))
        return 0;
    if (status == Acad::eEqualExists)
        return bits.matched;
    return bits.notFiled;
}

/// The chains of the two pieces of a cut at one point.
class PointSplit {
public:
    PointSplit(const OmRcBarDefinition& source, const CutPlace& place)
        : chain(*source.vertices), place(place), count(chain.length()),
          ring(kindTraits(source).cutKeepsArcs) {}

    /// From the start to `cut`; on the second build (`retry`) without the
    /// vertex at the cut. False when a cut arc's middle cannot be found.
    ///
    /// A ring's chain holds no arcs, only its chords: each piece of a ring
    /// is one arc through a ring vertex between its ends, and a piece that
    /// lies within one chord (the first piece of a cut on the first chord,
    /// the second of a cut on the last) has no such vertex, so it is that
    /// chord's straight part.
    bool buildFirst(const AcGePoint3d& cut, bool retry, OmRcBarVertexArray* out) const {
        const int s = place.start;
        const OmRcBarVertex& start = *chain.at(s);
        if (ring && s != 0) {
            const int m = s / 2 + 1;
            const AcGeCircArc3d pieceArc(point(0), point(m), cut);
            AcGePoint3d middle;
            if (!cutArcMiddle(pieceArc, point(0), cut, point(s), cut, &middle))
                return false;
            out->append(copyAt(*chain.at(0), point(0), /*arcStart=*/true));
            out->append(copyAt(*chain.at(m), middle));
        } else {
            for (int i = 0; i <= s; ++i)
                out->append(new OmRcBarVertex(*chain.at(i)));
        }
        if (place.isArc) {
            AcGePoint3d middle;
            if (!cutArcMiddle(place.arc, point(s), cut, point(s), cut, &middle))
                return false;
            out->append(cutVertex(middle, start.onBoundary, start.bendRadius, start.angle));
        }
        if (!retry)
            out->append(cutVertex(cut, start.onBoundary, /*bendRadius=*/0.0, start.angle));
        return true;
    }

    /// From `cut` to the end, with `cut` as the origin; on the second build
    /// without the vertex at the cut.
    bool buildSecond(const AcGePoint3d& cut, bool retry, OmRcBarVertexArray* out) const {
        const int s0 = place.start;
        // s + 1 is the vertex where the cut segment ends.
        const int s = place.isArc ? s0 + 1 : s0;
        // Past the cut a ring's arc runs through a vertex before its last.
        const bool ringArc = ring && s + 1 < count - 1;
        const AcGeVector3d toCut = cut.asVector();
        if (!retry) {
            auto* first = cutVertex(AcGePoint3d::kOrigin, chain.at(s + 1)->onBoundary,
                                    /*bendRadius=*/0.0, chain.at(s + 1)->angle);
            first->offsetDirection = chain.at(s0)->offsetDirection;
            first->offsetLength = chain.at(s0)->offsetLength;
            first->arcStart = ringArc || place.isArc ? 1 : 0;
            out->append(first);
        }
        if (place.isArc) {
            AcGePoint3d middle;
            if (!cutArcMiddle(place.arc, cut, point(s + 1), point(s + 1), cut, &middle))
                return false;
            const OmRcBarVertex& arcMiddle = *chain.at(s);
            out->append(cutVertex(middle - toCut, arcMiddle.onBoundary, arcMiddle.bendRadius,
                                  arcMiddle.angle));
        }
        if (ringArc) {
            const int m2 = (count - s) / 2 + s;
            const AcGeCircArc3d pieceArc(cut, point(m2), point(count - 1));
            AcGePoint3d middle;
            if (!cutArcMiddle(pieceArc, cut, point(m2), point(s + 1), cut, &middle))
                return false;
            out->append(copyAt(*chain.at(m2), middle - toCut));
            out->append(copyAt(*chain.at(count - 1), point(count - 1) - toCut));
        } else {
            for (int i = s + 1; i < count; ++i)
                out->append(copyAt(*chain.at(i), point(i) - toCut));
        }
        return true;
    }

    /// Where a piece refused with 20110 is cut the second time: the vertex
    /// that starts the cut segment (piece 1) or ends it (piece 2).
    AcGePoint3d retryCut(bool firstPiece) const {
        return point(firstPiece ? place.start : place.end());
    }

private:
    AcGePoint3d point(int i) const { return chain.at(i)->point; }

    const OmRcBarVertexArray& chain;
    const CutPlace& place;
    const int count;
    const bool ring;
};

/// The chains of the two pieces of a closed shape cut at F and S, F's
/// segment coming first in the walk (or F first along one arc).
///
/// Arcs keep their three vertices in each piece's own direction: the outer
/// piece of the open mode runs against the chain, so there an arc opens at
/// the vertex where it ended in the source. A cut arc is carried from the
/// cut through the middle point of its remaining part, and a vertex moved to
/// a cut never opens an arc of its own: at F and S a piece either ends or
/// goes on along the straight chord.
class PointsSplit {
public:
    PointsSplit(const OmRcBarDefinition& source, const CutPlace& fPlace, const AcGePoint3d& f,
                const CutPlace& sPlace, const AcGePoint3d& s)
        : chain(*source.vertices), count(chain.length()), shapeType(source.shapeType),
          fPlace(fPlace), sPlace(sPlace), f(f), s(s), endsArc(static_cast<size_t>(count), false) {
        for (const ChainSegment& segment : walkSegments(chain))
            if (segment.isArc)
                endsArc[static_cast<size_t>(segment.start + 2)] = true;
    }

    /// Closed mode, piece 1: the source with the part between the cuts
    /// replaced by the chord F-S.
    bool buildChordPiece(OmRcBarVertexArray* out) const {
        for (int i = 0; i <= fPlace.start; ++i)
            out->append(new OmRcBarVertex(*chain.at(i)));
        if (fPlace.isArc) {
            AcGePoint3d middle;
            if (!middleOf(fPlace, point(fPlace.start), f, point(fPlace.start), f, &middle))
                return false;
            out->append(copyAt(*chain.at(fPlace.start + 1), middle));
        }
        out->append(copyAt(*chain.at(fPlace.end()), f, /*arcStart=*/false));
        out->append(copyAt(*chain.at(sPlace.start), s, sPlace.isArc));
        if (sPlace.isArc) {
            AcGePoint3d middle;
            if (!middleOf(sPlace, s, point(sPlace.end()), point(sPlace.end()), s, &middle))
                return false;
            out->append(copyAt(*chain.at(sPlace.start + 1), middle));
        }
        for (int i = sPlace.end(); i < count; ++i)
            out->append(new OmRcBarVertex(*chain.at(i)));
        return true;
    }

    /// Open mode, piece 1: from F back through the closing point (the point
    /// of vertex 0) to S.
    bool buildOuterPiece(OmRcBarVertexArray* out) const {
        out->append(copyAt(*chain.at(0), f, fPlace.isArc));
        if (fPlace.isArc) {
            AcGePoint3d middle;
            if (!middleOf(fPlace, f, point(fPlace.start), point(fPlace.start), f, &middle))
                return false;
            out->append(copyAt(*chain.at(fPlace.start + 1), middle, /*arcStart=*/false));
        }
        for (int i = fPlace.start; i >= 1; --i)
            out->append(backwardCopy(i, point(i)));
        out->append(copyAt(*chain.at(1), point(0), endsArc[static_cast<size_t>(count - 1)]));
        for (int i = count - 2; i >= sPlace.end(); --i)
            out->append(backwardCopy(i, point(i)));
        if (sPlace.isArc) {
            AcGePoint3d middle;
            if (!middleOf(sPlace, point(sPlace.end()), s, point(sPlace.end()), s, &middle))
                return false;
            out->append(copyAt(*chain.at(sPlace.start + 1), middle, /*arcStart=*/false));
        }
        out->append(copyAt(*chain.at(count - 1), s, /*arcStart=*/false));
        return true;
    }

    /// Piece 2: from F forward to S, closed by the chord in closed mode.
    /// Writes the chord output in the cases that ask for it.
    bool buildInnerPiece(bool closedMode, AcGeVector3d* chord, OmRcBarVertexArray* out) const {
        const bool oneArc = fPlace.start == sPlace.start;
        out->append(copyAt(*chain.at(fPlace.start), f, fPlace.isArc));
        if (oneArc) {
            AcGePoint3d middle;
            if (!middleOf(fPlace, f, s, s, f, &middle))
                return false;
            out->append(copyAt(*chain.at(fPlace.start + 1), middle, /*arcStart=*/false));
        } else {
            if (fPlace.isArc) {
                AcGePoint3d middle;
                if (!middleOf(fPlace, f, point(fPlace.end()), point(fPlace.end()), f, &middle))
                    return false;
                out->append(copyAt(*chain.at(fPlace.start + 1), middle, /*arcStart=*/false));
            }
            for (int i = fPlace.end(); i <= sPlace.start; ++i)
                out->append(new OmRcBarVertex(*chain.at(i)));
            if (sPlace.isArc) {
                AcGePoint3d middle;
                if (!middleOf(sPlace, s, point(sPlace.start), point(sPlace.start), s, &middle))
                    return false;
                out->append(copyAt(*chain.at(sPlace.start + 1), middle, /*arcStart=*/false));
            }
        }
        out->append(copyAt(*chain.at(sPlace.end()), s, /*arcStart=*/false));

        // With arcs in the chain, segment numbers no longer count vertices:
        // S's segment is the last when it ends at the last vertex.
        const bool sOnLastSegment = sPlace.end() == count - 1;
        if (!sOnLastSegment) {
            if (closedMode) {
                out->append(copyAt(*chain.at(count - 1), f, /*arcStart=*/false));
                if (shapeType == kShapeCode24) {
                    out->insertAt(/*index=*/0, copyAt(*chain.at(0), s, /*arcStart=*/false));
                    writeChord(chord);
                }
            } else {
                out->removeLast();
                out->append(copyAt(*chain.at(count - 1), s, /*arcStart=*/false));
            }
        } else if (closedMode) {
            out->insertAt(/*index=*/0, copyAt(*chain.at(0), s, /*arcStart=*/false));
            if (shapeType == kShapeCode19 || shapeType == kShapeCode20)
                writeChord(chord);
        }
        return true;
    }

private:
    AcGePoint3d point(int i) const { return chain.at(i)->point; }

    static bool middleOf(const CutPlace& place, const AcGePoint3d& a, const AcGePoint3d& b,
                         const AcGePoint3d& reference, const AcGePoint3d& cut,
                         AcGePoint3d* middle) {
        return cutArcMiddle(place.arc, a, b, reference, cut, middle);
    }

    /// A copy of vertex `i` for a piece that runs against the chain: it
    /// opens an arc where an arc of the source ended.
    OmRcBarVertex* backwardCopy(int i, const AcGePoint3d& at) const {
        return copyAt(*chain.at(i), at, endsArc[static_cast<size_t>(i)]);
    }

    void writeChord(AcGeVector3d* chord) const {
        if (chord != nullptr)
            *chord = s - f;
    }

    const OmRcBarVertexArray& chain;
    const int count;
    const Adesk::Int32 shapeType;
    const CutPlace& fPlace;
    const CutPlace& sPlace;
    const AcGePoint3d f;
    const AcGePoint3d s;
    std::vector<bool> endsArc;
};

/// A piece of a split at one point: a yard piece of `yardSource`'s base
/// when it is given, else a piece of the source's kind whose cut end is
/// plain (a closed stirrup's piece loses its name and shape). The second
/// piece's vertices are taken relative to the cut `at`.
std::unique_ptr<OmRcBarDefinition> pointSplitPiece(const OmRcBarDefinition& source,
                                                   const OmRcBarYardDefinition* yardSource,
                                                   const std::wstring& itemText,
                                                   const OmRcBarVertexArray& chain, bool second,
                                                   const AcGePoint3d& at) {
    std::unique_ptr<OmRcBarDefinition> piece;
    if (yardSource != nullptr) {
        auto yard = std::make_unique<OmRcBarYardDefinition>(source, itemText.c_str(), chain);
        yard->setBaseDefinition(yardSource->getBaseDefinition());
        piece = std::move(yard);
    } else {
        piece = newPieceOfKind(source, itemText, chain, /*openForm=*/false);
        const int shape = source.getShapeType();
        if (shape == kShapeCode24 || shape == kShapeCode22 || shape == kShapeOvalStirrup) {
            piece->name = std::wstring(L"X");
            piece->shapeType = kShapeCodeNone;
        }
        piece->ends[second ? 0 : 1].type = 0;
    }
    // A piece has two free ends: a ring's closure would make filing
    // refuse its open arc.
    piece->closure = -1;
    // The translation keeps placement × vertex where the source put it.
    if (second)
        piece->placement = source.placement * AcGeMatrix3d::translation(at.asVector());
    return piece;
}

/// A piece of a split at two points, placed as the source: of its kind,
/// and in the open form with plain ends and without name or shape.
std::unique_ptr<OmRcBarDefinition> pointsSplitPiece(const OmRcBarDefinition& source,
                                                    const std::wstring& itemText,
                                                    const OmRcBarVertexArray& chain,
                                                    bool closedMode) {
    std::unique_ptr<OmRcBarDefinition> piece =
        newPieceOfKind(source, itemText, chain, /*openForm=*/!closedMode);
    if (!closedMode) {
        const OmRcBarEnd plainEnd(AcGeVector3d(), /*type=*/0, /*hookFactor=*/0.0, /*angle=*/0.0,
                                  /*length=*/0.0, /*lengthInDiameters=*/0.0);
        piece->ends[0] = plainEnd;
        piece->ends[1] = plainEnd;
        piece->name = std::wstring(L"X");
        piece->shapeType = kShapeCodeNone;
    }
    piece->closure = -1;
    piece->placement = source.placement;
    return piece;
}

} // namespace

int OmRcBarDefinition::splitAtPoint(AcGePoint3d& point, int item1, int item2, AcGeMatrix3d& matrix1,
                                    AcGeMatrix3d& matrix2, AcDbObjectId* id1, AcDbObjectId* id2,
                                    bool yardPieces, int segment) {
    assertWriteEnabled();
    matrix1.setToIdentity();
    matrix2.setToIdentity();
    int result = 0;

    const AcGePoint3d cut = getClosestPoint(segment, point, /*segmentOut=*/nullptr);
    const CutPlace place = findCutPlace(vertices.get(), cut, /*takeLater=*/false);
    if (!place.found())
        return 0;
    if ((item1 < 0 && item2 < 0) || item1 == item2)
        return kSplitFailed;

    const std::wstring itemText1 = std::to_wstring(item1);
    const std::wstring itemText2 = std::to_wstring(item2);
    const OmRcBarYardDefinition* yardSource = OmRcBarYardDefinition::cast(this);
    const bool yardPiece = yardPieces && yardSource != nullptr;
    SplitSource source(*this);
    source.begin(yardSource == nullptr && (item == itemText1 || item == itemText2));

    const PointSplit split(*this, place);
    // One piece: built, filed, and once more with the cut moved onto the
    // vertex on its side when the filing refuses a segment shorter than its
    // bends. False when a cut arc's middle cannot be found.
    auto splitOff = [&](bool second, const std::wstring& itemText, AcGeMatrix3d& matrix,
                        AcDbObjectId* idOut, const PieceBits& bits) {
        AcGePoint3d at = cut;
        bool retry = false;
        for (;;) {
            OmRcBarVertexArray chain;
            const bool built =
                second ? split.buildSecond(at, retry, &chain) : split.buildFirst(at, retry, &chain);
            if (!built)
                return false;
            const Acad::ErrorStatus status =
                filePiece(pointSplitPiece(*this, yardPiece ? yardSource : nullptr, itemText, chain,
                                          second, at),
                          yardPiece, &matrix, idOut, source);
            if (status == Acad::eSegmentShorterThanBends && !retry) {
                result |= bits.refused;
                at = split.retryCut(!second);
                retry = true;
                continue;
            }
            result |= bitsFor(status, bits);
            if (!isAcceptedFiling(status))
                source.restoreFor(itemText);
            return true;
        }
    };

    if (item1 >= 0 && !splitOff(false, itemText1, matrix1, id1, kPiece1Bits))
        return source.abandon();
    if (item2 >= 0 && !splitOff(true, itemText2, matrix2, id2, kPiece2Bits))
        return source.abandon();
    return source.finish(result);
}

int OmRcBarDefinition::splitAtPoints(AcGePoint3d& point1, AcGePoint3d& point2, int item1, int item2,
                                     AcGeMatrix3d& matrix1, AcGeMatrix3d& matrix2,
                                     AcDbObjectId* id1, AcDbObjectId* id2, bool /*yardPieces*/,
                                     bool closedMode, int segment1, int segment2,
                                     AcGeVector3d* offset, AcGeVector3d* chord) {
    assertWriteEnabled();
    matrix1.setToIdentity();
    matrix2.setToIdentity();
    int result = 0;

    const AcGePoint3d cut1 = getClosestPoint(segment1, point1, /*segmentOut=*/nullptr);
    const AcGePoint3d cut2 = getClosestPoint(segment2, point2, /*segmentOut=*/nullptr);
    const CutPlace place1 = findCutPlace(vertices.get(), cut1, /*takeLater=*/true);
    const CutPlace place2 = findCutPlace(vertices.get(), cut2, /*takeLater=*/true);
    if (!place1.found() || !place2.found())
        return kSplitFailed;
    const bool oneSegment = place1.start == place2.start;
    if (oneSegment && !place1.isArc)
        return kSplitFailed;
    if ((item1 < 0 && item2 < 0) || item1 == item2)
        return kSplitFailed;

    // F is the cut the walk meets first; on one arc, the one nearer its start.
    const bool inOrder = oneSegment ? place1.arc.paramOf(cut1) <= place1.arc.paramOf(cut2)
                                    : place1.number < place2.number;
    const PointsSplit split(*this, inOrder ? place1 : place2, inOrder ? cut1 : cut2,
                            inOrder ? place2 : place1, inOrder ? cut2 : cut1);

    const std::wstring itemText1 = std::to_wstring(item1);
    const std::wstring itemText2 = std::to_wstring(item2);
    SplitSource source(*this);
    source.begin(item == itemText1 || item == itemText2);

    auto file = [&](std::unique_ptr<OmRcBarDefinition> piece, const std::wstring& itemText,
                    AcGeMatrix3d& matrix, AcDbObjectId* idOut, const PieceBits& bits) {
        const Acad::ErrorStatus status =
            filePiece(std::move(piece), /*yardPiece=*/false, &matrix, idOut, source);
        if (!isAcceptedFiling(status))
            source.restoreFor(itemText);
        result |= status == Acad::eSegmentShorterThanBends ? bits.refused : bitsFor(status, bits);
    };

    if (item1 >= 0) {
        OmRcBarVertexArray chain;
        const bool built =
            closedMode ? split.buildChordPiece(&chain) : split.buildOuterPiece(&chain);
        if (!built)
            return source.abandon();
        std::unique_ptr<OmRcBarDefinition> piece =
            pointsSplitPiece(*this, itemText1, chain, closedMode);
        if (offset != nullptr) {
            // Filing moves the piece to its own origin; the caller keeps where
            // its end nearer the source's start was.
            const AcGePoint3d start = vertices->firstVertex()->point;
            const AcGePoint3d first = chain.firstVertex()->point;
            const AcGePoint3d last = chain.lastVertex()->point;
            *offset = (first.distanceTo(start) < last.distanceTo(start) ? first : last) - start;
        }
        file(std::move(piece), itemText1, matrix1, id1, kPiece1Bits);
    }
    if (item2 >= 0) {
        OmRcBarVertexArray chain;
        if (!split.buildInnerPiece(closedMode, chord, &chain))
            return source.abandon();
        file(pointsSplitPiece(*this, itemText2, chain, closedMode), itemText2, matrix2, id2,
             kPiece2Bits);
    }
    return source.finish(result);
}
