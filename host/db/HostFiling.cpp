// The shared filing rules of the host's own classes.
#include "host/db/HostFiling.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cwchar>
#include <memory>
#include <numbers>

namespace db {

void readText(AcDbDwgFiler* filer, std::wstring& text) {
    ACHAR* read = nullptr;
    filer->readString(&read);
    std::unique_ptr<ACHAR[]> owned(read);
    text = read != nullptr ? read : L"";
}

ACHAR* copyText(const std::wstring& text) {
    auto* copy = new ACHAR[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

double toDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

AcGePoint3d pointOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d vectorOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d usableNormal(const AcGeVector3d& normal) {
    return normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
}

AcGePoint3d worldToEcs(const AcGePoint3d& point, const AcGeVector3d& normal) {
    return AcGeMatrix3d::worldToPlane(normal) * point;
}

AcGePoint3d ecsToWorld(const AcGePoint3d& point, const AcGeVector3d& normal) {
    return AcGeMatrix3d::planeToWorld(normal) * point;
}

void writeOwnedIds(AcDbDwgFiler* filer, const std::vector<AcDbObjectId>& ids) {
    filer->writeUInt32(static_cast<Adesk::UInt32>(ids.size()));
    for (const AcDbObjectId& id : ids)
        filer->writeHardOwnershipId(id);
}

void readOwnedIds(AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids) {
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    ids.clear();
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbHardOwnershipId id;
        filer->readHardOwnershipId(&id);
        if (!id.isNull())
            ids.push_back(id);
    }
}

const ACHAR* recordNameOr(AcDbObjectId recordId, const ACHAR* defaultName) {
    const ACHAR* name = AcDbSymbolTable::recordNameOf(recordId);
    return name != nullptr ? name : defaultName;
}

AcDbObjectId recordNamed(const ACHAR* name, AcDbObjectId (AcDbDatabase::*tableOf)() const,
                         const AcDbDatabase* fromFiler, const AcDbDatabase* own) {
    for (const AcDbDatabase* database : {fromFiler, own}) {
        if (database == nullptr)
            continue;
        if (AcDbObjectId found = AcDbSymbolTable::lookUpRecord((database->*tableOf)(), name); !found.isNull())
            return found;
    }
    return {};
}

}  // namespace db
