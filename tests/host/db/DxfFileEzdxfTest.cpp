// A saved DXF file read by an independent reader (ezdxf, from Debian's own
// python, /usr/bin/python3): it opens and audits without errors, and the
// system's objects come through under their DXF class names.
#include "host/db/AcDbDatabase.h"
#include "host/win/CodePage.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/host/win/TempFolder.h"
#include "tests/support/DrawingFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// What the command printed on its standard output.
std::string outputOf(const std::string& command) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        output.append(buffer.data(), read);
    return output;
}

bool hasLine(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

TEST(DxfFileEzdxf, OpensAndAuditsWithoutErrorsWithTheSystemsClassNames) {
    ASSERT_EQ(GetACP(), 1250u);
    omrc::test::SampleDrawing sample;
    TempFolder folder;
    const auto file = folder.path() / "sample.dxf";
    omrc::test::saveDrawing(sample.database(), omrc::test::DrawingForm::dxf, file);

    const std::string output =
        outputOf("/usr/bin/python3 " OMRC_SOURCE_DIR "/tests/host/db/ezdxf_audit.py '" +
                 file.string() + "' 2>&1");
    SCOPED_TRACE(output);
    EXPECT_TRUE(hasLine(output, "errors 0"));
    EXPECT_TRUE(hasLine(output, "fixes 0"));
    EXPECT_TRUE(hasLine(output, "encoding cp1250"));
    for (const char* line :
         {"entity LINE", "entity ARC", "entity CIRCLE", "entity LWPOLYLINE", "entity POLYLINE",
          "entity TEXT", "entity SOLID", "entity TESTENTITY", "object TESTOBJECT",
          "class TESTOBJECT TestObject 0", "class TESTENTITY TestEntity 1",
          "layer Beams \xc5\x99\xc3\xa1"
          "dek"})
        EXPECT_TRUE(hasLine(output, line)) << line;
}

} // namespace
