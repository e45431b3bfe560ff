// Bar definitions filed through the items register (no search for an equal
// definition): 1,000, 10,000 and 30,000 of them under free items, and as
// many whose items are all used already, so that each is renumbered; then
// saving and opening the drawing of 10,000, each placed once, as a binary
// container and as a DXF file. MOVE of 1,000 and 10,000 placements of 100
// definitions spread over the 10 cuts of a formwork: each placement opened
// for write, moved and closed, as the host's MOVE does. 1,000 base
// definitions, each linked to 5 yard definitions.
#include "bar/BarModuleClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "bench/SavedDrawing.h"
#include "core/DatabaseUtilities.h"
#include "core/DictionaryUtilities.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcRxClass.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDefinitionCount = 10000;

void registerClasses() {
    static const bool registered = [] {
        registerBarModuleClasses();
        registerFormworkClasses();
        acrxBuildClassHierarchy();
        return true;
    }();
    static_cast<void>(registered);
}

/// Files `count` definitions into `db`, which must be the working drawing.
/// Each bar is a little longer than the one before, so no two are alike.
/// With `renumbered`, every definition asks for item 1, which only the first
/// gets; the others are renumbered after the highest item used.
bool fileDefinitions(AcDbDatabase& db, int count = kDefinitionCount, bool renumbered = false) {
    OmRcItemsRegister itemsRegister(&db);
    for (int i = 1; i <= count; ++i) {
        auto definition = std::make_unique<OmRcBarDefinition>();
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(1.0 + i * 1e-3, 0, 0)));
        definition->diameter = 0.012;
        definition->item = std::to_wstring(renumbered ? 1 : i);
        AcDbObjectId id;
        if (itemsRegister.addDefinition(definition.get(), &id) != Acad::eOk)
            return false;
        definition.release()->close();
    }
    return true;
}

/// Appends `entity` to model space of the working drawing and closes it; its
/// id, null when it could not be added (the entity is then deleted).
AcDbObjectId appendClosed(AcDbEntity* entity) {
    AcDbObjectId id;
    if (appendToSpace(entity, &id, L"*Model_Space", /*closeEntity=*/true,
                      /*reuseOpenBlock=*/false) != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    return id;
}

/// Places `count` bars of the definitions filed under items 1 to
/// `definitions`, in turn, each a little further along X. With cuts, the
/// placements go to them in turn as their owner; else to model space alone.
bool placeBars(int count, int definitions, const std::vector<AcDbObjectId>& cutIds,
               std::vector<AcDbObjectId>* placed) {
    std::vector<AcDbObjectId> definitionIds(static_cast<size_t>(definitions));
    for (int i = 0; i < definitions; ++i)
        if (getDefinitionIdByNumber(i + 1, &definitionIds[static_cast<size_t>(i)], nullptr) !=
            Acad::eOk)
            return false;
    for (int i = 0; i < count; ++i) {
        const AcDbObjectId cutId =
            cutIds.empty() ? AcDbObjectId::kNull : cutIds[static_cast<size_t>(i) % cutIds.size()];
        auto* placement = new OmRcBarReference(AcGePoint3d(i * 0.1, 0, 0), AcGeVector3d::kXAxis,
                                               AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, cutId,
                                               definitionIds[static_cast<size_t>(i % definitions)],
                                               /*covers=*/nullptr, /*scale=*/1.0);
        AcDbObjectId id;
        if (cutId.isNull()) {
            id = appendClosed(placement);
        } else if (placement->addNewToOwner(placement, &id) != Acad::eOk) {
            if (placement->objectId().isNull())
                delete placement;
            return false;
        }
        if (id.isNull())
            return false;
        if (placed != nullptr)
            placed->push_back(id);
    }
    return true;
}

/// The filled drawing, saved once in each form; null when a filing failed.
omrc::bench::SavedDrawing* workload() {
    static const std::unique_ptr<omrc::bench::SavedDrawing> instance =
        []() -> std::unique_ptr<omrc::bench::SavedDrawing> {
        registerClasses();
        auto drawing = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(drawing.get());
        if (!fileDefinitions(*drawing) ||
            !placeBars(kDefinitionCount, kDefinitionCount, /*cutIds=*/{}, nullptr))
            return nullptr;
        return std::make_unique<omrc::bench::SavedDrawing>(std::move(drawing), "bars");
    }();
    return instance.get();
}

/// Runs `step` on the filled drawing, or reports that it could not be made.
template <class Step> void onFiledDrawing(benchmark::State& state, Step step) {
    if (omrc::bench::SavedDrawing* work = workload())
        step(state, *work);
    else
        state.SkipWithError("a filing failed");
}

/// Times filing state.range(0) definitions into a new drawing; the drawing
/// is made and closed outside the timing.
void timeFiling(benchmark::State& state, bool renumbered) {
    registerClasses();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        state.ResumeTiming();
        if (!fileDefinitions(*db, count, renumbered))
            state.SkipWithError("a filing failed");
        state.PauseTiming();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void FileDefinitions(benchmark::State& state) {
    timeFiling(state, /*renumbered=*/false);
}

void FileRenumberedDefinitions(benchmark::State& state) {
    timeFiling(state, /*renumbered=*/true);
}

void SaveContainer(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::saveContainer);
}

void OpenContainer(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::openContainer);
}

void SaveDxf(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::saveDxf);
}

void OpenDxf(benchmark::State& state) {
    onFiledDrawing(state, omrc::bench::openDxf);
}

/// Times moving state.range(0) placements of 100 definitions owned by the
/// 10 cuts of one formwork; the drawing is made outside the timing.
void MovePlacements(benchmark::State& state) {
    registerClasses();
    const auto count = static_cast<int>(state.range(0));
    constexpr int kDefinitions = 100;
    constexpr int kCuts = 10;
    auto db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    std::vector<AcDbObjectId> cutIds;
    const AcDbObjectId formworkId = appendClosed(new OmRcFormwork());
    for (int i = 0; i < kCuts && !formworkId.isNull(); ++i) {
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        cutIds.push_back(appendClosed(cut));
    }
    std::vector<AcDbObjectId> placements;
    if (formworkId.isNull() || !fileDefinitions(*db, kDefinitions) ||
        !placeBars(count, kDefinitions, cutIds, &placements)) {
        state.SkipWithError("the drawing could not be made");
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        return;
    }
    const AcGeMatrix3d step = AcGeMatrix3d::translation(AcGeVector3d(0, 0.5, 0));
    for (auto _ : state) {
        for (const AcDbObjectId id : placements) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) {
                state.SkipWithError("a placement did not open");
                break;
            }
            entity->transformBy(step);
            entity->close();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

BENCHMARK(FileDefinitions)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(FileRenumberedDefinitions)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SaveContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(MovePlacements)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Files 1,000 base definitions and links each to 5 yard definitions of its
/// own, filed in the yard register, as the yard copies of new bars are.
void LinkBaseDefinitions(benchmark::State& state) {
    registerClasses();
    constexpr int kBases = 1000;
    constexpr int kYardsPerBase = 5;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        OmRcItemsRegister bars(db.get());
        OmRcYardItemsRegister yards(db.get());
        state.ResumeTiming();
        bool filed = true;
        for (int i = 1; filed && i <= kBases; ++i) {
            OmRcBarDefinition shape;
            shape.diameter = 0.012;
            auto base = std::make_unique<OmRcBarBaseDefinition>(shape, std::to_wstring(i).c_str());
            AcDbObjectId baseId;
            filed = bars.addDefinition(base.get(), &baseId) == Acad::eOk;
            if (!filed)
                break;
            for (int k = 0; filed && k < kYardsPerBase; ++k) {
                auto yard = std::make_unique<OmRcBarYardDefinition>(
                    shape, std::to_wstring((i - 1) * kYardsPerBase + k + 1).c_str());
                AcDbObjectId yardId;
                filed = yards.addDefinition(yard.get(), &yardId) == Acad::eOk;
                if (filed) {
                    yard.release()->close();
                    filed = base->linkYardDefinitionId(yardId, 1) == Acad::eOk;
                }
            }
            base.release()->close();
        }
        if (!filed)
            state.SkipWithError("a filing or link failed");
        state.PauseTiming();
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBases * kYardsPerBase);
}

BENCHMARK(LinkBaseDefinitions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
