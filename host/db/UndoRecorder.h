// The undo history of the drawings: what each command changed, recorded
// through the undo filer, so that UNDO, U and REDO can put the objects back.
//
// A command opens a group for the drawing it works on. The first time an
// object is opened for write or notify in the group (an open, upgrade or first
// assertWriteEnabled, whichever comes first), its whole DWG stream, its erased flag and what it
// carries beside its fields (extended data, persistent reactors, extension dictionary) are recorded
// as they were before the change; an object only read is not recorded, unless its class keeps a
// cache in what it saves (keepsSavedCache); an object added to the drawing is
// recorded as not there before (undo erases it). When the group ends, each recorded object's stream
// and flag as the command left it are compared with those before; an object left as it was is
// dropped from the group. The state after, which only a REDO needs, is taken when the group is
// undone: the undos of the later groups have put the object back into it by then. A history
// keeps one state of most changes, as a drawing keeps one of each object. A large stream (a long
// text, a drawing's list kept whole) is kept as the edits that make each of the two states from the
// other, so that a record grows with what changed more than with the size of the object (containers
// record their entries instead: see below); the history keeps one whole stream of each such object,
// the one it has at the history's place, and replays the edits against that copy rather than
// against the object, whose stream may change without a record (a cache its drawing refreshes).
// Undoing reads the earlier stream back into the object with the undo filer and erases or unerases
// it (subErase runs), while isUndoing() is true and nothing is recorded; REDO does the same with
// the later state. The streams then match the recorded ones byte for byte.
//
// An object may instead record a change itself (partial undo, for an entry of
// a container): it asserts write enablement without autoUndo and writes the
// record that undoes the change into AcDbObject::undoFiler(). The group keeps
// these records beside the whole states, in the order they were taken. An
// undo replays the group's records last first, each through the object's
// applyPartialUndo; the object meanwhile writes the record that undoes the
// replay, which the group keeps in its place for the opposite replay. A redo
// replays the records in the order taken, and puts the whole states after
// them: a whole state covers every record of its object, taken before it or
// after. Such an object may be recorded whole only at its first
// assertWriteEnabled with autoUndo rather than at its open
// (recordsUndoOnOpen), or leave out of its undo stream what records itself
// (a list that records its elements).
//
// While a replay runs, no other object can be opened for write: what an erase
// or unerase would do to other objects is put back by the replay itself.
//
// Objects that the replay cannot open for write (open elsewhere) are left as
// they are and counted. A group that changed nothing is not kept, a command's
// neither: it keeps nothing, and U after it undoes the command before. A group
// in which a replay ran (UNDO, U, REDO) is not history itself. A group kept
// makes the undone groups unrecoverable by REDO, and so does one that opened
// an object of its drawing for write or added one, though it changed nothing
// in the end (an erase the object refused): U after it answers for it, so
// REDO after that U must give back the state it left, not the state after a
// command undone before it. What was undone stays for REDO only over groups
// that just looked (a read, a save, a view). The objects the dropped groups
// added, which their undo left erased, are deleted then: no replay can reach
// them any more. Their ids stay, erased.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/db/ByteEdits.h"
#include "host/db/OwnedDxfItem.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AcDbDatabase;
class AcDbDwgFiler;
class AcDbObject;
class AcRxClass;
class DwgMemoryFiler;

/// One per process (instance()); it keeps one history per drawing until
/// the drawing is destroyed.
class UndoRecorder {
public:
    static UndoRecorder& instance();

    UndoRecorder(const UndoRecorder&) = delete;
    UndoRecorder& operator=(const UndoRecorder&) = delete;

    /// Starts recording the changes to `database` as one group named
    /// `commandName`. A group begun inside another is part of the outer one.
    void beginGroup(AcDbDatabase* database, std::wstring_view commandName);
    /// Ends the group: records the state each object was left in, and keeps
    /// the group when it changed anything. `takeBack`, for a command that
    /// is refused once it has run: every object the group changed is put
    /// back as it was before it, the header too, and nothing is kept, so
    /// U and REDO find the history as the command found it.
    void endGroup(bool takeBack = false);

    /// What a replay did: the names of the groups replayed, most recent
    /// first for an undo, in their order for a redo, and how many objects
    /// could not be opened to be put back.
    struct Replay {
        std::vector<std::wstring> groups;
        int skippedObjects = 0;
        /// Objects left as they are because the history's copy of their
        /// stream is not the one their record's edits were found against.
        int changedObjects = 0;
    };
    /// Undoes the last `count` groups of `database` (fewer when there are
    /// fewer); the whole undo is one step for redo().
    Replay undo(AcDbDatabase* database, int count);
    /// Re-applies the groups of the last undo of `database` not redone yet.
    Replay redo(AcDbDatabase* database);

    /// True while a replay puts objects back.
    bool isReplaying() const { return replaying; }
    /// True when the last group that ended changed the drawing (its
    /// objects or header), whether it was kept or taken back.
    bool changedInLastGroup() const { return lastGroupChanged; }
    /// True when an undo or redo ran in the group open now: what the group's
    /// objects hold is what the replay put back.
    bool hasReplayedInGroup() const { return replayedInGroup; }
    /// True when `object` may not be opened for write now: while a replay
    /// runs, only the object it puts back may change. The replay restores
    /// every object the command changed, so what an erase or unerase would
    /// do to other objects (an item booked, a register made) is done already.
    bool holdsBack(const AcDbObject* object) const;
    /// True for an object the ending group added and erased again, which an
    /// undo stream of its owner leaves out while the group's states after are
    /// taken: it was never there, so an owner that only listed it is no change.
    bool isLeftOutOfUndoStreams(const AcDbObjectId& id) const {
        return !leftOut.empty() && std::ranges::find(leftOut, id) != leftOut.end();
    }

    /// Forgets the history of a drawing that is being destroyed.
    void forget(const AcDbDatabase* database);

    // Called by the database and its objects.

    /// Records `object` before its first change in the group.
    void recordChange(AcDbObject* object);
    /// Records `object`, just opened for notify, before a change the notice
    /// may lead to; the open alone is no edit of the group's.
    void recordNotice(AcDbObject* object);
    /// Records `object`, just opened for read, when its class keeps a cache
    /// in what it saves (keepsSavedCache): the state as the command found it.
    void recordRead(AcDbObject* object);
    /// True when `objectClass` is, or derives from, a class of the one list
    /// of classes whose const methods or draws bring a value they save up to
    /// date; their objects are recorded at a read open too.
    static bool keepsSavedCache(const AcRxClass* objectClass);
    /// Records `object`, just added to its database, as not there before.
    void recordAppend(AcDbObject* object);
    /// The filer into which `object` writes a record of its own change
    /// (AcDbObject::undoFiler()); each call starts a new record.
    AcDbDwgFiler* partialFiler(const AcDbObject* object);
    /// Names the object the partial record being written lists on its
    /// owner or takes off it, so that a group that added and erased that
    /// object again can leave the record out.
    void noteRecordSubject(AcDbObjectId id) { recordSubject = id; }

    /// The objects the last group recorded, changed or not, and those added
    /// in it: what the group copied, kept until the next group begins. While
    /// a group is open, those it recorded so far, each once, in the order
    /// recorded: what the command opened for write, added or erased.
    const std::vector<AcDbObjectId>& recordedInLastGroup() const { return recorded; }
    /// True while a group records the changes to `database`: a command
    /// runs on it, and no replay puts objects back.
    bool isRecording(const AcDbDatabase* database) const {
        return database != nullptr && database == recordingDatabase && !replaying;
    }
    /// The number of the open group, or of the last one: each group begun
    /// takes a new one.
    std::uint32_t groupInProgress() const { return groupNumber; }

    /// What the history of `database` keeps, in bytes: the streams, edits
    /// and records of its groups, undoable and redoable.
    size_t historyBytes(const AcDbDatabase* database) const;
    /// How many groups of `database` U can undo: one more after each command
    /// that changed the drawing, none more after one that did not.
    size_t undoableGroups(const AcDbDatabase* database) const;

private:
    UndoRecorder() = default;

    /// What an object carries beside its fields.
    struct Attachments {
        AcDbObjectId extensionDictionary;
        std::vector<AcDbObjectId> reactors;
        std::vector<OwnedDxfItem> xdata;
    };
    /// An object's recorded state: its DWG stream through the undo filer,
    /// its erased flag and its attachments; no stream when the object was
    /// not there yet. The history keeps many states: the attachments, which
    /// most objects have none of, are kept apart, and shared by the states
    /// before and after a change that left them alone.
    struct State {
        // Written out, not defaulted: a change holds its state after in an
        // optional, which asks for this before UndoRecorder is complete.
        State() : isErased(true) {}

        std::optional<std::vector<Adesk::UInt8>> stream;
        bool isErased;
        /// Null when the object has none.
        std::shared_ptr<const Attachments> attachments;
    };
    static const Attachments kNoAttachments;
    /// The two streams of a large change, each kept as the edits that make
    /// it from the other, with the fingerprints of both to check against.
    struct StreamEdits {
        ByteEdits beforeFromAfter;
        ByteEdits afterFromBefore;
        std::uint64_t beforePrint = 0;
        std::uint64_t afterPrint = 0;
    };
    struct Change {
        AcDbObjectId id;
        State before;
        /// Most records of a history hold none (takesAfterAtUndo); held in
        /// place all the same, as a heap block of its own for each would
        /// double the blocks a large group takes and frees.
        std::optional<State> after;
        /// When set, the streams of `before` and `after` are empty and kept
        /// here instead.
        std::unique_ptr<StreamEdits> edits;
        /// The object's stream before was not the history's copy: the
        /// record keeps its streams whole, as a redo may start from either.
        bool keepsWhole = false;
        /// The state after is not kept while the group can be undone: the
        /// group's undo takes it from the object, which the undos of the
        /// later groups have brought back to it, and its redo lets it go.
        bool takesAfterAtUndo = false;
    };
    /// Records an object wrote of its own changes, in the order written; a
    /// replay reads them last first.
    struct Partial {
        AcDbObjectId id;
        std::vector<std::vector<Adesk::UInt8>> records;
        /// While its group is open: for each record, the object it lists or
        /// takes off its owner's list (noteRecordSubject), or null.
        std::vector<AcDbObjectId> subjects;
    };
    /// One step of a group: a whole state (an index into `changes`) or a
    /// partial record (an index into `partials`), in the order taken.
    struct Step {
        bool isPartial;
        std::uint32_t index;
    };
    /// The drawing's header values a command can set (SETVAR and the like).
    struct HeaderValues {
        bool tilemode = true;
        bool orthomode = false;
        int measurement = 0;
        Adesk::UInt8 unitsNaming = 0; // AcDbDatabase::UnitsNaming
        Adesk::Int16 units = 0;
        Adesk::Int16 isolines = 0;
        AcGePoint3d ucsOrigin;
        AcGeVector3d ucsXAxis;
        AcGeVector3d ucsYAxis;
        AcDbObjectId currentLayer;
        AcDbObjectId currentTextStyle;
        /// Whether every value is the same, the UCS's to the last bit: a
        /// command that changes only the last bits of an axis changes what
        /// the drawing saves, and U must put them back.
        bool operator==(const HeaderValues& other) const;
    };
    struct Group {
        std::wstring name;
        std::vector<Change> changes;
        std::vector<Partial> partials;
        /// The steps in the order taken; empty when the group has no
        /// partial records (then `changes` is that order).
        std::vector<Step> steps;
        /// The header values before and after the group, when it changed them
        /// (few groups do).
        std::unique_ptr<std::pair<HeaderValues, HeaderValues>> header;
        /// Each record's id and place in `changes`, in the order of ids: made
        /// at the first search of a large kept group, whose records never
        /// move once kept.
        std::vector<std::pair<AcDbObjectId, std::uint32_t>> changesById;
    };
    /// The history's copy of an object's stream, which the edits of its
    /// records are replayed against.
    struct Head {
        /// As the history's place leaves it; none when the object is not there.
        std::optional<std::vector<Adesk::UInt8>> stream;
        /// How many records of the history keep their streams as edits of
        /// the object's: the copy goes with the last of them.
        size_t editedRecords = 0;
    };
    struct History {
        std::vector<Group> undoable;
        /// Each entry is one undo: its groups, most recent first.
        std::vector<std::vector<Group>> redoable;
        /// The copy of the stream of each object some record keeps as edits.
        std::map<AcDbObjectId, Head> heads;
    };

    /// Starts the record of `id` in the open group, unless the object is
    /// not of the group's drawing, is recorded already, or a replay runs;
    /// false then. `isEdit`: the object is opened to be changed (or added),
    /// not only read, which the group notes even when it is recorded already.
    bool startsRecord(const AcDbObject* object, bool isEdit);
    /// Records `object` as it is before the group changes it: at an open for
    /// write (`isEdit`) or a read open of a class that keeps a cache.
    void recordState(AcDbObject* object, bool isEdit);
    /// True when the open group added `object`, one of its drawing.
    bool isAppendedInGroup(const AcDbObject* object) const;
    /// The state of `object` as it is, read without opening it the way the
    /// modules do (no subOpen or subClose runs: the host only looks). Given
    /// `before`, the state it was in: none when it is still in it (nothing
    /// is copied then), and attachments left alone are shared with it.
    static std::optional<State> stateOf(AcDbObject* object, const State* before = nullptr);
    /// The state of the object of `id` now, as stateOf(); not there when it
    /// is gone.
    static std::optional<State> stateNow(AcDbObjectId id, const State* before);
    /// True when the two states are one: a restore would change nothing.
    static bool isSame(const State& a, const State& b);
    static bool isSameAttachments(const State& a, const State& b);
    static bool isSameAttachments(const Attachments& x, AcDbObjectId extensionDictionary,
                                  const std::vector<AcDbObjectId>& reactors,
                                  const std::vector<OwnedDxfItem>& xdata);
    /// Drops the groups undone, which a change after them makes
    /// unrecoverable, the copies of streams only they needed and the objects
    /// they added.
    void dropRedoable(History& history) const;
    /// Deletes the objects the `dropped` groups added that their undo left
    /// erased; each stub stays, erased and without its object.
    void letGoOfAdded(const std::vector<std::vector<Group>>& dropped) const;
    /// Puts the object of `id` into `state`; false when it cannot be opened
    /// for write.
    bool restore(AcDbObjectId id, const State& state);
    /// Puts the objects of `group` of `history` into their states before
    /// (`undoing`) or after, and counts in `replay` what it could not put
    /// back: an object it cannot open for write, or one whose stream in the
    /// history is not the one its record's edits were found against.
    void putBack(History& history, Group& group, bool undoing, Replay& replay);
    /// Takes the state of `change`'s object as it is now as its state after;
    /// attachments left alone are shared with the state before. Takes none,
    /// and copies nothing, when the object is as it was before.
    static void takeStateAfter(Change& change);
    /// Takes the states after of the records of `group` that wait for its
    /// undo to take them; before anything of the group is put back.
    static void takeStatesAfter(Group& group);
    /// Lets go of the states after that the next undo of `group` takes again.
    static void letGoOfStatesAfter(Group& group);
    /// Puts `change` back into its state before (`undoing`) or after.
    void putBackWhole(History& history, const Change& change, bool undoing, Replay& replay);
    /// Replays the records of `partial` into its object, last first, and
    /// makes them the records the object wrote meanwhile.
    void replayPartial(Partial& partial, Replay& replay);
    /// Ends the record being written, if any, keeping it where it belongs.
    void sealRecord();
    /// Keeps the streams of `change` as edits when that saves most of them,
    /// and answers whether it did; `after` then takes the stream after.
    static bool keepAsEdits(Change& change, std::vector<Adesk::UInt8>& after);
    /// Makes `change`'s streams whole from `after`, its stream after; false
    /// when `after` is not it.
    static bool makeWhole(Change& change, const std::vector<Adesk::UInt8>& after);
    /// The object of `id`, about to be recorded, has a stream other than
    /// `stream`, the history's copy (a cache changed it, or a change outside
    /// any group): its last record, whose state after is that copy, becomes
    /// whole, as an undo of the new record leaves the object elsewhere.
    static void keepLastRecordWhole(History& history, AcDbObjectId id,
                                    const std::optional<std::vector<Adesk::UInt8>>& stream);
    /// The first record of `id` in `group`, a kept group; null when it has none.
    static Change* findChange(Group& group, AcDbObjectId id);
    /// Takes out of the ending group the partial records whose subject it
    /// added and erased again (leftOut).
    void leaveOutRecordsOfLeftOut();
    static HeaderValues headerOf(const AcDbDatabase& database);
    static void restoreHeader(AcDbDatabase& database, const HeaderValues& values);

    std::map<const AcDbDatabase*, History> histories;
    AcDbDatabase* recordingDatabase = nullptr;
    Group current;
    HeaderValues headerBefore;
    /// The number of the open group, or of the last one, which the stubs
    /// of the objects it records carry (AcDbStub::undoStamp).
    std::uint32_t groupNumber = 0;
    /// The objects the open group recorded, each once, in the order recorded.
    std::vector<AcDbObjectId> recorded;
    /// While a group ends: the objects it added and erased again.
    std::vector<AcDbObjectId> leftOut;
    /// The record being written through partialFiler, and where it goes:
    /// the open group's partial records, or those a replay collects.
    std::unique_ptr<DwgMemoryFiler> recordFiler;
    std::vector<std::vector<Adesk::UInt8>>* recordTarget = nullptr;
    /// While a replay puts a partial record back: the object, and the
    /// records it writes meanwhile.
    AcDbObjectId replayingPartial;
    std::vector<std::vector<Adesk::UInt8>>* replayRecords = nullptr;
    AcDbObjectId recordSubject;
    /// The object the replay is putting back; null between objects.
    AcDbObjectId restoring;
    int depth = 0;
    /// True once a replay ran in the open group.
    bool replayedInGroup = false;
    /// True once the open group opened an object of its drawing for write,
    /// added one or took a partial record, outside a replay.
    bool editedInGroup = false;
    /// What changedInLastGroup() answers.
    bool lastGroupChanged = false;
    bool replaying = false;
};
