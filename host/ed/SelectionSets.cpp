// The editor's selection sets and the selection functions over them.
#include "host/ed/SelectionSets.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHandle.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/win/WinCrt.h"
#include "host/win/WinWindow.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

// How a member was selected, as acedSSNameX reports it.
constexpr short kSelectedNonSpecifically = 0;
// For a member reported this way, acedSSNameX adds its marker and the point of the pick.
constexpr short kSelectedByPick = 1;
// The point descriptor's kind: an infinite line through the point along the view.
constexpr short kPointDescriptorLine = 0;

/// The members of a set being made, each entity once: the first selection
/// of an entity is the one kept.
class MemberList {
public:
    void appendOnce(const SelectionMember& member) {
        // The set tells whether the id is new, while the vector keeps the order of selection,
        // which is the order acedSSName counts in. An entity picked first at A and then at B stays
        // at its first place, with point A.
        if (listed.insert(member.id).second)
            members.push_back(member);
    }
    std::vector<SelectionMember> members;

private:
    std::set<AcDbObjectId> listed;
};

// The point kept is the one the user gave, not one computed on the entity; the id and the marker
// come from the hit.
SelectionMember pickedMember(const PickHit& hit, const AcGePoint3d& point) {
    return SelectionMember{hit.id, true, point, hit.marker};
}

int keep(std::vector<SelectionMember> members, ads_name ss) {
    // An empty selection makes no set: the caller gets RTERROR and ss keeps whatever it held. A
    // set that is made stays registered until acedSSFree or clear() drops it.
    if (members.empty())
        return RTERROR;
    hostSelectionSets().add(std::move(members), ss);
    return RTNORM;
}

/// Refuses a selection that names an object which is no entity, in the
/// transcript and to a running script.
void refusePick(const EntityPick& pick) {
    // The same reason goes to both readers; the line break is added for the transcript alone.
    const std::wstring reason = L"handle " + AcDbHandle(pick.handle).asText() + L": " +
                                acadErrorStatusMeaning(Acad::eNotAnEntity);
    hostTranscript().append(reason + L"\n");
    hostScriptedAnswers().refuseLast(reason);
}

// Both callbacks are shared by all selection prompts of the process and stay set until replaced.
// While one is null, the prompt does not accept the input meant for it.
SelectionOtherCallback otherCallback = nullptr;
SelectionKwordCallback kwordCallback = nullptr;

/// Hands what was typed at the selection prompt to `callback`. The prompt
/// then goes on until a key sent to the document window ends it: nullopt to
/// go on, else the selection's result (Enter selects nothing).
template <class Callback>
std::optional<int> passTyped(Callback callback, const std::wstring& text) {
    // The callback's chain is released without being read: what ends the prompt is a key, not the
    // callback's result.
    if (resbuf* result = callback(text.c_str()))
        acutRelRb(result);
    const std::optional<WPARAM> key = takeDocumentKey();
    if (!key)
        return std::nullopt;
    // Enter gives the same result as a selection of nothing, and another key counts as a cancel.
    return *key == kEnterCharacter ? RTERROR : RTCAN;
}

/// What a selection prompt takes besides the user's selection.
struct TypedInput {
    /// Text typed goes to the other-input callback.
    bool takesText = false;
    /// Keywords of this list (null: none) go to the keyword callback.
    const ACHAR* keywords = nullptr;
};

/// The user's selection at the prompt (the host's own when null); typed
/// text and keywords go to the callbacks as `typed` allows.
int selectInteractively(ads_name ss, const ACHAR* prompt = nullptr, TypedInput typed = {}) {
    using Kind = ScriptedAnswers::Kind;
    // These kinds are accepted in every mode. Selection stands first because the question is
    // recorded as the first kind listed.
    std::vector<Kind> accepted = {Kind::selection, Kind::pick, Kind::empty, Kind::cancel};
    // Text and keywords are accepted only when their callback is set, so passTyped below is not
    // handed a null one.
    const bool passesText = typed.takesText && otherCallback != nullptr;
    const bool passesKeywords = typed.keywords != nullptr && kwordCallback != nullptr;
    if (passesText)
        accepted.push_back(Kind::text);
    if (passesKeywords)
        accepted.push_back(Kind::keyword);
    takeDocumentKey(); // a key sent before the prompt ends nothing
    std::optional<ScriptedAnswer> answer;
    // The loop goes round only after text or a keyword whose callback left no key behind; the
    // prompt is then shown again. Whatever else is answered leaves the loop.
    for (;;) {
        const std::wstring question = showInputPrompt(prompt, L"\nSelect objects: ");
        // A null keyword list must not reach the request's string view, which would read it as a
        // string; passesKeywords is true only for a list that is not null.
        answer = hostScriptedAnswers().takeOneOf(
            {question, accepted, {}, passesKeywords ? typed.keywords : L""});
        if (!answer)
            break;
        std::optional<int> ended;
        if (ScriptedAnswers::kindOf(*answer) == Kind::text)
            ended = passTyped(otherCallback, std::get<std::wstring>(*answer));
        else if (ScriptedAnswers::kindOf(*answer) == Kind::keyword)
            ended = passTyped(kwordCallback, std::get<KeywordAnswer>(*answer).word);
        else
            break;
        if (ended)
            return *ended;
    }
    if (!answer)
        return RTCAN;
    std::vector<EntityPick> picks;
    switch (ScriptedAnswers::kindOf(*answer)) {
    case Kind::selection:
        picks = std::get<SelectionAnswer>(*answer).picks;
        break;
    case Kind::pick:
        picks.push_back(std::get<EntityPick>(*answer));
        break;
    case Kind::empty:
        return RTERROR;
    // Only a cancel gets this far. Text and keywords are dealt with in the loop, and numbers and
    // points are not accepted; they are listed so that the switch names every kind.
    case Kind::cancel:
    case Kind::integer:
    case Kind::text:
    case Kind::point:
    case Kind::keyword:
        return RTCAN;
    }
    MemberList members;
    for (const EntityPick& pick : picks) {
        // A named pick may stand for several entities (P) or for none. They were not pointed at,
        // so they carry no point and are reported as unpicked.
        if (pick.named != EntityPick::Named::none) {
            for (const AcDbObjectId id : entitiesNamed(pick.named))
                members.appendOnce(SelectionMember{id, false, AcGePoint3d(), 0});
            continue;
        }
        // One pick of a non-entity ends the whole prompt: the members gathered so far are dropped,
        // no set is made and the previous selection stays as it was.
        if (picksNonEntity(pick)) {
            refusePick(pick);
            return RTCAN;
        }
        // A pick that finds nothing is passed over. If every pick does, the list stays empty and
        // keep() answers RTERROR.
        if (const std::optional<PickHit> hit = resolvePick(pick))
            members.appendOnce(pickedMember(*hit, pick.point));
    }
    // The ids are copied out before the members are moved into the set below.
    std::vector<AcDbObjectId> selected;
    for (const SelectionMember& member : members.members)
        selected.push_back(member.id);
    // A selection of nothing leaves the previous one in place, so a later P still finds it.
    if (!selected.empty())
        hostSelectionSets().setPrevious(std::move(selected));
    return keep(std::move(members.members), ss);
}

// The whole mode is compared, ignoring case, with or without the underscore and the final point.
// The mode must not be null, which acedSSGet rules out before it calls this.
bool isImpliedMode(const ACHAR* mode) {
    return std::ranges::any_of(std::array{L"_I", L"I", L"_I.", L"I."},
                               [mode](const ACHAR* name) { return _wcsicmp(mode, name) == 0; });
}

/// The mode without its leading underscore.
std::wstring_view modeName(const ACHAR* mode) {
    // The result is a view into the caller's text, so it must not outlive that text. Example: "_X"
    // gives "X", and "X" stays as it is.
    std::wstring_view name = mode;
    if (name.starts_with(L'_'))
        name.remove_prefix(1);
    return name;
}

// A null name and a name of two zeros both count as no set.
bool isZeroName(const ads_name name) {
    return name == nullptr || (name[0] == 0 && name[1] == 0);
}

// Makes members from bare ids: repeated ids are dropped, and as nobody pointed at them they have
// no point and marker 0.
std::vector<SelectionMember> unpicked(const std::vector<AcDbObjectId>& ids) {
    MemberList members;
    for (const AcDbObjectId id : ids)
        members.appendOnce(SelectionMember{id, false, AcGePoint3d(), 0});
    return std::move(members.members);
}

/// The type names a filter lets pass (empty: every type); nullopt for a
/// filter with groups other than the type name.
std::optional<std::vector<std::wstring>> filterTypeNames(const resbuf* filter) {
    // A null filter leaves this list empty, which lets every type pass and differs from the
    // nullopt of a filter that cannot be applied.
    std::vector<std::wstring> names;
    for (const resbuf* rb = filter; rb != nullptr; rb = rb->rbnext) {
        // A group that cannot be applied refuses the whole filter, because passing over it would
        // select more than the caller asked for.
        if ((rb->restype != 0 && rb->restype != RTDXF0) || rb->resval.rstring == nullptr)
            return std::nullopt;
        // Names add up as alternatives: a chain of "LINE" and "ARC" lets both types pass.
        names.emplace_back(rb->resval.rstring);
    }
    return names;
}

/// Every live entity of model space and paper space whose type `names` lists.
std::vector<AcDbObjectId> entitiesOfTypes(const std::vector<std::wstring>& names) {
    std::vector<AcDbObjectId> ids;
    AcDbDatabase* const db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return ids;
    // Model space is walked first, so its entities come before those of paper space in the set.
    for (const ACHAR* space : {L"*Model_Space", L"*Paper_Space"}) {
        AcDbBlockTableRecord* block = nullptr;
        // A space that cannot be opened is skipped, and the other one is still searched.
        if (acdbOpenObject(block, AcDbSymbolTable::lookUpRecord(db->blockTableId(), space),
                           AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbBlockTableRecordIterator* iterator = nullptr;
        if (block->newIterator(iterator) == Acad::eOk) {
            for (; !iterator->done(); iterator->step()) {
                AcDbEntity* entity = nullptr;
                // An entity that cannot be opened for reading is left out without ending the walk.
                if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                    continue;
                const ACHAR* type = entity->isA()->dxfName();
                if (names.empty() || std::ranges::any_of(names, [type](const std::wstring& name) {
                        return _wcsicmp(name.c_str(), type) == 0;
                    }))
                    ids.push_back(entity->objectId());
                // Each entity is closed before the next step, whether its type matched or not.
                entity->close();
            }
            // The caller of newIterator owns the iterator; it goes before the block it walks is
            // closed.
            delete iterator;
        }
        block->close();
    }
    return ids;
}

/// The corners of a crossing polygon given in the UCS, in world coordinates.
std::vector<AcGePoint3d> worldCorners(const resbuf* corners, const AcGeMatrix3d& ucs) {
    std::vector<AcGePoint3d> points;
    for (const resbuf* rb = corners; rb != nullptr; rb = rb->rbnext) {
        // Buffers of other types in the chain are no corners and are passed over.
        if (rb->restype != RT3DPOINT && rb->restype != RTPOINT)
            continue;
        const ads_real* p = rb->resval.rpoint;
        // An RTPOINT buffer counts as two-dimensional, so its third coordinate is not read and the
        // corner lies at height 0 of the UCS.
        AcGePoint3d point(p[0], p[1], rb->restype == RT3DPOINT ? p[2] : 0.0);
        points.push_back(point.transformBy(ucs));
    }
    return points;
}

int selectCrossing(const resbuf* corners, ads_name ss) {
    AcGeMatrix3d ucs;
    // Without a UCS matrix the corners cannot be placed in the world, so nothing is selected.
    if (!acdbUcsMatrix(ucs))
        return RTERROR;
    const std::vector<AcGePoint3d> polygon = worldCorners(corners, ucs);
    // Fewer than three corners enclose no area. The count is of points found, not of buffers in
    // the chain.
    if (polygon.size() < 3)
        return RTERROR;
    // The corners are now in world coordinates; the inverse matrix leads from there back to the
    // UCS they were given in.
    return keep(unpicked(entitiesCrossingPolygon(polygon, ucs.inverse())), ss);
}

// The tail is passed by reference and moves to the new buffer, so calls made one after another
// build the chain in order. The caller must keep the head itself. A new buffer's next is null,
// which leaves the chain ended after each call.
resbuf* appendRb(resbuf*& tail, int type) {
    resbuf* next = acutNewRb(type);
    tail->rbnext = next;
    tail = next;
    return next;
}

} // namespace

void SelectionSets::add(std::vector<SelectionMember> members, ads_name name) {
    // The counter only moves forward here, so the name of a freed set does not come to mean a
    // newer one. Sets are looked up by the first half of the name alone; the second is written as
    // 0.
    const Adesk::IntPtr key = nextName++;
    sets.emplace(key, std::move(members));
    name[0] = key;
    name[1] = 0;
}

// The pointer leads into the stored set, so it must not be used after that set is freed or the
// sets are cleared.
const std::vector<SelectionMember>* SelectionSets::find(const ads_name name) const {
    if (name == nullptr)
        return nullptr;
    const auto it = sets.find(name[0]);
    return it == sets.end() ? nullptr : &it->second;
}

bool SelectionSets::free(const ads_name name) {
    // Erasing tells how many sets went, so freeing the same name twice answers false the second
    // time, and so does a null name.
    return name != nullptr && sets.erase(name[0]) == 1;
}

// Drops the named sets only; the current and the previous selection are left alone.
void SelectionSets::clear() {
    sets.clear();
}

SelectionSets& hostSelectionSets() {
    // Never deleted, so modules that free their sets late in the process still find it.
    static SelectionSets* const selectionSets = new SelectionSets();
    return *selectionSets;
}

std::vector<AcDbObjectId> entitiesNamed(EntityPick::Named named) {
    if (named == EntityPick::Named::last) {
        // The last entity is the final one in the current space's list, as acdbEntLast takes it.
        // An empty space gives an empty list.
        const std::vector<AcDbObjectId> ids = currentSpaceEntityIds();
        return ids.empty() ? ids : std::vector<AcDbObjectId>{ids.back()};
    }
    // Of the working drawing only: another drawing made current since has
    // none of them.
    const AcDbDatabase* const db = acdbHostApplicationServices()->workingDatabase();
    std::vector<AcDbObjectId> live;
    // Validity is tested first, so that an id which is not valid is not asked for its drawing or
    // its state. The stored list itself is not trimmed.
    for (const AcDbObjectId id : hostSelectionSets().previous())
        if (id.isValid() && id.database() == db && !id.isErased())
            live.push_back(id);
    return live;
}

int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter,
              ads_name ss) {
    if (ss == nullptr)
        return RTERROR;
    // With a point and no mode, the entity at that point is taken without asking the user. Here
    // pt1 is read as three reals; pt2 and the filter play no part, and the previous selection is
    // not changed.
    if (mode == nullptr && pt1 != nullptr) {
        const auto* coordinates = static_cast<const ads_real*>(pt1);
        const AcGePoint3d point(coordinates[0], coordinates[1], coordinates[2]);
        const std::optional<PickHit> hit = findEntityAt(point);
        if (!hit)
            return RTERROR;
        return keep({pickedMember(*hit, point)}, ss);
    }
    if (mode == nullptr)
        return selectInteractively(ss);
    // The new set is a copy of the current selection, so later changes to the current selection do
    // not reach it.
    if (isImpliedMode(mode))
        return keep(unpicked(hostSelectionSets().current()), ss);
    if (_wcsicmp(std::wstring(modeName(mode)).c_str(), L"X") == 0) {
        const std::optional<std::vector<std::wstring>> types = filterTypeNames(filter);
        // The two failures differ: RTREJ means the filter was refused, RTERROR that nothing
        // matched it. An empty list of types still counts as a filter, so it selects everything.
        return types ? keep(unpicked(entitiesOfTypes(*types)), ss) : RTREJ;
    }
    // In this mode pt1 is a chain of result buffers with the corners, not a single point.
    if (_wcsicmp(std::wstring(modeName(mode)).c_str(), L"CP") == 0)
        return selectCrossing(static_cast<const resbuf*>(pt1), ss);
    if (modeName(mode) == L":?")
        return selectInteractively(ss, /*prompt=*/nullptr, {.takesText = true});
    const std::wstring_view name = modeName(mode);
    // The prompt and keyword flags may come in either order. Unlike the modes above, these names
    // are compared with regard to case.
    const bool takesKeywords = name == L":$:K" || name == L":K:$";
    if (name == L":$" || takesKeywords) {
        // In these modes pt1 is an array of prompts, of which the first is used, and pt2 is the
        // keyword list, read only when the mode has the K flag.
        const auto* prompts = static_cast<const ACHAR* const*>(pt1);
        const auto* keywords = takesKeywords ? static_cast<const ACHAR*>(pt2) : nullptr;
        // ss is written only on RTNORM. After a failure it may still hold the name of an older
        // set, so the lookup below counts only together with the status.
        const int status = selectInteractively(ss, prompts != nullptr ? prompts[0] : nullptr,
                                               {.keywords = keywords});
        // What was selected becomes the current selection set, which the
        // command reads back with acedGetCurrentSelectionSet.
        if (const std::vector<SelectionMember>* members = hostSelectionSets().find(ss);
            status == RTNORM && members != nullptr) {
            std::vector<AcDbObjectId> ids;
            for (const SelectionMember& member : *members)
                ids.push_back(member.id);
            hostSelectionSets().setCurrent(std::move(ids));
        }
        return status;
    }
    // A mode that none of the branches above knows is rejected, with ss untouched.
    return RTREJ;
}

int acedSSSetFirst(const ads_name pickfirst, const ads_name /*grips*/) {
    // A zero name is a request to select nothing and succeeds, while an unknown name is an error
    // and leaves the current selection as it was.
    if (isZeroName(pickfirst)) {
        hostSelectionSets().setCurrent({});
        return RTNORM;
    }
    const std::vector<SelectionMember>* members = hostSelectionSets().find(pickfirst);
    if (members == nullptr)
        return RTERROR;
    // The current selection gets its own copy of the ids, so the caller may free the set
    // afterwards.
    std::vector<AcDbObjectId> ids;
    for (const SelectionMember& member : *members)
        ids.push_back(member.id);
    hostSelectionSets().setCurrent(std::move(ids));
    return RTNORM;
}

int acdbEntLast(ads_name name) {
    const std::vector<AcDbObjectId> ids = currentSpaceEntityIds();
    if (name == nullptr || ids.empty())
        return RTERROR;
    return acdbGetAdsName(name, ids.back()) == Acad::eOk ? RTNORM : RTERROR;
}

// Passing null switches the input off again: the next selection prompt no longer accepts typed
// text.
int acedSSSetOtherCallbackPtr(SelectionOtherCallback callback) {
    otherCallback = callback;
    return RTNORM;
}

int acedSSSetKwordCallbackPtr(SelectionKwordCallback callback) {
    kwordCallback = callback;
    return RTNORM;
}

int acedSSLength(const ads_name ss, Adesk::Int32* length) {
    // An unknown set is an error, not a length of 0, and leaves the caller's length unwritten.
    const std::vector<SelectionMember>* members = hostSelectionSets().find(ss);
    if (members == nullptr || length == nullptr)
        return RTERROR;
    *length = static_cast<Adesk::Int32>(members->size());
    return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity) {
    const std::vector<SelectionMember>* members = hostSelectionSets().find(ss);
    // Indexes start at 0: in a set of three, 0 to 2 are answered and 3 gives RTERROR. A negative
    // index is refused before the cast, which would turn it into a huge number.
    if (members == nullptr || entity == nullptr || i < 0 ||
        static_cast<size_t>(i) >= members->size())
        return RTERROR;
    acdbGetAdsName(entity, (*members)[static_cast<size_t>(i)].id);
    return RTNORM;
}

// Builds one bracketed list for the member. An unpicked one gives four buffers: RTLB, 0, its name,
// RTLE. A picked one gives nine: RTLB, 1, its name, the marker, then an inner list of RTLB, 0, the
// point and RTLE, and the closing RTLE. The chain passes to the caller, who releases it with
// acutRelRb.
int acedSSNameX(resbuf** details, const ads_name ss, Adesk::Int32 i, unsigned int /*flags*/) {
    const std::vector<SelectionMember>* members = hostSelectionSets().find(ss);
    if (details == nullptr || members == nullptr || i < 0 ||
        static_cast<size_t>(i) >= members->size())
        return RTERROR;
    const SelectionMember& member = (*members)[static_cast<size_t>(i)];
    // The head is kept apart because appendRb moves the tail on with each buffer.
    resbuf* head = acutNewRb(RTLB);
    resbuf* tail = head;
    appendRb(tail, RTSHORT)->resval.rint =
        member.isPicked ? kSelectedByPick : kSelectedNonSpecifically;
    acdbGetAdsName(appendRb(tail, RTENAME)->resval.rlname, member.id);
    if (member.isPicked) {
        appendRb(tail, RTSHORT)->resval.rint = static_cast<short>(member.marker);
        appendRb(tail, RTLB);
        appendRb(tail, RTSHORT)->resval.rint = kPointDescriptorLine;
        resbuf* point = appendRb(tail, RT3DPOINT);
        point->resval.rpoint[0] = member.point.x;
        point->resval.rpoint[1] = member.point.y;
        point->resval.rpoint[2] = member.point.z;
        // Closes the inner list of the point; the RTLE after the branch closes the member's own
        // list, so the brackets balance in both cases.
        appendRb(tail, RTLE);
    }
    appendRb(tail, RTLE);
    *details = head;
    return RTNORM;
}

int acedSSFree(const ads_name ss) {
    return hostSelectionSets().free(ss) ? RTNORM : RTERROR;
}

Acad::ErrorStatus acedGetCurrentSelectionSet(AcDbObjectIdArray& ids) {
    const std::vector<AcDbObjectId>& current = hostSelectionSets().current();
    // What the caller's array held is dropped first, so an empty current selection gives an empty
    // array and still eOk.
    ids.setLogicalLength(0);
    ids.setPhysicalLength(static_cast<int>(current.size()));
    for (AcDbObjectId id : current)
        ids.append(id);
    return Acad::eOk;
}
