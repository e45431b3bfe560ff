// A 2D formwork image under the host's STRETCH command, run from a script:
// the host stretches a drag copy outside the drawing first, which starts a
// new round of stretched images, so every STRETCH moves the source cut.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/CoreClasses.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using omrc::test::ScriptSession;

class TestCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::pieces;
};

class FormworkImageCommands : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerCoreClasses();
        registerFormworkClasses();
        auto* cut = new TestCut();
        cut->setCoordSystem(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis);
        cut->pieces.append(new OmShLine(AcGePoint3d(100, 0, 0), AcGePoint3d(110, 0, 0)));
        cutId = appendToModelSpace(cut);
        // The image shows the line from (0,0) to (20,0).
        imageId = appendToModelSpace(new OmRcFormworkCut2d(cutId, /*scale=*/2.0));
    }

    AcGePoint3d sourceEnd() const {
        AcDbObjectPointer<TestCut> cut(cutId, AcDb::kForRead);
        return static_cast<const OmShLine*>(cut->entityAt(0))->endPoint();
    }

    AcDbObjectId cutId;
    AcDbObjectId imageId;
};

TEST_F(FormworkImageCommands, EachStretchOfTheImageMovesItsSourceOnce) {
    // The image follows its source when the command ends: its end stands at
    // 20, then at 22.
    for (const auto& [expected, window] :
         {std::pair{111.0, L"19,-1 21,1"}, std::pair{112.0, L"21,-1 23,1"}}) {
        // A window round the image's end only, dragged 2 along X.
        const Run done = runScript(std::wstring(L"STRETCH ") + window + L" 0,0 2,0\n");
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        EXPECT_TRUE(sourceEnd().isEqualTo({expected, 0, 0})) << "half the drag, at scale 2";
    }
}

} // namespace
