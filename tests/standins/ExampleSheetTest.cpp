// The example as a detailer lays it out, with the real modules: at the
// session's end every bar placed, every bar of every row among them, lies
// inside the concrete of the element it belongs to, with a cover to each
// of the element's faces, and every element with bars is one the bending
// schedule counts.
#include "tests/support/ExampleSession.h"

#include "bar/placement/OmRcBarReference.h"
#include "formwork/OmRcFormwork.h"

#include "host/app/CommandScript.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace omrc::test;

/// The least distance from a bar's outside to a face of its element the
/// example keeps (its stirrups keep 34, its bars of the section 24).
constexpr double kLeastCover = 20.0;

std::optional<AcDbExtents> extentsOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    AcDbExtents extents;
    if (entity.openStatus() != Acad::eOk || entity->getGeomExtents(extents) != Acad::eOk)
        return std::nullopt;
    return extents;
}

std::string text(const AcDbExtents& box) {
    std::ostringstream out;
    out << box.minPoint().x << "," << box.minPoint().y << "," << box.minPoint().z << " to "
        << box.maxPoint().x << "," << box.maxPoint().y << "," << box.maxPoint().z;
    return out.str();
}

/// The least distance from `inner` to a face of `outer`, across each of
/// the three axes; below 0 when `inner` reaches out of `outer`.
double coverIn(const AcDbExtents& outer, const AcDbExtents& inner) {
    const AcGeVector3d below = inner.minPoint() - outer.minPoint();
    const AcGeVector3d above = outer.maxPoint() - inner.maxPoint();
    return std::min({below.x, below.y, below.z, above.x, above.y, above.z});
}

class ExampleSheetTest : public ExampleSession {};

// Every bar of every element (the beam's stirrup rows, the one of a fixed
// angle, the arc row and the row edited by its grips among them) lies
// within its element's box, the cover from each face; every bar of model
// space belongs to an element; and each element with bars was chosen in the
// schedule's dialog, which keeps the choice in the element's summary flag,
// so the schedule counts its bars (the column's tie and the copied
// section's bars among them).
TEST_F(ExampleSheetTest, EveryBarLiesInsideItsElementsConcreteWithCover) {
    std::wstring diagnostic;
    std::optional<CommandScript> script =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(script) << toUtf8(diagnostic);
    ASSERT_TRUE(script->run()) << toUtf8(script->diagnostic());

    std::set<AcDbObjectId> inElements;
    for (const AcDbObjectId formworkId : modelSpaceEntitiesOf(L"OmRcFormwork")) {
        const std::optional<AcDbExtents> box = extentsOf(formworkId);
        ASSERT_TRUE(box);
        AcDbObjectIdArray bars;
        {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
            ASSERT_EQ(formwork.openStatus(), Acad::eOk);
            formwork->getBarReferences(&bars);
            EXPECT_TRUE(bars.isEmpty() || formwork->summaryFlag() != 0)
                << "the schedule leaves out the element " << toUtf8(handlePick(formworkId));
        }
        for (const AcDbObjectId barId : bars) {
            inElements.insert(barId);
            const std::optional<AcDbExtents> bar = extentsOf(barId);
            ASSERT_TRUE(bar) << toUtf8(handlePick(barId));
            EXPECT_GE(coverIn(*box, *bar), kLeastCover)
                << toUtf8(handlePick(barId)) << " in the element " << toUtf8(handlePick(formworkId))
                << ": " << text(*bar) << " in " << text(*box);
        }
    }
    for (const wchar_t* kind :
         {L"OmRcBarReference", L"OmRcBarRowReference", L"OmRcBarRowVarReference"})
        for (const AcDbObjectId barId : modelSpaceEntitiesOf(kind))
            EXPECT_TRUE(inElements.contains(barId))
                << toUtf8(handlePick(barId)) << " in no element";
    EXPECT_GE(inElements.size(), 25u);
}

} // namespace
