// The properties that the primitives drawn next are given. A drawing routine
// sets them through its draw's subEntityTraits(); each setting holds for every
// primitive drawn after it, until it is set again.
//
// A door up to host/db/ (LAYERS.md): a trait names its layer and linetype by object id.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/gi/AcCmEntityColor.h"
#include "host/gi/AcGi.h"

/// The traits of the primitives drawn next. Owned by the draw. Colour index
/// 256 is by layer and 0 by block; lineweight -1 is by layer. setColor and
/// setTrueColor set the same colour: color() answers the index of whichever
/// was set last.
class AcGiSubEntityTraits {
public:
    virtual ~AcGiSubEntityTraits() = default;

    virtual void setColor(Adesk::UInt16 color) = 0;
    virtual void setTrueColor(const AcCmEntityColor& color) = 0;
    virtual void setLayer(AcDbObjectId layerId) = 0;
    virtual void setLineType(AcDbObjectId linetypeId) = 0;
    /// The marker that a pick or object snap on the primitives drawn next
    /// reports, so the entity can tell which part of it was hit.
    virtual void setSelectionMarker(Adesk::LongPtr marker) = 0;
    virtual void setFillType(AcGiFillType fillType) = 0;
    virtual void setLineWeight(AcDb::LineWeight lineWeight) = 0;
    virtual void setLineTypeScale(double scale) = 0;
    virtual void setThickness(double thickness) = 0;

    virtual Adesk::UInt16 color() const = 0;
    virtual AcCmEntityColor trueColor() const = 0;
    virtual AcDbObjectId layerId() const = 0;
    virtual AcDbObjectId lineTypeId() const = 0;
    virtual AcGiFillType fillType() const = 0;
    virtual AcDb::LineWeight lineWeight() const = 0;
    virtual double lineTypeScale() const = 0;
    virtual double thickness() const = 0;
};

/// The traits a drawable sets for itself before it is drawn (its
/// setAttributes): those of its sub-entities until they set others.
class AcGiDrawableTraits : public AcGiSubEntityTraits {};
