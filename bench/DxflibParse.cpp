// The yardstick for opening a DXF file: dxflib (Debian's libdxflib-dev)
// parsing a file into callbacks that build nothing. Prints the median wall
// time of the runs in seconds, then their median CPU time; bench/compare-dxf
// runs it beside the project's open.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dxflib_parse FILE RUNS\n");
        return 2;
    }
    const std::string file = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    for (int run = 0; run < runs; ++run) {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        if (!dxf.in(file, &nothing)) {
            std::fprintf(stderr, "dxflib_parse: cannot read %s\n", file.c_str());
            return 1;
        }
        cpuSeconds.push_back(static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    std::printf("%.6f %.6f\n", seconds[seconds.size() / 2], cpuSeconds[cpuSeconds.size() / 2]);
    return 0;
}
