// The 2D image of a formwork cut in a cut view.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"
#include "core/VxViewportDraw.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

/// The flat image of one formwork cut inside a cut view. It has no geometry
/// of its own: it keeps its source cut (soft pointer), the cut view showing
/// it (hard pointer) and its placement (origin, axes, a scale vector whose
/// length is the scale), and draws copies of the source cut's pieces mapped
/// from the cut's system into that placement. The copies are a cache,
/// rebuilt at each draw of an image in the drawing.
///
/// TODO: the editing operations (grips, stretch, snaps, intersections,
/// explode, transform, copies, erase notices and the setters reaching the
/// source cut besides setLayer) are the host's for now, and setViewToCut
/// and setUcs do nothing yet.
class OmRcFormworkCut2d : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(OmRcFormworkCut2d);

    /// An image of `sourceCutId` at the world origin and axes, of scale
    /// `scale`.
    OmRcFormworkCut2d(AcDbObjectId sourceCutId, double scale);
    ~OmRcFormworkCut2d() override;

    /// Registers the class below "OmRcEntity" (23/0, proxy flags 125,
    /// "OMRCFORMWORKCUT2D") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    /// An image without a source, of scale 1.
    static AcRxObject* createObject();

    /// Draws only proxy graphics for a save; otherwise asks for the
    /// viewport drawing.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// An image outside the drawing that holds pieces draws them directly,
    /// without markers; any other rebuilds its pieces and draws them
    /// through its wrapper, each but a polyline under marker index + 1.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The pieces only for a copy filer; a piece of a class that is not a
    /// registered entity class, or that does not read, ends the read with
    /// eNewerDataVersion (301) and leaves the image without pieces.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// eOk, without a check.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    /// Each piece that does not draw itself in `mode` saves itself.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    // Own virtual operations, in slot order.

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// Asks for write access; nothing else.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// A notifier of the class named exactly "Miradex" (the cut view)
    /// erases or unerases the image with it.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;
    /// The source cut's formwork; null when the source is no cut. The
    /// status of a failed open or of the close.
    Acad::ErrorStatus getFormworkId(AcDbObjectId* formworkId) override;
    /// Appends the cut view.
    void getCutViewIds(AcDbObjectIdArray* cutViewIds) override;
    /// With doSubents 1 the source cut's own setLayer of the same kind
    /// first (an open that fails is passed over), then the host's setLayer
    /// of the image, hidden layers refused; the image's answer.
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, Adesk::Boolean doSubents);
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layer, Adesk::Boolean doSubents);
    using AcDbEntity::setLayer;
    virtual AcDbObjectId cutViewId() const;
    virtual void setSourceCut(AcDbObjectId id);
    virtual AcDbObjectId sourceCut() const;
    /// Keeps the scale vector's direction and gives it the length `scale`.
    virtual void setScale(double scale);
    /// The origin and axes, as given.
    virtual void setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    virtual void getCoordSystem(AcGePoint3d* origin, AcGeVector3d* xAxis, AcGeVector3d* yAxis,
                                AcGeVector3d* zAxis) const;
    virtual void setCutViewId(AcDbObjectId id);
    /// Not built yet: does nothing.
    virtual void setViewToCut(Adesk::Boolean force);
    /// Not built yet: answers eInvalidInput and changes nothing.
    virtual Acad::ErrorStatus setUcs();

    // Other operations.

    /// Sets the Z of the image's origin to 0.
    static void resetElevation(OmRcFormworkCut2d* image);
    /// Deletes the pieces, last first; the next draw rebuilds them.
    void clearPieces();
    /// The pieces of the last build, in the image's placement.
    const AcArray<AcDbEntity*>& pieceList() const { return pieces; }
    /// The scale vector.
    const AcGeVector3d& scaleVector() const { return scaling; }

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    void subList() const override;
    /// The pieces' extents (built first when there are none); the origin
    /// when they give none.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    /// Copies the source cut's pieces into the image's placement.
    void buildPieces() const;

    AcDbObjectId source;
    AcGePoint3d origin;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
    AcGeVector3d zAxis = AcGeVector3d::kZAxis;
    AcGeVector3d scaling;
    AcDbObjectId cutView;
    mutable VxViewportDraw pieceDraw;
    // A cache: rebuilt by the const drawing and extents queries.
    mutable AcArray<AcDbEntity*> pieces{0, 8};
    AcDbIntArray piecePointCounts{0, 8};
    bool justCloned = false;
    Adesk::UInt32 version = 0;
};

/// For every id of `cutIds`, a new image (outside the drawing) of that
/// formwork cut at origins[i] with the common axes and scale, appended to
/// `images`, whose entries the caller owns. Ids that are no formwork cuts
/// give none. eInvalidInput (3), making nothing, when there are not as many
/// origins as ids.
Acad::ErrorStatus makeCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                             const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                             const AcGeVector3d& zAxis, double scale, AcDbVoidPtrArray& images);

/// The same, each image appended to the working drawing's current space and
/// its id to `imageIds`. An image that cannot be appended is deleted and
/// gives no id; the others are still made, and the first failure is
/// answered.
Acad::ErrorStatus addCuts2d(const AcDbObjectIdArray& cutIds, const AcGePoint3dArray& origins,
                            const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                            const AcGeVector3d& zAxis, double scale, AcDbObjectIdArray& imageIds);
