// The summary of a spatial bar: the bar's 3D shape seen in an axonometric
// view, its arcs drawn as projected elliptical arcs.
#pragma once

#include "core/AngleUtilities.h"
#include "summary/Korvane.h"
#include "summary/SpatialArc.h"

#include "host/ge/AcGeCircArc3d.h"

#include <memory>
#include <vector>

struct SpatialBendRecord;

class KorvaneSpatial : public Korvane {
    ACRX_DECLARE_MEMBERS(KorvaneSpatial);

    /// The default view: 330 degrees of azimuth, 30 degrees of elevation.
    static constexpr double kDefaultAzimuth = kThreeHundredThirtyDegrees12Places;
    static constexpr double kDefaultElevation = kThirtyDegrees13Places;

    KorvaneSpatial();
    /// The settings' summary: placement identity, the view angles of the
    /// settings, and the view matrix from the axes of the first counted
    /// placement (identity without one).
    KorvaneSpatial(const SummaryParameters& parameters, const SchemeGroup& group,
                   const AcGeMatrix3d& placement, AcDbObjectId textStyleId,
                   AcDbObjectId linetypeId);
    explicit KorvaneSpatial(AcDbObjectId definitionId);
    ~KorvaneSpatial() override;

    /// Registers the class below "Korvane" (23/0, proxy flags 1,
    /// "KORVANESPATIAL", "KorvaneSpatial").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The summary's values, each projected arc's, view angles and a view
    /// matrix within the drawing's reach.
    std::wstring heldValueFault() const override;
    /// The proxy graphics: the outline with its projected arcs, the texts
    /// and the description in colour ByLayer.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    Korvane* moveBy(const AcGeVector3d& vector) override;
    Acad::ErrorStatus rebuildGeometry() override;
    /// The outline and hooks only, seen in the standard position of the
    /// shape type; the placement and view matrix are not used.
    Acad::ErrorStatus rebuildOutline() override;
    /// A new polyline of the outline with the projected arcs, colour ByLayer.
    Acad::ErrorStatus makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const override;
    /// Appends the outline vertices (repeated points dropped), each arc start
    /// followed by its projected arc in 32 segments; answers the number of
    /// outline vertices.
    int appendOutlineVertices(AcDbPolyline* polyline) const override;
    Acad::ErrorStatus getParameters(SummaryParameters* parameters) const override;
    Acad::ErrorStatus setParameters(const SummaryParameters* parameters) override;
    /// True only for spatial bar definitions.
    bool canSummarize(AcRxClass* definitionClass) const override;
    void clearGeometry() override;
    /// Places an arc's text on its projected arc; a text whose arc has no
    /// projected record goes to the origin with a zero direction.
    void placeSegmentText(const AcGePoint3d& start, const AcGePoint3d& end, double bulge,
                          double radius, const ACHAR* text, int arcIndex) override;
    void applyPlacement() override;
    /// Records the circular arc of the 3D shape through the three points.
    void addArcSegment(const AcGePoint3d& start, const AcGePoint3d& middle,
                       const AcGePoint3d& end) override;
    std::unique_ptr<SummaryArcRecord>
    getArcRecord(const AcGePoint3d& first, const AcGePoint3d& second, double bulge, double width,
                 const double textExtents[2], double textOffset, AcGePoint3d* textPosition,
                 AcGeVector3d* textDirection, int arcIndex) override;

    /// Whether the view looks horizontally along the Y axis (azimuth 90 or
    /// 270 degrees, elevation 0).
    virtual bool isPlanarView() const;

    /// One projected arc per arc of the bar, in the bar's order; entries
    /// may be null.
    std::vector<std::unique_ptr<SpatialArc>> arcs;
    double viewAzimuth = kDefaultAzimuth;
    double viewElevation = kDefaultElevation;
    /// The axes of the bar's first placement, applied before the view.
    AcGeMatrix3d viewMatrix;

    // Not saved: the 3D arcs of the shape while a rebuild loads it.
    std::vector<std::unique_ptr<AcGeCircArc3d>> shapeArcs;

protected:
    /// The outline polyline, texts, dimension items and the description;
    /// no oblique-label leaders.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    /// Flattens the loaded shape through `view` and the view angles, the 3D
    /// arcs becoming `arcs`; answers whether the view mirrors.
    bool project(const AcGeMatrix3d& view, const std::vector<double>& cornerRadii,
                 std::vector<SpatialBendRecord>* bends);
    /// Sets the hook flags, rounds the corners (projected bends taking their
    /// projected fillets) and adds the hooks on side `flip`.
    void finishOutline(const OmRcBarEnd ends[2], bool rounding, bool flip,
                       std::vector<double>* values, const std::vector<double>& cornerRadii,
                       const std::vector<double>& cornerAngles, double step,
                       const std::vector<SpatialBendRecord>& bends);
};
