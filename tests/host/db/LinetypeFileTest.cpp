// Loading linetypes from the host's linetype files into a drawing.
#include "host/db/LinetypeFile.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbSymbolTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

/// The dashes of the drawing's linetype `name`; empty when it has none.
std::vector<double> dashesOf(AcDbDatabase& db, const ACHAR* name) {
    // A linetype that is found yields at least its pattern length, so an empty list can only mean
    // that the record could not be opened.
    std::vector<double> dashes;
    AcDbLinetypeTableRecord* record = nullptr;
    const AcDbObjectId id = AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), name);
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
        return dashes;
    for (int i = 0; i < record->numDashes(); ++i)
        dashes.push_back(record->dashLengthAt(i));
    dashes.push_back(record->patternLength());
    // An opened record stays open until closed, which would hinder later opens for writing.
    record->close();
    return dashes;
}

void expectDashes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A fatal check leaves only this helper, and it keeps the loop from reading past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "dash " << i;
}

TEST(LinetypeFileTest, TheHostsFilesHoldTheStandardPatternsInTheirUnits) {
    AcDbDatabase db;
    // The name is asked for in lower case and found below in capitals. Positive lengths are drawn
    // and negative ones are gaps, and both add to the pattern length: 15 + 7.5 = 22.5.
    ASSERT_EQ(acdbLoadLineTypeFile(L"dashed", L"acadiso.lin", &db), Acad::eOk);
    EXPECT_EQ(dashesOf(db, L"DASHED"), (std::vector<double>{15, -7.5, 22.5}))
        << "dashes, then the pattern length";
    EXPECT_TRUE(dashesOf(db, L"HIDDEN").empty()) << "only the linetype asked for";

    AcDbDatabase inches;
    // The star asks for every linetype in the file.
    ASSERT_EQ(acdbLoadLineTypeFile(L"*", L"ACAD.LIN", &inches), Acad::eOk)
        << "file names compare without case";
    for (const ACHAR* name :
         {L"DASHED", L"HIDDEN", L"CENTER", L"DASHDOT", L"DOT", L"PHANTOM", L"BORDER"})
        EXPECT_FALSE(dashesOf(inches, name).empty()) << name;
    // Compared with a tolerance because .6 + .3 is not exactly .9 in binary, whereas 15 and 7.5
    // are exact.
    expectDashes(dashesOf(inches, L"DASHED"), {.6, -.3, .9});
    EXPECT_EQ(dashesOf(inches, L"Continuous"), (std::vector<double>{0}))
        << "the drawing's own stays";
}

TEST(LinetypeFileTest, RefusesWhatCannotBeLoaded) {
    AcDbDatabase db;
    struct Case {
        const char* name;
        const ACHAR* linetype;
        const ACHAR* file;
        Acad::ErrorStatus expected;
    };
    // A path is refused as invalid input and not reported as a missing file, so the two statuses
    // must stay distinct.
    const Case cases[] = {
        {"NotInTheFile", L"ZIGZAG", L"acad.lin", Acad::eKeyNotFound},
        {"NoSuchFile", L"DASHED", L"nosuch.lin", Acad::eFileNotFound},
        {"AFolderInTheName", L"DASHED", L"../support/acad.lin", Acad::eInvalidInput},
        {"AnAbsolutePath", L"DASHED", L"/etc/passwd", Acad::eInvalidInput},
        {"NoName", L"", L"acad.lin", Acad::eInvalidInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acdbLoadLineTypeFile(c.linetype, c.file, &db), c.expected);
    }
    // Linetype and file are both good here, so the missing database alone decides the status.
    EXPECT_EQ(acdbLoadLineTypeFile(L"DASHED", L"acad.lin", nullptr), Acad::eNoDatabase)
        << "no working drawing";
}

TEST(LinetypeFileTest, DamagedDefinitionsGiveAStatusAndShapesArePassedOver) {
    TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any load reads it.
    std::ofstream(folder.path() / "own.lin")
        << ";; a file of our own\n"
           "*RAIL,Rail with a shape\n"
           "A,1.0,[\"X\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-0.5\n"
           "*BROKEN,A pattern that is no number\n"
           "A,1.0,-x\n"
           "*NOPATTERN,Nothing follows\n";
    // This setting reaches beyond the test, so it is set again at the end. The checks between are
    // non-fatal, so a failure still gets there.
    setHostSupportFolder(folder.path().wstring());
    AcDbDatabase db;
    EXPECT_EQ(acdbLoadLineTypeFile(L"RAIL", L"own.lin", &db), Acad::eOk);
    // The bracketed shape is dropped whole, its numbers included, leaving 1.0 and -0.5 with a
    // length of 1.5.
    EXPECT_EQ(dashesOf(db, L"RAIL"), (std::vector<double>{1.0, -0.5, 1.5}));
    EXPECT_EQ(acdbLoadLineTypeFile(L"BROKEN", L"own.lin", &db), Acad::eBadLinetypeFile);
    // This definition ends the file, so the reader meets the end where the pattern line should be.
    EXPECT_EQ(acdbLoadLineTypeFile(L"NOPATTERN", L"own.lin", &db), Acad::eBadLinetypeFile);
    // The first dash, 1.0, is readable before the bad one, yet no partial record may remain in the
    // drawing.
    EXPECT_TRUE(dashesOf(db, L"BROKEN").empty());
    setHostSupportFolder(L"");
}

} // namespace
