// The project's side of bench/compare-dxf: writes the 100,000-entity drawing
// as a DXF file, and times opening and saving a DXF file the way the
// script times the other readers, printing the median of the runs in
// seconds and the process's peak resident memory in KiB.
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

/// Seconds since `start`.
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Runs `step` `runs` times; prints the median of the seconds it answers
/// and the peak memory. A step answers a negative time when it fails.
int timeRuns(int runs, const std::function<double()>& step) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const double taken = step();
        if (taken < 0)
            return 1;
        seconds.push_back(taken);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %ld\n", seconds[seconds.size() / 2], peakKiB());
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
            const auto start = Clock::now();
            const bool read = db->dxfIn(file.c_str()) == Acad::eOk;
            const double taken = since(start);
            return read ? taken : -1.0;
        });
    if (mode == "save") {
        AcDbDatabase db(false, true);
        if (db.dxfIn(file.c_str()) != Acad::eOk)
            return 1;
        const std::wstring copy = file + L".saved.dxf";
        const int status = timeRuns(runs, [&] {
            const auto start = Clock::now();
            const bool saved = db.dxfOut(copy.c_str()) == Acad::eOk;
            const double taken = since(start);
            return saved ? taken : -1.0;
        });
        std::filesystem::remove(std::filesystem::path(copy));
        return status;
    }
    return usage();
}
