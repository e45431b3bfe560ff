// The bar library's chain geometry, factories, yard step for reshaped bars,
// settings defaults, code tables and vector helpers.
#include "bar/insertion/BarLibrary.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertex.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/insertion/DefinitionInsertion.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "core/AngleUtilities.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/CurrentUcs.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"
#include "host/rx/AdsDefs.h"

#include <cmath>
#include <cwctype>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// Turns a bar shape given as a vertex chain into a definition object and hands it on to be booked
// as a bar or kept for the yard. Both factories simplify a copy of the chain, settle the rounding
// from the shape or the bar settings, and construct the class that the shape's type selects.
// Reshaped bars take a separate path, which replaces the new definition by a yard definition
// linked to the old one's base. The geometry helpers serve these steps and also express end
// vectors in frames taken from the chain's ends. Current bar settings are read at the time of each
// call.
constexpr int kBinderType = 1;
constexpr int kSpatialType = 2;
/// Two arcs merge only while they sweep less than a turn less a 200th of one.
constexpr double kMergedSweepLimit = kTwoPi - kPi / 100.0;

double sweepOf(const AcGeCircArc3d& arc) {
    return arc.endAng() - arc.startAng();
}

/// True when the two arcs lie on one circle and together sweep less than
/// the merge limit.
bool arcsMerge(const AcGeCircArc3d& earlier, const AcGeCircArc3d& current) {
    // The radii are compared within the host's point tolerance. The sweep limit keeps the joined
    // arc from closing: two arcs of 170 degrees give 340 and merge, while two half circles give
    // 360 and stay apart, since a closed circle would have equal start and end points and three
    // points could no longer define it.
    return earlier.center().isEqualTo(current.center()) &&
           std::fabs(earlier.radius() - current.radius()) <= AcGeContext::gTol.equalPoint() &&
           sweepOf(earlier) + sweepOf(current) < kMergedSweepLimit;
}

/// The frame of one chain end: `x` along the end segment into the bar, `y`
/// its normal in plan towards `towards`, seen from `corner`.
AcGeMatrix3d endFrame(const AcGeVector3d& segment, const AcGePoint3d& corner,
                      const AcGePoint3d& towards) {
    AcGeVector3d x = segment;
    x.normalize();
    // Projecting onto the turned segment drops the part along the bar and leaves the side on which
    // the chain goes on. For a segment along +X, a next point at lower Y gives y = (0, -1, 0) and
    // z = (0, 0, -1), so the frame stays right-handed but flips with the bend.
    AcGeVector3d y = projectOnto(towards - corner, rotate90AboutZ(x));
    y.normalize();
    AcGeVector3d z = x.crossProduct(y);
    z.normalize();
    AcGeMatrix3d frame;
    frame.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
    return frame;
}

void expressIn(const AcGeMatrix3d& frame, AcGeVector3d& vector) {
    // The inverse of the frame gives the vector's components along the frame's axes. Normalizing
    // afterwards keeps the direction and discards the length.
    vector.transformBy(frame.inverse());
    vector.normalize();
}

std::wstring itemTextOf(Adesk::Int32 number) {
    // Numbers below 1 share the text "0", so -5 gives "0" while 12 gives "12".
    return std::to_wstring(number < 1 ? 0 : number);
}

/// The steps and modes a factory passes: the given ones, else the bar
/// settings' (the defaults of a fresh settings record without them).
struct Rounding {
    double totalStep;
    double segmentStep;
    double arcStep;
    Adesk::Int32 firstMode;
    Adesk::Int32 secondMode;
};

Rounding roundingOf(const BarShapeParameters& shape) {
    const VxDataBar* settings = currentDataBar();
    const VxDataBar defaults;
    // The defaults record stands in when there are no current settings, so the steps below can be
    // read without a null check.
    const VxDataBar& steps = settings != nullptr ? *settings : defaults;
    Rounding rounding{};
    rounding.totalStep = shape.totalStep != nullptr ? *shape.totalStep : steps.totalStep;
    rounding.segmentStep = shape.segmentStep != nullptr ? *shape.segmentStep : steps.segmentStep;
    rounding.arcStep = shape.arcStep != nullptr ? *shape.arcStep : steps.arcStep;
    // The settings' total step, read as a mode, is the default first mode.
    rounding.firstMode = shape.firstRoundingMode != nullptr ? *shape.firstRoundingMode
                         : settings != nullptr
                             ? normalizeRoundingMode(static_cast<Adesk::Int32>(settings->totalStep))
                             : 0;
    // This mode is taken from the settings' end rounding flags, unlike the first mode, which comes
    // from a step.
    rounding.secondMode = shape.secondRoundingMode != nullptr ? *shape.secondRoundingMode
                                                              : defaultSecondRoundingMode();
    return rounding;
}

/// A definition of `shape` of the class its type and `yard` choose, under
/// `item`, made from `chain`.
template <class Plain, class Yard>
std::unique_ptr<OmRcBarDefinition> makeOfClass(bool yard, const BarShapeParameters& shape,
                                               const OmRcBarVertexArray& chain, const ACHAR* item,
                                               const ACHAR* name) {
    const Rounding rounding = roundingOf(shape);
    const AcGePoint3d labelPoint = defaultLabelPoint(*shape.chain);
    // The tag pointer is null and never dereferenced; it carries just the class to construct. Both
    // classes receive one argument list, so a constructor change in a plain class has to be
    // matched in its yard counterpart.
    auto make = [&](auto* tag) -> std::unique_ptr<OmRcBarDefinition> {
        using Class = std::remove_pointer_t<decltype(tag)>;
        return std::make_unique<Class>(
            &chain, AcGeMatrix3d::kIdentity, labelPoint, shape.startVector, shape.endVector,
            shape.startEnd, shape.endEnd, shape.startValue, shape.endValue, shape.diameter,
            shape.texts, rounding.totalStep, rounding.segmentStep, rounding.arcStep, item,
            shape.shapeType, shape.softPointerId, shape.closure, shape.measuredOnAxis,
            rounding.firstMode, rounding.secondMode, name, shape.minBendFactorSmall,
            shape.minBendFactorLarge);
    };
    return yard ? make(static_cast<Yard*>(nullptr)) : make(static_cast<Plain*>(nullptr));
}

/// The definition of `shape` by its type: binder, spatial or plain, in the
/// yard classes with `yard`.
std::unique_ptr<OmRcBarDefinition> makeByType(bool yard, const BarShapeParameters& shape,
                                              const OmRcBarVertexArray& chain, const ACHAR* item,
                                              const ACHAR* name) {
    // Any type other than binder and spatial, including unknown values, becomes a plain
    // definition.
    switch (shape.type) {
    case kBinderType:
        return makeOfClass<OmRcBarDefinitionBinder, OmRcBarYardDefinitionBinder>(yard, shape, chain,
                                                                                 item, name);
    case kSpatialType:
        return makeOfClass<OmRcBarDefinitionSpatial, OmRcBarYardDefinitionSpatial>(
            yard, shape, chain, item, name);
    default:
        return makeOfClass<OmRcBarDefinition, OmRcBarYardDefinition>(yard, shape, chain, item,
                                                                     name);
    }
}

/// The chain the factories build from: a simplified copy of the given one.
std::unique_ptr<OmRcBarVertexArray> simplifiedChain(const BarShapeParameters& shape, bool* kept) {
    // Simplifying removes vertices, so it works on a copy and the caller's chain stays as given.
    auto chain = shape.chain != nullptr ? std::make_unique<OmRcBarVertexArray>(*shape.chain)
                                        : std::make_unique<OmRcBarVertexArray>();
    *kept = simplifyVertexChain(*chain, shape.diameter);
    return chain;
}

/// True when `prefix`, ignoring case, begins `text`.
bool beginsIgnoringCase(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size())
        return false;
    // Compares character by character in lower case. An empty prefix matches any text, and a
    // prefix longer than the text was already refused above.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(static_cast<wint_t>(text[i])) !=
            std::towlower(static_cast<wint_t>(prefix[i])))
            return false;
    return true;
}

} // namespace

// Answers a point beside the middle of a single-segment bar, one unit off along the turned
// segment: from (0, 0, 0) to (10, 0, 0) it is (5, 1, 0). Chains of another length, coinciding
// points and vertical segments get the fixed point (1, 1, 0); a vertical segment has no direction
// in plan to turn.
AcGePoint3d defaultLabelPoint(const OmRcBarVertexArray& chain) {
    const AcGePoint3d fallback(1.0, 1.0, 0.0);
    if (chain.length() != 2)
        return fallback;
    const AcGePoint3d p0 = chain.at(0)->point;
    const AcGePoint3d p1 = chain.at(1)->point;
    const AcGeVector3d along = p1 - p0;
    if (p0.isEqualTo(p1) || along.isParallelTo(AcGeVector3d::kZAxis))
        return fallback;
    AcGeVector3d normal = rotate90AboutZ(along);
    normal.normalize();
    return p0 + along * 0.5 + normal;
}

// Shortens the chain in place and answers whether at least two vertices remain. End segments no
// longer than `length`, for which the factories pass the bar diameter, are dropped first; then
// inner vertices on a straight run are removed and neighbouring arcs on one circle joined. An arc
// takes three vertices: the flagged start, a middle point and the end, which may itself start the
// next arc.
bool simplifyVertexChain(OmRcBarVertexArray& chain, double length) {
    if (chain.length() < 2)
        return false;
    if (chain.at(0)->point.distanceTo(chain.at(1)->point) <= length)
        chain.removeFirst();
    // Taken after the possible removal at the front, so the index fits the chain as it now stands.
    const int last = chain.length() - 1;
    if (chain.length() >= 2 &&
        chain.at(last - 1)->point.distanceTo(chain.at(last)->point) <= length)
        chain.removeLast();
    if (chain.length() < 2)
        return false;

    AcGePoint3d previous = chain.at(0)->point;
    AcGePoint3d current = chain.at(1)->point;
    bool lastWasArc = false;
    // The length is read again on each pass because the body removes vertices. `previous`,
    // `current` and `next` hold the points at index - 1, index and index + 1.
    for (int index = 1; index < chain.length() - 1;) {
        const AcGePoint3d next = chain.at(index + 1)->point;
        if (chain.at(index - 1)->isArcStart()) {
            if (lastWasArc) {
                // The preceding arc ends where this one starts, so its three vertices lie directly
                // before the current middle point.
                const AcGeCircArc3d earlier(chain.at(index - 3)->point, chain.at(index - 2)->point,
                                            chain.at(index - 1)->point);
                const AcGeCircArc3d arc(previous, current, next);
                if (arcsMerge(earlier, arc)) {
                    // The junction becomes the middle of one arc from the
                    // earlier start to this end.
                    chain.removeAt(index);
                    // The higher index goes first so that the lower one stays valid. Two arcs A,
                    // m1, B, m2, C at index 3 lose m2 and then m1, leaving A, B, C; B at index 1
                    // gives up its arc flag and serves as the middle point.
                    chain.removeAt(index - 2);
                    chain.at(index - 2)->arcStart = 0;
                    index -= 2;
                }
            }
            lastWasArc = true;
            previous = next;
            // Steps over the arc's end to the vertex after it, since the end is the start of the
            // next segment. After a merge the index was moved back by two, so this lands at the
            // right place in the shortened chain.
            index += 2;
            if (index < chain.length())
                current = chain.at(index)->point;
            continue;
        }
        // A vertex that starts an arc is kept even on a straight line, because it carries the flag
        // for the arc. After a removal the index stays, as the next vertex has moved into its
        // place, and `previous` remains the start of the straight run.
        if (!chain.at(index)->isArcStart() && (previous - current).isParallelTo(next - current)) {
            chain.removeAt(index);
        } else {
            previous = current;
            ++index;
        }
        current = next;
        lastWasArc = false;
    }
    return true;
}

// Rewrites both vectors in place as unit directions in the frames of their chain ends, and also
// answers the end vector. A chain of fewer than two vertices leaves them unchanged.
AcGeVector3d vectorsToEndFrames(AcGeVector3d& startVector, AcGeVector3d& endVector,
                                const OmRcBarVertexArray& chain, bool fromUcs, bool keepWorld) {
    const int count = chain.length();
    if (count < 2)
        return endVector;
    if (fromUcs && !keepWorld) {
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        ucsVectorToWcs(AcGeVector3d::kXAxis, x);
        ucsVectorToWcs(AcGeVector3d::kYAxis, y);
        ucsVectorToWcs(AcGeVector3d::kZAxis, z);
        AcGeMatrix3d ucs;
        ucs.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
        // The matrix has the UCS axes in world coordinates as its columns, so its inverse turns
        // world components into UCS components.
        const AcGeMatrix3d toUcs = ucs.inverse();
        startVector.transformBy(toUcs);
        endVector.transformBy(toUcs);
    }
    const AcGePoint3d labelPoint = defaultLabelPoint(chain);
    const auto point = [&chain](int index) { return chain.at(index)->point; };

    // Each frame looks from the end into the bar, with the third vertex from that end giving the
    // side. A chain of two vertices has no third one, so the default label point takes its place.
    expressIn(endFrame(point(1) - point(0), point(1), count < 3 ? labelPoint : point(2)),
              startVector);
    expressIn(endFrame(point(count - 2) - point(count - 1), point(count - 2),
                       count < 3 ? labelPoint : point(count - 3)),
              endVector);
    return endVector;
}

int createDefinitionByType(Adesk::Int32 itemNumber, Adesk::Int32* outItemNumber,
                           const BarShapeParameters& shape, bool yard, const ACHAR* name,
                           Adesk::Int32* answerTooLong, Adesk::Int32* answerSegmentTooShort,
                           bool quiet, bool variable, bool reuseExisting) {
    // A chain left too short is refused by the booking (message 6402).
    bool kept = false;
    const auto chain = simplifiedChain(shape, &kept);
    std::unique_ptr<OmRcBarDefinition> definition =
        makeByType(yard, shape, *chain, itemTextOf(itemNumber).c_str(), name);
    definition->setName(name);
    if (variable)
        definition->markVariableTransient();
    // The definition is given up here: after release() this function no longer deletes it,
    // whatever the booking answers.
    return insertDefinition(definition.release(), itemNumber, outItemNumber, answerTooLong,
                            answerSegmentTooShort, /*answerRingTooSmall=*/nullptr,
                            /*outMatrix=*/nullptr, quiet, /*retryAsOpenShape=*/false,
                            reuseExisting);
}

int createYardDefinitionByType(Adesk::Int32* baseNumber, AcDbObjectId* yardId, AcDbObjectId* baseId,
                               bool makeBase, const BarShapeParameters& shape, double multiplier) {
    bool kept = false;
    const auto chain = simplifiedChain(shape, &kept);
    // A chain with fewer than two vertices left is refused before a definition is made, and the
    // output values stay untouched.
    if (!kept)
        return -1;
    const std::unique_ptr<OmRcBarDefinition> plain =
        makeByType(/*yard=*/false, shape, *chain, L"1", L"");
    plain->setName(L"");
    // The plain definition is lent as a source, unlike in createDefinitionByType, and is deleted
    // when this function returns.
    return makeYardDefinition(plain.get(), baseNumber, yardId, baseId, makeBase, multiplier,
                              /*count=*/0);
}

// Moves a reshaped bar from its new definition to a yard definition under the old one's base. It
// does so when the old definition is a yard definition, the shapes do not match, and diameter and
// text agree; otherwise it returns with the placement and the new definition as they were.
void keepReshapedBarInYard(AcDbObjectId newId, AcDbObjectId oldId, OmRcBarReference* placement) {
    AcDbObjectPointer<OmRcBarDefinition> old(oldId, AcDb::kForRead);
    if (old.openStatus() != Acad::eOk)
        return;
    const auto* oldYard = OmRcBarYardDefinition::cast(old.object());
    if (oldYard == nullptr)
        return;
    AcDbObjectPointer<OmRcBarDefinition> reshaped(newId, AcDb::kForRead);
    if (reshaped.openStatus() != Acad::eOk)
        return;
    if (old->matchShape(*reshaped.object(), /*transform=*/nullptr))
        return;
    // The new text need only be the beginning of the old one, in any case: "ab" passes against
    // "AB1", but "AB12" does not. A missing text counts as empty, so a new definition without one
    // passes.
    if (old->diameter != reshaped->diameter ||
        !beginsIgnoringCase(old->text2.value_or(L""), reshaped->text2.value_or(L"")))
        return;

    const AcGeMatrix3d oldMatrix = old->placementMatrix();
    Adesk::Int32 baseNumber = 0;
    double multiplier = 1.0;
    AcDbObjectId baseId = oldYard->getBaseDefinition();
    {
        // The inner block closes the base definition before its id is passed to
        // makeYardDefinition, which would otherwise meet an object still open for reading.
        AcDbObjectPointer<OmRcBarDefinition> base(baseId, AcDb::kForRead);
        if (base.openStatus() != Acad::eOk)
            return;
        const OmRcBarBaseDefinition* linked = castToBaseDefinition(base.object());
        if (linked == nullptr)
            return;
        multiplier = linked->getMultiplier();
        baseNumber = linked->itemAsInt();
    }
    AcDbObjectId yardId;
    const int made = makeYardDefinition(reshaped.object(), &baseNumber, &yardId, &baseId,
                                        /*makeBase=*/false, multiplier, /*count=*/1);
    // Must be closed before it is opened for writing below, since the host refuses write access
    // while a reader holds the object.
    reshaped.close();
    if (made != 1)
        return;
    if (reshaped.open(newId, AcDb::kForWrite) == Acad::eOk) {
        // The placement is about to refer to the yard definition, so the one made for the reshaped
        // bar is erased. Failing to open it skips the erasure but not the relinking.
        reshaped->erase();
        reshaped.close();
    }
    placement->setDefinitionId(yardId, /*unused=*/0);
    // Placed by the old definition's matrix, read before the yard definition was made.
    placement->placeByMatrix(oldMatrix, /*definition=*/nullptr, &AcGeMatrix3d::kIdentity);
}

Adesk::Int32 defaultSecondRoundingMode() {
    const VxDataBar* settings = currentDataBar();
    if (settings == nullptr)
        return 0;
    // The first flag wins when both are set; the second counts when the first is 0. Without
    // settings or flags the mode is 0.
    if (settings->endRoundingFlag1 != 0)
        return 1;
    return settings->endRoundingFlag2 != 0 ? 2 : 0;
}

Adesk::Int32 normalizeRoundingMode(Adesk::Int32 mode) {
    // Only -1 and 1 pass through; other values become 0. A total step of 1.0 read as a mode
    // therefore gives 1, and a step of 5.0 gives 0.
    return mode == -1 || mode == 1 ? mode : 0;
}

Adesk::Int32 shapeNumberClass(int shapeNumber) {
    switch (shapeNumber) {
    case kShapeOvalStirrup:
    case kShapeCode19:
    case kShapeCode20:
    case kShapeCode22:
    case kShapeCode24:
    case kShapeCode26:
    case kShapeCode27:
    case kShapeCode34:
        return 0;
    case kShapeCode35:
    case kShapeCode36:
        return 1;
    // Shape numbers outside the two groups get -1, which keeps them apart from class 0.
    default:
        return -1;
    }
}

Adesk::Int32 kindToFlags(Adesk::Int32 kind) {
    // The answers can be read as bits: 6 contains the 2 of kind 1, and 7 adds the 1 of kind 0. An
    // unknown kind sets no bit.
    switch (kind) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 6;
    case 3:
        return 7;
    default:
        return 0;
    }
}

AcGeVector3d projectOnto(const AcGeVector3d& a, const AcGeVector3d& b) {
    // Dividing by b's squared length makes the result independent of how long b is: a = (3, 4, 0)
    // on b = (2, 0, 0) gives 6 / 4 = 1.5 times b, or (3, 0, 0). The vector b must not be zero.
    return b * (b.dotProduct(a) / b.dotProduct(b));
}

AcGeVector3d rotate90AboutZ(const AcGeVector3d& vector) {
    // A quarter turn counterclockwise in plan with z carried over, so (3, 4, 5) becomes (-4, 3,
    // 5). For a vector with a z part the result is not perpendicular in space.
    return {-vector.y, vector.x, vector.z};
}

bool ucsVectorToWcs(const AcGeVector3d& in, AcGeVector3d& out) {
    const ads_point from = {in.x, in.y, in.z};
    ads_point to = {0.0, 0.0, 0.0};
    // Converting as a vector leaves the UCS origin out, so just the axes' directions count. On
    // failure `out` keeps its value.
    if (acdbUcs2Wcs(from, to, /*vec=*/true) != RTNORM)
        return false;
    out.set(to[0], to[1], to[2]);
    return true;
}

OmRcBarBaseDefinition* castToBaseDefinition(AcRxObject* object) {
    return OmRcBarBaseDefinition::cast(object);
}
