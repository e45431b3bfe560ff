// A test stand-in for the entity classes that use a bar definition: it
// draws nothing, files nothing of its own and hears nothing, so a test
// overrides only what it looks at.
#pragma once

#include "core/HostEntityDefaults.h"

namespace omrc::test {

/// An entity below `Base` with every operation the system's entity classes
/// must give answered by doing nothing. Close and erase stay as `Base` has
/// them: a base that leaves them pure leaves them to the test's class.
template <class Base> class QuietEntity : public HostEntityDefaults<Base> {
public:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler*) override { return Acad::eOk; }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler*) const override { return Acad::eOk; }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler*) override { return Acad::eOk; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler*) const override { return Acad::eOk; }
    Adesk::Int32 capabilityA(void*) override { return 1; }
    Adesk::Int32 capabilityB(void*) override { return 1; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject*, Adesk::Boolean) override {}
};

} // namespace omrc::test
