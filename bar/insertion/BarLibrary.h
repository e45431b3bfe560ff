// The bar library's free functions beside the insertion workflow: geometry on
// vertex chains, the factories that make and file a definition by type, the
// step that keeps a reshaped bar in the yard, settings defaults, code tables
// and vector helpers.
#pragma once

#include "bar/definition/OmRcBarEnd.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

class AcRxObject;
class OmRcBarBaseDefinition;
class OmRcBarReference;
class OmRcBarVertexArray;

/// The label point of a chain: the midpoint of a two-vertex chain plus the
/// unit normal of its segment to the left in plan; (1, 1, 0) for any other
/// chain, or when the two vertices meet or lie on one vertical.
AcGePoint3d defaultLabelPoint(const OmRcBarVertexArray& chain);

/// Prepares a chain for a new definition: an end segment not longer than
/// `length` (the bar diameter) loses its end vertex, straight runs lose
/// their inner vertices, and consecutive arcs on one circle that make less
/// than a turn merge into one. False when fewer than two vertices remain
/// (also for a chain that had fewer to start with).
bool simplifyVertexChain(OmRcBarVertexArray& chain, double length);

/// Expresses the two vectors in the frames of the chain's two ends, each made
/// of the end segment (pointing into the bar), its normal in plan towards
/// the next vertex (or the label point), and their cross product; both come
/// back of unit length. With `fromUcs` and without `keepWorld` they are
/// first taken from the current UCS to the world. Answers the end vector. A
/// chain of fewer than two vertices leaves both as they are.
AcGeVector3d vectorsToEndFrames(AcGeVector3d& startVector, AcGeVector3d& endVector,
                                const OmRcBarVertexArray& chain, bool fromUcs, bool keepWorld);

/// The shape of a definition the factories make: the arguments of the
/// definition's full constructor they pass on, and the definition's type
/// (1 binder, 2 spatial, any other a plain bar).
struct BarShapeParameters {
    const OmRcBarVertexArray* chain = nullptr;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
    const OmRcBarEnd* startEnd = nullptr;
    const OmRcBarEnd* endEnd = nullptr;
    double startValue = 0.0;
    double endValue = 0.0;
    double diameter = 0.0;
    /// The first and second text joined by a comma.
    const ACHAR* texts = nullptr;
    /// The rounding steps of the total, of the segments and of the arcs; a
    /// missing one is the bar settings'.
    const double* totalStep = nullptr;
    const double* segmentStep = nullptr;
    const double* arcStep = nullptr;
    Adesk::Int32 shapeType = 0;
    AcDbObjectId softPointerId;
    Adesk::Int32 closure = -1;
    Adesk::Int32 measuredOnAxis = 1;
    double minBendFactorSmall = -1.0;
    double minBendFactorLarge = -1.0;
    Adesk::Int32 type = 0;
    /// The two rounding modes; missing ones come from the bar settings.
    const Adesk::Int32* firstRoundingMode = nullptr;
    const Adesk::Int32* secondRoundingMode = nullptr;
};

/// Makes a definition of `shape` (its yard class with `yard`) under
/// `itemNumber` ("0" below 1), named `name` and marked variable for this
/// session when asked, and files it through insertDefinition with the two
/// remembered answers; answers insertDefinition's state.
int createDefinitionByType(Adesk::Int32 itemNumber, Adesk::Int32* outItemNumber,
                           const BarShapeParameters& shape, bool yard, const ACHAR* name,
                           Adesk::Int32* answerTooLong, Adesk::Int32* answerSegmentTooShort,
                           bool quiet, bool variable, bool reuseExisting);

/// Makes a plain definition of `shape` (never filed) and its yard copy
/// through makeYardDefinition with the count 0; answers its result, or -1
/// when the chain simplifies to fewer than two vertices.
int createYardDefinitionByType(Adesk::Int32* baseNumber, AcDbObjectId* yardId, AcDbObjectId* baseId,
                               bool makeBase, const BarShapeParameters& shape, double multiplier);

/// After an edit gave `placement` (open for write) the new plain definition
/// `newId` in place of the yard definition `oldId`: when the new shape
/// differs, has the same diameter and its second text begins the old one's
/// (ignoring case), a yard copy of it is linked to the old one's base with
/// the count 1, the placement moves to it at the old placement matrix and
/// the new plain definition is erased. Anything that fails to open, or a
/// base of another kind, leaves everything as it was.
void keepReshapedBarInYard(AcDbObjectId newId, AcDbObjectId oldId, OmRcBarReference* placement);

/// From the bar settings: 1 when the first end-rounding flag is set, else 2
/// when the second is, else 0; 0 without settings.
Adesk::Int32 defaultSecondRoundingMode();
/// -1 and 1 stay, any other value gives 0.
Adesk::Int32 normalizeRoundingMode(Adesk::Int32 mode);
/// 0 for the shape numbers 17, 19, 20, 22, 24, 26, 27 and 34; 1 for 35 and
/// 36; -1 for any other.
Adesk::Int32 shapeNumberClass(int shapeNumber);
/// 0 gives 1, 1 gives 2, 2 gives 6, 3 gives 7, any other 0.
Adesk::Int32 kindToFlags(Adesk::Int32 kind);

/// The projection of `a` onto `b`.
AcGeVector3d projectOnto(const AcGeVector3d& a, const AcGeVector3d& b);
/// `vector` turned by a quarter turn about the Z axis.
AcGeVector3d rotate90AboutZ(const AcGeVector3d& vector);
/// A displacement in the current UCS as a world one; false when the host
/// cannot convert it.
bool ucsVectorToWcs(const AcGeVector3d& in, AcGeVector3d& out);

/// `object` when it is a base definition, else null.
OmRcBarBaseDefinition* castToBaseDefinition(AcRxObject* object);
