// Values another program wrote into a drawing's file that no drawing can
// hold: a bar's diameter of 0, below 0 or far beyond any bar, an item that
// is no number, a placement beyond the drawing's reach. Each is edited into a small drawing saved
// in both forms, and OPEN refuses the file, naming the object and its fault, where it once read a
// bar of no diameter or drew a picture 1e201 wide; a value a bar can have opens as before.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

class FileValues : public CutViewModulesSession {
protected:
    void SetUp() override {
        CutViewModulesSession::SetUp();
        if (HasFatalFailure())
            return;
        // A bar of 13 (0.013 m) placed at 123.25,456.5: values found in
        // either file.
        const Run made = runScript(L"OMRCUNITS 1000\nOMRCBAR 13 5 0,0 1000,0 \"\"\n"
                                   L"OMRCPLACE 5 123.25,456.5 124.25,456.5\n"
                                   L"SAVEAS Dxf \"" +
                                   pathOf("sound.dxf") + L"\"\nSAVEAS Binary \"" +
                                   pathOf("sound.cdwg") + L"\"\n");
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    }

    std::wstring pathOf(const char* name) const { return (folder.path() / name).wstring(); }

    TempFolder folder;
};

/// The DXF text with the value of the first group `code` after the subclass
/// marker `subclass` set to `value`; empty when the file has no such group.
std::string withDxfValue(const std::string& text, const std::string& subclass,
                         const std::string& code, const std::string& value) {
    const size_t marker = text.find("100\n" + subclass + "\n");
    if (marker == std::string::npos)
        return {};
    const size_t group = text.find("\n" + code + "\n", marker);
    if (group == std::string::npos)
        return {};
    const size_t start = group + code.size() + 2;
    const size_t end = text.find('\n', start);
    std::string edited = text;
    return edited.replace(start, end - start, value);
}

/// The container's bytes with the first run of the doubles `found` starting
/// with `value` in place of the first, signed again; empty when the run is
/// not found.
std::vector<uint8_t> withContainerReal(std::vector<uint8_t> bytes, const std::vector<double>& found,
                                       double value) {
    std::vector<uint8_t> pattern(found.size() * sizeof(double));
    std::memcpy(pattern.data(), found.data(), pattern.size());
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (at == bytes.end())
        return {};
    std::memcpy(&*at, &value, sizeof value);
    resignContainer(bytes);
    return bytes;
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

TEST_F(FileValues, AValueNoDrawingCanHoldIsRefusedAtOpenNamingItsObject) {
    const std::string definition = "OmRcBarDefinition";
    // The placement's origin: its x goes first, y and z after it.
    const std::vector<double> placed = {123.25, 456.5, 0.0};
    const std::string placement = "OmRcBarReference";
    struct Case {
        const char* name;
        // The group edited in the DXF: the first of its code after the
        // subclass marker, and the value written.
        std::string subclass;
        std::string code;
        std::string text;
        // The real edited in the container, when it holds one: the first
        // of the run of values found, and the value written.
        std::optional<std::pair<std::vector<double>, double>> real;
        bool opens;
    };
    const Case cases[] = {
        {"a diameter of 0", definition, " 40", "0", std::pair(std::vector{0.013}, 0.0), false},
        {"a diameter below 0", definition, " 40", "-0.016", std::pair(std::vector{0.013}, -0.016),
         false},
        {"a diameter of 1e300", definition, " 40", "1e300", std::pair(std::vector{0.013}, 1e300),
         false},
        {"a placement at x 1e200", placement, " 10", "1e200", std::pair(placed, 1e200), false},
        {"an item that is a word", definition, "300", "xyz", std::nullopt, false},
        {"an item of 0", definition, "300", "0", std::nullopt, false},
        // Values a drawing holds open as they always did.
        {"another diameter", definition, " 40", "0.02", std::pair(std::vector{0.013}, 0.02), true},
        {"another place", placement, " 10", "-5000.5", std::pair(placed, -5000.5), true},
        {"another item", definition, "300", "17", std::nullopt, true},
    };
    const std::string dxf = [&] {
        const std::vector<uint8_t> bytes = fileBytes(folder.path() / "sound.dxf");
        return std::string(bytes.begin(), bytes.end());
    }();
    const std::vector<uint8_t> container = fileBytes(folder.path() / "sound.cdwg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::wstring, std::wstring>> files;
        const std::string edited = withDxfValue(dxf, c.subclass, c.code, c.text);
        ASSERT_FALSE(edited.empty()) << "the DXF holds no such group";
        writeFileBytes(folder.path() / "edited.dxf", {edited.begin(), edited.end()});
        files.emplace_back(L"Dxf", pathOf("edited.dxf"));
        if (c.real) {
            const std::vector<uint8_t> binary =
                withContainerReal(container, c.real->first, c.real->second);
            ASSERT_FALSE(binary.empty()) << "the container does not hold the value once";
            writeFileBytes(folder.path() / "edited.cdwg", binary);
            files.emplace_back(L"Binary", pathOf("edited.cdwg"));
        }
        const std::wstring className = upper(fromUtf8(c.subclass));
        for (const auto& [form, file] : files) {
            SCOPED_TRACE(toUtf8(form));
            const Run run = runScript(L"OPEN " + form + L" \"" + file + L"\"\nCIRCLE 0,0 1\n");
            if (c.opens) {
                EXPECT_TRUE(run.isOk) << toUtf8(run.diagnostic);
                continue;
            }
            EXPECT_FALSE(run.isOk);
            EXPECT_TRUE(run.diagnostic.starts_with(
                L"cadhost: test.scr:1: command OPEN failed: cannot open \"" + file + L"\": "))
                << toUtf8(run.diagnostic);
            EXPECT_NE(upper(run.diagnostic).find(className), std::wstring::npos)
                << toUtf8(run.diagnostic);
            EXPECT_NE(run.diagnostic.find(L"invalid input"), std::wstring::npos)
                << toUtf8(run.diagnostic);
        }
    }
}

} // namespace
