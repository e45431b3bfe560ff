// The project's side of bench/compare-dxf: writes the 100,000-entity drawing
// as a DXF file, and times opening and saving a DXF file the way the
// script times the other readers, printing the median wall time of the runs
// in seconds, the process's peak resident memory in KiB and the median CPU
// time of the runs in seconds.
//
//   dxf_timing write FILE        saves the drawing to FILE
//   dxf_timing open FILE RUNS    opens FILE RUNS times (dxfIn)
//   dxf_timing save FILE RUNS    opens FILE once, saves it RUNS times (dxfOut)
#include "bench/EntityDrawing.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The CPU seconds the process has used so far.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The wall and CPU seconds one run took; negative when it failed.
struct Taken {
    double wall = -1;
    double cpu = -1;
};

/// Times `work`, which answers whether it succeeded.
Taken measure(const std::function<bool()>& work) {
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    if (!work())
        return {};
    const double cpu = cpuSeconds() - cpuStart;
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpu};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Runs `step` `runs` times; prints the median wall time, the peak memory
/// and the median CPU time.
int timeRuns(int runs, const std::function<Taken()>& step) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        const Taken taken = step();
        if (taken.wall < 0)
            return 1;
        wall.push_back(taken.wall);
        cpu.push_back(taken.cpu);
    }
    std::printf("%.6f %ld %.6f\n", median(wall), peakKiB(), median(cpu));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: dxf_timing write FILE | open FILE RUNS | save FILE RUNS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string mode = argv[1];
    const std::wstring file = std::filesystem::path(argv[2]).wstring();
    if (mode == "write") {
        auto db = omrc::bench::makeEntityDrawing(omrc::bench::kFullDrawingEntities);
        return db->dxfOut(file.c_str()) == Acad::eOk ? 0 : 1;
    }
    if (argc != 4)
        return usage();
    const int runs = std::max(1, std::atoi(argv[3]));
    // The drawing is closed outside the timing, as ezdxf's document is
    // freed after its reading is timed.
    if (mode == "open")
        return timeRuns(runs, [&] {
            auto db = std::make_unique<AcDbDatabase>(false, true);
            return measure([&] { return db->dxfIn(file.c_str()) == Acad::eOk; });
        });
    if (mode == "save") {
        AcDbDatabase db(false, true);
        if (db.dxfIn(file.c_str()) != Acad::eOk)
            return 1;
        const std::wstring copy = file + L".saved.dxf";
        // Wall time includes what the save does to keep the old file whole:
        // writing a temporary beside it, flushing it to the disk and
        // renaming it over the old one.
        const int status = timeRuns(
            runs, [&] { return measure([&] { return db.dxfOut(copy.c_str()) == Acad::eOk; }); });
        std::filesystem::remove(std::filesystem::path(copy));
        return status;
    }
    return usage();
}
