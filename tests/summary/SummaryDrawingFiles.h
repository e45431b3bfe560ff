// A summary in a whole drawing: saved, opened and saved again in both forms,
// and its DXF file audited by an independent reader.
#pragma once

#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace omrc::test {

/// For each form, after a first pass through a file: the second save gives
/// the same bytes, and `check` sees the summary of `summaryId`'s handle in
/// the reopened drawing, opened for read.
template <class Summary>
void expectSummarySettlesInBothForms(
    AcDbDatabase& db, AcDbObjectId summaryId,
    const std::function<void(const Summary&, DrawingForm)>& check) {
    const auto checkReopened = [&](const DrawingRoundTrip& trip, DrawingForm form) {
        AcDbDatabase* reopened = trip.reopened.get();
        AcDbObjectId id;
        ASSERT_EQ(reopened->getAcDbObjectId(id, false, summaryId.handle()), Acad::eOk);
        AcDbObjectPointer<Summary> summary(id, AcDb::kForRead);
        ASSERT_EQ(summary.openStatus(), Acad::eOk);
        check(*summary.object(), form);
    };
    forBothDrawingForms(db, DrawingTrip::settledSameBytes, checkReopened);
}

/// The DXF file of `db` opens in ezdxf with no audit error or fix and lists
/// an entity of `dxfName`.
inline void expectCleanEzdxfAudit(AcDbDatabase& db, const std::string& dxfName) {
    TempFolder folder;
    const auto file = folder.path() / "summary.dxf";
    saveDrawing(db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    for (const char* line : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
    EXPECT_NE(output.find(dxfName), std::string::npos);
}

} // namespace omrc::test
