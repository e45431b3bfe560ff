// The traits of an explode draw: a plain store of what the drawing routine
// sets, read when each entity is made.
#pragma once

#include "host/gi/AcGiSubEntityTraits.h"

/// Embedded in VxExplodeDraw. Colour, layer, linetype and linetype scale
/// reach the created entities; the fill type chooses between a circle and a
/// disc, a solid and lines; the lineweight and thickness are only kept. True
/// colours and selection markers are dropped.
class VxExplodeSubEntityTraits : public AcGiSubEntityTraits {
public:
    VxExplodeSubEntityTraits();
    ~VxExplodeSubEntityTraits() override;

    void setColor(Adesk::UInt16 color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    void setSelectionMarker(Adesk::LongPtr marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;

    Adesk::UInt16 color() const override;
    /// Black, by colour, whatever was set.
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;

private:
    Adesk::UInt16 colorIndex = 256;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    // Never applied to an entity; starts by layer, as the host's traits do.
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    double linetypeScale = 1.0;
    double extrusion = 1.0;
    AcGiFillType fill = kAcGiFillNever;
};
