// Selection sets: the editor's sets of entities, reached by a name
// (ads_name), and the current selection set the host's commands work on.
// Callers can rely on: a set lives until acedSSFree, and a freed or unknown
// name answers RTERROR; entities keep the order they were selected in and
// appear once; each member keeps how it was selected (a pick: its point and
// the selection marker of the primitive picked) for acedSSNameX.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AdsDefs.h"

#include <cstdint>
#include <map>
#include <vector>

/// One member of a set: the entity and, when it was picked, the pick.
struct SelectionMember {
    AcDbObjectId id;
    bool isPicked = false;
    AcGePoint3d point;
    Adesk::Int32 marker = 0;
};

/// The editor's sets and its current selection set (what the running
/// command works on; commands and tests set it). One per process
/// (hostSelectionSets()).
class SelectionSets {
public:
    /// Keeps a new set and writes its name.
    void add(std::vector<SelectionMember> members, ads_name name);
    /// The members of a live set; null for a freed or unknown name.
    const std::vector<SelectionMember>* find(const ads_name name) const;
    /// False for a freed or unknown name.
    bool free(const ads_name name);
    /// Frees every set; the current selection set stays.
    void clear();

    const std::vector<AcDbObjectId>& current() const { return currentIds; }
    void setCurrent(std::vector<AcDbObjectId> ids) {
        currentIds = std::move(ids);
        ++currentGeneration;
    }
    /// The entities of the last selection the user made at a selection
    /// prompt, which `P` selects again.
    const std::vector<AcDbObjectId>& previous() const { return previousIds; }
    void setPrevious(std::vector<AcDbObjectId> ids) { previousIds = std::move(ids); }

    /// A number that changes whenever the current selection set is set, so
    /// that what is worked out from the set can be kept while it stands.
    std::uint64_t generation() const { return currentGeneration; }

private:
    std::map<Adesk::IntPtr, std::vector<SelectionMember>> sets;
    Adesk::IntPtr nextName = 1;
    std::vector<AcDbObjectId> currentIds;
    std::vector<AcDbObjectId> previousIds;
    std::uint64_t currentGeneration = 0;
};

/// The host's one collection of selection sets.
SelectionSets& hostSelectionSets();

/// What a selection prompt's `L` selects (the last live entity of the
/// current space, the last one made) or its `P` (the live entities of the
/// previous selection, in the working drawing); nothing for a pick that
/// names neither.
std::vector<AcDbObjectId> entitiesNamed(EntityPick::Named named);

/// Builds a selection set. Modes taken:
/// - no mode and a point (`pt1`, an ads_point): the entity found at that
///   point (no prompt); RTERROR when none is there;
/// - no mode and no point: the user selects (a SelectionAnswer, one pick per
///   entity, or a single EntityPick); RTERROR for an empty answer or a
///   selection that finds nothing, RTCAN on a cancel or no answer;
/// - "_I", "I", "_I." or "I.": the current selection set; RTERROR when empty.
/// - ":?" (or "_:?"): the user selects, and text typed at the prompt goes to
///   the callback acedSSSetOtherCallbackPtr set (without one, text cancels).
///   The prompt then asks again until Enter or Esc is sent to the document
///   window (SendMessageW), which ends it: Enter as an empty answer
///   (RTERROR), Esc as a cancel (RTCAN).
/// - ":$" (or "_:$"): the user selects at the first of the two prompts `pt1`
///   points to (an array of two texts; the host's prompt when null);
///   the selection becomes the current selection set.
/// - ":$:K" (or "_:$:K", ":K:$"): as ":$", and the keywords of the list
///   `pt2` points to (a text as acedInitGet takes) may be typed at the
///   prompt: each goes to the callback acedSSSetKwordCallbackPtr set, and the
///   prompt asks again until Enter or Esc is sent to the document window, as
///   for ":?". Without a callback no keyword is taken.
/// - "X" (or "_X"): every live entity of model space and paper space that
///   the filter passes. The filter may name entity types only (group 0,
///   compared with the class's DXF name without regard to case; any one of
///   several given); a filter with other groups is RTREJ. RTERROR when
///   nothing passes.
/// - "CP" (or "_CP"): a crossing polygon, `pt1` a chain of RT3DPOINT or
///   RTPOINT corners in the current UCS: the entities of the current space
///   drawn inside it or across its outline, compared in the UCS plane.
///   RTERROR for fewer than three corners or when nothing is selected.
/// Any other mode is RTREJ. Only "X" uses the filter. On RTNORM
/// `ss` names the new set, which the caller frees with acedSSFree.
int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter,
              ads_name ss);

/// The number of entities of the set: RTNORM, or RTERROR for an unknown set
/// or a null length.
int acedSSLength(const ads_name ss, Adesk::Int32* length);

/// The entity name of member `i`: RTNORM, or RTERROR for an unknown set or
/// an index outside it.
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity);

/// How member `i` was selected, as a new chain the caller frees with
/// acutRelRb. A picked member: RTLB, RTSHORT 1 (a pick), RTENAME the entity,
/// RTSHORT the selection marker (16 bits), then the point descriptor RTLB,
/// RTSHORT 0, RT3DPOINT the picked point, RTLE, and a closing RTLE. Any
/// other member: RTLB, RTSHORT 0, RTENAME the entity, RTLE. RTERROR for an
/// unknown set, an index outside it or a null out-pointer.
int acedSSNameX(resbuf** details, const ads_name ss, Adesk::Int32 i, unsigned int flags = 0);

/// Frees the set: RTNORM, or RTERROR when it is not a live set.
int acedSSFree(const ads_name ss);

/// Makes the entities of `pickfirst` the current selection set (the
/// implied selection); a null or zero name, or an empty set, clears it. The
/// second set (grips) is accepted and not used. RTNORM; RTERROR, nothing
/// changing, for a name that is no live set.
int acedSSSetFirst(const ads_name pickfirst, const ads_name grips);

/// The name of the last live entity of the working database's current
/// space: RTNORM; RTERROR when there is none or `name` is null.
int acdbEntLast(ads_name name);

/// The ids of the current selection set.
Acad::ErrorStatus acedGetCurrentSelectionSet(AcDbObjectIdArray& ids);

/// The callback that takes text typed at a selection prompt; it answers a
/// result list (freed by the host) or null.
using SelectionOtherCallback = resbuf* (*)(const ACHAR* typedText);

/// Sets (null: clears) the callback of the ":?" mode. RTNORM.
int acedSSSetOtherCallbackPtr(SelectionOtherCallback callback);

/// The callback that takes a keyword typed at a selection prompt (the
/// keyword as the list names it); it answers a result list (freed by the
/// host) or null.
using SelectionKwordCallback = resbuf* (*)(const ACHAR* keyword);

/// Sets (null: clears) the keyword callback of the ":K" mode. RTNORM.
int acedSSSetKwordCallbackPtr(SelectionKwordCallback callback);
