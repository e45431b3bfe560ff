// The cut view's lists of bar cuts and 2D formwork images follow their
// erasing and unerasing.
#include "cutview/Miradex.h"

#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::UtilityFixture;

// Tells a cut view in model space that other objects are being erased or unerased, and checks
// which ids its bar cut and image lists then hold. Nothing is really erased: the test calls
// relatedObjectErased itself, with true for an erasure and false for an unerasure. It fills both
// lists by hand first, so that a change in them can come from those calls alone.
class MiradexErasures : public UtilityFixture {
protected:
    void SetUp() override {
        UtilityFixture::SetUp();
        registerBarCutClasses();
    }
};

TEST_F(MiradexErasures, ABarCutOrImageLeavesItsListAndComesBackOnce) {
    const AcDbObjectId viewId = appendToModelSpace(new Miradex());
    const AcDbObjectId barCut = appendToModelSpace(new OmRcBarCut());
    const AcDbObjectId image =
        appendToModelSpace(new OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0));
    const AcDbObjectId line = appendToModelSpace(new AcDbLine());
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.append(barCut);
        view->cut2dIds.append(image);
    }
    // Both objects close when the lambda returns, so the view is free to be opened again by the
    // next call or by lists.
    const auto tell = [&](AcDbObjectId sourceId, bool erasing) {
        AcDbObjectPointer<AcDbObject> source(sourceId, AcDb::kForRead);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->relatedObjectErased(source.object(), erasing);
    };
    const auto lists = [&] {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        return std::vector<std::vector<AcDbObjectId>>{listOf(view->barCutIds),
                                                      listOf(view->cut2dIds)};
    };
    tell(line, true);
    EXPECT_EQ(lists(), (std::vector<std::vector<AcDbObjectId>>{{barCut}, {image}}))
        << "neither a bar cut nor an image";
    tell(barCut, true);
    tell(image, true);
    EXPECT_EQ(lists(), (std::vector<std::vector<AcDbObjectId>>{{}, {}}));
    // The second pass reports unerasures for ids that are already back, which must not append them
    // again.
    for (int i = 0; i < 2; ++i) {
        tell(barCut, false);
        tell(image, false);
    }
    EXPECT_EQ(lists(), (std::vector<std::vector<AcDbObjectId>>{{barCut}, {image}}))
        << "listed once";
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    // There is no expectation here: the call just has to return when it gets no source object.
    view->relatedObjectErased(/*source=*/nullptr, Adesk::kTrue);
}

} // namespace
