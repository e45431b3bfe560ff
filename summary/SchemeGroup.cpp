// Scheme groups and the lookups the summary commands group bars with.
#include "summary/SchemeGroup.h"

#include <algorithm>
#include <new>

namespace {

void appendMissing(AcDbObjectIdArray* list, AcDbObjectId id) {
    if (!list->contains(id))
        list->append(id);
}

void appendMissingNonNull(AcDbObjectIdArray* list, AcDbObjectId id) {
    if (!id.isNull())
        appendMissing(list, id);
}

AcGeMatrix3d withoutZTranslation(AcGeMatrix3d matrix) {
    matrix(2, 3) = 0.0;
    return matrix;
}

} // namespace

SchemeGroup::SchemeGroup(Adesk::Int32 number, AcDbObjectId definition)
    : positionNumber(number), definitionId(definition) {}

SchemeGroup::SchemeGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                         const AcDbObjectIdArray* references, const AcDbObjectIdArray* counted,
                         const AcGeMatrix3d* placement)
    : positionNumber(number), definitionId(definition), secondId(second) {
    if (references != nullptr)
        for (AcDbObjectId id : *references)
            appendMissingNonNull(&referenceIds, id);
    if (counted != nullptr)
        for (AcDbObjectId id : *counted)
            appendMissingNonNull(&countedIds, id);
    if (placement != nullptr)
        setMatrix(*placement);
}

void SchemeGroup::setMatrix(const AcGeMatrix3d& placement) {
    matrix = withoutZTranslation(placement);
}

void SchemeGroup::addIds(AcDbObjectId reference, const AcDbObjectId* counted) {
    appendMissingNonNull(&referenceIds, reference);
    if (counted != nullptr)
        appendMissingNonNull(&countedIds, *counted);
}

void SchemeGroup::addIdArrays(const AcDbObjectIdArray& references,
                              const AcDbObjectIdArray* counted) {
    for (AcDbObjectId id : references)
        appendMissing(&referenceIds, id);
    if (counted != nullptr)
        for (AcDbObjectId id : *counted)
            appendMissing(&countedIds, id);
}

void SchemeGroupArray::append(std::unique_ptr<SchemeGroup> group) {
    const SchemeGroup* added = group.get();
    groups.push_back(std::move(group));
    if (!byNumberBuilt || added == nullptr)
        return;
    try {
        byNumber[added->positionNumber].push_back(length() - 1);
    } catch (const std::bad_alloc&) {
        byNumberBuilt = false;
    }
}

bool SchemeGroupArray::buildNumberIndex() const {
    if (byNumberBuilt)
        return true;
    byNumber.clear();
    try {
        for (int i = 0; i < length(); ++i)
            if (const SchemeGroup* group = at(i); group != nullptr)
                byNumber[group->positionNumber].push_back(i);
    } catch (const std::bad_alloc&) {
        byNumber.clear();
        return false;
    }
    byNumberBuilt = true;
    return true;
}

template <class Visit> void SchemeGroupArray::visitNumber(Adesk::Int32 number, Visit visit) const {
    if (!buildNumberIndex()) {
        for (int i = 0; i < length(); ++i)
            if (at(i) != nullptr && at(i)->positionNumber == number && visit(i, *at(i)))
                return;
        return;
    }
    const auto found = byNumber.find(number);
    if (found == byNumber.end())
        return;
    for (int i : found->second)
        if (visit(i, *at(i)))
            return;
}

Adesk::Int32 SchemeGroupArray::findByNumberAndMatrix(Adesk::Int32 number,
                                                     const AcGeMatrix3d& placement,
                                                     Adesk::Int32* index) const {
    const AcGeMatrix3d wanted = withoutZTranslation(placement);
    Adesk::Int32 answer = 0;
    visitNumber(number, [&](int i, const SchemeGroup& group) {
        if (group.matrix == wanted) {
            *index = i;
            answer = 2;
            return true;
        }
        if (answer == 0) {
            *index = i;
            answer = 1;
        }
        return false;
    });
    return answer;
}

template <class Predicate>
bool SchemeGroupArray::findFirst(Predicate matches, Adesk::Int32* index) const {
    for (int i = 0; i < length(); ++i) {
        if (at(i) != nullptr && matches(*at(i))) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool SchemeGroupArray::findByNumber(Adesk::Int32 number, Adesk::Int32* index) const {
    bool found = false;
    visitNumber(number, [&](int i, const SchemeGroup&) {
        *index = i;
        found = true;
        return true;
    });
    return found;
}

bool SchemeGroupArray::findByDefinition(AcDbObjectId definition, Adesk::Int32* index) const {
    return findFirst([definition](const SchemeGroup& g) { return g.definitionId == definition; },
                     index);
}

std::unique_ptr<SchemeGroup> SchemeGroupArray::takeByNumber(Adesk::Int32 number) {
    Adesk::Int32 index = 0;
    if (!findByNumber(number, &index))
        return nullptr;
    std::unique_ptr<SchemeGroup> taken = std::move(groups[static_cast<size_t>(index)]);
    groups.erase(groups.begin() + index);
    byNumberBuilt = false;
    return taken;
}

bool SchemeGroupArray::addGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                                const AcDbObjectIdArray& references,
                                const AcGeMatrix3d& placement) {
    try {
        append(std::make_unique<SchemeGroup>(number, definition, second, &references,
                                             /*counted=*/nullptr, &placement));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SchemeGroupArray::mergeAt(Adesk::Int32 number, Adesk::Int32 index,
                               const AcDbObjectIdArray& references,
                               const AcDbObjectIdArray* counted) {
    if (index < 0 || index >= length())
        return false;
    SchemeGroup* group = at(index);
    if (group == nullptr || group->positionNumber != number)
        return false;
    group->addIdArrays(references, counted);
    return true;
}

void SchemeGroupArray::sort(Adesk::Int32 (*compare)(const SchemeGroup*, const SchemeGroup*)) {
    byNumberBuilt = false;
    std::stable_sort(
        groups.begin(), groups.end(),
        [compare](const std::unique_ptr<SchemeGroup>& a, const std::unique_ptr<SchemeGroup>& b) {
            if (a == nullptr || b == nullptr)
                return a != nullptr && b == nullptr;
            return compare(a.get(), b.get()) < 0;
        });
}
