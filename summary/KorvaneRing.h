// The summary of a ring bar: the ring drawn as an arc about its centre with
// its hooks, a diameter line between two open arrowheads, and the overlap,
// circumference, diameter and hook texts.
#pragma once

#include "summary/Korvane.h"

/// The ring's summary. The axes change only through construction, filing
/// and transforms; a rebuild sets `centre` and `diameter` to the drawn
/// circle.
class KorvaneRing : public Korvane {
    ACRX_DECLARE_MEMBERS(KorvaneRing);

    /// Every member zero.
    KorvaneRing();
    /// The settings' summary; diameter 1, `xAxis` the base direction and
    /// `yAxis` Z crossed with it.
    KorvaneRing(const SummaryParameters& parameters, const SchemeGroup& group,
                const AcGeMatrix3d& placement, AcDbObjectId textStyleId, AcDbObjectId linetypeId);
    /// A kind-2 summary; diameter 1 and the world axes.
    explicit KorvaneRing(AcDbObjectId definitionId);
    ~KorvaneRing() override;

    /// Registers the class below "Korvane" (23/0, proxy flags 1,
    /// "KORVANERING", "KorvaneRing") unless the kept class is still the one
    /// listed; another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The summary's values, a centre within the drawing's reach, a
    /// diameter of 0 or above within it and two axes of length.
    std::wstring heldValueFault() const override;

    /// Outline, hooks and the five kinds of text from a ring definition; a
    /// definition that is no ring leaves the summary as it is (eOk).
    Acad::ErrorStatus rebuildGeometry() override;
    /// The outline and hooks only, appended to what is there.
    Acad::ErrorStatus rebuildOutline() override;
    /// `centre`.
    AcGePoint3d& centre(AcGePoint3d& point) const override;
    /// The placement's origin, whichever end is asked for.
    bool getEndPoint(AcGePoint3d* point, bool first) const override;
    void getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                         AcGePoint3d* corner, AcGePoint3d* outlineCorner,
                         bool outlineAndLabelsOnly) const override;
    /// True only for the ring definition's own class (not a spring).
    bool canSummarize(AcRxClass* definitionClass) const override;
    /// The base's clearing, and `centre` back to the origin.
    void clearGeometry() override;
    /// The hooks work in the summary plane: the end record's direction is
    /// taken as ±Y.
    void addStartHook(OmRcBarEnd end, std::vector<double>* segmentValues, bool flip) override;
    void addEndHook(OmRcBarEnd end, std::vector<double>* segmentValues, bool flip) override;
    /// The base's placement of the outline, then `centre` and `diameter`.
    void applyPlacement() override;
    /// Arrowheads, diameter line and texts.
    void drawTexts(AcGiWorldDraw* worldDraw) override;

    /// Direction of the diameter line and arrowheads; unit length.
    AcGeVector3d xAxis;
    /// The second in-plane direction; the circle text's quarter arc starts
    /// on it.
    AcGeVector3d yAxis;
    /// The ring's centre in the drawing (answered by `centre`).
    AcGePoint3d centrePoint;
    /// The drawn ring diameter.
    double diameter = 0.0;

protected:
    /// The base's transform, then `centre`, `diameter` and the axes.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Outline, texts, diameter line and arrowheads, description.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    /// The description's grips, the centre, each text.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    /// The centre moves the whole figure; a text grip only its text.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;

    /// Moves the description's grips named among `indices` (those below
    /// its grip count); answers that count.
    int moveDescriptionGripsAmong(const AcDbIntArray& indices, const AcGeVector3d& offset);

private:
    /// The ring's outline: two arcs of half the sweep each, then the hooks.
    void appendRing(double startAngle, double sweepAngle, const OmRcBarEnd ends[2],
                    std::vector<double>* values);
    /// A hook of the ring; `start` for the first end.
    void addRingHook(OmRcBarEnd end, std::vector<double>* values, bool flip, bool start);
};
