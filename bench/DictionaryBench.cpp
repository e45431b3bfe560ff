// A dictionary of 1,000, 10,000 and 100,000 entries under the keys an items
// register gives ("1", "2", ...), which sort as text and so land in the
// middle of those filed before: filing them all, and looking them all up.
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> itemKeys(int count) {
    std::vector<std::wstring> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        keys.push_back(std::to_wstring(i));
    return keys;
}

/// A dictionary in the named-object dictionary of `db`, open for write.
AcDbDictionary* newDictionary(AcDbDatabase& db) {
    AcDbDictionary* namedObjects = nullptr;
    db.getNamedObjectsDictionary(namedObjects, AcDb::kForWrite);
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId id;
    namedObjects->setAt(L"BENCH", dictionary, id);
    namedObjects->close();
    return dictionary;
}

/// Files an empty object under each key; false when one is refused.
bool fileAll(AcDbDictionary* dictionary, const std::vector<std::wstring>& keys) {
    for (const std::wstring& key : keys) {
        auto* object = new AcDbDictionary();
        AcDbObjectId id;
        if (dictionary->setAt(key.c_str(), object, id) != Acad::eOk)
            return false;
        object->close();
    }
    return true;
}

void SetAt(benchmark::State& state) {
    const std::vector<std::wstring> keys = itemKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>(false, true);
        AcDbDictionary* dictionary = newDictionary(*db);
        state.ResumeTiming();
        if (!fileAll(dictionary, keys))
            state.SkipWithError("a key was refused");
        state.PauseTiming();
        dictionary->close();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void GetAt(benchmark::State& state) {
    const std::vector<std::wstring> keys = itemKeys(static_cast<int>(state.range(0)));
    auto db = std::make_unique<AcDbDatabase>(false, true);
    AcDbDictionary* dictionary = newDictionary(*db);
    fileAll(dictionary, keys);
    for (auto _ : state) {
        for (const std::wstring& key : keys) {
            AcDbObjectId id;
            if (dictionary->getAt(key.c_str(), id) != Acad::eOk)
                state.SkipWithError("a key was not found");
            benchmark::DoNotOptimize(id);
        }
    }
    dictionary->close();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(SetAt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(GetAt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
