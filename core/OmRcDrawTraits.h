// The traits a drawing routine sets while it is exploded, kept so that the
// entities made from its primitives get them.
#pragma once

#include "host/gi/AcCmEntityColor.h"
#include "host/gi/AcGiSubEntityTraits.h"

/// A plain store of traits, embedded in OmRcDrawContext and handed out by it
/// in explode mode. Colour, layer, linetype, linetype scale and lineweight
/// reach the created entities; the true colour and thickness are only kept,
/// and the fill type chooses what a closed primitive becomes. Selection
/// markers have no meaning for entities and are dropped.
class OmRcDrawTraits : public AcGiSubEntityTraits {
public:
    OmRcDrawTraits();
    ~OmRcDrawTraits() override;

    /// Sets the colour index of the stored colour.
    void setColor(Adesk::UInt16 color) override;
    /// Replaces the stored colour.
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    void setSelectionMarker(Adesk::LongPtr marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;

    /// The colour index of the stored colour.
    Adesk::UInt16 color() const override;
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;

private:
    AcCmEntityColor colour;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcGiFillType fill = kAcGiFillNever;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    double linetypeScale = 1.0;
    double extrusion = 0.0;
};
