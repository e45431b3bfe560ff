// Undo groups: recording the objects' streams, and putting them back.
#include "host/db/UndoRecorder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

/// Streams of a change smaller than this together are kept whole: their
/// edits would save little.
constexpr size_t kSmallestEdited = 512;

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

} // namespace

UndoRecorder& UndoRecorder::instance() {
    static UndoRecorder* const recorder = new UndoRecorder();
    return *recorder;
}

void UndoRecorder::beginGroup(AcDbDatabase* database, std::wstring_view commandName,
                              bool keepsEmptyGroup) {
    if (depth++ > 0)
        return;
    recordingDatabase = database;
    // The list of records keeps its room from group to group: a command
    // that reads every object of a kind records each, and a list grown anew
    // each time would be new memory to the process each time.
    current.name = commandName;
    current.changes.clear();
    current.header.reset();
    headerBefore = database != nullptr ? headerOf(*database) : HeaderValues{};
    recorded.clear();
    keepsEmpty = keepsEmptyGroup;
    replayedInGroup = false;
}

void UndoRecorder::endGroup() {
    if (depth == 0 || --depth > 0)
        return;
    AcDbDatabase* const database = std::exchange(recordingDatabase, nullptr);
    recorded.clear();
    // Objects are recorded when opened for write; those left as they were
    // are no change.
    for (Change& change : current.changes)
        change.after = stateNow(change.id);
    std::erase_if(current.changes,
                  [](const Change& change) { return isSame(change.before, change.after); });
    // The group takes the records at their number; the list keeps its room.
    Group group{std::move(current.name), {}, std::nullopt};
    group.changes.reserve(current.changes.size());
    std::move(current.changes.begin(), current.changes.end(), std::back_inserter(group.changes));
    current.changes.clear();
    // What a replay changed is the replayed groups' own.
    if (database != nullptr && !replayedInGroup)
        if (const HeaderValues after = headerOf(*database); !(after == headerBefore))
            group.header.emplace(headerBefore, after);
    const bool isKept = !group.changes.empty() || group.header || (keepsEmpty && !replayedInGroup);
    if (database == nullptr || !isKept)
        return;
    History& history = histories[database];
    for (Change& change : group.changes) {
        if (std::vector<Adesk::UInt8> after; keepAsEdits(change, after))
            history.heads[change.id] = std::move(after);
        else if (const auto head = history.heads.find(change.id); head != history.heads.end())
            head->second = change.after.stream;
    }
    history.redoable.clear();
    history.undoable.push_back(std::move(group));
}

bool UndoRecorder::startsRecord(const AcDbObject* object) {
    if (replaying || recordingDatabase == nullptr || object->database() != recordingDatabase)
        return false;
    return recorded.insert(object->objectId()).second;
}

void UndoRecorder::recordChange(AcDbObject* object) {
    if (!startsRecord(object))
        return;
    Change change{object->objectId(), stateOf(object), {}, {}};
    if (const auto found = histories.find(recordingDatabase); found != histories.end())
        if (const auto head = found->second.heads.find(change.id);
            head != found->second.heads.end() && head->second != change.before.stream) {
            keepLastRecordWhole(found->second, change.id, head->second);
            change.keepsWhole = true;
        }
    current.changes.push_back(std::move(change));
}

void UndoRecorder::recordAppend(AcDbObject* object) {
    if (startsRecord(object))
        current.changes.push_back({object->objectId(), State{}, {}, {}, false});
}

UndoRecorder::State UndoRecorder::stateOf(AcDbObject* object) {
    State state;
    DrawingFileAccess::withReadAccess(object, [&] {
        DwgMemoryFiler filer(object->database(), AcDb::kUndoFiler);
        object->dwgOut(&filer);
        state = State{filer.bytes(), object->isErased(), object->extensionDictionary(),
                      DrawingFileAccess::reactorsOf(object), DrawingFileAccess::xdataOf(object)};
        return Acad::eOk;
    });
    return state;
}

bool UndoRecorder::isSame(const State& a, const State& b) {
    const auto sameItem = [](const OwnedDxfItem& x, const OwnedDxfItem& y) {
        return x.code == y.code &&
               std::equal(std::begin(x.reals), std::end(x.reals), std::begin(y.reals),
                          std::end(y.reals),
                          [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; }) &&
               x.integer == y.integer && x.handle == y.handle && x.text == y.text &&
               x.bytes == y.bytes && x.planar == y.planar;
    };
    return a.stream == b.stream && a.isErased == b.isErased &&
           a.extensionDictionary == b.extensionDictionary && a.reactors == b.reactors &&
           std::equal(a.xdata.begin(), a.xdata.end(), b.xdata.begin(), b.xdata.end(), sameItem);
}

UndoRecorder::HeaderValues UndoRecorder::headerOf(const AcDbDatabase& database) {
    return {database.tilemode(), database.orthomode(), static_cast<int>(database.measurement()),
            database.isolines(), database.ucsorg(),    database.ucsxdir(),
            database.ucsydir(),  database.clayer(),    database.textstyle()};
}

void UndoRecorder::restoreHeader(AcDbDatabase& database, const HeaderValues& values) {
    database.setTilemode(values.tilemode);
    database.setOrthomode(values.orthomode);
    database.setMeasurement(static_cast<AcDb::MeasurementValue>(values.measurement));
    database.setIsolines(values.isolines);
    database.setUcs(values.ucsOrigin, values.ucsXAxis, values.ucsYAxis);
    database.setClayer(values.currentLayer);
    database.setTextstyle(values.currentTextStyle);
}

UndoRecorder::State UndoRecorder::stateNow(AcDbObjectId id) {
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    if (object == nullptr)
        return State{};
    return stateOf(object);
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
        filer.setBytes(*state.stream);
        object->dwgIn(&filer);
        DrawingFileAccess::attach(object, state.extensionDictionary, state.reactors, state.xdata);
    }
    if (object->isErased() != state.isErased)
        object->erase(state.isErased);
    return true;
}

bool UndoRecorder::keepAsEdits(Change& change, std::vector<Adesk::UInt8>& after) {
    if (change.keepsWhole || !change.before.stream || !change.after.stream)
        return false;
    const std::vector<Adesk::UInt8>& streamBefore = *change.before.stream;
    const std::vector<Adesk::UInt8>& streamAfter = *change.after.stream;
    const size_t whole = streamBefore.size() + streamAfter.size();
    if (whole < kSmallestEdited)
        return false;
    StreamEdits edits{ByteEdits::between(streamAfter, streamBefore),
                      ByteEdits::between(streamBefore, streamAfter), fingerprintOf(streamBefore),
                      fingerprintOf(streamAfter)};
    if (2 * (edits.beforeFromAfter.size() + edits.afterFromBefore.size()) > whole)
        return false;
    after.swap(*change.after.stream);
    change.before.stream.emplace();
    change.after.stream.emplace();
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
    change.after.stream = after;
    change.edits.reset();
    return true;
}

void UndoRecorder::keepLastRecordWhole(History& history, AcDbObjectId id,
                                       const std::optional<std::vector<Adesk::UInt8>>& stream) {
    for (auto group = history.undoable.rbegin(); group != history.undoable.rend(); ++group) {
        const auto change =
            std::find_if(group->changes.begin(), group->changes.end(),
                         [&](const Change& candidate) { return candidate.id == id; });
        if (change == group->changes.end())
            continue;
        if (change->edits && stream)
            makeWhole(*change, *stream);
        return;
    }
}

void UndoRecorder::putBack(History& history, const Group& group, bool undoing, Replay& replay) {
    const auto putBackAt = [&](const Change& change) {
        const State& wanted = undoing ? change.before : change.after;
        const auto head = history.heads.find(change.id);
        if (!change.edits) {
            if (!restore(change.id, wanted))
                ++replay.skippedObjects;
            if (head != history.heads.end())
                head->second = wanted.stream;
            return;
        }
        const StreamEdits& edits = *change.edits;
        if (head == history.heads.end() || !head->second ||
            fingerprintOf(*head->second) != (undoing ? edits.afterPrint : edits.beforePrint)) {
            ++replay.changedObjects;
            return;
        }
        State state = wanted;
        state.stream =
            (undoing ? edits.beforeFromAfter : edits.afterFromBefore).applyTo(*head->second);
        if (!restore(change.id, state))
            ++replay.skippedObjects;
        head->second = std::move(state.stream);
    };
    // An undo puts the objects back in the reverse order of their records.
    if (undoing)
        for (auto change = group.changes.rbegin(); change != group.changes.rend(); ++change)
            putBackAt(*change);
    else
        for (const Change& change : group.changes)
            putBackAt(change);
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
    }
}
