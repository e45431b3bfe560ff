// The DWG memory filer alone: writing, then reading, the object streams of
// the 100,000-entity drawing, each timed beside a memcpy of the same number
// of bytes in the same run. Each reports the filer's and memcpy's bytes per
// second and how many times longer the filer takes ("x_memcpy").
#include "bench/EntityDrawing.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <span>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FilerWork {
    std::unique_ptr<AcDbDatabase> db =
        omrc::bench::makeEntityDrawing(omrc::bench::kFullDrawingEntities);
    std::vector<AcDbObject*> objects = DrawingFileAccess::savedObjects(*db);
};

FilerWork& work() {
    static FilerWork instance;
    return instance;
}

/// Writes every object's stream into `filer` one after the other; `ends`,
/// when given, receives where each stream ends.
bool writeStreams(DwgMemoryFiler& filer, const std::vector<AcDbObject*>& objects,
                  std::vector<size_t>* ends) {
    filer.clear();
    for (const AcDbObject* object : objects) {
        if (DrawingFileAccess::withReadAccess(object, [&] { return object->dwgOut(&filer); }) !=
            Acad::eOk)
            return false;
        if (ends != nullptr)
            ends->push_back(filer.written().size());
    }
    return true;
}

/// Times one memcpy of `bytes` bytes between buffers already touched.
double memcpySeconds(std::vector<Adesk::UInt8>& to, std::span<const Adesk::UInt8> from) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, size_t bytes, double filerSeconds, double copySeconds) {
    const double total = static_cast<double>(bytes) * static_cast<double>(state.iterations());
    state.counters["filer_MBps"] = total / filerSeconds / 1e6;
    state.counters["memcpy_MBps"] = total / copySeconds / 1e6;
    state.counters["x_memcpy"] = filerSeconds / copySeconds;
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void WriteStreams(benchmark::State& state) {
    FilerWork& w = work();
    DwgMemoryFiler filer(w.db.get(), AcDb::kFileFiler);
    writeStreams(filer, w.objects, nullptr); // the buffer at its full size once
    std::vector<Adesk::UInt8> copy(filer.written().size());
    double filerSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!writeStreams(filer, w.objects, nullptr))
            state.SkipWithError("an object's stream failed");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        filerSeconds += seconds;
        state.SetIterationTime(seconds);
        copySeconds += memcpySeconds(copy, filer.written());
    }
    report(state, filer.written().size(), filerSeconds, copySeconds);
}

void ReadStreams(benchmark::State& state) {
    FilerWork& w = work();
    DwgMemoryFiler written(w.db.get(), AcDb::kFileFiler);
    std::vector<size_t> ends;
    writeStreams(written, w.objects, &ends);
    const std::span<const Adesk::UInt8> bytes = written.written();
    std::vector<Adesk::UInt8> copy(bytes.size());
    DwgMemoryFiler filer(w.db.get(), AcDb::kFileFiler);
    double filerSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        size_t begin = 0;
        for (size_t i = 0; i < w.objects.size(); ++i) {
            AcDbObject* object = w.objects[i];
            filer.lendBytes(std::span(bytes).subspan(begin, ends[i] - begin));
            if (DrawingFileAccess::withLoadAccess(object, [&] { return object->dwgIn(&filer); }) !=
                Acad::eOk)
                state.SkipWithError("an object's stream failed");
            begin = ends[i];
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        filerSeconds += seconds;
        state.SetIterationTime(seconds);
        copySeconds += memcpySeconds(copy, bytes);
    }
    report(state, bytes.size(), filerSeconds, copySeconds);
}

BENCHMARK(WriteStreams)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadStreams)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
