// The kept DXF data in the binary container.
#include "host/db/DxfKeptData.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/HostFiling.h"

#include <algorithm>

// Carries the kept DXF data through a binary filer as one untagged sequence: code page, header
// variables, object groups and, on request, class records. Each list is preceded by its count, so
// the writer and the reader below must keep the same order and be given the same withClassRecords.
// The reader also checks what it takes in, and its loops stop once the filer reports an error.
void dwgOutKeptDxf(AcDbDwgFiler* filer, const DxfKeptData& kept, bool withClassRecords) {
    filer->writeUInt32(kept.codePage);
    filer->writeUInt32(static_cast<Adesk::UInt32>(kept.headerVariables.size()));
    for (const DxfHeaderVariable& variable : kept.headerVariables) {
        filer->writeString(std::wstring(variable.name.begin(), variable.name.end()).c_str());
        dwgOutDxfItems(filer, variable.items);
    }
    filer->writeUInt32(static_cast<Adesk::UInt32>(kept.objectGroups.size()));
    std::vector<OwnedDxfItem> items;
    for (const auto& [handle, groups] : kept.objectGroups) {
        filer->writeAcDbHandle(AcDbHandle(handle));
        filer->writeUInt32(static_cast<Adesk::UInt32>(groups.size()));
        // All positions go out before the items: groups at 2, 2 and 5 give the count 3, then 2, 2,
        // 5, then one run of three items. The reader relies on this split to compare the two
        // lengths.
        for (const DxfKeptGroup& group : groups)
            filer->writeUInt32(static_cast<Adesk::UInt32>(group.position));
        items.clear();
        for (const DxfKeptGroup& group : groups)
            items.push_back(group.item);
        dwgOutDxfItems(filer, items);
    }
    if (!withClassRecords)
        return;
    filer->writeUInt32(static_cast<Adesk::UInt32>(kept.classRecords.size()));
    for (const std::vector<OwnedDxfItem>& record : kept.classRecords)
        dwgOutDxfItems(filer, record);
}

Acad::ErrorStatus dwgInKeptDxf(AcDbDwgFiler* filer, DxfKeptData& kept, bool withClassRecords) {
    // The error is set on the filer as well as returned, so code that checks only the filer's
    // status sees it too.
    const auto damaged = [filer] {
        filer->setFilerStatus(Acad::eInvalidDxfCode);
        return Acad::eInvalidDxfCode;
    };
    kept = DxfKeptData();
    filer->readUInt32(&kept.codePage);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    // The count comes from the stream, so nothing is reserved from it; the status test ends the
    // loop when the data runs out first.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        std::wstring name;
        db::readText(filer, name);
        DxfHeaderVariable variable;
        dwgInDxfItems(filer, variable.items);
        // Tested before the name is checked, so that a failed read reports the filer's own error
        // and not eInvalidDxfCode.
        if (filer->filerStatus() != Acad::eOk)
            break;
        variable.name.assign(name.begin(), name.end());
        if (!isDxfVariableName(variable.name) || isDxfHostVariable(variable.name))
            return damaged();
        kept.headerVariables.push_back(std::move(variable));
    }
    filer->readUInt32(&count);
    std::vector<OwnedDxfItem> items;
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbHandle handle;
        filer->readAcDbHandle(&handle);
        Adesk::UInt32 groups = 0;
        filer->readUInt32(&groups);
        std::vector<size_t> positions;
        for (Adesk::UInt32 g = 0; g < groups && filer->filerStatus() == Acad::eOk; ++g) {
            Adesk::UInt32 position = 0;
            filer->readUInt32(&position);
            positions.push_back(position);
        }
        dwgInDxfItems(filer, items);
        if (filer->filerStatus() != Acad::eOk)
            break;
        // Equal neighbours pass, since several groups may stand before the same item: 2, 2, 5 is
        // accepted, 5, 2 is damage.
        if (items.size() != positions.size() || !std::is_sorted(positions.begin(), positions.end()))
            return damaged();
        // A handle that occurs again adds to the groups already read for it.
        std::vector<DxfKeptGroup>& into = kept.objectGroups[handle.asUInt64()];
        for (size_t g = 0; g < items.size(); ++g)
            into.push_back({positions[g], std::move(items[g])});
    }
    if (!withClassRecords)
        return filer->filerStatus();
    filer->readUInt32(&count);
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        dwgInDxfItems(filer, items);
        if (filer->filerStatus() != Acad::eOk)
            break;
        // A record is written as its items under its "CLASS": it needs its
        // DXF name, and a record start amid it would part the file.
        const auto code = [](short wanted) {
            return [wanted](const OwnedDxfItem& item) { return item.code == wanted; };
        };
        const auto dxfName = std::find_if(items.begin(), items.end(), code(1));
        if (dxfName == items.end() || dxfName->text.empty() ||
            std::any_of(items.begin(), items.end(), code(0)))
            return damaged();
        kept.classRecords.push_back(std::move(items));
    }
    // A loop left by break also ends here, so on an error kept may hold the entries read before
    // it.
    return filer->filerStatus();
}
