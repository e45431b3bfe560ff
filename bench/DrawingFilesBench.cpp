// Saving and opening a drawing of 100,000 host entities as a binary
// container and as a DXF file; each step reports its throughput in bytes of
// the file per second.
//
// The drawing holds an even mix of the entity kinds below. A class that
// joins the system's drawings joins the mix with one more maker.
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// The drawing, its folder and one saved file of each form, made once.
struct Workload {
    Workload() : drawing(makeDrawing()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "omrc-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        container = (folder / "drawing.cdwg").wstring();
        dxf = (folder / "drawing.dxf").wstring();
        drawing->saveAs(container.c_str());
        drawing->dxfOut(dxf.c_str());
    }
    ~Workload() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::unique_ptr<AcDbDatabase> drawing;
    std::filesystem::path folder;
    std::wstring container;
    std::wstring dxf;
};

Workload& workload() {
    static Workload instance;
    return instance;
}

void reportThroughput(benchmark::State& state, const std::wstring& file) {
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) *
        static_cast<int64_t>(std::filesystem::file_size(std::filesystem::path(file))));
}

void SaveContainer(benchmark::State& state) {
    Workload& work = workload();
    for (auto _ : state)
        if (work.drawing->saveAs(work.container.c_str()) != Acad::eOk)
            state.SkipWithError("the save failed");
    reportThroughput(state, work.container);
}

void OpenContainer(benchmark::State& state) {
    Workload& work = workload();
    for (auto _ : state) {
        AcDbDatabase db(false, true);
        if (db.readDwgFile(work.container.c_str()) != Acad::eOk)
            state.SkipWithError("the read failed");
    }
    reportThroughput(state, work.container);
}

void SaveDxf(benchmark::State& state) {
    Workload& work = workload();
    for (auto _ : state)
        if (work.drawing->dxfOut(work.dxf.c_str()) != Acad::eOk)
            state.SkipWithError("the save failed");
    reportThroughput(state, work.dxf);
}

void OpenDxf(benchmark::State& state) {
    Workload& work = workload();
    for (auto _ : state) {
        AcDbDatabase db(false, true);
        if (db.dxfIn(work.dxf.c_str()) != Acad::eOk)
            state.SkipWithError("the read failed");
    }
    reportThroughput(state, work.dxf);
}

BENCHMARK(SaveContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDxf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
