// The host's entity: a database object with graphical properties. Callers
// can rely on the defaults (colour 256 by layer, linetype scale 1.0,
// lineweight -1 by layer, visible, null layer and linetype ids), on every
// property setter being virtual (subclasses override them) and asserting
// write access, and on the filed form: after AcDbObject's data, DWG files
// layer (hard pointer), colour (Int16), linetype (hard pointer), linetype
// scale (Double), lineweight (Int16), visibility (Int16); DXF files 100
// "AcDbEntity", 8 layer name, 6 linetype name, 62, 370, 48, 60.
#pragma once

#include "host/db/AcDbObject.h"

class AcGeMatrix3d;

/// The base of every drawable object. The drawing, transform, grip and
/// snap interfaces join this class with the geometry and drawing areas;
/// each public entry point then calls its sub... form, which subclasses
/// override.
class AcDbEntity : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbEntity);

    static constexpr Adesk::UInt16 kColorByBlock = 0;
    static constexpr Adesk::UInt16 kColorByLayer = 256;

    AcDbEntity() = default;

    Adesk::UInt16 colorIndex() const;
    /// 0 by block, 1-255 a colour, 256 by layer; above 256 is eInvalidInput.
    virtual Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents = Adesk::kTrue);

    AcDbObjectId layerId() const;
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, Adesk::Boolean doSubents = Adesk::kTrue,
                                       bool allowHiddenLayer = false);
    /// By name, in the entity's database; eKeyNotFound while the entity is
    /// in none or its database has no layer of that name.
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, Adesk::Boolean doSubents = Adesk::kTrue,
                                       bool allowHiddenLayer = false);

    AcDbObjectId linetypeId() const;
    virtual Acad::ErrorStatus setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents = Adesk::kTrue);
    /// By name, in the entity's database; eKeyNotFound while the entity is
    /// in none or its database has no linetype of that name.
    virtual Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, Adesk::Boolean doSubents = Adesk::kTrue);

    double linetypeScale() const;
    /// A scale of 0 or below is eInvalidInput.
    virtual Acad::ErrorStatus setLinetypeScale(double scale, Adesk::Boolean doSubents = Adesk::kTrue);

    AcDb::LineWeight lineWeight() const;
    virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, Adesk::Boolean doSubents = Adesk::kTrue);

    AcDb::Visibility visibility() const;
    virtual Acad::ErrorStatus setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents = Adesk::kTrue);

    /// Takes over layer, colour, linetype, linetype scale, lineweight and
    /// visibility of `source`, through the setters above.
    virtual Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* source, Adesk::Boolean doSubents = Adesk::kTrue);

    /// Moves, turns, scales or mirrors the write-open entity by `xform`
    /// through subTransformBy.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);

    /// An entity class draws itself here; the base draws nothing and
    /// answers false, so a class that only draws per viewport is asked to.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Each entity class takes the transforms it can follow; the base takes
    /// none and answers eNotApplicable.
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform);

private:
    /// Read straight from the layer record, without opening anything: the
    /// open model asks while the entity is being opened.
    bool isOnLockedLayer() const override;

    AcDbObjectId layer;
    AcDbObjectId linetype;
    Adesk::UInt16 color = kColorByLayer;
    double scale = 1.0;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    AcDb::Visibility visible = AcDb::kVisible;
};
