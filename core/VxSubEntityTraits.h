// The traits of a forwarding viewport draw: settings pass through to the
// host's traits, selection markers are renumbered so that they stay unique
// across all the pieces an owner draws in one pass.
#pragma once

#include "host/gi/AcGiSubEntityTraits.h"
#include "host/rx/AcArray.h"

class AcGiViewportDraw;

/// Traits that stand between an owner's embedded pieces and the host. Every
/// selection marker a piece sets is replaced by a running number (1, 2, 3 ...
/// since the last reset), and the piece's index and its own marker are kept
/// under that number, so the owner can turn a host marker from a pick or
/// snap back into (piece, piece marker). Embedded in VxViewportDraw; the
/// draws it forwards to belong to the host and are valid for one drawing.
class VxSubEntityTraits : public AcGiSubEntityTraits {
public:
    VxSubEntityTraits();
    ~VxSubEntityTraits() override;

    void setColor(Adesk::UInt16 color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    /// Issues the next host marker and records the piece's marker under it.
    void setSelectionMarker(Adesk::LongPtr marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;

    Adesk::UInt16 color() const override;
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;

    /// Forwards to `draw` from now on and forgets the previous mapping.
    void setDraw(AcGiViewportDraw* draw);
    /// Current index 0, no markers issued, the mapping emptied.
    void reset();
    /// The piece index recorded with the markers set from now on.
    void setCurrentIndex(Adesk::Int32 index);
    /// The piece index recorded for host marker `marker`; 0 outside the
    /// markers issued since the last reset.
    Adesk::Int32 indexOfMarker(Adesk::LongPtr marker) const;
    /// The marker the piece asked for under host marker `marker`; 0 outside
    /// the markers issued since the last reset.
    Adesk::Int32 pieceMarker(Adesk::LongPtr marker) const;

private:
    /// The traits of a target draw, or null when that target is not set.
    AcGiSubEntityTraits* firstTraits() const;
    AcGiSubEntityTraits* secondTraits() const;
    /// True when `marker` is one of the markers issued since the last reset.
    bool isIssued(Adesk::LongPtr marker) const;
    /// Applies `apply` to the traits of both targets that are set.
    template <class Apply> void toBoth(Apply apply);

    AcGiViewportDraw* firstTarget = nullptr;
    // Kept for the shared settings; nothing in the system sets it.
    AcGiViewportDraw* secondTarget = nullptr;
    Adesk::Int32 currentIndex = 0;
    Adesk::Int32 count = 0;
    AcArray<Adesk::Int32> pieceMarkers;
    AcArray<Adesk::Int32> indices;
};
