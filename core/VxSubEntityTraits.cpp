// Forwarded traits and the renumbering of selection markers.
//
// Colour, layer, linetype and fill type go to both targets and are read back
// from the second one first; the other settings concern the first target
// only. Without a first target the settings go nowhere and the getters answer
// the host's defaults, so a draw that was never set cannot crash a caller.
#include "core/VxSubEntityTraits.h"

#include "host/gi/AcGiViewportDraw.h"

namespace {

// Replaces the selection markers of drawing pieces with running numbers and passes the other
// traits on to the target draws. setDraw chooses the first target and empties the mapping;
// setCurrentIndex must then come before the markers of the piece it names. Each setSelectionMarker
// adds one entry to two parallel arrays, which indexOfMarker and pieceMarker read back until the
// next reset. The count and both array lengths must stay equal, since host marker n is looked up
// at position n - 1.
constexpr int kMarkerGrowLength = 8;

} // namespace

VxSubEntityTraits::VxSubEntityTraits()
    : pieceMarkers(0, kMarkerGrowLength), indices(0, kMarkerGrowLength) {}

VxSubEntityTraits::~VxSubEntityTraits() = default;

AcGiSubEntityTraits* VxSubEntityTraits::firstTraits() const {
    // The traits are fetched from the draw on each call and not cached, so a change of target
    // takes effect at once.
    return firstTarget != nullptr ? &firstTarget->subEntityTraits() : nullptr;
}

AcGiSubEntityTraits* VxSubEntityTraits::secondTraits() const {
    return secondTarget != nullptr ? &secondTarget->subEntityTraits() : nullptr;
}

template <class Apply> void VxSubEntityTraits::toBoth(Apply apply) {
    // The callable may run twice, once for each target, or not at all, so it must not use up what
    // it captures.
    if (AcGiSubEntityTraits* first = firstTraits())
        apply(*first);
    if (AcGiSubEntityTraits* second = secondTraits())
        apply(*second);
}

void VxSubEntityTraits::setColor(Adesk::UInt16 color) {
    toBoth([color](AcGiSubEntityTraits& traits) { traits.setColor(color); });
}

void VxSubEntityTraits::setTrueColor(const AcCmEntityColor& color) {
    if (AcGiSubEntityTraits* first = firstTraits())
        first->setTrueColor(color);
}

void VxSubEntityTraits::setLayer(AcDbObjectId layerId) {
    toBoth([layerId](AcGiSubEntityTraits& traits) { traits.setLayer(layerId); });
}

void VxSubEntityTraits::setLineType(AcDbObjectId linetypeId) {
    toBoth([linetypeId](AcGiSubEntityTraits& traits) { traits.setLineType(linetypeId); });
}

void VxSubEntityTraits::setSelectionMarker(Adesk::LongPtr marker) {
    // Raised before use, so numbering starts at 1. After a reset, setCurrentIndex(2) and piece
    // markers 7 and 9 send 1 and 2 to the host; indexOfMarker(2) then answers 2 and pieceMarker(2)
    // answers 9.
    ++count;
    // Stored in 32 bits, so a piece's marker must fit that range to come back unchanged. The entry
    // is recorded even when no target is set.
    pieceMarkers.append(static_cast<Adesk::Int32>(marker));
    indices.append(currentIndex);
    const Adesk::LongPtr hostMarker = count;
    toBoth([hostMarker](AcGiSubEntityTraits& traits) { traits.setSelectionMarker(hostMarker); });
}

void VxSubEntityTraits::setFillType(AcGiFillType fillType) {
    toBoth([fillType](AcGiSubEntityTraits& traits) { traits.setFillType(fillType); });
}

void VxSubEntityTraits::setLineWeight(AcDb::LineWeight lineWeight) {
    if (AcGiSubEntityTraits* first = firstTraits())
        first->setLineWeight(lineWeight);
}

void VxSubEntityTraits::setLineTypeScale(double scale) {
    if (AcGiSubEntityTraits* first = firstTraits())
        first->setLineTypeScale(scale);
}

void VxSubEntityTraits::setThickness(double thickness) {
    if (AcGiSubEntityTraits* first = firstTraits())
        first->setThickness(thickness);
}

Adesk::UInt16 VxSubEntityTraits::color() const {
    if (const AcGiSubEntityTraits* second = secondTraits())
        return second->color();
    if (const AcGiSubEntityTraits* first = firstTraits())
        return first->color();
    return 0;
}

AcCmEntityColor VxSubEntityTraits::trueColor() const {
    const AcGiSubEntityTraits* first = firstTraits();
    return first != nullptr ? first->trueColor() : AcCmEntityColor();
}

AcDbObjectId VxSubEntityTraits::layerId() const {
    if (const AcGiSubEntityTraits* second = secondTraits())
        return second->layerId();
    if (const AcGiSubEntityTraits* first = firstTraits())
        return first->layerId();
    return AcDbObjectId();
}

AcDbObjectId VxSubEntityTraits::lineTypeId() const {
    if (const AcGiSubEntityTraits* second = secondTraits())
        return second->lineTypeId();
    if (const AcGiSubEntityTraits* first = firstTraits())
        return first->lineTypeId();
    return AcDbObjectId();
}

AcGiFillType VxSubEntityTraits::fillType() const {
    if (const AcGiSubEntityTraits* second = secondTraits())
        return second->fillType();
    if (const AcGiSubEntityTraits* first = firstTraits())
        return first->fillType();
    return static_cast<AcGiFillType>(0);
}

AcDb::LineWeight VxSubEntityTraits::lineWeight() const {
    const AcGiSubEntityTraits* first = firstTraits();
    return first != nullptr ? first->lineWeight() : AcDb::kLnWtByLayer;
}

double VxSubEntityTraits::lineTypeScale() const {
    const AcGiSubEntityTraits* first = firstTraits();
    return first != nullptr ? first->lineTypeScale() : 1.0;
}

double VxSubEntityTraits::thickness() const {
    const AcGiSubEntityTraits* first = firstTraits();
    return first != nullptr ? first->thickness() : 0.0;
}

void VxSubEntityTraits::setDraw(AcGiViewportDraw* draw) {
    // Passing null here also empties the mapping, after which markers from the earlier drawing can
    // no longer be decoded.
    firstTarget = draw;
    reset();
}

void VxSubEntityTraits::reset() {
    currentIndex = 0;
    // The number and both arrays go back together; if old entries stayed, the new marker 1 would
    // be decoded as the first one of the previous drawing. The targets are kept.
    count = 0;
    pieceMarkers.removeAll();
    indices.removeAll();
}

void VxSubEntityTraits::setCurrentIndex(Adesk::Int32 index) {
    // Applies to later markers only; entries already recorded keep the index they were given.
    currentIndex = index;
}

bool VxSubEntityTraits::isIssued(Adesk::LongPtr marker) const {
    // Tested at full width, so the narrowing to int in the two lookups cannot lose digits. Zero
    // and negative markers are refused.
    return marker >= 1 && marker <= indices.length();
}

Adesk::Int32 VxSubEntityTraits::indexOfMarker(Adesk::LongPtr marker) const {
    // A recorded index can be 0 too, as reset starts there, so the answer 0 alone does not tell
    // whether the marker was issued.
    return isIssued(marker) ? indices[static_cast<int>(marker - 1)] : 0;
}

Adesk::Int32 VxSubEntityTraits::pieceMarker(Adesk::LongPtr marker) const {
    return isIssued(marker) ? pieceMarkers[static_cast<int>(marker - 1)] : 0;
}
