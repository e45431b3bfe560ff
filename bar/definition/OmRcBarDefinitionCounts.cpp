// How many bars of a definition the drawing holds, counted over its owner
// cuts or over the formworks' own per-element counts; the value texts that
// descriptions ask for, and the listing.
//
// Counts are doubles: a formwork may stand for several identical elements
// and multiplies the bars of its cuts by its element count.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/SpaceEntityIterator.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/ProductSettings.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/ed/AcutPrintf.h"
#include "host/win/QuotedFormat.h"

#include <vector>

namespace {

constexpr int kCountWithoutElements = 11;

/// Opens `id` as a T for counting: for read, or for notify when another
/// caller holds it open for write or for undo. An erased object, or any
/// other failure, gives null.
template <class T> T* openForCounting(AcDbObjectId id) {
    T* object = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy)
        es = acdbOpenObject(object, id, AcDb::kForNotify);
    return es == Acad::eOk ? object : nullptr;
}

bool isRestrictedAway(const AcDbObjectIdArray* formworkIds, AcDbObjectId formworkId) {
    return formworkIds != nullptr && !formworkIds->contains(formworkId);
}

std::wstring formatCount(double value) {
    return formatQuoted(L"%f", value).value_or(std::wstring());
}

} // namespace

double OmRcBarDefinition::averagePlacedLength() const {
    int firstNumber = 0;
    int numbering = 0;
    const int count = getVariantNumbering(&firstNumber, &numbering);
    if (count <= 0)
        return -1.0;
    std::vector<double> lengths;
    for (int i = 0; i < count; ++i)
        lengths.push_back(getLength(true, true, true, i));

    AcDbObjectIdArray owners;
    getOwnerIds(owners);
    double sum = 0.0;
    double bars = 0.0;
    for (const AcDbObjectId ownerId : owners) {
        if (ownerId.isNull())
            continue;
        OmRcFormworkCut* cut = openForCounting<OmRcFormworkCut>(ownerId);
        if (cut == nullptr)
            continue;
        AcDbObjectIdArray placementIds;
        cut->getBarReferences(&placementIds);
        for (const AcDbObjectId placementId : placementIds) {
            if (placementId.isNull())
                continue;
            OmRcBarReference* placement = openForCounting<OmRcBarReference>(placementId);
            if (placement == nullptr)
                continue;
            const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
            if (row != nullptr && row->getDefinitionId() == objectId()) {
                AcArray<int> indices;
                row->getVariantIndices(indices);
                for (const int index : indices) {
                    if (index < 0 || index >= count)
                        break;
                    sum += lengths[static_cast<size_t>(index)];
                    bars += 1.0;
                }
            }
            placement->close();
        }
        cut->close();
    }
    return bars > 1e-5 ? sum / bars : 0.0;
}

Acad::ErrorStatus OmRcBarDefinition::countBarsByOwners(int code, double* count,
                                                       const AcDbObjectIdArray* formworkIds) const {
    if (ownerIds == nullptr || ownerIds->isEmpty())
        return Acad::eInvalidInput;
    double sum = 0.0;
    for (const AcDbObjectId ownerId : *ownerIds) {
        double inOwner = 0.0;
        if (countBarsInOwner(code, ownerId, &inOwner, formworkIds) == Acad::eOk)
            sum += inOwner;
    }
    *count = sum;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::countBarsInOwner(int code, AcDbObjectId ownerId, double* count,
                                                      const AcDbObjectIdArray* formworkIds) const {
    OmRcFormworkCut* cut = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(cut, ownerId, AcDb::kForRead); es != Acad::eOk)
        return es;
    const Acad::ErrorStatus es = countBarsInCut(code, cut, count, formworkIds);
    cut->close();
    return es;
}

Acad::ErrorStatus OmRcBarDefinition::countBarsInCut(int code, OmRcFormworkCut* cut, double* count,
                                                    const AcDbObjectIdArray* formworkIds) const {
    const AcDbObjectId formworkId = cut->formworkId();
    if (isRestrictedAway(formworkIds, formworkId)) {
        *count = 0.0;
        return Acad::eOk;
    }
    OmRcFormwork* formwork = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(formwork, formworkId, AcDb::kForRead);
        es != Acad::eOk)
        return es;
    const double elements = code == kCountWithoutElements ? 1.0 : formwork->elementCount();
    formwork->close();

    double sum = 0.0;
    for (int i = 0; i < cut->barReferenceCount(); ++i) {
        AcDbObjectId placementId;
        cut->barReferenceAt(i, &placementId);
        if (placementId.isNull())
            continue;
        OmRcBarReference* placement = nullptr;
        if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
            continue;
        if (placement->getDefinitionId() == objectId()) {
            const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
            const double bars = row != nullptr ? row->getBarCount(false) : 1.0;
            sum += bars * elements;
        }
        placement->close();
    }
    *count = sum;
    return Acad::eOk;
}

Acad::ErrorStatus
OmRcBarDefinition::countBarsByFormworks(int code, double* count,
                                        const AcDbObjectIdArray* formworkIds) const {
    // The formworks' own totals include their element count for every code;
    // only the owner cuts counted below leave it out for code 11.
    double sum = 0.0;
    AcDbObjectIdArray counted;
    SpaceEntityIterator entities;
    for (AcDbObjectId id; entities.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk;) {
        if (isRestrictedAway(formworkIds, id))
            continue;
        OmRcFormwork* formwork = openForCounting<OmRcFormwork>(id);
        if (formwork == nullptr)
            continue;
        const double total = formwork->totalBarCount(objectId());
        formwork->close();
        if (total > 0.0) {
            counted.append(id);
            sum += total;
        }
    }
    entities.close();

    if (ownerIds != nullptr) {
        for (const AcDbObjectId ownerId : *ownerIds) {
            OmRcFormworkCut* cut = nullptr;
            if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
                continue;
            const AcDbObjectId formworkId = cut->formworkId();
            double inCut = 0.0;
            if (!counted.contains(formworkId) && !isRestrictedAway(formworkIds, formworkId) &&
                countBarsInCut(code, cut, &inCut, nullptr) == Acad::eOk)
                sum += inCut;
            cut->close();
        }
    }
    *count = sum;
    return Acad::eOk;
}

Acad::ErrorStatus placedBarCount(const OmRcBarDefinition& definition, int code, double* count,
                                 const AcDbObjectIdArray* formworkIds) {
    return definition.isCountedByFormwork()
               ? definition.countBarsByFormworks(code, count, formworkIds)
               : definition.countBarsByOwners(code, count, formworkIds);
}

Acad::ErrorStatus placedBarCountText(const OmRcBarDefinition& definition, int code,
                                     std::wstring* text, const AcDbObjectIdArray* formworkIds) {
    double count = 0.0;
    const Acad::ErrorStatus es = placedBarCount(definition, code, &count, formworkIds);
    if (es == Acad::eOk)
        *text = formatCount(count);
    return es;
}

Acad::ErrorStatus OmRcBarDefinition::getValueText(int code, std::wstring* text) {
    switch (code) {
    case 1:
        if (item.has_value())
            *text = *item;
        return Acad::eOk;
    case 5:
        return placedBarCountText(*this, code, text, nullptr);
    case 6:
        if (text2.has_value())
            *text = *text2;
        return Acad::eOk;
    case 7:
        *text = formatCount(diameter);
        return Acad::eOk;
    case 8:
        *text = formatCount(getLength(true, true, false, 0));
        return Acad::eOk;
    case 10:
    case 11: {
        AcDbObjectIdArray current;
        current.append(getActualFormwork());
        return placedBarCountText(*this, code, text, &current);
    }
    default:
        return Acad::eInvalidInput;
    }
}

void OmRcBarDefinition::printList() {
    const bool isVariableBar = isVariable();
    const ACHAR* format =
        isVariableBar
            ? L"\n%14s Item : %s.X     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
              L"%.4f\n"
            : L"\n%14s Item : %s     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
              L"%.4f\n";
    const ACHAR* type = isVariableBar ? L"Slant Bar - Variable Length" : L"Slant Bar";
    const ACHAR* itemText = item.has_value() ? item->c_str() : L"";
    const ACHAR* nameText = name.has_value() ? name->c_str() : L"";
    acutPrintf(format, L"", itemText, type, nameText, L"", diameter,
               getLength(true, true, false, 0));
}
