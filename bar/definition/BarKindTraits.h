// What the bar definition asks about its kinds, answered by one table row per
// kind instead of by the definition naming its subclasses.
//
// Each deliverable carries its own copy of the definition's code while the
// bar module alone registers the classes, so the rows are not filled at
// registration: they are one constant table beside the family's
// registration, found by class name, which every copy holds and the host's
// class dictionary shares.
#pragma once

#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

#include <memory>
#include <span>

class AcRxClass;
class OmRcBarDefinition;
class OmRcBarVertexArray;

/// The answers of one kind of bar definition. A plain definition, and a
/// class with no row of its own or of a registered parent, has the defaults.
struct BarKindTraits {
    /// A definition of the yard list: filed in "OMRC_YARD_DICT", booked in
    /// the yard register, and made variable in place.
    bool yard = false;
    /// Answers slanted segment lengths for a view direction.
    bool slantedLengths = true;
    /// Answers a variant table.
    bool variantTable = true;
    /// A text change whose trial definition is degenerate is still applied.
    bool degenerateTextTrialKept = false;
    /// A cut at one point keeps the arc on both sides of the cut, as a
    /// ring's turns need: each piece is one arc through a vertex between its
    /// ends, or, within one chord, that chord's straight part.
    bool cutKeepsArcs = false;
    /// Drawn as a coil: its wire turns about the axis, and an unfiled one
    /// draws nothing.
    bool coil = false;
    /// Its shape leaves the drawing plane: tolerances and planes are taken
    /// from its own points.
    bool spatial = false;
    /// Its shape may reach a cut through the slab even where no segment
    /// crosses the cut's planes, and it is never parallel to a plane.
    bool leavesCutPlanes = false;

    /// A copy of the source of this kind under `item`, with the plain copy's
    /// optional replacement points; null keeps new items, variable copies and
    /// pieces plain.
    OmRcBarDefinition* (*copyWithPoints)(const OmRcBarDefinition& source, const ACHAR* item,
                                         const AcGePoint3dArray* points) = nullptr;
    /// A copy of the source of this kind under `item` with `chain` as its
    /// shape; null as above.
    OmRcBarDefinition* (*copyWithChain)(const OmRcBarDefinition& source, const ACHAR* item,
                                        const OmRcBarVertexArray& chain) = nullptr;
    /// The pieces of a split in the open form keep the kind too (else only
    /// those of the closed form and of a split at one point do).
    bool openPiecesKeepKind = true;
};

/// One row: the class it answers for and, when objects of exactly that class
/// can be made without the class's registered constructor, how.
struct BarKind {
    const ACHAR* className;
    BarKindTraits traits;
    OmRcBarDefinition* (*makeEmpty)() = nullptr;
};

/// The table's rows, defined beside the registration of the bar family.
std::span<const BarKind> barKinds();

/// The row of `aClass` or of its nearest registered parent that has one;
/// null when none has.
const BarKind* nearestBarKind(const AcRxClass* aClass);

/// The traits of `definition`'s registered class (see nearestBarKind), or
/// the plain definition's.
const BarKindTraits& kindTraits(const OmRcBarDefinition& definition);

/// A copy of `source` under `item` with the plain copy's optional
/// replacement points: of the source's kind when its traits make copies,
/// else a plain definition.
std::unique_ptr<OmRcBarDefinition> copyOfKind(const OmRcBarDefinition& source, const ACHAR* item,
                                              const AcGePoint3dArray* points = nullptr);
/// The same with `chain` as the copy's shape.
std::unique_ptr<OmRcBarDefinition> copyOfKind(const OmRcBarDefinition& source, const ACHAR* item,
                                              const OmRcBarVertexArray& chain);
