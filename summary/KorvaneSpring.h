// The summary of a spring bar: the side view of its helix over the first
// three sections, with aligned dimensions whose texts the summary places.
#pragma once

#include "summary/KorvaneRing.h"
#include "summary/SpringDimensionRecord.h"

#include "host/db/AcDbAlignedDimension.h"

#include <memory>
#include <vector>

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

    /// The ring diameter and every section, not cut to three.
    Acad::ErrorStatus rebuildOutline() override;
    /// True only for the spring definition's class.
    bool canSummarize(AcRxClass* definitionClass) const override;
    /// The ring's clearing, then the sections and dimension records.
    void clearGeometry() override;

    /// Pitch of each section, the first first.
    std::vector<double> pitches;
    /// Height of each section, the first first.
    std::vector<double> heights;
    /// One aligned dimension per text; entries may be null.
    std::vector<std::unique_ptr<SpringDimensionRecord>> dimensions;
    /// The styled dimension every record is laid out, drawn and exploded
    /// through; never in a database.
    AcDbAlignedDimension dimensionTemplate;
};
