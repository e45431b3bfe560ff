// The exact bytes of a saved drawing: one entity of every host kind and three
// bar definitions filed through the items register, saved in both forms and
// compared with files kept under tests/fixtures/drawings. Any change to how
// the filers, the container or the DXF writer lay out their bytes shows here.
//
// A change that means to alter the saved bytes rewrites the fixtures: run
// this test once with OMRC_WRITE_FIXTURES=1 in the environment (it then
// writes instead of comparing), and review the difference in the commit.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDb2dPolyline.h"
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;

void appendToModelSpace(AcDbDatabase& db, AcDbEntity* entity) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(modelSpace,
                             AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space"),
                             AcDb::kForWrite),
              Acad::eOk);
    EXPECT_EQ(modelSpace->appendAcDbEntity(entity), Acad::eOk);
    entity->close();
    modelSpace->close();
}

void appendEveryHostEntityKind(AcDbDatabase& db) {
    appendToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 5, 0}));
    appendToModelSpace(
        db, new AcDbArc({5, 5, 0}, /*radius=*/2.5, /*startAngle=*/0.3, /*endAngle=*/2.9));
    appendToModelSpace(db, new AcDbCircle({1, 2, 3}, {0, 0, 1}, /*radius=*/0.75));
    auto* polyline = new AcDbPolyline(3);
    polyline->addVertexAt(/*index=*/0, {0, 0}, /*bulge=*/0.5, /*startWidth=*/0.1, /*endWidth=*/0.2);
    polyline->addVertexAt(/*index=*/1, {4, 0}, /*bulge=*/0.0, /*startWidth=*/-1.0,
                          /*endWidth=*/-1.0);
    polyline->addVertexAt(/*index=*/2, {4, 3}, /*bulge=*/-0.25, /*startWidth=*/-1.0,
                          /*endWidth=*/-1.0);
    polyline->setClosed(true);
    appendToModelSpace(db, polyline);
    AcGePoint3dArray points;
    points.append({0, 0, 0});
    points.append({1, 2, 3});
    points.append({-4, 5, 0.5});
    appendToModelSpace(db, new AcDb3dPolyline(AcDb::k3dSimplePoly, points, Adesk::kTrue));
    AcGePoint3dArray planPoints;
    planPoints.append({0, 0, 0});
    planPoints.append({3, 1, 0});
    planPoints.append({6, -2, 0});
    appendToModelSpace(
        db, new AcDb2dPolyline(AcDb::k2dSimplePoly, planPoints, /*elevation=*/1.5, Adesk::kFalse));
    appendToModelSpace(db, new AcDbText({2, 3, 0}, L"Pos. 1 \u017dlu\u0165ou\u010dk\u00fd"));
    appendToModelSpace(db, new AcDbSolid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
}

/// Files three straight bars of different lengths and diameters under the
/// items 1, 2 and 3.
void fileThreeBarDefinitions(AcDbDatabase& db) {
    OmRcItemsRegister itemsRegister(&db);
    for (int i = 1; i <= 3; ++i) {
        auto definition = std::make_unique<OmRcBarDefinition>();
        definition->vertices = std::make_unique<OmRcBarVertexArray>();
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(1.0 + i * 0.25, 0, 0)));
        definition->diameter = 0.008 + 0.002 * i;
        definition->item = std::to_wstring(i);
        AcDbObjectId id;
        ASSERT_EQ(itemsRegister.addDefinition(definition.get(), &id), Acad::eOk) << i;
        definition.release()->close();
    }
}

bool writingFixtures() {
    const char* value = std::getenv("OMRC_WRITE_FIXTURES");
    return value != nullptr && std::string(value) == "1";
}

TEST(SavedDrawingBytes, BothFormsSaveExactlyTheKeptBytes) {
    omrc::test::registerBarClasses();
    omrc::test::BarDrawing drawing;
    appendEveryHostEntityKind(drawing.db);
    fileThreeBarDefinitions(drawing.db);
    TempFolder folder;

    const struct {
        DrawingForm form;
        const char* fixture;
    } cases[] = {{DrawingForm::container, "drawings/every-kind.cdwg"},
                 {DrawingForm::dxf, "drawings/every-kind.dxf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(omrc::test::formName(c.form));
        const std::vector<uint8_t> saved =
            omrc::test::saveDrawing(drawing.db, c.form, folder.path() / "saved");
        ASSERT_FALSE(saved.empty());
        if (writingFixtures()) {
            omrc::test::writeFileBytes(omrc::test::fixturePath(c.fixture), saved);
            continue;
        }
        EXPECT_TRUE(saved == omrc::test::readFixture(c.fixture))
            << "the saved bytes differ from " << c.fixture;
    }
}

} // namespace
