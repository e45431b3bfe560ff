// A drawing saved once as a binary container and as a DXF file in a
// temporary folder, and the benchmark loops that save and open it again in
// either form, each reporting its throughput in bytes of the file per second.
// An opened drawing is closed outside the timing, and timed on its own.
#pragma once

#include "host/db/AcDbDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace omrc::bench {

struct SavedDrawing {
    /// Takes the drawing and saves it in both forms; `stem` names the files.
    SavedDrawing(std::unique_ptr<AcDbDatabase> made, const std::string& stem)
        : drawing(std::move(made)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("omrc-" + stem + "-XXXXXX")).string();
        folder = ::mkdtemp(pattern.data());
        container = (folder / (stem + ".cdwg")).wstring();
        dxf = (folder / (stem + ".dxf")).wstring();
        drawing->saveAs(container.c_str());
        drawing->dxfOut(dxf.c_str());
    }
    ~SavedDrawing() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    SavedDrawing(const SavedDrawing&) = delete;
    SavedDrawing& operator=(const SavedDrawing&) = delete;

    std::unique_ptr<AcDbDatabase> drawing;
    std::filesystem::path folder;
    std::wstring container;
    std::wstring dxf;
};

inline void reportThroughput(benchmark::State& state, const std::wstring& file) {
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) *
        static_cast<int64_t>(std::filesystem::file_size(std::filesystem::path(file))));
}

inline void saveContainer(benchmark::State& state, SavedDrawing& work) {
    for (auto _ : state)
        if (work.drawing->saveAs(work.container.c_str()) != Acad::eOk)
            state.SkipWithError("the save failed");
    reportThroughput(state, work.container);
}

enum class DrawingForm { container, dxf };

/// The drawing opened from its file in `form`; null when the read failed.
inline std::unique_ptr<AcDbDatabase> openSaved(const SavedDrawing& work, DrawingForm form) {
    auto db = std::make_unique<AcDbDatabase>(false, true);
    const Acad::ErrorStatus es = form == DrawingForm::container
                                     ? db->readDwgFile(work.container.c_str())
                                     : db->dxfIn(work.dxf.c_str());
    return es == Acad::eOk ? std::move(db) : nullptr;
}

/// Times opening; the drawing is closed with the timing paused.
inline void timeOpening(benchmark::State& state, const SavedDrawing& work, DrawingForm form) {
    for (auto _ : state) {
        std::unique_ptr<AcDbDatabase> db = openSaved(work, form);
        if (db == nullptr)
            state.SkipWithError("the read failed");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    reportThroughput(state, form == DrawingForm::container ? work.container : work.dxf);
}

inline void openContainer(benchmark::State& state, const SavedDrawing& work) {
    timeOpening(state, work, DrawingForm::container);
}

/// Times closing (deleting) a drawing opened from its file in `form`.
inline void closeOpened(benchmark::State& state, const SavedDrawing& work, DrawingForm form) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AcDbDatabase> db = openSaved(work, form);
        if (db == nullptr)
            state.SkipWithError("the read failed");
        state.ResumeTiming();
        db.reset();
    }
}

inline void saveDxf(benchmark::State& state, SavedDrawing& work) {
    for (auto _ : state)
        if (work.drawing->dxfOut(work.dxf.c_str()) != Acad::eOk)
            state.SkipWithError("the save failed");
    reportThroughput(state, work.dxf);
}

inline void openDxf(benchmark::State& state, const SavedDrawing& work) {
    timeOpening(state, work, DrawingForm::dxf);
}

} // namespace omrc::bench
