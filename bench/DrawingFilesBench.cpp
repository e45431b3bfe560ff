// Saving and opening drawings of 1,000, 10,000 and 100,000 host entities as
// a binary container and as a DXF file; each step reports its throughput in
// bytes of the file per second. Closing an opened drawing is timed on its
// own, apart from the opening. A drawing of a thousand of each shared
// drawing entity, of formwork cuts of 20 pieces each and of a thousand bar
// rows of 20 bars each are saved and opened in both forms as well.
#include "bar/BarModuleClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "bench/EntityDrawing.h"
#include "bench/SavedDrawing.h"
#include "core/CoreClasses.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Makes the drawing for a size on its first request and keeps it until the process ends, so the
// save, open and close benchmarks of one size share a single drawing.
omrc::bench::SavedDrawing& workload(int entities) {
    static std::map<int, std::unique_ptr<omrc::bench::SavedDrawing>> made;
    // operator[] inserts a null pointer for a size not asked for before, which is how the test
    // below knows there is work to do. Holding a reference makes the assignment land in the map
    // itself.
    std::unique_ptr<omrc::bench::SavedDrawing>& drawing = made[entities];
    if (drawing == nullptr)
        drawing = std::make_unique<omrc::bench::SavedDrawing>(
            omrc::bench::makeEntityDrawing(entities), "drawing-" + std::to_string(entities));
    return *drawing;
}

// A thousand of each shared drawing entity, made from host entities as the
// formwork cut command makes them.
omrc::bench::SavedDrawing& sharedEntities() {
    // The lambda runs once, on the first call; later calls, including the repeated ones the
    // benchmark library makes to settle its iteration count, get the same drawing back.
    static const std::unique_ptr<omrc::bench::SavedDrawing> made = [] {
        registerCoreClasses();
        registerFormworkClasses();
        auto db = std::make_unique<AcDbDatabase>();
        AcDbBlockTableRecord* modelSpace = nullptr;
        acdbOpenObject(modelSpace,
                       AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"),
                       AcDb::kForWrite);
        // The index moves each set one unit along x, while every kind keeps its own band in y:
        // lines from 0 to 10, then arcs at 20, circles at 30, ellipses at 40 and polylines from
        // 50.
        for (int i = 0; i < 1000; ++i) {
            const double x = i * 1.0;
            // These three host entities stay on the stack and never enter the database; they only
            // serve as sources for the constructors below.
            const AcDbArc arc({x, 20, 0}, 2.5, 0.1, 3.0);
            const AcDbCircle circle({x, 30, 0}, {0, 0, 1}, 1.5);
            const AcDbEllipse ellipse({x, 40, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
            auto* polyline = new OmShPolyline();
            // For i = 7 the vertices are (7, 50), (8, 51), (9, 50) and (10, 51). The bulge of 0.5
            // sits on vertex 1, so only the segment from (8, 51) to (9, 50) is an arc.
            for (unsigned int v = 0; v < 4; ++v)
                polyline->addVertexAt(v, {x + v, 50.0 + v % 2}, v == 1 ? 0.5 : 0.0);
            AcDbEntity* pieces[] = {new OmShLine({x, 0, 0}, {x, 10, 0}), new OmShArc(&arc),
                                    new OmShCircle(&circle), new OmShEllipse(&ellipse), polyline};
            // Appending hands the entity to the database, so the loop closes each piece instead of
            // deleting it.
            for (AcDbEntity* piece : pieces) {
                modelSpace->appendAcDbEntity(piece);
                piece->close();
            }
        }
        // The block table record must be closed before the database moves into the saved drawing,
        // or it would still be open for write when the benchmarks use it.
        modelSpace->close();
        return std::make_unique<omrc::bench::SavedDrawing>(std::move(db), "shared-entities");
    }();
    return *made;
}

// A thousand rows of 20 bars of one definition, each along its own path;
// variable rows carry guide curves built from their bars.
std::unique_ptr<omrc::bench::SavedDrawing> makeBarRows(bool variable) {
    // Both kinds of row take the same definition, paths and spacing, so their timings differ only
    // by the row class and its guide curves.
    registerBarModuleClasses();
    registerFormworkClasses();
    auto db = std::make_unique<AcDbDatabase>();
    // The working database is set by raw address. Moving the unique_ptr at the end hands on the
    // same object, so that address does not change.
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    auto definition = std::make_unique<OmRcBarDefinition>();
    definition->vertices = std::make_unique<OmRcBarVertexArray>();
    definition->vertices->append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
    definition->vertices->append(new OmRcBarVertex(AcGePoint3d(0.2, 0, 0)));
    definition->diameter = 0.012;
    definition->item = L"1";
    AcDbObjectId definitionId;
    OmRcItemsRegister(db.get()).addDefinition(definition.get(), &definitionId);
    // The database holds the definition from here on; release() keeps the unique_ptr from deleting
    // it as well, and close() ends the write access.
    definition.release()->close();
    AcDbBlockTableRecord* modelSpace = nullptr;
    acdbOpenObject(modelSpace, AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"),
                   AcDb::kForWrite);
    // 19 gaps give 20 bars, and 19 * 0.15 = 2.85 units, a little less than the 3 units of the
    // path's first segment.
    const double gaps = 19.0;
    const double spacing = 0.15;
    for (int i = 0; i < 1000; ++i) {
        OmRcBarRowReference* row =
            variable ? new OmRcBarRowVarReference() : new OmRcBarRowReference();
        row->setDefinitionId(definitionId, 0);
        AcGePoint3dArray points;
        // Row 2 runs (0, 2), (3, 2), (3, 2.5). There is one bulge per point, and the 0.3 on the
        // second bends only the short last leg.
        points.append({0, i * 1.0, 0});
        points.append({3, i * 1.0, 0});
        points.append({3, i * 1.0 + 0.5, 0});
        AcGeDoubleArray bulges;
        bulges.append(0.0);
        bulges.append(0.3);
        bulges.append(0.0);
        row->buildPath(points, bulges, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        row->addSpacing(&gaps, &spacing);
        // The guide curves come from the bars, so this has to follow both the path and the
        // spacing. The cast holds because the same flag chose the class above.
        if (variable)
            static_cast<OmRcBarRowVarReference*>(row)->buildGuideCurvesFromBars();
        modelSpace->appendAcDbEntity(row);
        row->close();
    }
    modelSpace->close();
    return std::make_unique<omrc::bench::SavedDrawing>(std::move(db),
                                                       variable ? "variable-rows" : "bar-rows");
}

// Keeps its own static apart from variableRows(), so a run filtered to one kind of row never
// builds the other.
omrc::bench::SavedDrawing& barRows() {
    static const std::unique_ptr<omrc::bench::SavedDrawing> made = makeBarRows(false);
    return *made;
}

omrc::bench::SavedDrawing& variableRows() {
    static const std::unique_ptr<omrc::bench::SavedDrawing> made = makeBarRows(true);
    return *made;
}

// The drawing is made while the argument is evaluated, before the helper is entered, so building
// it stays out of the timed loop.
void SaveBarRows(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::saveContainer(state, barRows());
    else
        omrc::bench::saveDxf(state, barRows());
}

void OpenBarRows(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::openContainer(state, barRows());
    else
        omrc::bench::openDxf(state, barRows());
}

void SaveVariableRows(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::saveContainer(state, variableRows());
    else
        omrc::bench::saveDxf(state, variableRows());
}

void OpenVariableRows(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::openContainer(state, variableRows());
    else
        omrc::bench::openDxf(state, variableRows());
}

void SaveSharedEntities(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::saveContainer(state, sharedEntities());
    else
        omrc::bench::saveDxf(state, sharedEntities());
}

void OpenSharedEntities(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::openContainer(state, sharedEntities());
    else
        omrc::bench::openDxf(state, sharedEntities());
}

// A hundred formwork cuts of 20 pieces each, taken from host lines as the
// formwork cut command takes them.
omrc::bench::SavedDrawing& formworkCuts() {
    static const std::unique_ptr<omrc::bench::SavedDrawing> made = [] {
        registerCoreClasses();
        registerFormworkClasses();
        auto db = std::make_unique<AcDbDatabase>();
        // Looked up once, since the id stays the same while the record is opened and closed again
        // for each cut.
        const AcDbObjectId modelSpaceId =
            AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space");
        for (int c = 0; c < 100; ++c) {
            AcDbBlockTableRecord* modelSpace = nullptr;
            acdbOpenObject(modelSpace, modelSpaceId, AcDb::kForWrite);
            AcDbObjectIdArray outline;
            for (int i = 0; i < 20; ++i) {
                // Cut 3, piece 5 starts at x = 305 and ends at 306. Each cut spans 20 units of its
                // 100, so neighbouring cuts do not overlap.
                const double x = c * 100.0 + i;
                auto* line = new AcDbLine({x, 0, 0}, {x + 1, 5, 0});
                AcDbObjectId id;
                // This overload also returns the new id, which the outline needs because the cut
                // is given its lines by id, not by pointer.
                modelSpace->appendAcDbEntity(id, line);
                line->close();
                outline.append(id);
            }
            auto* cut = new OmRcFormworkCut(L"A-A", 3);
            modelSpace->appendAcDbEntity(cut);
            // The lines and model space are closed before addEntities() gets the ids, so none of
            // them is still held open for write. The cut itself is in the database by then and
            // stays open until its pieces are added.
            modelSpace->close();
            cut->addEntities(outline, Adesk::kTrue);
            cut->close();
        }
        return std::make_unique<omrc::bench::SavedDrawing>(std::move(db), "formwork-cuts");
    }();
    return *made;
}

void SaveFormworkCuts(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::saveContainer(state, formworkCuts());
    else
        omrc::bench::saveDxf(state, formworkCuts());
}

void OpenFormworkCuts(benchmark::State& state) {
    if (state.range(0) == 0)
        omrc::bench::openContainer(state, formworkCuts());
    else
        omrc::bench::openDxf(state, formworkCuts());
}

// Narrows the library's 64-bit argument; the largest size registered below is 100,000, which fits
// an int.
int entities(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void SaveContainer(benchmark::State& state) {
    omrc::bench::saveContainer(state, workload(entities(state)));
}

void OpenContainer(benchmark::State& state) {
    omrc::bench::openContainer(state, workload(entities(state)));
}

void CloseContainer(benchmark::State& state) {
    omrc::bench::closeOpened(state, workload(entities(state)), omrc::bench::DrawingForm::container);
}

void SaveDxf(benchmark::State& state) {
    omrc::bench::saveDxf(state, workload(entities(state)));
}

void OpenDxf(benchmark::State& state) {
    omrc::bench::openDxf(state, workload(entities(state)));
}

void CloseDxf(benchmark::State& state) {
    omrc::bench::closeOpened(state, workload(entities(state)), omrc::bench::DrawingForm::dxf);
}

// Gives the six benchmarks that use workload() the same sizes and unit, so their results can be
// set side by side.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(omrc::bench::kFullDrawingEntities)->Unit(benchmark::kMillisecond);
}

// In a full run this benchmark makes the drawing of each size and the five after it reuse them;
// under a filter, whichever runs first does so.
BENCHMARK(SaveContainer)->Apply(sizes);
BENCHMARK(OpenContainer)->Apply(sizes);
BENCHMARK(CloseContainer)->Apply(sizes);
BENCHMARK(SaveDxf)->Apply(sizes);
BENCHMARK(OpenDxf)->Apply(sizes);
BENCHMARK(CloseDxf)->Apply(sizes);
// Argument 0: the container; 1: the DXF file.
BENCHMARK(SaveSharedEntities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSharedEntities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFormworkCuts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFormworkCuts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBarRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBarRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveVariableRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenVariableRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
