// An associative hatch kept whole lets go of the boundary that moved.
#include "host/db/HatchAssociativity.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbStub.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/ProxyContent.h"

#include <algorithm>

namespace {

constexpr short kSubclassMarker = 100;
constexpr short kAssociativity = 71;
constexpr short kBoundaryObjectCount = 97;
constexpr short kBoundaryObject = 330;
constexpr const wchar_t* kHatchRecord = L"HATCH";
constexpr const wchar_t* kHatchMarker = L"AcDbHatch";

/// The content of a hatch kept whole from a DXF file, else null.
ProxyContent* hatchContentOf(AcDbObject* object) {
    ProxyContent* content = ProxyContent::of(object);
    return content != nullptr && content->dxfForm && content->savedClass.dxfName == kHatchRecord
               ? content
               : nullptr;
}

} // namespace

std::vector<OwnedDxfItem> dropHatchAssociativity(std::vector<OwnedDxfItem>& items) {
    const auto marker = std::find_if(items.begin(), items.end(), [](const OwnedDxfItem& item) {
        return item.code == kSubclassMarker && item.text == kHatchMarker;
    });
    const auto flag = std::find_if(
        marker, items.end(), [](const OwnedDxfItem& item) { return item.code == kAssociativity; });
    std::vector<OwnedDxfItem> boundaries;
    if (flag == items.end() || flag->integer == 0)
        return boundaries;
    flag->integer = 0;
    // A path's count of boundary objects is followed by their handles; a
    // spline edge's count of fit points (the same code) by points, which
    // stay.
    for (auto count = flag; count != items.end(); ++count) {
        if (count->code != kBoundaryObjectCount || count->integer <= 0)
            continue;
        const auto first = count + 1;
        const auto named = std::find_if(first, items.end(), [](const OwnedDxfItem& item) {
            return item.code != kBoundaryObject;
        });
        if (named - first != count->integer)
            continue;
        boundaries.insert(boundaries.end(), first, named);
        count->integer = 0;
        count = items.erase(first, named) - 1;
    }
    return boundaries;
}

void dropAssociativityOfHatchesOn(AcDbEntity& boundary) {
    AcDbDatabase* db = boundary.database();
    if (db == nullptr)
        return;
    const AcDbObjectIdArray reactors = boundary.persistentReactors();
    for (const AcDbObjectId& reactor : reactors) {
        // Looked at before the open, so that other reactors are not opened.
        if (hatchContentOf(AcDbStub::objectOf(reactor.stub())) == nullptr)
            continue;
        AcDbObject* hatch = nullptr;
        if (acdbOpenObject(hatch, reactor, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (ProxyContent* content = hatchContentOf(hatch)) {
            hatch->assertWriteEnabled();
            for (const OwnedDxfItem& named : dropHatchAssociativity(content->dxfData)) {
                AcDbObjectId other;
                if (db->getAcDbObjectId(other, /*createIfNotFound=*/false, named.handle) !=
                        Acad::eOk ||
                    other == boundary.objectId())
                    continue;
                AcDbObject* otherBoundary = nullptr;
                if (acdbOpenObject(otherBoundary, other, AcDb::kForWrite) == Acad::eOk) {
                    otherBoundary->removePersistentReactor(reactor);
                    otherBoundary->close();
                }
            }
            boundary.removePersistentReactor(reactor);
        }
        hatch->close();
    }
}
