// The module's one bar insertion state.
#include "bar/insertion/GlobalStruct.h"

#include "bar/items/OmRcItemsRegister.h"
#include "core/DllArray.h"
#include "core/ModuleObjects.h"

namespace {

// Built before the state below and so destroyed after it: what the workflow
// adds may come from a library the cache keeps loaded.
[[maybe_unused]] DllArray& libraryCache = buildLibraryCacheFirst();

} // namespace

GlobalStruct globalStruct;

GlobalStruct::~GlobalStruct() = default;

void GlobalStruct::logInsertion(const AcGeMatrix3d& matrix, Adesk::Int32 itemNumber) {
    auto record = std::make_unique<InsertionRecord>();
    record->matrix = matrix;
    record->itemNumber = itemNumber;
    if (recentInsertions.size() < kRecentInsertions) {
        recentIndex = static_cast<Adesk::Int32>(recentInsertions.size());
        recentInsertions.push_back(std::move(record));
        return;
    }
    recentIndex = (recentIndex + 1) % kRecentInsertions;
    recentInsertions[static_cast<size_t>(recentIndex)] = std::move(record);
}

template <class Lists> static void releaseAll(Lists& lists) {
    for (auto& list : lists) {
        list.clear();
        list.shrink_to_fit();
    }
}

void GlobalStruct::clearInsertState() {
    releaseAll(pointLists);
    releaseAll(vectorLists);
    releaseAll(valueLists);
    releaseAll(numberLists);
}
