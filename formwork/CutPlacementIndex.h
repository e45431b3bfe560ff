// The placements of each formwork cut's list by their definition, kept
// between commands: a grip or a move of one placement asks for the others
// of its definition in the cut, and a cut of thousands of placements would
// otherwise open every one of them for each such question. A cut is
// followed from its first placement, each filed as it is appended, so that
// the first question does not read a list the index saw grow; a cut whose
// list it did not see from its start (one read from a file) is read whole
// at its first question.
#pragma once

#include "core/ObjectIdHash.h"

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OmRcBarReference;
class OmRcFormworkCut;

class CutPlacementIndex : public AcDbDatabaseReactor {
public:
    /// The one index of the process.
    static CutPlacementIndex& instance();

    CutPlacementIndex(const CutPlacementIndex&) = delete;
    CutPlacementIndex& operator=(const CutPlacementIndex&) = delete;
    ~CutPlacementIndex() override;

    /// The positions in `cut`'s list of the placements that may draw
    /// `definitionId`, in the list's order: each placement whose definition
    /// was that when last read, and each that could not be read. The caller
    /// opens each to be sure. The list is read again where it changed other
    /// than by placements appended.
    std::vector<int> candidates(const OmRcFormworkCut& cut, AcDbObjectId definitionId);

    /// `cut`'s list was just given its last entry: `placement` is that
    /// entry's object where the caller holds it open, or null for the index
    /// to open it. Files the entry now where the index has read the rest of
    /// the list (every entry of a list it follows from its first); an entry
    /// not filed now is read at the next question.
    void appended(const OmRcFormworkCut& cut, const AcDbObject* placement);

    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override;
    void goodbye(const AcDbDatabase* database) override;

private:
    struct Cut {
        AcDbDatabase* database = nullptr;
        /// The list's reshape count when it was read: an equal count means
        /// the list is as it was, with placements appended since.
        std::uint64_t listReshapes = 0;
        /// How many entries of the list were read.
        int read = 0;
        /// The entries read, as the list held them, to find what a reshape
        /// changed.
        std::vector<AcDbObjectId> listed;
        /// The positions of the placements of each definition, ascending.
        std::unordered_map<AcDbObjectId, std::vector<int>, ObjectIdHash> byDefinition;
        /// The definition and position of each placement read.
        std::unordered_map<AcDbObjectId, std::pair<AcDbObjectId, int>, ObjectIdHash> placed;
        /// The positions of the entries that could not be read, ascending.
        std::vector<int> unread;
    };

    CutPlacementIndex() = default;

    /// What is known of `cut`, followed from now on if it was not.
    Cut& follow(const OmRcFormworkCut& cut, AcDbDatabase* database);

    /// Reads the entries of `cut`'s list from `known.read` on.
    void readFrom(const OmRcFormworkCut& cut, Cut& known);
    /// Follows `cut`'s list after a change other than appends: the entries
    /// it shares with the list read, from its start and from its end, keep
    /// what was read of them (their positions moved); those between are
    /// read again.
    void followReshape(const OmRcFormworkCut& cut, Cut& known);
    /// Reads the entry at `position` of `cut`'s list into `known` among
    /// those read.
    void readAt(const OmRcFormworkCut& cut, Cut& known, int position);
    /// Files the entry at `position` of `cut`'s list, `placement` open or
    /// null where it does not open as a placement.
    void file(const OmRcFormworkCut& cut, Cut& known, int position,
              const OmRcBarReference* placement);
    /// Takes the placement out of `cutsOf` under the cut `cutId`.
    void forgetPlacement(AcDbObjectId placementId, AcDbObjectId cutId);
    /// Takes the placements of `known`, the cut `cutId`, out of `cutsOf`.
    void forget(AcDbObjectId cutId, const Cut& known);

    std::unordered_map<AcDbObjectId, Cut, ObjectIdHash> cuts;
    /// The cuts whose lists hold each placement read.
    std::unordered_multimap<AcDbObjectId, AcDbObjectId, ObjectIdHash> cutsOf;
    std::unordered_set<AcDbDatabase*> watched;
};
