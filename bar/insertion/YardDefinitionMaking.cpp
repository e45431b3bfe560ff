// The yard copy of a new definition: the base definition it belongs to,
// chosen with the user among the bases of the same item, and the yard
// definition of the matching class linked to it.
#include "bar/insertion/DefinitionInsertion.h"

#include "bar/insertion/ProductModuleCalls.h"
#include "bar/items/LMItemsList.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "core/DictionaryUtilities.h"
#include "core/ProductSettings.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";
/// The most characters of the current element's name a candidate list shows.
constexpr size_t kMemberTextLimit = 100;

constexpr int kLinked = 1;
constexpr int kFailed = -1;
constexpr int kOtherBase = -2;

/// A multiplier is given to a base only above 1, or within 0.001 of 1.
bool multiplierApplies(double multiplier) {
    return multiplier > 1.0 || std::fabs(multiplier - 1.0) < 0.001;
}

bool sameItem(const OmRcBarDefinition& base, const OmRcBarDefinition& source) {
    return base.diameter == source.diameter &&
           base.text1.value_or(std::wstring()) == source.text1.value_or(std::wstring());
}

std::wstring joinedTexts(const OmRcBarDefinition& definition) {
    return definition.text1.value_or(L"") + L"," + definition.text2.value_or(L"");
}

const ACHAR* textOrNull(const std::optional<std::wstring>& text) {
    return text ? text->c_str() : nullptr;
}

/// The formwork names of the cuts that own the base's first linked yard
/// definition: the first one that opens, with ", ..." when a later cut
/// names another formwork. Empty when the base has no link.
std::wstring memberTextOf(const OmRcBarBaseDefinition& base) {
    const AcDbObjectIdArray* links = base.linkList();
    if (links == nullptr || links->isEmpty())
        return {};
    AcDbObjectIdArray ownerIds;
    {
        AcDbObjectPointer<OmRcBarDefinition> yard((*links)[0], AcDb::kForRead);
        if (yard.openStatus() != Acad::eOk)
            return {};
        yard->getOwnerIds(ownerIds);
    }
    std::wstring text;
    bool named = false;
    for (const AcDbObjectId ownerId : ownerIds) {
        AcDbObjectId formworkId;
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            formworkId = cut->formworkId();
        }
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk)
            continue;
        if (!named) {
            text = formwork->getName();
            named = true;
        } else if (formwork->getName() != text) {
            text += L", ...";
            break;
        }
    }
    return text;
}

/// Appends a node to the list that `head` starts, making the head first.
void appendCandidate(std::unique_ptr<LMItemsList>& head, int number, double diameter, double length,
                     const ACHAR* text, const ACHAR* memberText) {
    if (head == nullptr) {
        head = std::make_unique<LMItemsList>();
        head->set(number, diameter, length, text, memberText);
    } else {
        head->append(number, diameter, length, text, memberText);
    }
}

/// The base definition filed under `number`, checked to take bars of
/// `source` when one is given: kLinked with its id, kOtherBase for another
/// item or a definition that is no base, kFailed when the number holds
/// nothing that opens.
int baseUnder(int number, const OmRcBarDefinition* source, AcDbObjectId* baseId) {
    AcDbObjectId id;
    if (getDefinitionIdByNumber(number, &id, kBarDictionary) != Acad::eOk)
        return kFailed;
    AcDbObjectPointer<OmRcBarDefinition> base(id, AcDb::kForRead);
    if (base.openStatus() != Acad::eOk)
        return kFailed;
    if (OmRcBarBaseDefinition::cast(base.object()) == nullptr ||
        (source != nullptr && !sameItem(*base.object(), *source)))
        return kOtherBase;
    *baseId = id;
    return kLinked;
}

/// The yard definition of the class matching `source`, under `item`; not
/// linked, not filed.
std::unique_ptr<OmRcBarYardDefinition> makeYardOfClass(const OmRcBarDefinition& source,
                                                       const ACHAR* item) {
    const std::wstring texts = joinedTexts(source);
    if (const auto* spring = OmRcBarDefinitionSpring::cast(&source)) {
        return std::make_unique<OmRcBarYardDefinitionSpring>(
            &spring->pitches, &spring->heights, spring->placement, spring->ringDiameter,
            spring->adjustDiameter, spring->startVector, spring->endVector, spring->auxValue1,
            spring->startValue, spring->endValue, spring->diameter, texts.c_str(),
            spring->totalStep, item, spring->shapeType, AcDbObjectId::kNull, spring->closure,
            spring->measuredOnAxis, spring->segmentRoundingMode, textOrNull(spring->name),
            spring->minBendFactorSmall, spring->minBendFactorLarge);
    }
    if (const auto* ring = OmRcBarDefinitionRing::cast(&source)) {
        return std::make_unique<OmRcBarYardDefinitionRing>(
            ring->ringDiameter, ring->placement, ring->startAngle, ring->sweepAngle, ring->auxFlag,
            ring->adjustDiameter, &ring->ends[0], &ring->ends[1], ring->auxValue2, ring->auxValue1,
            ring->diameter, texts.c_str(), ring->totalStep, item, ring->shapeType,
            AcDbObjectId::kNull, ring->closure, ring->measuredOnAxis, ring->segmentRoundingMode,
            ring->endRoundingMode, textOrNull(ring->name), ring->minBendFactorSmall,
            ring->minBendFactorLarge);
    }
    if (OmRcBarDefinitionBinder::cast(&source) != nullptr)
        return std::make_unique<OmRcBarYardDefinitionBinder>(source, item);
    if (OmRcBarDefinitionSpatial::cast(&source) != nullptr)
        return std::make_unique<OmRcBarYardDefinitionSpatial>(source, item);
    return std::make_unique<OmRcBarYardDefinition>(source, item);
}

bool keepsFiledYard(Acad::ErrorStatus status) {
    switch (status) {
    case Acad::eOk:
    case Acad::eEqualShapeOtherText:
    case Acad::eAboveMaxBarLength:
    case Acad::eBelowMinSegment:
    case Acad::eRingBendCheck:
        return true;
    default:
        return false;
    }
}

/// The filed bases of `source`'s item as a candidate list (null for none);
/// `*numberIsBase` tells whether `baseNumber` is one of them.
std::unique_ptr<LMItemsList> basesOfSameItem(const OmRcBarDefinition& source, int baseNumber,
                                             bool* numberIsBase) {
    AcArray<int> numbers;
    collectUsedItems(numbers);
    std::unique_ptr<LMItemsList> candidates;
    for (const int number : numbers) {
        AcDbObjectId id;
        if (getDefinitionIdByNumber(number, &id, kBarDictionary) != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcBarBaseDefinition> base(id, AcDb::kForRead);
        if (base.openStatus() != Acad::eOk || !sameItem(*base.object(), source))
            continue;
        appendCandidate(candidates, number, base->diameter,
                        base->getLength(/*stored=*/true, /*withEnds=*/true,
                                        /*byVariant=*/false, /*variant=*/0),
                        textOrNull(base->text1), memberTextOf(*base.object()).c_str());
        *numberIsBase = *numberIsBase || number == baseNumber;
    }
    return candidates;
}

/// The user's choice between the filed bases and the new one under
/// `*baseNumber` (listed last, with the current element's name): a chosen
/// filed base takes the number and the multiplier (kLinked); kNewBase when
/// the new one stays; kFailed or kOtherBase when the chosen one does not
/// open as a base.
constexpr int kNewBase = 0;
int chooseBase(LMItemsList& candidates, const OmRcBarDefinition& source, Adesk::Int32* baseNumber,
               double multiplier) {
    const ACHAR* element = getActualElementName();
    const std::wstring memberText =
        std::wstring(element != nullptr ? element : L"").substr(0, kMemberTextLimit);
    candidates.append(*baseNumber, source.diameter, /*length=*/0.0, textOrNull(source.text1),
                      memberText.c_str());
    const int chosen = selectPositionNumber(&candidates, *baseNumber);
    if (chosen <= 0 || chosen == *baseNumber)
        return kNewBase;
    *baseNumber = chosen;
    AcDbObjectId id;
    if (getDefinitionIdByNumber(chosen, &id, kBarDictionary) != Acad::eOk)
        return kFailed;
    AcDbObjectPointer<OmRcBarDefinition> chosenBase(id, AcDb::kForWrite);
    if (chosenBase.openStatus() != Acad::eOk)
        return kFailed;
    auto* base = OmRcBarBaseDefinition::cast(chosenBase.object());
    if (base == nullptr)
        return kOtherBase;
    if (multiplierApplies(multiplier))
        base->setMultiplier(multiplier);
    return kLinked;
}

/// The base that takes `source`'s bars: a filed base of the same item the
/// user chooses, or a new base filed under `*baseNumber`, or the base
/// already filed under it. kLinked with its id, else kFailed or kOtherBase.
int findOrFileBase(const OmRcBarDefinition& source, Adesk::Int32* baseNumber, AcDbObjectId* baseId,
                   double multiplier) {
    auto newBase =
        std::make_unique<OmRcBarBaseDefinition>(source, std::to_wstring(*baseNumber).c_str());
    if (multiplierApplies(multiplier))
        newBase->setMultiplier(multiplier);
    bool useExisting = false;
    if (*baseNumber > 0) {
        const std::unique_ptr<LMItemsList> candidates =
            basesOfSameItem(source, *baseNumber, &useExisting);
        if (candidates != nullptr && !useExisting) {
            const int chosen = chooseBase(*candidates, source, baseNumber, multiplier);
            if (chosen != kLinked && chosen != kNewBase)
                return chosen;
            useExisting = chosen == kLinked;
        }
    }
    bool numberTaken = false;
    if (!useExisting) {
        const Acad::ErrorStatus status = newBase->addToDictionary(
            /*itemBuffer=*/nullptr, /*equalId=*/nullptr, /*transform=*/nullptr,
            /*shift=*/nullptr, /*checkKey=*/true);
        if (status == Acad::eOk) {
            *baseId = newBase->objectId();
            newBase.release()->close();
        } else if (status == Acad::eDuplicateKey) {
            numberTaken = true;
        } else {
            return kFailed;
        }
    }
    if (useExisting || numberTaken)
        return baseUnder(*baseNumber, &source, baseId);
    return kLinked;
}

/// The yard definition of `source`'s class filed under the next free yard
/// number (0 without a base number) and linked to `baseId` for `count`
/// bars; a yard the dictionary refuses is erased.
int fileLinkedYard(const OmRcBarDefinition& source, Adesk::Int32 baseNumber, AcDbObjectId baseId,
                   AcDbObjectId* yardId, int count) {
    int yardNumber = 0;
    if (baseNumber != 0 && !nextFreeYardItem(&yardNumber))
        return kFailed;
    std::unique_ptr<OmRcBarYardDefinition> yard =
        makeYardOfClass(source, std::to_wstring(yardNumber).c_str());
    yard->setBaseDefinition(baseId);
    const Acad::ErrorStatus status =
        yard->addToDictionary(/*itemBuffer=*/nullptr, /*equalId=*/nullptr, /*transform=*/nullptr,
                              /*shift=*/nullptr, /*checkKey=*/true);
    if (!keepsFiledYard(status)) {
        if (!yard->objectId().isNull()) {
            yard->erase();
            yard.release()->close();
        }
        return kFailed;
    }
    *yardId = yard->objectId();
    yard.release()->close();
    AcDbObjectPointer<OmRcBarDefinition> base(baseId, AcDb::kForWrite);
    if (base.openStatus() != Acad::eOk)
        return kFailed;
    auto* linkingBase = OmRcBarBaseDefinition::cast(base.object());
    if (linkingBase == nullptr)
        return kOtherBase;
    linkingBase->linkYardDefinitionId(*yardId, count);
    return kLinked;
}

} // namespace

int makeYardDefinition(const OmRcBarDefinition* source, Adesk::Int32* baseNumber,
                       AcDbObjectId* yardId, AcDbObjectId* baseId, bool makeBase, double multiplier,
                       int count) {
    // Without makeBase the caller names the base: only its class is checked.
    const int found = makeBase ? findOrFileBase(*source, baseNumber, baseId, multiplier)
                               : baseUnder(*baseNumber, /*source=*/nullptr, baseId);
    if (found != kLinked)
        return found;
    return fileLinkedYard(*source, *baseNumber, *baseId, yardId, count);
}
