// The neighbour classes the utilities open are registered by their
// subsystems' registration functions, so kind tests and the host's own
// object making find them.
#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"
#include "core/OmRcEntity.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShPolyline.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbPolyline.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(UtilityClasses, EachRegisteredClassMakesObjectsOfItsOwnKind) {
    omrc::test::registerUtilityClasses();
    // The table holds the functions and not their results, so desc() is asked inside the loop and
    // a null answer fails under the name of its case.
    struct Case {
        const char* name;
        AcRxClass* (*desc)();
        AcRxClass* (*base)();
        const ACHAR* dxfName;
    };
    const Case cases[] = {
        {"Formwork", &OmRcFormwork::desc, &OmRcEntity::desc, L"OMRCFORMWORK"},
        {"FormworkCut", &OmRcFormworkCut::desc, &OmRcEntity::desc, L"OMRCFORMWORKCUT"},
        {"SharedPolyline", &OmShPolyline::desc, &AcDbPolyline::desc, L"OMSHPOLYLINE"},
        {"CutView", &Miradex::desc, &OmRcEntity::desc, L"MIRADEX"},
        {"Arrow", &OmCbArrow::desc, &AcDbEntity::desc, L"OMCBARROW"},
        {"Cross", &OmCbCross::desc, &AcDbEntity::desc, L"OMCBCROSS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcRxClass* registered = c.desc();
        // ASSERT and not EXPECT, because the lines below go through the pointer.
        ASSERT_NE(registered, nullptr);
        EXPECT_TRUE(registered->isDerivedFrom(c.base()));
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        // create() gives a new object to its caller, so the unique_ptr deletes it even when a
        // check ends the test early.
        const std::unique_ptr<AcRxObject> made(registered->create());
        ASSERT_NE(made, nullptr);
        // isA() is virtual and answers the object's real class. A class that inherited its base's
        // isA() would pass the kind test above and fail here.
        EXPECT_EQ(made->isA(), registered);
    }
    // Registering again keeps the classes as they are.
    const AcRxClass* formwork = OmRcFormwork::desc();
    omrc::test::registerUtilityClasses();
    EXPECT_EQ(OmRcFormwork::desc(), formwork);
}

} // namespace
