// The bar summary: the figure of one bar definition with its dimensions and
// description, drawn beside the element.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

#include <memory>

/// So far what the bar definitions ask of a summary: its class, and how it
/// follows a change of its definition. The definition keeps the ids of its
/// summaries and relays its changes to them.
///
/// TODO: the figure, its drawing, its references and its own record are not
/// built yet; it files only its base level. Nothing makes summaries until the
/// summary commands exist, so no saved drawing holds one whose data would be
/// lost.
class Korvane : public HostEntityDefaults<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(Korvane);

    Korvane() = default;
    ~Korvane() override = default;

    /// Registers the class below "OmRcEntity" (23/0, proxy flags 1,
    /// "KORVANE") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    /// A change of the summary's definition. The list holds a pointer to
    /// the change kind (Int32) and a pointer to its data: kind 1 a matrix
    /// the definition was transformed by, kind 2 a vector its vertices were
    /// shifted by. Both mark the figure for a rebuild; a shift also moves
    /// the placement back by (−x, −y, 0) so the figure stays where it is.
    /// The summary raises itself to write and does nothing when it cannot.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    /// Does nothing: the summary's own bookkeeping follows an erase.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order. The figure's geometry and its
    // references come with the summary's own work; until then the slots
    // below answer as a summary without a figure would (noted at each).

    /// Shifts the figure by the vector in the drawing plane; the summary.
    /// Until the figure exists nothing moves.
    virtual Korvane* moveBy(const AcGeVector3d& vector);
    /// Rebuilds the whole figure from the definition: 3 until it exists.
    virtual Acad::ErrorStatus rebuildGeometry();
    /// Rebuilds the outline and hooks only: 3 until they exist.
    virtual Acad::ErrorStatus rebuildOutline();
    /// The figure's centre into `point`, which is answered: the origin.
    virtual AcGePoint3d& centre(AcGePoint3d& point) const;
    /// The first (`first`) or last outline vertex; false without a vertex,
    /// so far always.
    virtual bool getEndPoint(AcGePoint3d* point, bool first) const;
    /// The figure's size along `u` and `v` and its corners; nothing is
    /// measured until the figure exists.
    virtual void getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                                 AcGePoint3d* corner, AcGePoint3d* outlineCorner,
                                 bool outlineAndLabelsOnly) const;
    /// Replaces an exploded placement by the objects that replace it; false
    /// until the summary keeps its placements.
    virtual bool onReferenceExploded(const AcDbObjectId& oldReference,
                                     const AcDbObjectIdArray& newReferences);

    /// Update flag: rebuild the geometry and the description text.
    static constexpr Adesk::Int32 kUpdateText = 1;
    /// Update flag: rebuild the geometry.
    static constexpr Adesk::Int32 kUpdateGeometry = 2;

    /// What the next drawing must rebuild.
    Adesk::Int32 updateFlags = 0;
    /// The figure's place in the drawing.
    AcGeMatrix3d placement;
    /// The last transform the definition reported; null before any.
    std::unique_ptr<AcGeMatrix3d> sourceTransform;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
};
