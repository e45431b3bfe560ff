// The summary of a spring bar: the side view of its helix over the first
// three sections, with aligned dimensions whose texts the summary places.
#pragma once

#include "summary/KorvaneRing.h"
#include "summary/SpringDimensionRecord.h"
#include "summary/SpringOutline.h"

#include "host/db/AcDbAlignedDimension.h"

#include <memory>
#include <vector>

class OmRcBarDefinitionSpring;

/// The spring's summary. `diameter`, `pitches` and `heights` are in
/// definition units times the placement's scale; the size factor is applied
/// when drawing.
class KorvaneSpring : public KorvaneRing {
    ACRX_DECLARE_MEMBERS(KorvaneSpring);

    /// The number of sections the figure shows.
    static constexpr std::size_t kSections = 3;

    /// Every list empty.
    KorvaneSpring();
    /// The settings' summary; diameter 1, `xAxis` the base direction and
    /// `yAxis` Z crossed with it.
    KorvaneSpring(const SummaryParameters& parameters, const SchemeGroup& group,
                  const AcGeMatrix3d& placement, AcDbObjectId textStyleId, AcDbObjectId linetypeId);
    /// A kind-2 summary, as the ring's.
    explicit KorvaneSpring(AcDbObjectId definitionId);
    ~KorvaneSpring() override;

    /// Registers the class below "KorvaneRing" (23/0, proxy flags 1,
    /// "KORVANESPRING", "KorvaneSpring") unless the kept class is still the
    /// one listed; another class under the name stops the host ("Class
    /// mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The helix side view at the size factor, the texts with their
    /// dimensions, and the description.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The helix as a plain polyline of its vertices, the texts with their
    /// dimensions, the description in colour ByLayer.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    /// After the ring's fields: three (height, pitch) pairs, the number of
    /// dimension records and the records. A count the stream cannot hold ends
    /// the read with the filer failed.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// The same after the marker "KorvaneSpring": 40, 40 per section, 90,
    /// then each record's own groups. A record whose reader fails is kept as
    /// read and the next one follows; a negative count, or one beyond the
    /// groups left, answers eUnexpectedDxfGroup.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The ring's values, section heights and pitches within the drawing's
    /// reach (a section not above 0 is not drawn) and each dimension
    /// record's own values.
    std::wstring heldValueFault() const override;

    /// The first three sections, the diameter and the aligned dimensions
    /// with their texts, each text laid out by its dimension and moved by
    /// its offset matrix; a definition that is no spring leaves the summary
    /// as it is (eOk).
    Acad::ErrorStatus rebuildGeometry() override;
    /// The ring diameter and every section, not cut to three.
    Acad::ErrorStatus rebuildOutline() override;
    /// True only for the spring definition's class.
    bool canSummarize(AcRxClass* definitionClass) const override;
    /// The ring's clearing, then the sections and dimension records.
    void clearGeometry() override;
    /// The helix's extents over the first three sections widened by
    /// (14t, 5t) for the dimensions; the figure's corner moved back by
    /// t along `xAxis` and 2t along `yAxis`.
    void getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                         AcGePoint3d* corner, AcGePoint3d* outlineCorner,
                         bool outlineAndLabelsOnly) const override;
    /// A new polyline of the helix at the size factor, colour ByLayer.
    Acad::ErrorStatus makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const override;
    /// The helix's vertices at the stored sizes; answers the number of
    /// heights.
    int appendOutlineVertices(AcDbPolyline* polyline) const override;
    /// The ring's placement, then the sections scaled and the dimension
    /// records moved with it.
    void applyPlacement() override;
    /// Each shown text with its dimension, drawn through the template.
    void drawTexts(AcGiWorldDraw* worldDraw) override;

    /// Gives `dimension` the summary's database defaults, layer, linetype,
    /// linetype scale and lineweight, sizes from the text height and gap,
    /// the item colour (7 for 0), open 30-degree arrows and the concrete
    /// settings' arrow and extension sizes when those are at hand.
    void styleDimension(AcDbAlignedDimension* dimension) const;

    /// Pitch of each section, the first first.
    std::vector<double> pitches;
    /// Height of each section, the first first.
    std::vector<double> heights;
    /// One aligned dimension per text; entries may be null.
    std::vector<std::unique_ptr<SpringDimensionRecord>> dimensions;
    /// The styled dimension every record is laid out, drawn and exploded
    /// through; never in a database.
    AcDbAlignedDimension dimensionTemplate;

protected:
    /// The ring's transform, then the dimension-line offsets of the text
    /// matrices turned with it.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// The helix polyline, one aligned dimension per shown text, the
    /// description.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// The description's grips, the centre, then per dimension its
    /// dimension-line point and its text.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// The centre moves the whole figure; a dimension-line or text grip
    /// adds the offset to its text matrix. Every move marks a rebuild.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;

private:
    /// The ring diameter and every section of the definition.
    void takeSections(OmRcBarDefinitionSpring* spring);
    /// The figure about `centrePoint` along the axes, of the diameter times
    /// `factor`.
    SpringFrame frame(double factor) const;
    /// Whether text `index` has its record, string and matrix and is shown.
    bool isDimensionShown(std::size_t index) const;
};
