// The example's saved drawings opened again, with the real modules: each
// file the example saved, opened and saved in its own form, gives back its
// bytes, and a picture drawn in between changes nothing. The drawings open
// in the process that made them, after other drawings, whose settings and
// scale differ from the opened one's; one case a form, each running the
// example once.
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"

#include "host/app/CommandScript.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class ExampleReopenedBytesTest : public ExampleSession,
                                 public testing::WithParamInterface<DrawingForm> {
protected:
    /// Runs the commands in `text` as a script saved in the session's folder.
    void runScript(const std::string& text) {
        const std::filesystem::path path = folder.path() / "reopen.scr";
        std::ofstream(path) << text;
        std::wstring diagnostic;
        std::optional<CommandScript> script = loadCommandScript(path.string(), &diagnostic);
        ASSERT_TRUE(script) << toUtf8(diagnostic);
        ASSERT_TRUE(script->run()) << text << toUtf8(script->diagnostic());
    }
};

TEST_P(ExampleReopenedBytesTest, OpenedAndSavedGivesBackTheFile) {
    const bool dxf = GetParam() == DrawingForm::dxf;
    const std::string form = dxf ? "Dxf" : "Binary";
    const std::string extension = dxf ? ".dxf" : ".cdwg";
    std::wstring diagnostic;
    std::optional<CommandScript> example =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(example) << toUtf8(diagnostic);
    ASSERT_TRUE(example->run()) << toUtf8(example->diagnostic());

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out"))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string open = "OPEN " + form + " out/" + file.filename().string() + "\n";
        runScript(open + "SAVEAS " + form + " reopened" + extension + "\n");
        runScript(open + "SVGOUT pictured.svg\nSAVEAS " + form + " pictured" + extension + "\n");
        const std::vector<uint8_t> reopened = fileBytes(folder.path() / ("reopened" + extension));
        EXPECT_TRUE(reopened == fileBytes(file)) << "opened and saved differs from the file";
        EXPECT_TRUE(fileBytes(folder.path() / ("pictured" + extension)) == reopened)
            << "a picture before the save changes it";
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, ExampleReopenedBytesTest, testing::ValuesIn(kBothDrawingForms),
                         formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
