// The bar cut's classes as a saved DXF file lists them: each with its proxy
// flags in the CLASSES section.
#include "tests/support/CutDrawing.h"

#include "cuts/OmRcBarCutRing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace omrc::test;

/// The value of the 90 group (proxy flags) of the CLASSES entry named
/// `dxfName`; empty when there is none.
std::string proxyFlagsOf(const std::string& file, const std::string& dxfName) {
    const std::size_t entry = file.find("\nCLASS\n  1\n" + dxfName + "\n");
    if (entry == std::string::npos)
        return {};
    const std::size_t group = file.find("\n 90\n", entry);
    if (group == std::string::npos)
        return {};
    const std::size_t value = group + 5;
    return file.substr(value, file.find('\n', value) - value);
}

using BarCutClassesFile = CutTest;

TEST_F(BarCutClassesFile, ASavedDxfListsTheCutClassesWithTheirProxyFlags) {
    appendToModelSpace(new OmRcBarCut());
    appendToModelSpace(new OmRcBarCutRing());
    TempFolder folder;
    const std::vector<uint8_t> bytes =
        saveDrawing(drawing.db, DrawingForm::dxf, folder.path() / "cuts.dxf");
    const std::string file(bytes.begin(), bytes.end());
    for (const char* dxfName : {"OMRCBARCUT", "OMRCBARCUTRING", "MIRADEX"})
        EXPECT_EQ(proxyFlagsOf(file, dxfName), "125") << dxfName;
}

} // namespace
