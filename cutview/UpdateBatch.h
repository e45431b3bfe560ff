// What a command changed that the cut views must follow: recorded while the
// command runs and applied once when it ends.
#pragma once

#include "core/ObjectIdHash.h"
#include "cutview/IdListIndex.h"
#include "cutview/ObjectOpenRegistry.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

class AcDbDatabase;
class Miradex;

/// The part common to the change records: the command (CMDNAMES) that made
/// the change, or none.
class CommandRecord {
public:
    /// Replaces the name by a copy of `name`; null leaves none.
    void setName(const ACHAR* name);
    /// The case-sensitive comparison of the name with `name` (0 when equal);
    /// -1 when no name is set.
    int compareName(const ACHAR* name) const;
    /// The name; null for none.
    const ACHAR* name() const { return commandName ? commandName->c_str() : nullptr; }

private:
    std::optional<std::wstring> commandName;
};

/// One bar placement modified during the command.
class ReferenceChange : public CommandRecord {
public:
    /// Appends a valid id not yet listed; its index, or -1.
    int addDefinitionId(AcDbObjectId id);
    int addFormworkCutId(AcDbObjectId id);

    bool operator==(const ReferenceChange& other) const { return referenceId == other.referenceId; }

    AcDbObjectId referenceId;
    AcDbObjectIdArray definitionIds{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray formworkCutIds{/*physicalLength=*/0, /*growLength=*/8};
    /// Whether whole formworks were selected when the change was first
    /// recorded.
    bool wholeFormworkSelected = false;
};

/// The index of the first record of `changes` for the placement
/// `referenceId` into `index`; false when there is none.
bool findReferenceChange(const AcArray<ReferenceChange>& changes, AcDbObjectId referenceId,
                         int* index);

/// One bar cut erased or unerased during the command.
class BarCutChange : public CommandRecord {
public:
    bool operator==(const BarCutChange& other) const;

    AcDbObjectId barCutId;
    /// 1 erased, 0 unerased.
    Adesk::Int32 erased = 1;
    /// The bar cut's view; filled in by the end-of-command pass.
    AcDbObjectId cutViewId;
};

/// The objects whose erasing or unerasing is to be reported to one target.
class LinkChange : public CommandRecord {
public:
    /// Lists `linkedId` with `erasedFlag`; a listed id takes the new flag.
    /// Its index; -1 for an invalid id.
    int addLink(AcDbObjectId linkedId, Adesk::Int32 erasedFlag);
    /// Tells the target, taken for write through `registry`, of every linked
    /// object that can be taken; the status of taking or releasing the
    /// target.
    Acad::ErrorStatus apply(ObjectOpenRegistry* registry) const;

    bool operator==(const LinkChange& other) const;

    AcDbObjectId targetId;
    AcDbObjectIdArray linkedIds{/*physicalLength=*/0, /*growLength=*/8};
    AcArray<Adesk::Int32> erasedFlags{/*physicalLength=*/0, /*growLength=*/8};

private:
    IdListIndex linkedIndex;
};

/// The changes gathered for the end-of-command pass.
struct ChangeSet {
    /// Append a valid id not yet listed; its index, or -1.
    int addErasedCutView(AcDbObjectId id);
    int addReferenceToErase(AcDbObjectId id);
    /// Appends every valid id of `ids` not yet listed, in order.
    void addTouchedDescriptions(const AcDbObjectIdArray& ids);
    /// A listed bar cut takes the record's erased value; else a copy is
    /// appended. The record's index.
    int addBarCutChange(const BarCutChange& change);
    /// The record of the bar cut; null when it has none.
    BarCutChange* findBarCutChange(AcDbObjectId barCutId);
    /// Add one link to the target's record, made at the end of its list when
    /// missing; the record's index, or -1 for an invalid target.
    int addDescriptionLink(AcDbObjectId targetId, AcDbObjectId linkedId, Adesk::Int32 erasedFlag);
    int addReferenceLink(AcDbObjectId targetId, AcDbObjectId linkedId, Adesk::Int32 erasedFlag);
    int addCutViewLink(AcDbObjectId targetId, AcDbObjectId linkedId, Adesk::Int32 erasedFlag);
    /// Empties every list and its index.
    void clear();

    AcDbObjectIdArray erasedCutViews{/*physicalLength=*/0, /*growLength=*/8};
    AcArray<BarCutChange> barCutChanges{/*physicalLength=*/0, /*growLength=*/8};
    /// Targets are bar descriptions and row dimensions, linked ids bar cuts.
    AcArray<LinkChange> descriptionLinks{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray touchedDescriptions{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray referencesToErase{/*physicalLength=*/0, /*growLength=*/8};
    /// Targets are bar placements, linked ids bar cuts.
    AcArray<LinkChange> referenceLinks{/*physicalLength=*/0, /*growLength=*/8};
    /// Targets are cut views, linked ids bar cuts.
    AcArray<LinkChange> cutViewLinks{/*physicalLength=*/0, /*growLength=*/8};

private:
    IdListIndex erasedCutViewIndex;
    IdListIndex barCutChangeIndex;
    IdListIndex descriptionLinkIndex;
    IdListIndex touchedDescriptionIndex;
    IdListIndex referenceToEraseIndex;
    IdListIndex referenceLinkIndex;
    IdListIndex cutViewLinkIndex;
};

/// The union of a view's bar cuts' extents kept from fit to fit, and how
/// many cuts reach each of its six bounds: a cut that changes or leaves
/// takes its extents out, and the union needs all cuts read again only when
/// no other cut reaches a bound that one reached.
class BarCutExtentsUnion {
public:
    const AcDbExtents& extents() const { return box; }
    void add(const AcDbExtents& cut);
    /// Takes out the extents of a cut that reached them when they were
    /// added; false when the union is to be made again from every cut.
    bool remove(const AcDbExtents& cut);
    void clear() { *this = BarCutExtentsUnion(); }

private:
    AcDbExtents box;
    int reaching[6] = {};
};

/// What the end-of-command pass measured of one view's bar cuts when it last
/// fitted the view's frame: each listed cut's extents as its image gave them
/// then, so that the next fit measures only the cuts that changed since.
struct KeptBarCutExtents {
    struct Cut {
        /// Empty for a cut that gave none.
        AcDbExtents extents;
        /// The fit that last found the cut listed.
        unsigned listedIn = 0;
    };
    /// The drawing of the view, and the limits the pass left it with: a
    /// view whose limits are others now (an undo put them back) is measured
    /// whole again.
    const AcDbDatabase* database = nullptr;
    AcGePoint3dArray fittedLimits;
    std::unordered_map<AcDbObjectId, Cut, ObjectIdHash> cuts;
    unsigned fits = 0;
    /// The kept cuts that changed, were erased or unerased since the last
    /// fit, or that it could not measure.
    std::unordered_set<AcDbObjectId, ObjectIdHash> changed;
    /// The union of the kept cuts' extents.
    BarCutExtentsUnion barCuts;
    /// The view's list as the last fit read it: a list only appended to
    /// since is read from its former end, one changed otherwise through the
    /// cuts that the index of the view's cuts tells left or joined it.
    bool listRead = false;
    std::uint64_t listReshapes = 0;
    int listLength = 0;
};

/// The record of one document: what its commands changed, and the objects
/// opened while the changes are applied.
class UpdateBatch {
public:
    UpdateBatch() = default;
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;
    ~UpdateBatch() = default;

    void suspendRecording() { ++recordingSuspended; }
    /// Never below 0.
    void resumeRecording();
    bool isRecordingSuspended() const { return recordingSuspended != 0; }
    void startCollectingReferences() { ++collectingReferences; }
    void stopCollectingReferences() { collectingReferences = 0; }
    bool isCollectingReferences() const { return collectingReferences != 0; }
    /// Append `id`; its index, or -1 when it is listed already.
    int addCollectedReference(AcDbObjectId id);
    int addModifiedBarCut(AcDbObjectId id);
    /// Empties the list of modified bar cuts and its index.
    void emptyModifiedBarCuts();
    /// Appends every valid id of `ids` not yet listed.
    void addCutViewsToUpdate(const AcDbObjectIdArray& ids);
    /// Lists the view `id` (a valid one, once) as one whose frame the pass
    /// fits to what it shows: a view the command changed, or one whose bar
    /// cuts it changed.
    void addCutViewToRefit(AcDbObjectId id);
    /// Lists the text `id` (a valid one, once) as one the command changed or
    /// erased: the pass refits the view it titles or gives the scale of.
    void addModifiedText(AcDbObjectId id);
    /// Notes that the bar cut `id` changed, was erased or unerased, whoever
    /// changed it (an undo too): the next fit of each view that kept its
    /// extents measures it again.
    void noteBarCutChanged(AcDbObjectId id);
    /// Forgets what the fits measured: the next fit of each view measures
    /// every bar cut it shows (after a change of the drawing's unit, which
    /// changes the size of every bar cut).
    void forgetKeptExtents() { keptExtents.clear(); }
    /// Fits the frame of the view (open for read) to what it shows as a
    /// regeneration fits it, measuring only the bar cuts that changed, or
    /// that it lists anew, since its last fit, each rebuilt as its next draw
    /// builds it; the others give the extents kept from then. A view whose
    /// list was only appended to since is not read whole. Whether the frame
    /// changed.
    bool fitFrame(Miradex& view);

    /// Starts collecting placements for "OMRCINSERTBARSTOPLANE".
    void commandWillStart(const ACHAR* commandName);
    /// After "OMRCINSERTBARSTOPLANE": opens each collected placement for
    /// write and closes it, so that it runs its own close processing.
    void commandEnded(const ACHAR* commandName);
    /// Tells the bar descriptions of each bar cut modified in the command.
    void updateBarCutDescriptions();
    /// The end-of-command pass: carries what the command recorded to the
    /// bar definitions, cut views, placements, descriptions and row
    /// dimensions, erases the placements whose cut the user erased, fits
    /// the frame of every view the command or the pass changed, or whose
    /// texts the command changed, to what the view shows (as a regeneration
    /// fits it), empties the lists and closes
    /// every object it opened. Nothing it does is recorded, but for the
    /// erase of a view left showing nothing, which a regeneration would
    /// erase: that erase is recorded as a command's, and carried out by
    /// another pass.
    void processChanges();
    /// Empties the lists without carrying anything out and closes every
    /// object the registry holds: after an undo or redo, whose replay put
    /// every object back as it was, changes recorded on the way are moot.
    void dropChanges();

    /// How far the lists a command's changes are recorded in reach: what
    /// was recorded up to a point of the command.
    struct Mark {
        int referenceChanges = 0;
        int cutViewsToUpdate = 0;
        int cutViewsToRefit = 0;
        int modifiedTexts = 0;
        int modifiedBarCuts = 0;
        int erasedCutViews = 0;
        int barCutChanges = 0;
    };
    Mark mark() const;
    /// Forgets every record appended since `mark`: a step of the command
    /// that took back whatever it changed leaves the pass nothing of its
    /// own to carry out.
    void forgetSince(const Mark& mark);

    Adesk::Int32 recordingSuspended = 0;
    /// The working drawing, its scale and its bars' size factor when the
    /// running command started: a command that changes the scale of that
    /// drawing relabels every view's scale text, and one that changes its
    /// unit redraws every bar cut at another size, and so either changes
    /// every view's frame.
    const AcDbDatabase* drawingAtStart = nullptr;
    double drawingScaleAtStart = 1.0;
    double sizeFactorAtStart = 1.0;
    Adesk::Int32 collectingReferences = 0;
    AcDbObjectIdArray collectedReferences{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray modifiedBarCuts{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray cutViewsToUpdate{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray cutViewsToRefit{/*physicalLength=*/0, /*growLength=*/8};
    AcDbObjectIdArray modifiedTexts{/*physicalLength=*/0, /*growLength=*/8};
    AcArray<ReferenceChange> referenceChanges{/*physicalLength=*/0, /*growLength=*/8};
    /// The record of a placement and whole-formwork flag, or null: a
    /// command that changes N placements looks each up N times.
    ReferenceChange* findReferenceChange(AcDbObjectId referenceId, bool wholeFormworkSelected);
    /// Appends `change`; findReferenceChange finds it then.
    void appendReferenceChange(const ReferenceChange& change);
    ChangeSet changes;
    ObjectOpenRegistry registry;
    /// What each view's last fit measured, and what changed since: not
    /// emptied with the lists, as an undo changes bar cuts too.
    std::unordered_map<AcDbObjectId, KeptBarCutExtents, ObjectIdHash> keptExtents;

private:
    /// Empties `referenceChanges` and its index.
    void emptyReferenceChanges();

    /// Where each record of `referenceChanges` is, by placement and flag;
    /// it covers the first `indexedChanges` records and is built again when
    /// the list was emptied or filled elsewhere.
    struct ReferenceKeyHash {
        size_t operator()(const std::pair<AcDbObjectId, bool>& key) const {
            return ObjectIdHash()(key.first) * 2 + (key.second ? 1 : 0);
        }
    };
    std::unordered_map<std::pair<AcDbObjectId, bool>, int, ReferenceKeyHash> referenceChangeIndex;
    int indexedChanges = 0;

    /// Where the ids of the lists above are: a command that moves thousands
    /// of placements modifies thousands of bar cuts.
    IdListIndex collectedReferenceIndex;
    IdListIndex modifiedBarCutIndex;
    IdListIndex cutViewToUpdateIndex;
    IdListIndex cutViewToRefitIndex;
    IdListIndex modifiedTextIndex;
};

/// Releases an object that the cut-view module's registry handed out, as
/// ObjectOpenRegistry::ungetObject does, through the loaded module's export.
/// eModuleOrExportMissing when the module is not loaded (it is never loaded
/// for this) or lacks the export.
Acad::ErrorStatus ungetObjectDocData(AcDbObjectId id, Adesk::Int32 state);
