// The cut of a whole bar row: one entity for every bar of the row that
// crosses the view's section.
#pragma once

#include "cuts/OmRcBarCut.h"

#include <functional>
#include <memory>

/// A bar cut standing for a bar row. It holds one placement matrix per bar of
/// the row (null where that bar does not cross the section) and per-bar
/// visibility flags; it owns every matrix it holds.
class OmRcBarRowReference;

class OmRcBarRowCut : public OmRcBarCut {
    ACRX_DECLARE_MEMBERS(OmRcBarRowCut);

    /// The row cut's own record version.
    static constexpr Adesk::UInt32 kRowCutVersion = 0;

    /// Empty lists; the class factory and the readers make these.
    OmRcBarRowCut();
    /// A cut of the row `placementId`; `matrices` holds one entry per bar of
    /// the row (null entries allowed) and is deep-copied. The base takes the
    /// first entry as its placement matrix.
    OmRcBarRowCut(AcDbObjectId definitionId, AcDbObjectId placementId, AcDbObjectId formworkCutId,
                  AcArray<AcGeMatrix3d*> matrices, AcGePlane cutPlane, AcGePlane depthPlane,
                  const AcGeVector3d& viewDirection, AcDbObjectId layerId);
    OmRcBarRowCut(const OmRcBarRowCut&) = delete;
    OmRcBarRowCut& operator=(const OmRcBarRowCut&) = delete;
    ~OmRcBarRowCut() override;

    /// Registers the class below "OmRcBarCut" (23/0, proxy flags 125,
    /// "OMRCBARROWCUT") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations.

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// Counts up to 127 go in an 8-bit group; a longer row or flag list
    /// writes its count as a 32-bit group in the same place, and the reader
    /// takes either.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The bar cut's values; a version this code reads; and no more bars
    /// than a row holds, each at a coordinate system within the drawing's
    /// reach with axes of length.
    std::wstring heldValueFault() const override;
    /// Draws the bars (drawBars) on a world draw; no viewport draw follows.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// Proxy graphics: the bars as drawBars draws them.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    /// Follows the row (the source, or the row of the source definition)
    /// or a change a cut view hands on (a `ReferenceChange` and the
    /// `ObjectOpenRegistry` of its update): the bar matrices are rebuilt
    /// from the row, a bar kept where it crosses the view's section. A row
    /// moved or turned with its whole formwork keeps every present bar and
    /// the view absorbs the motion; copied or mirrored so it is untouched.
    /// Nothing for a clone, a null source or one outside a drawing.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Links as a bar cut does and answers 0 whatever that answered.
    Acad::ErrorStatus cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                 Adesk::Boolean isPrimary) override;

    /// The nearest snap point of the visible present bars (the first of
    /// equally near ones); the point stays when no bar has one. 20092 for a
    /// row without bars or a definition that does not open.
    Acad::ErrorStatus snapToCut(AcGePoint3d* point) const override;

    // Own virtual operations, in slot order.

    /// Takes nothing: eOk and no effect.
    virtual Acad::ErrorStatus takeIds(AcDbObjectIdArray ids);
    /// The next piece of bar `barIndex`'s image, as that bar's single cut
    /// hands it out from `*iterator`: eOk a segment, 20105 a single point,
    /// 20092 the end, and for a bar out of range, an absent bar or a
    /// definition that does not open. Visibility is not asked.
    virtual Acad::ErrorStatus nextBarCutSegment(AcGePoint3d points[2], AcGeVector3d* halfWidth,
                                                int* iterator, int barIndex);
    /// Draws every present visible bar in ascending order with selection
    /// marker bar + 1, a bar whose image equals the one drawn before it only
    /// once, and keeps their drawn points. A short flag list is padded with
    /// its last flag first. A drag copy draws only its first and last bar
    /// (only the first when the row is not seen edge-on). Answers the
    /// status of opening the placement or definition, else of closing the
    /// placement.
    virtual Acad::ErrorStatus drawBars(OmRcDrawContext* context);

    // Members that are not virtual.

    /// Empties `matrices`, then appends the row cut's own pointers (nulls
    /// included); they stay the row cut's.
    void getBarMatrices(AcArray<AcGeMatrix3d*>& matrices) const;
    /// Frees the matrices held and stores deep copies of `matrices`.
    void setBarMatrices(AcArray<AcGeMatrix3d*> matrices);
    /// Stores a copy of `flags`; null or empty shows every bar. Asks for
    /// write access.
    void setBarVisibility(const AcArray<int>* flags);
    /// The placements of the other bar cuts listed by the row cut's row
    /// dimensions, appended to `ids` (no duplicate check); true when one
    /// of those dimensions holds a non-null id in its second list.
    bool collectGroupedPlacements(AcDbObjectIdArray* ids) const;
    /// The cut views of the row's formwork that hold a cut of the row, each
    /// once, and that cut's four style values; nothing collected when the
    /// formwork does not open.
    void collectExplodeStyles(const OmRcBarReference& row, AcDbObjectIdArray* viewIds,
                              AcArray<int>* ends, AcArray<int>* options, AcArray<int>* dashed,
                              AcArray<int>* modes) const;
    /// A copy of bar `barIndex`'s drawn vertices, owned by the caller; null
    /// for an index out of range, an absent bar or a definition that does
    /// not open.
    OmRcBarVertexArray* barCutVertices(int barIndex) const;
    /// Appends copies of the same vertices: eOk, or 20092 where
    /// barCutVertices answers null.
    Acad::ErrorStatus appendBarCutVertices(int barIndex, OmRcBarVertexArray* vertices) const;
    /// The bar from `firstIndex` on whose image lies nearest to `point`
    /// (flattened); -1 when no bar yields vertices.
    int nearestBar(const AcGePoint3d& point, int firstIndex) const;
    /// Where the first bar of a straight row crosses the cut plane, in the
    /// drawing (Z 0); false for a bent bar, a bar along the plane, a
    /// crossing beyond the bar's ends or a placement that does not open.
    bool crossingPoint(AcGePoint3d* point) const;
    /// The same crossing less the image of the first bar's origin; the zero
    /// vector and false where crossingPoint is false.
    bool crossingOffset(AcGeVector3d* offset) const;

    // The data, in record order after the bar cut's.

    Adesk::UInt32 rowCutVersion = kRowCutVersion;
    AcArray<AcGeMatrix3d*> barMatrices;
    AcArray<int> barVisibility;
    AcGeMatrix3d* dragMatrix = nullptr;
    /// Set by a DXF read that could not compute the cut (the file keeps no
    /// computed flag, and the cut's placement is not read yet): the first
    /// drawing computes it. Not filed.
    bool computeAtDrawing = false;

protected:
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
    /// The union of the extents of the visible present bars; 30 when none
    /// has any.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// Snap points of the pieces the last drawBars drew.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    using OmRcBarCut::subIntersectWith;
    /// A formwork cut meets the drawn segments; another row cut meets
    /// nothing; any other entity meets the bars' images, the row's one
    /// image when its bars coincide.
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override;

    // Editing through the row.

    /// The host's copy, marked `cloned` (and `insertClone` for an explode
    /// or insert), its row dimensions and annotations not yet copied going
    /// along as primary copies; a copied row dimension lists the copy in
    /// place of the row cut.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    /// Moving the image moves the row (and the placements grouped with it
    /// by its row dimensions) or follows the view; the bar matrices go
    /// along as the move asks. A drag copy keeps the matrix for its drawing.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// The visible bars as plain entities with the row cut's properties;
    /// under "EXPLODE" the row itself is exploded into single placements
    /// in model space and erased, the entity list left empty, while the
    /// row cut's styles in each view that shows the row are in force: 2
    /// when the row's explode gave nothing, 20092 for a row that does not
    /// open.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// The row's grips and stretch points as the view shows it.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// The row takes the first gripped point only, the offset carried into
    /// the model; the cut is reopened as it was open before. Nothing for a
    /// cut outside a drawing.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Stretches the row once per stretch however many of its row cuts
    /// are selected; nothing while the whole formwork is selected.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;

private:
    void freeBarMatrices();
    /// The rows already stretched through a row cut in the running
    /// stretch; separate from the single cuts' list.
    static AcDbObjectIdArray& stretchedRowIds();
    void followRow(const AcDbObject* source, AcDbVoidPtrArray* changes);
    void followRecordedRowChange(Miradex* view, const ReferenceChange& change,
                                 ObjectOpenRegistry* registry);
    /// Takes the row's definition and bar matrices (see
    /// relatedObjectModified); false, the matrices kept, for a row without
    /// bars. Visibility flags of another length are emptied.
    bool takeRow(const OmRcBarRowReference& row, bool rigid, Miradex* view);
    /// recomputeGeometry(-1, `coordinateSource`), then updateDrawSize when
    /// it answered 0.
    void rebuildGeometryFrom(AcDbObject* coordinateSource);
    /// Whether the command named through `isCommand` copies ("COPY",
    /// "MIRROR", "ARRAY").
    static bool commandCopies(const std::function<bool(const ACHAR*)>& isCommand);
    /// Tells the annotations and row dimensions of a followed change: none
    /// under a copying command, no row dimension under a move of the whole
    /// formwork.
    void tellRowAnnotations(bool copying, bool movingWholeFormwork);
    /// Every present bar matrix m becomes `matrix` · m.
    void transformBarMatrices(const AcGeMatrix3d& matrix);
    /// The short-lived single cut of bar `barIndex`, computed and placed as
    /// the row cut's image of that bar; null where barCutVertices is null.
    std::unique_ptr<OmRcBarCut> singleCutOf(int barIndex) const;
    /// The single cut of a present bar, its definition's kind known.
    std::unique_ptr<OmRcBarCut> makeBarCut(int barIndex, bool ring) const;
    /// Whether the definition opens, and whether it is a ring's.
    Acad::ErrorStatus definitionKind(bool* ring) const;
    /// Whether bar `barIndex` is present and shown; a bar beyond a short
    /// flag list takes the last flag.
    bool isBarDrawn(int barIndex) const;
    /// The first bar's crossing with the cut plane (model space) and its
    /// placement; false where crossingPoint is.
    bool crossingOfFirstBar(AcGePoint3d* crossing, AcGeMatrix3d* placement) const;
};
