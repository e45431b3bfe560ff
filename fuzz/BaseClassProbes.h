// Concrete classes below each persistent base, with one number of their own
// after the base's data, for the base tests and the reader fuzzing. They file
// exactly what a real subclass files around its base: the base first, then
// their own field (an Int32 in DWG, a group 90 in DXF).
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"
#include "core/OmRcObject.h"
#include "core/OmShEntity.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

#include <type_traits>

namespace omrc::test {

/// Registers the object model's classes and the three probes below them;
/// safe to call again.
void registerBaseClassProbes();

/// An entity probe answers the host's editing operations as the host's base
/// entity does; an object probe has none to answer.
template <class Base>
using ProbeParent =
    std::conditional_t<std::is_base_of_v<AcDbEntity, Base>, HostEntityDefaults<Base>, Base>;

/// The operations every probe gives its base, whichever base that is.
template <class Base> class BaseProbe : public ProbeParent<Base> {
public:
    Adesk::Int32 capabilityA(void*) override { return 1; }
    Adesk::Int32 capabilityB(void*) override { return 1; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject*, Adesk::Boolean) override {}

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        if (Acad::ErrorStatus es = Base::dwgOutFields(filer); es != Acad::eOk)
            return es;
        filer->writeInt32(value);
        return filer->filerStatus();
    }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (Acad::ErrorStatus es = Base::dwgInFields(filer); es != Acad::eOk)
            return es;
        filer->readInt32(&value);
        return filer->filerStatus();
    }

    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        if (Acad::ErrorStatus es = Base::dxfOutFields(filer); es != Acad::eOk)
            return es;
        filer->writeInt32(AcDb::kDxfInt32, value);
        return filer->filerStatus();
    }

    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus es = Base::dxfInFields(filer); es != Acad::eOk)
            return es;
        resbuf item{};
        if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
            return es;
        if (item.restype != AcDb::kDxfInt32)
            return Acad::eUnexpectedDxfGroup;
        value = item.resval.rlong;
        return filer->filerStatus();
    }

    Adesk::Int32 value = 0;
};

class ProbeRcEntity : public BaseProbe<OmRcEntity> {
    ACRX_DECLARE_MEMBERS(ProbeRcEntity);

    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}

protected:
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return AcDbEntity::subErase(erasing);
    }
};

class ProbeShEntity : public BaseProbe<OmShEntity> {
    ACRX_DECLARE_MEMBERS(ProbeShEntity);

    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
};

class ProbeRcObject : public BaseProbe<OmRcObject> {
    ACRX_DECLARE_MEMBERS(ProbeRcObject);
};

} // namespace omrc::test
