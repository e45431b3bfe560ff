// The formwork's registration, parents before their children.
#include "formwork/FormworkClasses.h"

#include "core/ClassRegistration.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

namespace {

// The formwork cut's registered parent. Until its own class is built the
// owner registers by name only, without a pseudo-constructor, so the host
// never makes one on its own.
RegisteredClass ownerClass(L"OmRcOwner");

} // namespace

void registerFormworkClasses() {
    registerSystemClass(ownerClass,
                        {L"OmRcEntity", 23, 0, 125, nullptr, L"OMRCOWNER", L"OmRcOwner"}, nullptr);
    OmRcFormwork::rxInit();
    OmRcFormworkCut::rxInit();
    OmShPolyline::rxInit();
    OmShLine::rxInit();
    OmShArc::rxInit();
    OmShCircle::rxInit();
    OmShEllipse::rxInit();
}
