// A saved DXF file read by an independent reader (ezdxf, from Debian's own
// python, /usr/bin/python3): it opens and audits without errors, and the
// system's objects come through under their DXF class names.
#include "host/db/AcDbDatabase.h"
#include "host/win/CodePage.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/host/win/TempFolder.h"
#include "tests/support/DrawingFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

bool hasLine(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

TEST(DxfFileEzdxf, OpensAndAuditsWithoutErrorsWithTheSystemsClassNames) {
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
    for (const char* line :
         {"entity LINE", "entity ARC", "entity CIRCLE", "entity LWPOLYLINE", "entity POLYLINE",
          "entity TEXT", "entity SOLID", "entity TESTENTITY", "object TESTOBJECT",
          "class TESTOBJECT TestObject 0", "class TESTENTITY TestEntity 1",
          "layer Beams \xc5\x99\xc3\xa1"
          "dek"})
        EXPECT_TRUE(hasLine(output, line)) << line;
}

} // namespace
