// Bar definitions filed through the items register (no search for an equal
// definition): 1,000, 10,000 and 30,000 of them under free items, and as
// many whose items are all used already, so that each is renumbered; then
// saving and opening the drawing of 10,000 as a binary container and as a
// DXF file.
#include "bar/definition/BarDefinitionClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/family/BarFamilyClasses.h"
#include "bar/family/OmRcItemsRegister.h"
#include "bench/SavedDrawing.h"
#include "core/CoreClasses.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/rx/AcRxClass.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kDefinitionCount = 10000;

void registerClasses() {
    static const bool registered = [] {
        registerCoreClasses();
        registerBarDefinitionClasses();
        registerBarFamilyClasses();
        acrxBuildClassHierarchy();
        return true;
    }();
    static_cast<void>(registered);
}

/// Files `count` definitions into `db`, which must be the working drawing.
/// Each bar is a little longer than the one before, so no two are alike.
/// With `renumbered`, every definition asks for item 1, which only the first
/// gets; the others are renumbered after the highest item used.
bool fileDefinitions(AcDbDatabase& db, int count = kDefinitionCount, bool renumbered = false) {
    OmRcItemsRegister itemsRegister(&db);
    for (int i = 1; i <= count; ++i) {
        auto definition = std::make_unique<OmRcBarDefinition>();
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(1.0 + i * 1e-3, 0, 0)));
        definition->diameter = 0.012;
        definition->item = std::to_wstring(renumbered ? 1 : i);
        AcDbObjectId id;
        if (itemsRegister.addDefinition(definition.get(), &id) != Acad::eOk)
            return false;
        definition.release()->close();
    }
    return true;
}

/// The filled drawing, saved once in each form; null when a filing failed.
omrc::bench::SavedDrawing* workload() {
    static const std::unique_ptr<omrc::bench::SavedDrawing> instance =
        []() -> std::unique_ptr<omrc::bench::SavedDrawing> {
        registerClasses();
        auto drawing = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(drawing.get());
        if (!fileDefinitions(*drawing))
            return nullptr;
        return std::make_unique<omrc::bench::SavedDrawing>(std::move(drawing), "bars");
    }();
    return instance.get();
}

/// Runs `step` on the filled drawing, or reports that it could not be made.
template <class Step> void onFiledDrawing(benchmark::State& state, Step step) {
    if (omrc::bench::SavedDrawing* work = workload())
        step(state, *work);
    else
        state.SkipWithError("a filing failed");
}

/// Times filing state.range(0) definitions into a new drawing; the drawing
/// is made and closed outside the timing.
void timeFiling(benchmark::State& state, bool renumbered) {
    registerClasses();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        state.ResumeTiming();
        if (!fileDefinitions(*db, count, renumbered))
            state.SkipWithError("a filing failed");
        state.PauseTiming();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void FileDefinitions(benchmark::State& state) {
    timeFiling(state, /*renumbered=*/false);
}

void FileRenumberedDefinitions(benchmark::State& state) {
    timeFiling(state, /*renumbered=*/true);
}

void SaveContainer(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::saveContainer);
}

void OpenContainer(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::openContainer);
}

void SaveDxf(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::saveDxf);
}

void OpenDxf(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::openDxf);
}

BENCHMARK(FileDefinitions)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(FileRenumberedDefinitions)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SaveContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDxf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
