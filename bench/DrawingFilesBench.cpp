// Saving and opening a drawing of 100,000 host entities as a binary
// container and as a DXF file; each step reports its throughput in bytes of
// the file per second.
//
// The drawing holds an even mix of the entity kinds below. A class that
// joins the system's drawings joins the mix with one more maker.
#include "bench/SavedDrawing.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntityCount = 100000;

using EntityMaker = std::function<AcDbEntity*(int index)>;

// One maker per entity kind; each places its entities on a grid so that no
// two are alike.
const std::vector<EntityMaker>& entityMakers() {
    static const std::vector<EntityMaker> makers = {
        [](int i) {
            return new AcDbLine({i * 1.0, 0, 0}, {i * 1.0, 10, 0});
        },
        [](int i) {
            return new AcDbArc({i * 1.0, 20, 0}, 2.5, 0.1, 3.0);
        },
        [](int i) {
            return new AcDbCircle({i * 1.0, 30, 0}, {0, 0, 1}, 1.5);
        },
        [](int i) {
            auto* polyline = new AcDbPolyline(4);
            for (unsigned int v = 0; v < 4; ++v)
                polyline->addVertexAt(v, {i * 1.0 + v, 40.0 + v % 2}, v == 1 ? 0.5 : 0.0);
            return polyline;
        },
        [](int i) {
            return new AcDbText({i * 1.0, 50, 0}, (L"Pos. " + std::to_wstring(i)).c_str());
        },
    };
    return makers;
}

std::unique_ptr<AcDbDatabase> makeDrawing() {
    auto db = std::make_unique<AcDbDatabase>();
    AcDbBlockTableRecord* modelSpace = nullptr;
    acdbOpenObject(modelSpace, AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"),
                   AcDb::kForWrite);
    const std::vector<EntityMaker>& makers = entityMakers();
    for (int i = 0; i < kEntityCount; ++i) {
        AcDbEntity* entity = makers[static_cast<size_t>(i) % makers.size()](i);
        modelSpace->appendAcDbEntity(entity);
        entity->close();
    }
    modelSpace->close();
    return db;
}

omrc::bench::SavedDrawing& workload() {
    static omrc::bench::SavedDrawing instance(makeDrawing(), "drawing");
    return instance;
}

void SaveContainer(benchmark::State& state) {
    omrc::bench::saveContainer(state, workload());
}

void OpenContainer(benchmark::State& state) {
    omrc::bench::openContainer(state, workload());
}

void SaveDxf(benchmark::State& state) {
    omrc::bench::saveDxf(state, workload());
}

void OpenDxf(benchmark::State& state) {
    omrc::bench::openDxf(state, workload());
}

BENCHMARK(SaveContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDxf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
