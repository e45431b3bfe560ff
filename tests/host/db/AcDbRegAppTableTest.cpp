// The registered-application table: registering an application in the
// working drawing, and the table through both file forms; a DXF file names
// every application of the extended data, registered or not, for an
// independent reader, and is read back to the drawing saved.
#include "host/db/AcDbRegAppTable.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/ResultBuffers.h"
#include "host/db/UndoRecorder.h"
#include "host/rx/AdsDefs.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::DrawingRoundTrip;
using omrc::test::DrawingTrip;
using omrc::test::forBothDrawingForms;

class RegAppTable : public omrc::test::EditorFixture {
protected:
    /// The names of the table's records, in table order; none without a
    /// table.
    static std::vector<std::wstring> registered(AcDbDatabase& db) {
        std::vector<std::wstring> names;
        AcDbObjectPointer<AcDbRegAppTable> table(db.regAppTableId(), AcDb::kForRead);
        if (table.openStatus() != Acad::eOk)
            return names;
        AcDbRegAppTableIterator* iterator = nullptr;
        table->newIterator(iterator);
        for (; !iterator->done(); iterator->step()) {
            AcDbRegAppTableRecord* record = nullptr;
            iterator->getRecord(record, AcDb::kForRead);
            const ACHAR* name = nullptr;
            record->getName(name);
            names.emplace_back(name);
            record->close();
        }
        delete iterator;
        return names;
    }

    /// A line in model space with extended data of `app`.
    AcDbObjectId addLineWithData(const ACHAR* app) const {
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        resbuf* data = acutNewRb(AcDb::kDxfRegAppName);
        data->resval.rstring = acutNewString(app);
        data->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
        data->rbnext->resval.rstring = acutNewString(L"value");
        line->setXData(data);
        acutRelRb(data);
        return appendToModelSpace(line);
    }
};

TEST_F(RegAppTable, AnApplicationIsRegisteredOnceWhateverItsCase) {
    EXPECT_TRUE(db()->regAppTableId().isNull()) << "a new drawing's handles do not depend on it";
    EXPECT_EQ(acdbRegApp(L"OMRC_CUTVIEW_ELEM"), RTNORM);
    EXPECT_EQ(acdbRegApp(L"omrc_cutview_elem"), RTNORM);
    EXPECT_EQ(acdbRegApp(L"SECOND"), RTNORM);
    EXPECT_EQ(acdbRegApp(nullptr), RTERROR);
    EXPECT_EQ(acdbRegApp(L""), RTERROR);
    EXPECT_EQ(registered(*db()),
              (std::vector<std::wstring>{L"ACAD", L"OMRC_CUTVIEW_ELEM", L"SECOND"}));

    AcDbObjectPointer<AcDbRegAppTable> table(db()->regAppTableId(), AcDb::kForRead);
    AcDbObjectId acad;
    ASSERT_EQ(table->getAt(L"ACAD", acad), Acad::eOk);
    AcDbObjectPointer<AcDbRegAppTableRecord> record(acad, AcDb::kForWrite);
    EXPECT_NE(record->erase(), Acad::eOk) << "a drawing cannot do without ACAD";
}

// The first registration makes the table inside the command: undoing the
// command takes the table back whole, and the drawing saves and opens as it
// did before.
TEST_F(RegAppTable, UndoingTheFirstRegistrationLeavesNoTableBehind) {
    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(db(), L"REGISTER");
    ASSERT_EQ(acdbRegApp(L"OMRC_CUTVIEW_ELEM"), RTNORM);
    recorder.endGroup();
    ASSERT_EQ(recorder.undo(db(), 1).skippedObjects, 0);
    EXPECT_TRUE(db()->regAppTableId().isNull());

    const auto check = [](const DrawingRoundTrip& trip, DrawingForm) {
        EXPECT_TRUE(trip.reopened->regAppTableId().isNull());
    };
    forBothDrawingForms(*db(), DrawingTrip::opens, check);

    recorder.redo(db());
    EXPECT_EQ(registered(*db()), (std::vector<std::wstring>{L"ACAD", L"OMRC_CUTVIEW_ELEM"}));
    recorder.undo(db(), /*count=*/1);
    EXPECT_EQ(acdbRegApp(L"SECOND"), RTNORM) << "a new table replaces the undone one";
    EXPECT_EQ(registered(*db()), (std::vector<std::wstring>{L"ACAD", L"SECOND"}));
}

TEST_F(RegAppTable, BothFormsKeepTheRegisteredApplications) {
    ASSERT_EQ(acdbRegApp(L"OMRC_CUTVIEW_ELEM"), RTNORM);
    addLineWithData(L"OMRC_CUTVIEW_ELEM");
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        EXPECT_EQ(registered(*trip.reopened),
                  (std::vector<std::wstring>{L"ACAD", L"OMRC_CUTVIEW_ELEM"}));
        EXPECT_EQ(trip.reopened->regAppTableId().handle(), db()->regAppTableId().handle());
    };
    forBothDrawingForms(*db(), DrawingTrip::sameBytes, check);
}

/// Whether the drawing registered an application before its file is
/// written.
class RegAppDxfFile : public RegAppTable, public testing::WithParamInterface<bool> {};

TEST_P(RegAppDxfFile, RegistersWhatTheExtendedDataNames) {
    if (GetParam()) {
        ASSERT_EQ(acdbRegApp(L"OMRC_CUTVIEW_ELEM"), RTNORM);
    }
    addLineWithData(L"UNREGISTERED");
    TempFolder folder;
    const auto file = folder.path() / "apps.dxf";
    omrc::test::saveDrawing(*db(), DrawingForm::dxf, file);

    const std::string audit = omrc::test::ezdxfAuditOf(file);
    for (const char* line : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + audit).find(std::string("\n") + line + "\n"), std::string::npos)
            << line << "\n"
            << audit;

    // The records made for the file alone are left out again: the drawing
    // read back registers what the saved one did.
    const auto reopened = omrc::test::openDrawing(DrawingForm::dxf, file);
    EXPECT_EQ(registered(*reopened), registered(*db()));
    EXPECT_EQ(reopened->handseed(), db()->handseed());
}

INSTANTIATE_TEST_SUITE_P(Drawings, RegAppDxfFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OneRegistered" : "NoneRegistered";
                         });

} // namespace
