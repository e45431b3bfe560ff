// A bar row of 10,000 bars of a two-segment bar along a bent path: drawing it
// in a viewport, and taking its extents.
#include "bar/BarModuleClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "formwork/FormworkClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/gi/RecordingDraw.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets both the number of gaps in the row and the item count reported, so the two cannot drift
// apart.
constexpr int kBars = 10000;

// The database is declared before the row, so it is constructed first and destroyed last. The row
// is a plain member and is not appended to the database.
struct LongRow {
    LongRow() {
        registerBarModuleClasses();
        registerFormworkClasses();
        // Stores the address of a member, so a LongRow must stay where it was built; longRow()
        // ensures this with a static.
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        auto definition = std::make_unique<OmRcBarDefinition>();
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        for (const AcGePoint3d& point :
             {AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0.3, 0), AcGePoint3d(0.2, 0.3, 0)})
            definition->vertices->append(new OmRcBarVertex(point));
        definition->diameter = 0.012;
        definition->item = L"1";
        AcDbObjectId definitionId;
        OmRcItemsRegister(&db).addDefinition(definition.get(), &definitionId);
        definition.release()->close();
        row.setDefinitionId(definitionId, 0);
        AcGePoint3dArray points;
        // The row needs 9,999 * 0.15 = 1,499.85 units. The straight leg gives 1,000 and the arc of
        // bulge 0.4 over a 600 chord about 662, so the bars run well into the bend and still fit.
        points.append({0, 0, 0});
        points.append({1000, 0, 0});
        points.append({1000, 600, 0});
        AcGeDoubleArray bulges;
        bulges.append(0.0);
        bulges.append(0.4);
        bulges.append(0.0);
        row.buildPath(points, bulges, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        const double gaps = kBars - 1;
        const double spacing = 0.15;
        row.addSpacing(&gaps, &spacing);
    }

    AcDbDatabase db;
    OmRcBarRowReference row;
};

LongRow& longRow() {
    static LongRow made;
    return made;
}

// A new recorder for each pass keeps primitives from piling up across passes; its setup and
// teardown are therefore part of the time.
void DrawRow(benchmark::State& state) {
    LongRow& subject = longRow();
    for (auto _ : state) {
        RecordingDraw recorder;
        recorder.draw(&subject.row);
        benchmark::DoNotOptimize(recorder.primitives().size());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void RowExtents(benchmark::State& state) {
    LongRow& subject = longRow();
    for (auto _ : state) {
        AcDbExtents extents;
        benchmark::DoNotOptimize(subject.row.getGeomExtents(extents));
    }
    // Counts bars, not calls, so the rate reads as bars per second, as in DrawRow.
    state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(DrawRow)->Unit(benchmark::kMillisecond);
BENCHMARK(RowExtents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
