// The example's final drawing with one value of one object edited, as
// another program may write it, and what OPEN makes of it. The tests of what
// a class can hold run the example once and open it edited: an object that
// holds a value its class does not is left out and named, with exit status
// 3, and what opened saves in both forms and reopens to the same bytes.
#pragma once

#include "tests/support/CadhostRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace omrc::test {

/// The example session, run once for the suite: out/beam.dxf is its final
/// drawing, which each case edits.
class ExampleDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        temporary = std::make_unique<TempFolder>();
        std::filesystem::create_directory(folder() / "out");
        example = runCadhost(folder(), {std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr"});
    }
    static void TearDownTestSuite() { temporary.reset(); }

    static const std::filesystem::path& folder() { return temporary->path(); }
    static std::string finalDxf() { return fileText(folder() / "out/beam.dxf"); }

    inline static std::unique_ptr<TempFolder> temporary;
    inline static CadhostRun example;
};

/// The DXF text with the value of the `nth` group `code` (0 the first) after
/// the subclass marker `subclass` in the record of `handle` set to `value`;
/// empty when the record holds no such group.
inline std::string withGroupValue(const std::string& text, const std::string& handle,
                                  const std::string& subclass, int code, int nth,
                                  const std::string& value) {
    char group[8];
    std::snprintf(group, sizeof group, "\n%3d\n", code);
    const size_t record = text.find("\n  5\n" + handle + "\n");
    if (record == std::string::npos)
        return {};
    const size_t end = text.find("\n  0\n", record);
    size_t at = text.find("\n100\n" + subclass + "\n", record);
    for (int seen = -1; at != std::string::npos && at < end && seen < nth; ++seen)
        at = text.find(group, at + 1);
    if (at == std::string::npos || at > end)
        return {};
    const size_t start = at + 5;
    std::string edited = text;
    return edited.replace(start, text.find('\n', start) - start, value);
}

/// One value of one object edited into the example's final DXF, and what
/// the object's class says of it.
struct FileValueCase {
    const char* name;
    std::string handle;
    /// The group edited: the `nth` group `code` after the marker `subclass`.
    std::string subclass;
    int code;
    int nth;
    std::string value;
    /// How the transcript names the class, and the fault it names; no
    /// fault for a value the class holds, which opens as before.
    std::string className;
    std::string fault;
};

/// Opens `dxf` edited as `c` says in `at` and saves what opened in both
/// forms: the object with a value its class does not hold is left out and
/// named, with exit status 3; a value it holds opens as the example did. In
/// either case what opened saves, its binary form opens without a word, and
/// both reopen to the same DXF.
inline void expectOpensAsTheClassStates(const std::filesystem::path& at, const std::string& dxf,
                                        const FileValueCase& c) {
    SCOPED_TRACE(c.name);
    const std::string edited = withGroupValue(dxf, c.handle, c.subclass, c.code, c.nth, c.value);
    ASSERT_FALSE(edited.empty()) << "the DXF holds no such group";
    std::ofstream(at / "edited.dxf") << edited;
    std::ofstream(at / "open.scr") << "OPEN Dxf edited.dxf\nSAVEAS Dxf opened.dxf\n"
                                      "SAVEAS Binary opened.cdwg\nOPEN Binary opened.cdwg\n"
                                      "SAVEAS Dxf reopened.dxf\n";
    const CadhostRun run = runCadhost(at, {"open.scr"});
    const std::string lost = "cadhost: lost object " + c.handle + " (" + c.className + "): ";
    if (c.fault.empty()) {
        EXPECT_EQ(run.status, 0) << joined(run.lines);
    } else {
        EXPECT_EQ(run.status, 3) << joined(run.lines);
        EXPECT_TRUE(
            appearInOrder(run.lines, {lost + c.fault + "; the drawing opens without it",
                                      "cadhost: opened edited.dxf", "cadhost: opened opened.cdwg"}))
            << joined(run.lines);
        EXPECT_EQ(fileText(at / "opened.dxf").find("\n  5\n" + c.handle + "\n"), std::string::npos);
    }
    // Only the object edited is left out; what names it says so.
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [](const std::string& line) {
                                return line.ends_with("; the drawing opens without it");
                            }),
              c.fault.empty() ? 0 : 1)
        << joined(run.lines);
    EXPECT_EQ(fileText(at / "reopened.dxf"), fileText(at / "opened.dxf"));
}

} // namespace omrc::test
