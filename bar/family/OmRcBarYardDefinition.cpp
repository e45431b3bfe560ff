// The yard definition: its class, its record in both formats and its own
// slots.
#include "bar/family/OmRcBarYardDefinition.h"

#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

namespace {

// Files a yard definition in DWG and DXF as the bar fields of the parent class followed by a class
// mark, a class version and a soft pointer to the base definition. The write and read methods of
// one format mirror each other: they pass the same fields in the same order, so a change to one
// needs the same change in the other. Each first lets the parent's bar fields through and stops on
// their error, so the yard's own data is not touched after a failed parent record. The soft
// pointer refers to the base definition without owning it.
constexpr const ACHAR* kSubclassName = L"OmRcBarYardDefinition";
constexpr Adesk::Int16 kClassMark = 23;

} // namespace

OMRC_DEFINE_MEMBERS(OmRcBarYardDefinition)
OMRC_DEFINE_REGISTRATION(OmRcBarYardDefinition, L"OmRcBarDefinition", 23, 0, 0, createObject,
                         L"OMRCBARYARDDEFINITION", L"OmRcBarYardDefinition")

AcRxObject* OmRcBarYardDefinition::createObject() {
    return new OmRcBarYardDefinition();
}

Acad::ErrorStatus OmRcBarYardDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = dwgOutBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    filer->writeInt16(kClassMark);
    filer->writeInt16(version);
    filer->writeSoftPointerId(AcDbSoftPointerId(baseDefinition));
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dwgInFields(AcDbDwgFiler* filer) {
    // The id translation pass goes through this same method without needing write access, so the
    // check is left out for that filer type.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = dwgInBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    Adesk::Int16 classMark = 0;
    filer->readInt16(&classMark); // written as 23, never compared
    filer->readInt16(&version);
    // A record from a newer class version is refused before its pointer is read, since the layout
    // after the version may differ; baseDefinition then keeps its former value.
    if (version > kClassVersion)
        return Acad::eNewerDataVersion;
    AcDbSoftPointerId base;
    filer->readSoftPointerId(&base);
    baseDefinition = base;
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = dxfOutBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(AcDb::kDxfInt16, kClassMark);
    filer->writeInt16(AcDb::kDxfInt16, version);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, baseDefinition);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = dxfInBarFields(filer, /*withVertices=*/true); es != Acad::eOk)
        return es;
    // A failure of the filer itself is reported first; eDxfSubclassMissing is answered when the
    // filer is in order but the marker is not the expected one.
    if (!filer->atSubclassData(kSubclassName))
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eDxfSubclassMissing;
    // The mark and the class version are read and not used.
    Adesk::Int16 unused = 0;
    // The mark and the version share one group code, so their order alone tells them apart; both
    // must be consumed to reach the pointer.
    readPositional(filer, AcDb::kDxfInt16, &unused);
    readPositional(filer, AcDb::kDxfInt16, &unused);
    readPositional(filer, AcDb::kDxfSoftPointerId, &baseDefinition);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarYardDefinition::findEqualDefinition(std::wstring*, AcDbObjectId*,
                                                             AcGeMatrix3d*) {
    return Acad::eOk;
}

void OmRcBarYardDefinition::setBaseDefinition(AcDbObjectId id) {
    baseDefinition = id;
}

AcDbObjectId OmRcBarYardDefinition::getBaseDefinition() const {
    assertReadEnabled();
    return baseDefinition;
}

int OmRcBarYardDefinition::splitAtPointsInYard(AcGePoint3d&, AcGePoint3d&, int, int, AcGeMatrix3d&,
                                               AcGeMatrix3d&, AcDbObjectId*, AcDbObjectId*, bool,
                                               bool, int, int, AcGeVector3d*) {
    return -1;
}
