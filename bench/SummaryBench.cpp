// Drawing 1,000 and 10,000 summaries of one bent bar, each flagged for a
// rebuild, so every drawing rebuilds its figure, counts the bars over the
// formwork and lays out its texts.
#include "bar/BarModuleClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"
#include "summary/SummaryClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/gi/RecordingDraw.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Each run builds one database and then draws its summaries over and over. The fixture's
// constructor links objects by id, in the order the ids come into being: definition, formwork,
// cut, placement, then the summaries, which refer to the definition, the formwork and the
// placement. Before a pass the summaries are flagged again with the timing paused; the pass then
// opens each one for reading and draws it into a recorder made for that pass.
AcDbObjectId appendToModelSpace(AcDbEntity* entity) {
    AcDbObjectId id;
    appendToSpace(entity, &id, L"*Model_Space", /*closeEntity=*/true, /*reuseOpenBlock=*/false);
    return id;
}

/// A drawing with a three-legged bar placed once in a formwork cut, and
/// `count` summaries of it counting over that formwork.
struct SummaryDrawing {
    explicit SummaryDrawing(int count) {
        registerBarModuleClasses();
        registerFormworkClasses();
        registerSummaryClasses();
        // Set before anything is appended, because appendToModelSpace passes no database along.
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        auto definition = std::make_unique<OmRcBarDefinition>();
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        // Four corners make the three legs: 0.4 down, 1.0 along X, 0.4 up.
        for (const AcGePoint3d& point : {AcGePoint3d(0, 0.4, 0), AcGePoint3d(0, 0, 0),
                                         AcGePoint3d(1.0, 0, 0), AcGePoint3d(1.0, 0.4, 0)})
            definition->vertices->append(new OmRcBarVertex(point));
        definition->diameter = 0.012;
        definition->item = L"1";
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        AcDbObjectId definitionId;
        OmRcItemsRegister(&db).addDefinition(definition.get(), &definitionId);
        // The register has put the definition in the database, which owns it from then on, so the
        // unique_ptr must let go of it and the object is closed, not deleted.
        definition.release()->close();

        auto* formwork = new OmRcFormwork();
        const AcDbObjectId formworkId = appendToModelSpace(formwork);
        auto* cut = new OmRcFormworkCut();
        const AcDbObjectId cutId = appendToModelSpace(cut);
        const AcDbObjectId placementId = appendToModelSpace(
            new OmRcBarReference(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 AcGeVector3d::kZAxis, cutId, definitionId, nullptr, 1.0));
        {
            // The placement needs the cut's id when it is made, so the cut can list the placement
            // only afterwards and is reopened for that. The inner scope closes cut and formwork
            // again before the summaries are appended.
            AcDbObjectPointer<OmRcFormworkCut> openCut(cutId, AcDb::kForWrite);
            openCut->barReferences.append(placementId);
            AcDbObjectPointer<OmRcFormwork> openFormwork(formworkId, AcDb::kForWrite);
            openFormwork->cutIds.append(cutId);
        }
        for (int i = 0; i < count; ++i) {
            auto* summary = new Korvane();
            summary->definitionId = definitionId;
            summary->formworkIds.append(formworkId);
            summary->referenceIds.append(placementId);
            summary->textHeight = 0.05;
            summary->textOffset = 0.02;
            summary->textWidthFactor = 1.0;
            // Spaced 2.0 apart along X: summary 0 stands at 0, summary 999 at 1998.
            summary->placement = AcGeMatrix3d::translation(AcGeVector3d(2.0 * i, 0, 0));
            summaries.push_back(appendToModelSpace(summary));
        }
    }

    void flagAll() {
        for (AcDbObjectId id : summaries) {
            AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
            // Assigned, not or-ed in, so a pass starts from the same flags whatever the previous
            // one left.
            summary->updateFlags = Korvane::kUpdateGeometry | Korvane::kUpdateText;
        }
    }

    AcDbDatabase db;
    std::vector<AcDbObjectId> summaries;
};

void DrawFlaggedSummaries(benchmark::State& state) {
    SummaryDrawing drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        drawing.flagAll();
        RecordingDraw recorder;
        state.ResumeTiming();
        for (AcDbObjectId id : drawing.summaries) {
            // Opening and closing each summary is part of the measured time.
            AcDbObjectPointer<Korvane> summary(id, AcDb::kForRead);
            recorder.draw(summary.object());
        }
        benchmark::DoNotOptimize(recorder.primitives().size());
    }
    // Counts summaries, not passes: 5 passes over 1000 report 5000 items, so the rates of both
    // sizes can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(DrawFlaggedSummaries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
