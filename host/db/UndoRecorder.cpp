// Undo groups: recording the objects' streams, and putting them back.
#include "host/db/UndoRecorder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

/// Streams of a change smaller than this together are kept whole: their
/// edits would save little.
constexpr size_t kSmallestEdited = 512;

/// The most records whose room the open group's list keeps for the next.
constexpr size_t kKeptRoom = 4096;

/// The classes whose objects change what they save while only read, each
/// with what a read brings up to date:
/// - OmRcBarBaseDefinition: a length query collects the linked definitions
///   and their counts again from the formworks' placements;
/// - OmRcBarYardDefinitionRing: its base definition, found in the listing
///   when the link is empty;
/// - OmShBarDescription: the sizes of its frame, laid out again by a draw or
///   a grip query;
/// - OmRcOwner and OmRcFormworkCut2d: the grip count of each outline piece
///   they hold, counted by a grip query;
/// - Miradex: the frame of the cut view, fitted again to its bar cuts when
///   it is drawn.
/// A class derived from one listed is recorded as it is.
constexpr const wchar_t* kCachingClasses[] = {
    L"OmRcBarBaseDefinition", L"OmRcBarYardDefinitionRing",
    L"OmShBarDescription",    L"OmRcOwner",
    L"OmRcFormworkCut2d",     L"Miradex",
};

/// Sets a flag for the life of the scope, also when an exception leaves it.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

/// The host's commands that look at the drawing and change nothing of it.
bool onlyLooks(std::wstring_view commandName) {
    return commandName == L"REGEN" || commandName == L"SVGOUT" || commandName == L"SAVEAS";
}

} // namespace

UndoRecorder& UndoRecorder::instance() {
    static UndoRecorder* const recorder = new UndoRecorder();
    return *recorder;
}

void UndoRecorder::beginGroup(AcDbDatabase* database, std::wstring_view commandName) {
    if (depth++ > 0)
        return;
    recordingDatabase = database;
    // The list of records keeps its room from group to group, up to
    // kKeptRoom records: a command that records many objects leaves it.
    current.name = commandName;
    current.changes.clear();
    current.partials.clear();
    current.steps.clear();
    current.header.reset();
    headerBefore = database != nullptr ? headerOf(*database) : HeaderValues{};
    ++groupNumber;
    // The last group's list goes now: it is kept for a look after its end.
    recorded.clear();
    if (recorded.capacity() > kKeptRoom)
        recorded = std::vector<AcDbObjectId>();
    replayedInGroup = false;
    editedInGroup = false;
}

void UndoRecorder::endGroup(bool takeBack) {
    if (depth == 0 || --depth > 0)
        return;
    sealRecord();
    AcDbDatabase* const database = std::exchange(recordingDatabase, nullptr);
    // Objects are recorded when opened for write; those left as they were
    // are no change, and take no state after.
    for (Change& change : current.changes)
        takeStateAfter(change);
    // An object the group added and erased again was never there (a command
    // that made a layer and took it back when it was refused): neither it nor
    // its owner's listing of it is a change.
    for (Change& change : current.changes)
        if (!change.before.stream && change.after && change.after->isErased) {
            leftOut.push_back(change.id);
            change.after.reset();
        }
    if (!leftOut.empty()) {
        for (Change& change : current.changes)
            if (change.before.stream && change.after)
                takeStateAfter(change);
        leaveOutRecordsOfLeftOut();
        leftOut.clear();
    }
    for (Partial& partial : current.partials)
        partial.subjects = {};
    // The group takes the records at their number; the list keeps its room.
    Group group{std::move(current.name), {}, std::move(current.partials), {}, nullptr, {}};
    group.changes.reserve(current.changes.size());
    if (current.steps.empty()) {
        std::erase_if(current.changes, [](const Change& change) { return !change.after; });
    } else {
        // The steps follow the whole states that stay.
        for (const Step step : current.steps) {
            if (!step.isPartial) {
                const Change& change = current.changes[step.index];
                if (!change.after)
                    continue;
                group.steps.push_back({false, static_cast<std::uint32_t>(group.changes.size())});
                group.changes.push_back(std::move(current.changes[step.index]));
            } else {
                group.steps.push_back(step);
            }
        }
        current.changes.clear();
    }
    std::move(current.changes.begin(), current.changes.end(), std::back_inserter(group.changes));
    current.changes.clear();
    // Kept, a large command's list would hold its room through the rest of
    // the session.
    if (current.changes.capacity() > kKeptRoom)
        current.changes = std::vector<Change>();
    current.partials = {};
    current.steps.clear();
    // What a replay changed is the replayed groups' own.
    if (database != nullptr && !replayedInGroup)
        if (const HeaderValues after = headerOf(*database); !(after == headerBefore))
            group.header =
                std::make_unique<std::pair<HeaderValues, HeaderValues>>(headerBefore, after);
    const bool isKept =
        !group.changes.empty() || !group.partials.empty() || group.header != nullptr;
    lastGroupChanged = isKept;
    if (database == nullptr)
        return;
    if (takeBack) {
        if (isKept) {
            Replay replay;
            FlagScope replayScope(replaying);
            putBack(histories[database], group, /*undoing=*/true, replay);
            if (group.header)
                restoreHeader(*database, group.header->first);
        }
        return;
    }
    if (!isKept) {
        // An edit that changed nothing keeps no step, yet ends the redo. A
        // command that only looks (a picture, a regeneration, a save) opens
        // for write what it draws, and leaves the redo as it was.
        if (const auto found = histories.find(database);
            found != histories.end() && editedInGroup && !replayedInGroup && !onlyLooks(group.name))
            dropRedoable(found->second);
        return;
    }
    History& history = histories[database];
    for (Change& change : group.changes) {
        if (std::vector<Adesk::UInt8> after; keepAsEdits(change, after)) {
            Head& head = history.heads[change.id];
            head.stream = std::move(after);
            ++head.editedRecords;
        } else if (const auto head = history.heads.find(change.id); head != history.heads.end()) {
            head->second.stream = change.after->stream;
        } else {
            // A record kept as edits, or of an object the history keeps a copy of, keeps
            // its state after: the copy is what its redo and the later records' edits
            // start from.
            change.takesAfterAtUndo = true;
        }
    }
    letGoOfStatesAfter(group);
    dropRedoable(history);
    history.undoable.push_back(std::move(group));
}

void UndoRecorder::dropRedoable(History& history) const {
    // The history's copy of an object's stream goes with the last record that
    // keeps its streams as edits of it: what the drop costs is what it drops,
    // however long the history that stays.
    for (const std::vector<Group>& undone : history.redoable)
        for (const Group& group : undone)
            for (const Change& change : group.changes) {
                if (!change.edits)
                    continue;
                if (const auto head = history.heads.find(change.id);
                    head != history.heads.end() && --head->second.editedRecords == 0)
                    history.heads.erase(head);
            }
    letGoOfAdded(history.redoable);
    history.redoable.clear();
}

void UndoRecorder::letGoOfAdded(const std::vector<std::vector<Group>>& dropped) const {
    // The groups after an undone one are undone too, so only the dropped
    // groups know of what it added, and their undo left it erased: no
    // replay can bring it back. The group ending now may hold it all the
    // same (opened though erased), and so may an open. Every stub lets go
    // of its object before any is deleted, as a drawing that closes does,
    // so that a destructor finds none of the others half gone.
    std::vector<AcDbObject*> unreachable;
    for (const std::vector<Group>& undone : dropped)
        for (const Group& group : undone)
            for (const Change& change : group.changes) {
                AcDbStub* const stub = change.id.stub();
                AcDbObject* const object = AcDbStub::objectOf(stub);
                if (change.before.stream || object == nullptr || !object->isErased() ||
                    object->isReadEnabled() || stub->undoStamp >> 1 == groupNumber)
                    continue;
                stub->object = nullptr;
                unreachable.push_back(object);
            }
    for (AcDbObject* object : unreachable)
        delete object;
}

bool UndoRecorder::startsRecord(const AcDbObject* object, bool isEdit) {
    if (replaying || recordingDatabase == nullptr ||
        (object->isResident() ? object->database() : nullptr) != recordingDatabase)
        return false;
    editedInGroup = editedInGroup || isEdit;
    AcDbStub* const stub = object->objectId().stub();
    if (stub->undoStamp >> 1 == groupNumber)
        return false;
    stub->undoStamp = groupNumber << 1;
    recorded.push_back(object->objectId());
    return true;
}

bool UndoRecorder::isAppendedInGroup(const AcDbObject* object) const {
    return object->objectId().stub()->undoStamp == (groupNumber << 1 | 1);
}

void UndoRecorder::recordChange(AcDbObject* object) {
    recordState(object, /*isEdit=*/true);
}

void UndoRecorder::recordNotice(AcDbObject* object) {
    recordState(object, /*isEdit=*/false);
}

void UndoRecorder::recordState(AcDbObject* object, bool isEdit) {
    if (!startsRecord(object, isEdit))
        return;
    // Writing the object's stream may record others (a read of one that
    // keeps a cache): its step takes its place in the list only once its
    // state is taken, so that each step names its own record.
    Change change{object->objectId(), *stateOf(object), {}, {}};
    if (const auto found = histories.find(recordingDatabase); found != histories.end())
        if (const auto head = found->second.heads.find(change.id);
            head != found->second.heads.end() && head->second.stream != change.before.stream) {
            keepLastRecordWhole(found->second, change.id, head->second.stream);
            change.keepsWhole = true;
        }
    if (!current.partials.empty())
        current.steps.push_back({false, static_cast<std::uint32_t>(current.changes.size())});
    current.changes.push_back(std::move(change));
}

void UndoRecorder::recordRead(AcDbObject* object) {
    if (!replaying && recordingDatabase != nullptr &&
        (object->isResident() ? object->database() : nullptr) == recordingDatabase &&
        keepsSavedCache(object->isA()))
        recordState(object, /*isEdit=*/false);
}

bool UndoRecorder::keepsSavedCache(const AcRxClass* objectClass) {
    // Asked at every read open: each class's answer is worked out once. A
    // class object keeps its name and parent for its life, and class
    // objects are never freed, so an answer never goes stale.
    static std::unordered_map<const AcRxClass*, bool> answers;
    const auto [answer, isNew] = answers.try_emplace(objectClass, false);
    if (isNew)
        for (const AcRxClass* level = objectClass; level != nullptr && !answer->second;
             level = level->myParent())
            for (const wchar_t* name : kCachingClasses)
                if (std::wcscmp(level->name(), name) == 0)
                    answer->second = true;
    return answer->second;
}

void UndoRecorder::recordAppend(AcDbObject* object) {
    if (!startsRecord(object, /*isEdit=*/true))
        return;
    object->objectId().stub()->undoStamp |= 1;
    if (!current.partials.empty())
        current.steps.push_back({false, static_cast<std::uint32_t>(current.changes.size())});
    current.changes.push_back({object->objectId(), State{}, {}, {}, false});
}

AcDbDwgFiler* UndoRecorder::partialFiler(const AcDbObject* object) {
    const bool records =
        replaying
            ? replayRecords != nullptr && object->objectId() == replayingPartial
            : recordingDatabase != nullptr &&
                  (object->isResident() ? object->database() : nullptr) == recordingDatabase &&
                  !isAppendedInGroup(object);
    if (!records)
        return nullptr;
    editedInGroup = editedInGroup || !replaying;
    // The record before ends first: the list it goes to may move.
    sealRecord();
    std::vector<std::vector<Adesk::UInt8>>* target = replayRecords;
    if (!replaying) {
        if (current.partials.empty() || current.partials.back().id != object->objectId() ||
            (!current.steps.empty() && !current.steps.back().isPartial)) {
            // The first partial record of the group sets the order of the
            // whole states taken before it.
            if (current.partials.empty())
                for (std::uint32_t i = 0; i < current.changes.size(); ++i)
                    current.steps.push_back({false, i});
            current.steps.push_back({true, static_cast<std::uint32_t>(current.partials.size())});
            current.partials.push_back({object->objectId(), {}, {}});
        }
        target = &current.partials.back().records;
    }
    recordFiler = DwgMemoryFiler::reused(object->database(), AcDb::kUndoFiler);
    recordTarget = target;
    return recordFiler.get();
}

void UndoRecorder::leaveOutRecordsOfLeftOut() {
    // A partial record that lists a left-out object on its owner goes, and
    // so does a run of records left empty, with its step.
    std::vector<Partial> kept;
    std::vector<std::uint32_t> newIndex(current.partials.size(), UINT32_MAX);
    for (std::uint32_t i = 0; i < current.partials.size(); ++i) {
        Partial& partial = current.partials[i];
        std::vector<std::vector<Adesk::UInt8>> records;
        for (size_t r = 0; r < partial.records.size(); ++r)
            if (r >= partial.subjects.size() || !isLeftOutOfUndoStreams(partial.subjects[r]))
                records.push_back(std::move(partial.records[r]));
        if (records.empty())
            continue;
        newIndex[i] = static_cast<std::uint32_t>(kept.size());
        kept.push_back({partial.id, std::move(records), {}});
    }
    if (kept.size() == current.partials.size()) {
        for (std::uint32_t i = 0; i < kept.size(); ++i)
            current.partials[i].records = std::move(kept[i].records);
        return;
    }
    std::erase_if(current.steps, [&](Step& step) {
        if (!step.isPartial)
            return false;
        if (newIndex[step.index] == UINT32_MAX)
            return true;
        step.index = newIndex[step.index];
        return false;
    });
    current.partials = std::move(kept);
    // Without a partial record, the whole states need no order.
    if (current.partials.empty())
        current.steps.clear();
}

void UndoRecorder::sealRecord() {
    const AcDbObjectId subject = std::exchange(recordSubject, AcDbObjectId());
    if (recordFiler == nullptr)
        return;
    if (const std::span<const Adesk::UInt8> record = recordFiler->written(); !record.empty()) {
        recordTarget->emplace_back(record.begin(), record.end());
        if (!current.partials.empty() && recordTarget == &current.partials.back().records) {
            std::vector<AcDbObjectId>& subjects = current.partials.back().subjects;
            subjects.resize(recordTarget->size() - 1);
            subjects.push_back(subject);
        }
    }
    DwgMemoryFiler::giveBack(std::move(recordFiler));
    recordTarget = nullptr;
}

std::optional<UndoRecorder::State> UndoRecorder::stateOf(AcDbObject* object, const State* before) {
    std::optional<State> state;
    DrawingFileAccess::withReadAccess(object, [&] {
        std::unique_ptr<DwgMemoryFiler> filer =
            DwgMemoryFiler::reused(object->database(), AcDb::kUndoFiler);
        object->dwgOut(filer.get());
        const std::span<const Adesk::UInt8> stream = filer->written();
        const AcDbObjectId dictionary = object->extensionDictionary();
        const std::vector<AcDbObjectId>& reactors = DrawingFileAccess::reactorsOf(object);
        const std::vector<OwnedDxfItem>& xdata = DrawingFileAccess::xdataOf(object);
        const bool hasAttachments = !dictionary.isNull() || !reactors.empty() || !xdata.empty();
        const bool keepsAttachments =
            before != nullptr &&
            (hasAttachments
                 ? isSameAttachments(before->attachments ? *before->attachments : kNoAttachments,
                                     dictionary, reactors, xdata)
                 : before->attachments == nullptr);
        if (keepsAttachments && before->stream && std::ranges::equal(*before->stream, stream) &&
            before->isErased == object->isErased()) {
            DwgMemoryFiler::giveBack(std::move(filer));
            return Acad::eOk;
        }
        state.emplace();
        state->stream.emplace(stream.begin(), stream.end());
        DwgMemoryFiler::giveBack(std::move(filer));
        state->isErased = object->isErased();
        if (keepsAttachments)
            state->attachments = before->attachments;
        else if (hasAttachments)
            state->attachments =
                std::make_shared<const Attachments>(Attachments{dictionary, reactors, xdata});
        return Acad::eOk;
    });
    return state;
}

const UndoRecorder::Attachments UndoRecorder::kNoAttachments{};

bool UndoRecorder::isSameAttachments(const State& a, const State& b) {
    if (a.attachments == b.attachments)
        return true;
    const Attachments& y = b.attachments ? *b.attachments : kNoAttachments;
    return isSameAttachments(a.attachments ? *a.attachments : kNoAttachments, y.extensionDictionary,
                             y.reactors, y.xdata);
}

bool UndoRecorder::isSameAttachments(const Attachments& x, AcDbObjectId extensionDictionary,
                                     const std::vector<AcDbObjectId>& reactors,
                                     const std::vector<OwnedDxfItem>& xdata) {
    const auto sameItem = [](const OwnedDxfItem& p, const OwnedDxfItem& q) {
        return p.code == q.code &&
               std::equal(std::begin(p.reals), std::end(p.reals), std::begin(q.reals),
                          std::end(q.reals),
                          [](double u, double v) { return std::memcmp(&u, &v, sizeof u) == 0; }) &&
               p.integer == q.integer && p.handle == q.handle && p.text == q.text &&
               p.bytes == q.bytes && p.planar == q.planar;
    };
    return x.extensionDictionary == extensionDictionary && x.reactors == reactors &&
           std::equal(x.xdata.begin(), x.xdata.end(), xdata.begin(), xdata.end(), sameItem);
}

bool UndoRecorder::isSame(const State& a, const State& b) {
    return a.stream == b.stream && a.isErased == b.isErased && isSameAttachments(a, b);
}

namespace {

/// Whether the coordinates of `a` and `b` are the same bits (a zero's sign
/// included), not only equal within the geometry's tolerance.
template <class Coordinates> bool isSameBits(const Coordinates& a, const Coordinates& b) {
    const double first[3] = {a.x, a.y, a.z};
    const double second[3] = {b.x, b.y, b.z};
    return std::memcmp(first, second, sizeof first) == 0;
}

} // namespace

bool UndoRecorder::HeaderValues::operator==(const HeaderValues& other) const {
    return tilemode == other.tilemode && orthomode == other.orthomode &&
           measurement == other.measurement && unitsNaming == other.unitsNaming &&
           units == other.units && isolines == other.isolines &&
           isSameBits(ucsOrigin, other.ucsOrigin) && isSameBits(ucsXAxis, other.ucsXAxis) &&
           isSameBits(ucsYAxis, other.ucsYAxis) && currentLayer == other.currentLayer &&
           currentTextStyle == other.currentTextStyle;
}

UndoRecorder::HeaderValues UndoRecorder::headerOf(const AcDbDatabase& database) {
    return {database.tilemode(),
            database.orthomode(),
            static_cast<int>(database.measurement()),
            static_cast<Adesk::UInt8>(database.insunitsNaming()),
            static_cast<Adesk::Int16>(database.insunits()),
            database.isolines(),
            database.ucsorg(),
            database.ucsxdir(),
            database.ucsydir(),
            database.clayer(),
            database.textstyle()};
}

void UndoRecorder::restoreHeader(AcDbDatabase& database, const HeaderValues& values) {
    database.setTilemode(values.tilemode);
    database.setOrthomode(values.orthomode);
    database.setMeasurement(static_cast<AcDb::MeasurementValue>(values.measurement));
    DrawingFileAccess::setInsunits(
        database, static_cast<AcDbDatabase::UnitsNaming>(values.unitsNaming), values.units);
    database.setIsolines(values.isolines);
    // Put back as held: making the axes unit vectors again would change
    // their last bits, and a REDO would not give what the command left.
    DrawingFileAccess::setUcs(database, values.ucsOrigin, values.ucsXAxis, values.ucsYAxis);
    database.setClayer(values.currentLayer);
    database.setTextstyle(values.currentTextStyle);
}

std::optional<UndoRecorder::State> UndoRecorder::stateNow(AcDbObjectId id, const State* before) {
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    if (object == nullptr)
        return before != nullptr && isSame(*before, State{}) ? std::nullopt
                                                             : std::optional<State>(State{});
    return stateOf(object, before);
}

bool UndoRecorder::holdsBack(const AcDbObject* object) const {
    return replaying && object->objectId() != restoring;
}

bool UndoRecorder::restore(AcDbObjectId id, const State& state) {
    restoring = id;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened =
        acdbOpenObject(object, id, AcDb::kForWrite, /*openErased=*/true);
    restoring = AcDbObjectId();
    if (opened != Acad::eOk)
        return false;
    // The object still counts as being undone while its close notifies.
    object->undoing = true;
    struct EndReplay {
        AcDbObject* object;
        ~EndReplay() {
            object->close();
            object->undoing = false;
        }
    } end{object};
    if (state.stream) {
        DwgMemoryFiler filer(object->database(), AcDb::kUndoFiler);
        filer.lendBytes(*state.stream);
        object->dwgIn(&filer);
        const Attachments& attachments = state.attachments ? *state.attachments : kNoAttachments;
        DrawingFileAccess::attach(object, attachments.extensionDictionary, attachments.reactors,
                                  attachments.xdata);
    }
    if (object->isErased() != state.isErased)
        object->erase(state.isErased);
    return true;
}

bool UndoRecorder::keepAsEdits(Change& change, std::vector<Adesk::UInt8>& after) {
    if (change.keepsWhole || !change.before.stream || !change.after->stream)
        return false;
    const std::vector<Adesk::UInt8>& streamBefore = *change.before.stream;
    const std::vector<Adesk::UInt8>& streamAfter = *change.after->stream;
    const size_t whole = streamBefore.size() + streamAfter.size();
    if (whole < kSmallestEdited)
        return false;
    auto edits = std::make_unique<StreamEdits>(
        StreamEdits{ByteEdits::between(streamAfter, streamBefore),
                    ByteEdits::between(streamBefore, streamAfter), fingerprintOf(streamBefore),
                    fingerprintOf(streamAfter)});
    if (2 * (edits->beforeFromAfter.size() + edits->afterFromBefore.size()) > whole)
        return false;
    after.swap(*change.after->stream);
    change.before.stream.emplace();
    change.after->stream.emplace();
    change.edits = std::move(edits);
    return true;
}

bool UndoRecorder::makeWhole(Change& change, const std::vector<Adesk::UInt8>& after) {
    const StreamEdits& edits = *change.edits;
    if (fingerprintOf(after) != edits.afterPrint)
        return false;
    std::vector<Adesk::UInt8> before = edits.beforeFromAfter.applyTo(after);
    if (fingerprintOf(before) != edits.beforePrint)
        return false;
    change.before.stream = std::move(before);
    change.after->stream = after;
    change.edits.reset();
    return true;
}

void UndoRecorder::keepLastRecordWhole(History& history, AcDbObjectId id,
                                       const std::optional<std::vector<Adesk::UInt8>>& stream) {
    for (auto group = history.undoable.rbegin(); group != history.undoable.rend(); ++group) {
        Change* change = findChange(*group, id);
        if (change == nullptr)
            continue;
        // The copy stays, the record's own no more: a later record may start
        // from it.
        if (change->edits && stream && makeWhole(*change, *stream))
            --history.heads[id].editedRecords;
        return;
    }
}

UndoRecorder::Change* UndoRecorder::findChange(Group& group, AcDbObjectId id) {
    // A command that changes every placement asks this of each: a group of
    // thousands of records is searched through its index, not record by record.
    constexpr std::size_t kMostChangesScanned = 32;
    if (group.changes.size() <= kMostChangesScanned) {
        const auto change =
            std::find_if(group.changes.begin(), group.changes.end(),
                         [&](const Change& candidate) { return candidate.id == id; });
        return change == group.changes.end() ? nullptr : &*change;
    }
    const auto byIdThenPlace = [](const std::pair<AcDbObjectId, std::uint32_t>& a,
                                  const std::pair<AcDbObjectId, std::uint32_t>& b) {
        return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    };
    if (group.changesById.empty()) {
        group.changesById.reserve(group.changes.size());
        for (std::uint32_t place = 0; place < group.changes.size(); ++place)
            group.changesById.emplace_back(group.changes[place].id, place);
        std::sort(group.changesById.begin(), group.changesById.end(), byIdThenPlace);
    }
    const auto entry = std::lower_bound(group.changesById.begin(), group.changesById.end(),
                                        std::pair{id, std::uint32_t{0}}, byIdThenPlace);
    if (entry == group.changesById.end() || entry->first != id)
        return nullptr;
    return &group.changes[entry->second];
}

void UndoRecorder::putBackWhole(History& history, const Change& change, bool undoing,
                                Replay& replay) {
    const State& wanted = undoing ? change.before : *change.after;
    const auto head = history.heads.find(change.id);
    if (!change.edits) {
        if (!restore(change.id, wanted))
            ++replay.skippedObjects;
        if (head != history.heads.end())
            head->second.stream = wanted.stream;
        return;
    }
    const StreamEdits& edits = *change.edits;
    std::optional<std::vector<Adesk::UInt8>>* const copy =
        head != history.heads.end() ? &head->second.stream : nullptr;
    if (copy == nullptr || !*copy ||
        fingerprintOf(**copy) != (undoing ? edits.afterPrint : edits.beforePrint)) {
        ++replay.changedObjects;
        return;
    }
    State state = wanted;
    state.stream = (undoing ? edits.beforeFromAfter : edits.afterFromBefore).applyTo(**copy);
    if (!restore(change.id, state))
        ++replay.skippedObjects;
    *copy = std::move(state.stream);
}

void UndoRecorder::replayPartial(Partial& partial, Replay& replay) {
    std::vector<std::vector<Adesk::UInt8>> written;
    restoring = partial.id;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened =
        acdbOpenObject(object, partial.id, AcDb::kForWrite, /*openErased=*/true);
    restoring = AcDbObjectId();
    if (opened != Acad::eOk) {
        // The object stays as it is, which is where the opposite replay
        // would take it: nothing is left to replay.
        ++replay.skippedObjects;
        partial.records.clear();
        return;
    }
    object->undoing = true;
    replayingPartial = partial.id;
    replayRecords = &written;
    bool isPutBack = true;
    for (auto record = partial.records.rbegin(); record != partial.records.rend(); ++record) {
        DwgMemoryFiler filer(object->database(), AcDb::kUndoFiler);
        filer.lendBytes(*record);
        void* classObj = nullptr;
        filer.readAddress(&classObj);
        if (object->applyPartialUndo(&filer, static_cast<AcRxClass*>(classObj)) != Acad::eOk)
            isPutBack = false;
    }
    sealRecord();
    replayRecords = nullptr;
    replayingPartial = AcDbObjectId();
    object->close();
    object->undoing = false;
    if (!isPutBack)
        ++replay.skippedObjects;
    partial.records = std::move(written);
}

void UndoRecorder::takeStateAfter(Change& change) {
    change.after = stateNow(change.id, &change.before);
}

void UndoRecorder::takeStatesAfter(Group& group) {
    for (Change& change : group.changes) {
        if (!change.takesAfterAtUndo)
            continue;
        takeStateAfter(change);
        // The undos of the later groups may have left the object as it was
        // before this one: a redo puts it into that state all the same.
        if (!change.after)
            change.after = change.before;
    }
}

void UndoRecorder::letGoOfStatesAfter(Group& group) {
    for (Change& change : group.changes)
        if (change.takesAfterAtUndo)
            change.after.reset();
}

void UndoRecorder::putBack(History& history, Group& group, bool undoing, Replay& replay) {
    if (undoing)
        takeStatesAfter(group);
    if (group.steps.empty()) {
        // An undo puts the objects back in the reverse order of their records.
        if (undoing)
            for (auto change = group.changes.rbegin(); change != group.changes.rend(); ++change)
                putBackWhole(history, *change, undoing, replay);
        else
            for (const Change& change : group.changes)
                putBackWhole(history, change, undoing, replay);
        return;
    }
    if (undoing) {
        for (auto step = group.steps.rbegin(); step != group.steps.rend(); ++step) {
            if (step->isPartial)
                replayPartial(group.partials[step->index], replay);
            else
                putBackWhole(history, group.changes[step->index], undoing, replay);
        }
        return;
    }
    // The records first, then the whole states, each of which covers the
    // records of its object.
    for (Partial& partial : group.partials)
        replayPartial(partial, replay);
    for (const Change& change : group.changes)
        putBackWhole(history, change, undoing, replay);
}

UndoRecorder::Replay UndoRecorder::undo(AcDbDatabase* database, int count) {
    if (depth > 0)
        replayedInGroup = true;
    Replay replay;
    const auto found = histories.find(database);
    if (found == histories.end())
        return replay;
    History& history = found->second;
    FlagScope replayScope(replaying);
    std::vector<Group> undone;
    for (int i = 0; i < count && !history.undoable.empty(); ++i) {
        Group group = std::move(history.undoable.back());
        history.undoable.pop_back();
        putBack(history, group, /*undoing=*/true, replay);
        if (group.header)
            restoreHeader(*database, group.header->first);
        replay.groups.push_back(group.name);
        undone.push_back(std::move(group));
    }
    if (!undone.empty())
        history.redoable.push_back(std::move(undone));
    return replay;
}

UndoRecorder::Replay UndoRecorder::redo(AcDbDatabase* database) {
    if (depth > 0)
        replayedInGroup = true;
    Replay replay;
    const auto found = histories.find(database);
    if (found == histories.end() || found->second.redoable.empty())
        return replay;
    History& history = found->second;
    std::vector<Group> undone = std::move(history.redoable.back());
    history.redoable.pop_back();
    FlagScope replayScope(replaying);
    // The oldest group undone comes back first.
    for (auto group = undone.rbegin(); group != undone.rend(); ++group) {
        putBack(history, *group, /*undoing=*/false, replay);
        letGoOfStatesAfter(*group);
        if (group->header)
            restoreHeader(*database, group->header->second);
        replay.groups.push_back(group->name);
        history.undoable.push_back(std::move(*group));
    }
    return replay;
}

void UndoRecorder::forget(const AcDbDatabase* database) {
    histories.erase(database);
    if (recordingDatabase == database) {
        recordingDatabase = nullptr;
        current = Group();
        recorded.clear();
        recordFiler.reset();
        recordTarget = nullptr;
    }
}

size_t UndoRecorder::historyBytes(const AcDbDatabase* database) const {
    const auto found = histories.find(database);
    if (found == histories.end())
        return 0;
    const auto stateBytes = [](const State& state) {
        size_t bytes = state.stream ? state.stream->size() : 0;
        if (!state.attachments)
            return bytes;
        for (const OwnedDxfItem& item : state.attachments->xdata)
            bytes += item.text.size() * sizeof(wchar_t) + item.bytes.size();
        return bytes + state.attachments->reactors.size() * sizeof(AcDbObjectId);
    };
    const auto groupBytes = [&](const Group& group) {
        size_t bytes = 0;
        for (const Change& change : group.changes) {
            bytes += stateBytes(change.before) + (change.after ? stateBytes(*change.after) : 0);
            if (change.edits)
                bytes +=
                    change.edits->beforeFromAfter.size() + change.edits->afterFromBefore.size();
        }
        for (const Partial& partial : group.partials)
            for (const std::vector<Adesk::UInt8>& record : partial.records)
                bytes += record.size();
        return bytes;
    };
    size_t bytes = 0;
    for (const Group& group : found->second.undoable)
        bytes += groupBytes(group);
    for (const std::vector<Group>& undo : found->second.redoable)
        for (const Group& group : undo)
            bytes += groupBytes(group);
    return bytes;
}

size_t UndoRecorder::undoableGroups(const AcDbDatabase* database) const {
    const auto found = histories.find(database);
    return found != histories.end() ? found->second.undoable.size() : 0;
}
