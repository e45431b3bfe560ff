// The drawing the file benchmarks work on: a given number of host entities
// in model space, an even mix of the kinds below. A class that joins the
// system's drawings joins the mix with one more maker.
#pragma once

#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace omrc::bench {

/// The largest drawing the benchmarks time, the size the README's figures
/// are given for.
constexpr int kFullDrawingEntities = 100000;

using EntityMaker = std::function<AcDbEntity*(int index)>;

// One maker per entity kind; each places its entities on a grid so that no
// two are alike.
inline const std::vector<EntityMaker>& entityMakers() {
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

/// A default drawing with `count` entities in model space.
inline std::unique_ptr<AcDbDatabase> makeEntityDrawing(int count) {
    auto db = std::make_unique<AcDbDatabase>();
    AcDbBlockTableRecord* modelSpace = nullptr;
    acdbOpenObject(modelSpace, AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"),
                   AcDb::kForWrite);
    const std::vector<EntityMaker>& makers = entityMakers();
    for (int i = 0; i < count; ++i) {
        AcDbEntity* entity = makers[static_cast<size_t>(i) % makers.size()](i);
        modelSpace->appendAcDbEntity(entity);
        entity->close();
    }
    modelSpace->close();
    return db;
}

} // namespace omrc::bench
