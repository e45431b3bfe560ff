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
    current = Group{std::wstring(commandName), {}, {}};
    headerBefore = database != nullptr ? headerOf(*database) : HeaderValues{};
    recorded.clear();
    keepsEmpty = keepsEmptyGroup;
    replayedInGroup = false;
}

void UndoRecorder::endGroup() {
    if (depth == 0 || --depth > 0)
        return;
    AcDbDatabase* const database = std::exchange(recordingDatabase, nullptr);
    Group group = std::exchange(current, Group());
    recorded.clear();
    // Objects are recorded when opened for write; those left as they were
    // are no change.
    for (Change& change : group.changes)
        change.after = stateNow(change.id);
    std::erase_if(group.changes,
                  [](const Change& change) { return isSame(change.before, change.after); });
    // What a replay changed is the replayed groups' own.
    if (database != nullptr && !replayedInGroup)
        if (const HeaderValues after = headerOf(*database); !(after == headerBefore))
            group.header.emplace(headerBefore, after);
    const bool isKept = !group.changes.empty() || group.header || (keepsEmpty && !replayedInGroup);
    if (database == nullptr || !isKept)
        return;
    History& history = histories[database];
    history.redoable.clear();
    history.undoable.push_back(std::move(group));
}

bool UndoRecorder::startsRecord(const AcDbObject* object) {
    if (replaying || recordingDatabase == nullptr || object->database() != recordingDatabase)
        return false;
    return recorded.insert(object->objectId()).second;
}

void UndoRecorder::recordChange(AcDbObject* object) {
    if (startsRecord(object))
        current.changes.push_back({object->objectId(), stateOf(object), {}});
}

void UndoRecorder::recordAppend(AcDbObject* object) {
    if (startsRecord(object))
        current.changes.push_back({object->objectId(), State{}, {}});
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
        for (auto change = group.changes.rbegin(); change != group.changes.rend(); ++change)
            if (!restore(change->id, change->before))
                ++replay.skippedObjects;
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
        for (const Change& change : group->changes)
            if (!restore(change.id, change.after))
                ++replay.skippedObjects;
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
