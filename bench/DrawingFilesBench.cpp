// Saving and opening drawings of 1,000, 10,000 and 100,000 host entities as
// a binary container and as a DXF file; each step reports its throughput in
// bytes of the file per second. Closing an opened drawing is timed on its
// own, apart from the opening.
#include "bench/EntityDrawing.h"
#include "bench/SavedDrawing.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

omrc::bench::SavedDrawing& workload(int entities) {
    static std::map<int, std::unique_ptr<omrc::bench::SavedDrawing>> made;
    std::unique_ptr<omrc::bench::SavedDrawing>& drawing = made[entities];
    if (drawing == nullptr)
        drawing = std::make_unique<omrc::bench::SavedDrawing>(
            omrc::bench::makeEntityDrawing(entities), "drawing-" + std::to_string(entities));
    return *drawing;
}

int entities(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void SaveContainer(benchmark::State& state) {
    omrc::bench::saveContainer(state, workload(entities(state)));
}

void OpenContainer(benchmark::State& state) {
    omrc::bench::openContainer(state, workload(entities(state)));
}

void CloseContainer(benchmark::State& state) {
    omrc::bench::closeOpened(state, workload(entities(state)), omrc::bench::DrawingForm::container);
}

void SaveDxf(benchmark::State& state) {
    omrc::bench::saveDxf(state, workload(entities(state)));
}

void OpenDxf(benchmark::State& state) {
    omrc::bench::openDxf(state, workload(entities(state)));
}

void CloseDxf(benchmark::State& state) {
    omrc::bench::closeOpened(state, workload(entities(state)), omrc::bench::DrawingForm::dxf);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(omrc::bench::kFullDrawingEntities)->Unit(benchmark::kMillisecond);
}

BENCHMARK(SaveContainer)->Apply(sizes);
BENCHMARK(OpenContainer)->Apply(sizes);
BENCHMARK(CloseContainer)->Apply(sizes);
BENCHMARK(SaveDxf)->Apply(sizes);
BENCHMARK(OpenDxf)->Apply(sizes);
BENCHMARK(CloseDxf)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
