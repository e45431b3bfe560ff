// The host's entity: a database object with graphical properties. Callers
// can rely on the defaults (colour 256 by layer, linetype scale 1.0,
// lineweight -1 by layer, visible, null layer and linetype ids), on every
// property setter being virtual (subclasses override them) and asserting
// write access, and on the filed form: after AcDbObject's data, DWG files
// layer (hard pointer), colour (Int16; a true colour sets its top bit above
// its index and follows it with UInt32 0x00RRGGBB), linetype (hard pointer), linetype
// scale (Double), lineweight (Int16), visibility (Int16); DXF files 100
// "AcDbEntity", 8 layer name, 6 linetype name, 62, 420 (a true colour
// only; the index read with it is kept with it), 370, 48, 60.
#pragma once

#include "host/db/AcDbFullSubentPath.h"
#include "host/db/AcDbObject.h"
#include "host/gi/AcCmColor.h"
#include "host/gi/AcGi.h"
#include "host/rx/AcArray.h"

class AcDbExtents;
class AcGeMatrix3d;
class AcGePlane;

namespace AcDb {

/// Which operands of an intersection are carried on past their ends.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

/// Object snap modes, by the host's numbers.
enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIntersec = 6,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10,
};

/// The format a saveAs draws for: an older release's file, or proxy graphics
/// in the current one.
enum SaveType { kR12Save = 0, kR13Save = 1 };

} // namespace AcDb

/// The base of every drawable object. The drawing, transform, grip and
/// snap interfaces join this class with the geometry and drawing areas;
/// each public entry point then calls its sub... form, which subclasses
/// override.
class AcDbEntity : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbEntity);

    static constexpr Adesk::UInt16 kColorByBlock = 0;
    static constexpr Adesk::UInt16 kColorByLayer = 256;

    AcDbEntity() = default;

    /// By layer, by block, a palette index or a true colour.
    AcCmColor color() const;
    virtual Acad::ErrorStatus setColor(const AcCmColor& color,
                                       Adesk::Boolean doSubents = Adesk::kTrue);

    /// The palette index; for a true colour the index a drawing file gave
    /// with it, else the nearest palette colour.
    Adesk::UInt16 colorIndex() const;
    /// 0 by block, 1-255 a colour, 256 by layer; above 256 is eInvalidInput.
    virtual Acad::ErrorStatus setColorIndex(Adesk::UInt16 color,
                                            Adesk::Boolean doSubents = Adesk::kTrue);

    AcDbObjectId layerId() const;
    /// No defaults: a subclass may add its own two-parameter setLayer, and a
    /// two-argument call must always mean that one.
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, Adesk::Boolean doSubents,
                                       bool allowHiddenLayer);
    /// By name, in the entity's database; eKeyNotFound while the entity is
    /// in none or its database has no layer of that name.
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, Adesk::Boolean doSubents,
                                       bool allowHiddenLayer);

    AcDbObjectId linetypeId() const;
    virtual Acad::ErrorStatus setLinetype(AcDbObjectId linetype,
                                          Adesk::Boolean doSubents = Adesk::kTrue);
    /// By name, in the entity's database; eKeyNotFound while the entity is
    /// in none or its database has no linetype of that name.
    virtual Acad::ErrorStatus setLinetype(const ACHAR* linetypeName,
                                          Adesk::Boolean doSubents = Adesk::kTrue);

    double linetypeScale() const;
    /// A scale of 0 or below is eInvalidInput.
    virtual Acad::ErrorStatus setLinetypeScale(double scale,
                                               Adesk::Boolean doSubents = Adesk::kTrue);

    AcDb::LineWeight lineWeight() const;
    virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight,
                                            Adesk::Boolean doSubents = Adesk::kTrue);

    AcDb::Visibility visibility() const;
    virtual Acad::ErrorStatus setVisibility(AcDb::Visibility visible,
                                            Adesk::Boolean doSubents = Adesk::kTrue);

    /// Takes over layer, colour, linetype, linetype scale, lineweight and
    /// visibility of `source`, through the setters above.
    virtual Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* source,
                                                Adesk::Boolean doSubents = Adesk::kTrue);

    /// Moves, turns, scales or mirrors the write-open entity by `xform`
    /// through subTransformBy.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);

    // Editing and queries (AcDbEntityEditing.cpp, AcDbEntityServices.cpp).
    // Each entry point calls its sub form below; the base's sub forms are
    // the host's defaults for an entity that offers none of these.

    /// A new entity outside any database, transformed; the caller owns it.
    /// By default a clone moved by transformBy: its status when it refuses
    /// the transform (and no copy), eOutOfMemory when no clone can be made.
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const;
    /// Appends new entities outside any database that together draw this
    /// one; the caller owns them. The base refuses: eNotApplicable.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
    /// Appends the grip points (world). The base has none (eOk).
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const;
    /// Moves the grips named by index in getGripPoints' order by `offset`.
    /// Entity classes answer eInvalidInput, and change nothing, for an index
    /// that names no grip; the base, which has none, answers eNotApplicable.
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    /// Appends the stretch points; by default the grip points.
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
    /// Moves the stretch points named by index. By default: eInvalidInput for
    /// an index that names no stretch point; an empty list changes nothing;
    /// when every stretch point is named the entity is translated by `offset`
    /// (transformBy); otherwise the same indices go to moveGripPointsAt.
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
    /// Widens `extents` by the entity's box in world coordinates. The base
    /// has none: eDegenerateGeometry (30), `extents` untouched.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
    /// Appends the snap points of one mode. The base has none (eOk).
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const;
    /// The paths of the subentities of `type` drawn under selection marker
    /// `gsMark`: a new[] array of `numPaths` paths that the caller frees with
    /// delete[]. Both outputs start null and 0; the base has no subentities
    /// and answers eNotApplicable.
    Acad::ErrorStatus getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::LongPtr gsMark,
                                               const AcGePoint3d& pickPoint,
                                               const AcGeMatrix3d& viewXform, int& numPaths,
                                               AcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                               AcDbObjectId* entAndInsertStack = nullptr) const;
    /// Appends the selection markers a subentity is drawn under; the base
    /// answers eNotApplicable.
    Acad::ErrorStatus getGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                               AcArray<Adesk::LongPtr>& gsMarkers) const;
    /// A new entity outside any database for one subentity, owned by the
    /// caller; the base gives null.
    AcDbEntity* subentPtr(const AcDbFullSubentPath& path) const;

    /// Lists the entity in the transcript. The base's listing is the
    /// header every listing starts with: the class name and layer name, then
    /// the handle ("\n<class>  Layer: \"<layer>\"", "\n  Handle = <hex>").
    void list() const;
    /// Draws the entity for a save: the host passes a world draw of regen
    /// type kAcGiSaveWorldDrawForProxy when it saves proxy graphics. The base
    /// draws worldDraw.
    virtual void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType);

    /// Shows the entity highlighted, or no longer. The stand-in draws no
    /// highlighting: it records the state, which isHighlighted answers.
    Acad::ErrorStatus highlight(const AcDbFullSubentPath& subId = kNullSubent,
                                Adesk::Boolean highlightAll = Adesk::kFalse) const;
    Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& subId = kNullSubent,
                                  Adesk::Boolean highlightAll = Adesk::kFalse) const;
    bool isHighlighted() const { return highlighted; }

    /// Marks the entity's graphics as changed (or, with false, no longer),
    /// so that the editor draws it afresh. The stand-in draws every entity
    /// afresh anyway: it records the mark, which isGraphicsModified answers.
    void recordGraphicsModified(Adesk::Boolean setModified = Adesk::kTrue) {
        graphicsModified = setModified != Adesk::kFalse;
    }
    bool isGraphicsModified() const { return graphicsModified; }

    /// Gives the entity the current properties of `db` (by default its own
    /// database, else the working one; nothing without either): the current
    /// layer, the "ByLayer" linetype, colour 256 by layer, linetype scale
    /// 1.0 and lineweight by layer, through the setters; then
    /// subSetDatabaseDefaults.
    void setDatabaseDefaults(AcDbDatabase* db = nullptr);

    /// Where this entity and `entity` cross once both are projected onto
    /// `projPlane` along its normal, through subIntersectWith. The points
    /// found are appended to `points`; they are points of this entity (those
    /// that project onto a crossing), each once. eInvalidInput for a null
    /// entity.
    Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                    const AcGePlane& projPlane, AcGePoint3dArray& points,
                                    Adesk::LongPtr thisGsMarker = 0,
                                    Adesk::LongPtr otherGsMarker = 0) const;
    /// Where this entity and `entity` meet in space, through the form of
    /// subIntersectWith without a plane; the same rules otherwise.
    Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                    AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker = 0,
                                    Adesk::LongPtr otherGsMarker = 0) const;

    /// An entity class draws itself here; the base draws nothing and
    /// answers false, so a class that only draws per viewport is asked to.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The entity's colour, layer, linetype, linetype scale and lineweight.
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Each entity class takes the transforms it can follow; the base takes
    /// none and answers eNotApplicable.
    virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform);

    virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                    AcDbEntity*& entity) const;
    virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const;
    virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints,
                                               AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset);
    virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
    virtual Acad::ErrorStatus
    subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                      AcDbIntArray& geomIds) const;
    virtual Acad::ErrorStatus
    subGetSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::LongPtr gsMark,
                                const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                int& numPaths, AcDbFullSubentPath*& subentPaths, int numInserts,
                                AcDbObjectId* entAndInsertStack) const;
    virtual Acad::ErrorStatus subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                          AcArray<Adesk::LongPtr>& gsMarkers) const;
    virtual AcDbEntity* subSubentPtr(const AcDbFullSubentPath& path) const;
    virtual void subList() const;
    virtual Acad::ErrorStatus subHighlight(const AcDbFullSubentPath& subId,
                                           Adesk::Boolean highlightAll) const;
    virtual Acad::ErrorStatus subUnhighlight(const AcDbFullSubentPath& subId,
                                             Adesk::Boolean highlightAll) const;
    /// What a class sets beyond the base's properties; the base sets nothing.
    virtual void subSetDatabaseDefaults(AcDbDatabase* db);

    /// The base answers for two of the host's curves (lines, arcs, circles,
    /// polylines and 3D polylines) and gives eNotImplemented for anything
    /// else; an entity class with its own geometry overrides it.
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const;
    virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const;

    /// The DWG filing of a host entity class whose bases below AcDbEntity
    /// file nothing of their own (AcDbCurve): the object's and the entity's
    /// fields, then the class's own, `fields` (a generic lambda, as
    /// db::fileDwgFields takes), in one level on one cursor. The same bytes
    /// and statuses as calling the base's dwgOutFields or dwgInFields first;
    /// the class's fields are not read when the entity's failed. Defined in
    /// host/db/EntityDwgFiling.h.
    template <class Fields>
    Acad::ErrorStatus dwgOutWithEntityFields(AcDbDwgFiler* filer, Fields&& fields) const;
    template <class Fields>
    Acad::ErrorStatus dwgInWithEntityFields(AcDbDwgFiler* filer, Fields&& fields);

private:
    template <class Filer> void writeEntityFields(Filer& out) const;
    /// Whether the filer is still sound after the fields; when the object's
    /// could not be read, the entity's are left as they were.
    template <class Filer> bool readEntityFields(Filer& in);
    /// The entity's fields as a stream holds them, before they are checked.
    struct ReadFields {
        AcDbObjectId layer;
        Adesk::Int16 color = 0;
        Adesk::UInt32 rgb = 0;
        AcDbObjectId linetype;
        double scale = 0.0;
        Adesk::Int16 weight = 0;
        Adesk::Int16 visibility = 0;
    };
    /// The entity's fields value by value, after the object's.
    template <class Filer> ReadFields readEntityValues(Filer& in);
    /// Takes the fields read, passing over those no setter takes.
    void takeEntityFields(const ReadFields& read);

    /// Read straight from the layer record, without opening anything: the
    /// open model asks while the entity is being opened.
    bool isOnLockedLayer() const override;

    // The flags first: they fill the room after AcDbObject's own.
    mutable bool highlighted = false;
    bool graphicsModified = false;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcCmColor entityColor;
    double scale = 1.0;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    AcDb::Visibility visible = AcDb::kVisible;
};
