// Groups of bar placements, one per summary to be made, and the list the
// summary commands collect them in.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/Adesk.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// The hash of an id by its identity, as ids compare: the groups' lookups
/// never read what an id names, so ids of objects not yet (or no longer)
/// in a drawing hash as well.
struct IdIdentityHash {
    size_t operator()(const AcDbObjectId& id) const { return std::hash<const void*>()(id.stub()); }
};

/// The ids of a list that a long list is searched through: those of its
/// first `covered` entries. The list may only grow at its end or be cut
/// short while an index covers it (a cut is noticed and the index made
/// again); an id replaced in place is not noticed.
struct IdListIndex {
    std::unordered_set<AcDbObjectId, IdIdentityHash> ids;
    int covered = 0;
};

/// An id list that holds each id once: a hash set of its ids stands beside
/// it, so a list of thousands takes an id in one lookup.
class DistinctIdList {
public:
    /// Appends `id` unless the list holds it; true when it was appended.
    bool append(AcDbObjectId id);
    const AcDbObjectIdArray& ids() const { return list; }

private:
    AcDbObjectIdArray list;
    std::unordered_set<AcDbObjectId, IdIdentityHash> members;
};

/// One bar shape to be summarised: the bar definition with its position
/// number, the matrix that places the shape in the drawing, and the bar
/// placements the summary will stand for. The lists hold each id at most
/// once; a list that grows long is searched through an index of its ids,
/// so its ids must only be appended or cut short (IdListIndex).
struct SchemeGroup {
    SchemeGroup() = default;
    SchemeGroup(Adesk::Int32 number, AcDbObjectId definition);
    /// Both lists take the non-null ids of `references` and `counted` they do
    /// not hold yet; a given `placement` sets the matrix (setMatrix).
    SchemeGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                const AcDbObjectIdArray* references = nullptr,
                const AcDbObjectIdArray* counted = nullptr,
                const AcGeMatrix3d* placement = nullptr);

    /// Takes `placement` with its Z translation cleared: groups are matched
    /// in the plane of the figure.
    void setMatrix(const AcGeMatrix3d& placement);
    /// Appends `reference` to referenceIds and, when given, `*counted` to
    /// countedIds, each unless it is null or already there.
    void addIds(AcDbObjectId reference, const AcDbObjectId* counted = nullptr);
    /// Appends the ids of `references` and, when given, of `counted` that the
    /// lists do not hold yet; null ids are not filtered here.
    void addIdArrays(const AcDbObjectIdArray& references,
                     const AcDbObjectIdArray* counted = nullptr);

    /// The numeric value of the definition's item text.
    Adesk::Int32 positionNumber = 0;
    AcGeMatrix3d matrix;
    AcDbObjectId definitionId;
    /// The bar cut in which the group was first seen, or null.
    AcDbObjectId secondId;
    /// The summary made for the group; null until it is made.
    AcDbObjectId summaryId;
    /// Every bar placement the group stands for.
    AcDbObjectIdArray referenceIds{/*physicalLength=*/0, /*growLength=*/8};
    /// The placements the group's summary counts.
    AcDbObjectIdArray countedIds{/*physicalLength=*/0, /*growLength=*/8};

private:
    IdListIndex referenceIndex;
    IdListIndex countedIndex;
};

/// The groups of one summary command, in the order they were found. The list
/// owns its groups; an entry may be null, and every lookup skips null
/// entries. A group's number and definition must not change while the list
/// holds it: the lookups by number and by definition go through indexes.
class SchemeGroupArray {
public:
    int length() const { return static_cast<int>(groups.size()); }
    /// The group at `index`, or null for a null entry; the index must lie in
    /// the list.
    SchemeGroup* at(int index) const { return groups.at(static_cast<size_t>(index)).get(); }
    void append(std::unique_ptr<SchemeGroup> group);

    /// 0 when no group has `number` (`*index` untouched); 1 with the first
    /// such group's index; 2 with the index of the first such group whose
    /// matrix equals `placement` with its Z translation cleared.
    Adesk::Int32 findByNumberAndMatrix(Adesk::Int32 number, const AcGeMatrix3d& placement,
                                       Adesk::Int32* index) const;
    bool findByNumber(Adesk::Int32 number, Adesk::Int32* index) const;
    bool findByDefinition(AcDbObjectId definition, Adesk::Int32* index) const;
    /// Removes the first group with `number` and hands it over; null when
    /// there is none.
    std::unique_ptr<SchemeGroup> takeByNumber(Adesk::Int32 number);
    /// Appends a new group; false, with the list unchanged, when it cannot
    /// be allocated.
    bool addGroup(Adesk::Int32 number, AcDbObjectId definition, AcDbObjectId second,
                  const AcDbObjectIdArray& references, const AcGeMatrix3d& placement);
    /// Adds the ids to the group at `index` (SchemeGroup::addIdArrays); false
    /// when there is no group there or it has another number.
    bool mergeAt(Adesk::Int32 number, Adesk::Int32 index, const AcDbObjectIdArray& references,
                 const AcDbObjectIdArray* counted);
    /// Orders the groups by `compare` (-1, 0, 1); the order of groups it
    /// holds equal is not defined. Null entries go last.
    void sort(Adesk::Int32 (*compare)(const SchemeGroup*, const SchemeGroup*));

private:
    /// The index of the first group `matches(index, group)` accepts, or -1;
    /// a scan of the whole list.
    template <class Predicate> int findFirst(Predicate matches) const;
    /// Calls `visit(index, group)` for the groups of `number` in the list's
    /// order until it answers true; the index of the numbers is built again
    /// after a change that moves groups.
    template <class Visit> void visitNumber(Adesk::Int32 number, Visit visit) const;
    bool buildNumberIndex() const;
    bool buildDefinitionIndex() const;
    /// The indexes are built again at their next use.
    void forgetIndexes();

    std::vector<std::unique_ptr<SchemeGroup>> groups;
    mutable std::unordered_map<Adesk::Int32, std::vector<int>> byNumber;
    mutable bool byNumberBuilt = false;
    /// The index of the first group of each definition.
    mutable std::unordered_map<AcDbObjectId, int, IdIdentityHash> byDefinition;
    mutable bool byDefinitionBuilt = false;
};
