// The bar insertion workflow's module-wide state.
#pragma once

#include "bar/insertion/VxSStrings.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OmRcItemsRegister;

/// One insertion: where the bar was placed and its item number.
struct InsertionRecord {
    AcGeMatrix3d matrix;
    Adesk::Int32 itemNumber = 0;
};

/// Built empty when the module loads and destroyed when it unloads (the one
/// instance is globalStruct, below). A class of its own, with a virtual
/// destructor, so that what the workflow adds is released with it.
class GlobalStruct {
public:
    static constexpr int kRecentInsertions = 5;

    GlobalStruct() = default;
    virtual ~GlobalStruct();

    GlobalStruct(const GlobalStruct&) = delete;
    GlobalStruct& operator=(const GlobalStruct&) = delete;

    /// Keeps a record of the insertion; past five, the oldest record makes
    /// room, and recentIndex always names the newest.
    void logInsertion(const AcGeMatrix3d& matrix, Adesk::Int32 itemNumber);
    /// Empties the work lists and releases their storage.
    void clearInsertState();

    // Work lists of an insertion.
    std::array<std::vector<AcGePoint3d>, 3> pointLists;
    std::array<std::vector<AcGeVector3d>, 2> vectorLists;
    std::array<std::vector<double>, 3> valueLists;
    std::array<std::vector<Adesk::Int32>, 2> numberLists;

    /// The placement matrix of the last insertion.
    AcGeMatrix3d lastInsertionMatrix;
    /// Why the last insertion has no bar: the message of the check that
    /// refused it, or why it failed; empty when neither.
    std::wstring lastInsertionRefusal;
    /// The last insertions, at most five, and the index of the newest (-1 before any).
    std::vector<std::unique_ptr<InsertionRecord>> recentInsertions;
    Adesk::Int32 recentIndex = -1;

    // Kept for the product's other workflows; nothing here reads them.
    std::array<AcGePoint3d, 20> pointTable;
    VxSStrings strings;
    double tolerance = 0.0;
    std::unique_ptr<OmRcItemsRegister> itemsRegister;
};

/// The bar insertion workflow's state, built after the library cache (see
/// core/ModuleObjects.h).
extern GlobalStruct globalStruct;
