// The extents of a block's entities in an R-tree (host-internal), so that a
// pick, a crossing polygon or a stretch's window asks only what lies near it
// instead of every entity of the block.
//
// The index follows the block's list by position: positions past the last
// one indexed are new entities, and the block says when its last entity
// leaves the list or the list is read anew. An entity changes only while it
// is open for write (a command's edit, an erase, UNDO and REDO all open it
// so), which the database tells its reactors; the index marks the entity
// then and reads its box again once it is closed: when the display has just
// drawn it at the end of a command, or else at the next question. An entity
// still open for write, or whose box cannot be had, is in every answer; one
// whose reader finds nothing to place (an empty box) is in none.
//
// An entity's box comes from the reader the index is made with, as seen
// along a view direction when the reader's boxes depend on the view: the
// editor gives the box of what the entity draws, which a pick measures and
// a crossing polygon compares, and the box of its stretch points, which a
// stretch's crossing window compares.
#pragma once

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGeVector3d.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

class AcDbEntity;
class AcDbExtents;
class AcDbStub;

class EntityExtentsIndex {
public:
    /// Reads the box of an entity open for read: false when it has none
    /// (the entity may lie anywhere); true with an empty box when the entity
    /// has nothing to place (it lies nowhere).
    using BoxReader = bool (*)(AcDbEntity& entity, AcDbExtents* box);

    /// An index of the entities `database` holds in one block, each under
    /// the box `readBox` gives when the view looks along `viewDirection`
    /// (the zero vector for boxes that do not depend on the view); empty
    /// until the first update. It follows the database's changes until the
    /// database says goodbye.
    EntityExtentsIndex(AcDbDatabase* database, BoxReader readBox,
                       const AcGeVector3d& viewDirection);
    ~EntityExtentsIndex();
    EntityExtentsIndex(const EntityExtentsIndex&) = delete;
    EntityExtentsIndex& operator=(const EntityExtentsIndex&) = delete;

    /// The positions in `entities` (the block's list) of the live entities
    /// whose boxes, mapped by `toPlane` and seen in its X and Y, may meet
    /// the rectangle from `min` to `max`, in rising order: every entity with
    /// a point of its box that the plane puts in the rectangle is among
    /// them, and every entity the index cannot place. The index is updated
    /// first.
    std::vector<std::uint32_t> positionsSeenIn(std::span<const AcDbObjectId> entities,
                                               const AcGeMatrix3d& toPlane, const AcGePoint2d& min,
                                               const AcGePoint2d& max);
    /// Indexes the positions of `entities` (the block's list) appended since
    /// the last update and reads the boxes of the entities changed since
    /// then again.
    void update(std::span<const AcDbObjectId> entities);
    /// As update, but reads again only the changed entities among `drawn`,
    /// which were just drawn: the others are read at the next question.
    void updateDrawn(std::span<const AcDbObjectId> entities, std::span<const AcDbObjectId> drawn);
    /// The block's last entity, `id`, leaves its list of `listed` entities
    /// (UNDO of its append). The index has nothing to drop when it has not
    /// reached the end of the list yet.
    void dropLast(AcDbObjectId id, std::size_t listed);
    /// False once the database said goodbye: the block's entities are going,
    /// and the index must not be asked again.
    bool isFollowing() const;
    bool readsBoxesBy(BoxReader reader) const;
    /// Whether the boxes were read as seen along `direction`: exactly so, as
    /// a stretch point may turn on a slight change of the view.
    bool readsAlong(const AcGeVector3d& direction) const;

private:
    class Tree;
    class Follower;

    /// Marks the entity of `stub` for a new reading, when it is one of ours.
    void markChanged(const AcDbStub* stub);
    /// Follows the list to its end: new positions are marked changed.
    void extendTo(std::span<const AcDbObjectId> entities);
    void readExtents(std::uint32_t position, AcDbObjectId id);
    void forget(std::uint32_t position);

    /// What the index holds of one position of the list.
    struct Slot {
        bool inTree = false;
        /// In every answer: no extents, or not readable at the last reading.
        /// Neither this nor inTree: in no answer.
        bool always = false;
        bool changed = false;
        /// The box as the tree holds it, to take it out again.
        double min[3] = {};
        double max[3] = {};
    };

    BoxReader readBox;
    AcGeVector3d viewDirection;
    std::unique_ptr<Tree> tree;
    std::unique_ptr<Follower> follower;
    std::vector<Slot> slots;
    std::unordered_map<const AcDbStub*, std::uint32_t> positionOf;
    std::vector<std::uint32_t> changed;
    std::set<std::uint32_t> always;
};
