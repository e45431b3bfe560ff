// DXF files and an independent reader (ezdxf, from Debian's own python,
// /usr/bin/python3): a saved file opens and audits without errors, with the
// system's objects under their DXF class names and the records the format
// asks for; a file ezdxf wrote comes through open and save with what the
// host does not use; another version is refused by name.
#include "host/db/AcDbDatabase.h"
#include "host/win/CodePage.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::runEzdxfScript;

// Newlines around both strings make only whole lines match: "errors 0" is not found in "errors 0
// fixes 0". The first line of the output needs no newline before it, but the last must end with
// one to be found.
bool hasLine(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

// Binary mode keeps the line ends as they are, so two files can be compared byte for byte. A file
// that cannot be opened gives an empty string and no error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DxfFileEzdxf, OpensAndAuditsWithoutErrorsWithTheSystemsClassNames) {
    // The encoding expected in the output follows the active code page, so the test stops here if
    // the host runs with another one.
    ASSERT_EQ(GetACP(), 1250u);
    omrc::test::SampleDrawing sample;
    TempFolder folder;
    const auto file = folder.path() / "sample.dxf";
    omrc::test::saveDrawing(sample.database(), omrc::test::DrawingForm::dxf, file);

    const std::string output = omrc::test::ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    EXPECT_TRUE(hasLine(output, "errors 0"));
    EXPECT_TRUE(hasLine(output, "fixes 0"));
    EXPECT_TRUE(hasLine(output, "encoding cp1250"));
    // The layer name is given as UTF-8 bytes. The literal is broken before "dek" because d and e
    // are hex digits and would be read as part of the last escape.
    for (const char* line :
         {"entity LINE", "entity ARC", "entity CIRCLE", "entity LWPOLYLINE", "entity POLYLINE",
          "entity TEXT", "entity SOLID", "entity TESTENTITY", "object TESTOBJECT",
          "class TESTOBJECT TestObject 0", "class TESTENTITY TestEntity 1",
          "layer Beams \xc5\x99\xc3\xa1"
          "dek"})
        EXPECT_TRUE(hasLine(output, line)) << line;
}

TEST(DxfFileEzdxf, ApplicationsOfExtendedDataAreRegisteredAndTheMeasurementGivesTheUnits) {
    omrc::test::SampleDrawing sample;
    TempFolder folder;
    const auto file = folder.path() / "sample.dxf";
    omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, file);

    const std::string output = runEzdxfScript("ezdxf_format.py", {file.string()});
    SCOPED_TRACE(output);
    EXPECT_TRUE(hasLine(output, "errors 0 fixes 0"));
    // The whole line is compared, so an application registered without need fails the test just as
    // a missing one does.
    EXPECT_TRUE(hasLine(output, "appids ACAD OMRC_CUTVIEW_ELEM SECOND_APP"));
    EXPECT_TRUE(hasLine(output, "insunits 4")) << "millimetres, as the sample is metric";
    EXPECT_TRUE(hasLine(output, "block markers without a handle 0"));
}

TEST(DxfFileEzdxf, ADrawingEzdxfWroteKeepsThroughOpenAndSaveWhatTheHostDoesNotUse) {
    TempFolder folder;
    const std::string written = (folder.path() / "ezdxf.dxf").string();
    const std::string saved = (folder.path() / "saved.dxf").string();
    // The script prints nothing when it succeeds, so any output, such as an error text, stops the
    // test and appears in its message.
    ASSERT_EQ(runEzdxfScript("ezdxf_small_drawing.py", {written, "R2000"}), "");
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, written);
    omrc::test::saveDrawing(*db, DrawingForm::dxf, saved);

    // Header variables, class records, the VIEW, UCS, APPID and DIMSTYLE
    // tables, BLOCK and ENDBLK: group by group as they were.
    const std::string kept = runEzdxfScript("ezdxf_kept.py", {written, saved});
    EXPECT_TRUE(hasLine(kept, "differences 0")) << kept;
    // A count of no differences would also come out if nothing had been compared, so that case is
    // ruled out separately.
    EXPECT_EQ(kept.find("nothing compared"), std::string::npos) << kept;

    // The entities, their layers and extended data, and the layer colours.
    const std::string contents = runEzdxfScript("ezdxf_contents.py", {saved});
    // The file ezdxf wrote is the reference for the saved one. The lines looked for afterwards
    // make sure that the two outputs are not merely empty or wrong in the same way.
    EXPECT_EQ(contents, runEzdxfScript("ezdxf_contents.py", {written}));
    for (const char* line :
         {"errors 0 fixes 0",
          "LINE RED {'OMRC_TEST': [(1001, 'OMRC_TEST'), (1000, 'hello'), (1040, 2.5), (1070, 7)]}",
          "ARC 0 {}", "CIRCLE 0 {}", "LWPOLYLINE 0 {}", "TEXT 0 {}", "layer RED 1"})
        EXPECT_TRUE(hasLine(contents, line)) << line << "\n" << contents;
}

TEST(DxfFileEzdxf, AnApplicationTheSaveRegistersCountsInTheTableAndTheNextSaveIsTheSame) {
    TempFolder folder;
    const std::string written = (folder.path() / "ezdxf.dxf").string();
    ASSERT_EQ(runEzdxfScript("ezdxf_small_drawing.py", {written, "R2000"}), "");
    // The table names another application than the one the line's extended
    // data names, so the save adds a record to the table the file brought.
    std::string text = fileText(written);
    const std::size_t table = text.find("\nAPPID\n");
    // The search starts at the table's name, so it passes over earlier uses of the application's
    // name. If the table is not found, this search finds nothing either, and the next check stops
    // the test.
    const std::size_t name = text.find("\nOMRC_TEST\n", table);
    ASSERT_NE(name, std::string::npos);
    // The name has to stand before the end of the table; a later one would belong to the extended
    // data, which must keep its name.
    ASSERT_LT(name, text.find("\nENDTAB\n", table));
    // The old and the new text both have 11 characters, newlines included. Only this one
    // occurrence changes, so the line still refers to OMRC_TEST.
    text.replace(name, 11, "\nOMRC_ELSE\n");
    // The stream is a temporary and is closed at the end of the statement, so the whole text is in
    // the file before it is opened below.
    std::ofstream(written, std::ios::binary) << text;

    const std::string first = (folder.path() / "first.dxf").string();
    const std::string second = (folder.path() / "second.dxf").string();
    omrc::test::saveDrawing(*omrc::test::openDrawing(DrawingForm::dxf, written), DrawingForm::dxf,
                            first);
    omrc::test::saveDrawing(*omrc::test::openDrawing(DrawingForm::dxf, first), DrawingForm::dxf,
                            second);
    // The second save starts from a file that already has the added record, so a record added
    // twice or a count left behind would make the files differ.
    EXPECT_EQ(fileText(first), fileText(second));
    const std::string output = runEzdxfScript("ezdxf_format.py", {first});
    EXPECT_TRUE(hasLine(output, "errors 0 fixes 0")) << output;
}

struct ForeignVersion {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Passed to the script after the file name: the version, and for the second case also the word
    // that asks for the binary form.
    std::vector<std::string> form;
    std::wstring message;
};

class ForeignDxfVersion : public testing::TestWithParam<ForeignVersion> {};

TEST_P(ForeignDxfVersion, IsRefusedWithTheVersionFoundAndItsLine) {
    TempFolder folder;
    const std::string file = (folder.path() / "foreign.dxf").string();
    std::vector<std::string> arguments = {file};
    arguments.insert(arguments.end(), GetParam().form.begin(), GetParam().form.end());
    ASSERT_EQ(runEzdxfScript("ezdxf_small_drawing.py", arguments), "");
    // Starts as eOk so that the error checked below must have been set by openDrawing.
    Acad::ErrorStatus es = Acad::eOk;
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, file, &es);
    EXPECT_EQ(es, Acad::eDxfError);
    // The refused open still gives back a database, which carries the message. The message is
    // compared in full, with the line number and the version found.
    EXPECT_EQ(db->lastFileMessage(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ForeignDxfVersion,
    testing::Values(ForeignVersion{"R2018",
                                   {"R2018"},
                                   L"line 8: DXF version AC1032 (R2018); cadhost reads version "
                                   L"AC1015 (R2000) only"},
                    ForeignVersion{"BinaryR2000",
                                   {"R2000", "binary"},
                                   L"line 1: a binary DXF file; cadhost reads ASCII DXF only"}),
    [](const testing::TestParamInfo<ForeignVersion>& info) { return info.param.name; });

} // namespace
