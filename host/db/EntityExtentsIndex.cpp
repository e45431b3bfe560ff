// The block's R-tree of extents: Boost.Geometry's, with each entity's box
// and its position in the block's list as the value.
#include "host/db/EntityExtentsIndex.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObject.h"
#include "host/ge/AcGePoint3d.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using Point = bg::model::point<double, 3, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Entry = std::pair<Box, std::uint32_t>;

/// How much a question's box is widened, relative to the size of its
/// coordinates: the box goes into the plane and back, and a point on its
/// edge must not be lost to rounding. A wider box only asks more.
constexpr double kSlack = 1e-9;

double widening(double a, double b) {
    return kSlack * (1.0 + std::max(std::abs(a), std::abs(b)));
}

/// An axis-aligned box as its two corners, for the arithmetic.
struct Corners {
    double min[3];
    double max[3];
};

Corners cornersOf(const Box& box) {
    return {{box.min_corner().get<0>(), box.min_corner().get<1>(), box.min_corner().get<2>()},
            {box.max_corner().get<0>(), box.max_corner().get<1>(), box.max_corner().get<2>()}};
}

Box boxFrom(const double* min, const double* max) {
    return Box(Point(min[0], min[1], min[2]), Point(max[0], max[1], max[2]));
}

/// The box of the eight corners of `box` mapped by `transform`.
Corners mapped(const AcGeMatrix3d& transform, const Corners& box) {
    constexpr double kFar = std::numeric_limits<double>::infinity();
    Corners out = {{kFar, kFar, kFar}, {-kFar, -kFar, -kFar}};
    for (int corner = 0; corner < 8; ++corner) {
        AcGePoint3d point((corner & 1) != 0 ? box.max[0] : box.min[0],
                          (corner & 2) != 0 ? box.max[1] : box.min[1],
                          (corner & 4) != 0 ? box.max[2] : box.min[2]);
        point.transformBy(transform);
        const double at[3] = {point.x, point.y, point.z};
        for (int axis = 0; axis < 3; ++axis) {
            out.min[axis] = std::min(out.min[axis], at[axis]);
            out.max[axis] = std::max(out.max[axis], at[axis]);
        }
    }
    return out;
}

/// The world box that holds every point of the boxes within `bounds` that
/// `toPlane` puts in the X and Y of `rectangle`: the rectangle stands for a
/// prism along the plane's Z, which within the bounds lies inside the box
/// the rectangle makes with their depth in the plane, brought back to the
/// world by `toWorld`.
Box questionInWorld(const AcGeMatrix3d& toPlane, const AcGeMatrix3d& toWorld, const Box& bounds,
                    const Corners& rectangle) {
    const Corners depth = mapped(toPlane, cornersOf(bounds));
    const double deeper = widening(depth.min[2], depth.max[2]);
    const Corners prism = {{rectangle.min[0], rectangle.min[1], depth.min[2] - deeper},
                           {rectangle.max[0], rectangle.max[1], depth.max[2] + deeper}};
    Corners world = mapped(toWorld, prism);
    for (int axis = 0; axis < 3; ++axis) {
        const double wider = widening(world.min[axis], world.max[axis]);
        world.min[axis] -= wider;
        world.max[axis] += wider;
    }
    return boxFrom(world.min, world.max);
}

} // namespace

class EntityExtentsIndex::Tree {
public:
    bgi::rtree<Entry, bgi::quadratic<16>> entries;
};

/// Hears of every write open in the database and of its end.
class EntityExtentsIndex::Follower : public AcDbDatabaseReactor {
public:
    Follower(EntityExtentsIndex& index, AcDbDatabase* database) : index(index), database(database) {
        if (database != nullptr)
            database->addReactor(this);
    }
    ~Follower() override { stopFollowing(); }

    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) override {
        index.markChanged(object->objectId().stub());
    }
    void goodbye(const AcDbDatabase*) override { stopFollowing(); }

    bool isFollowing() const { return database != nullptr; }

private:
    void stopFollowing() {
        if (database != nullptr)
            database->removeReactor(this);
        database = nullptr;
    }

    EntityExtentsIndex& index;
    AcDbDatabase* database;
};

EntityExtentsIndex::EntityExtentsIndex(AcDbDatabase* database, BoxReader readBox,
                                       const AcGeVector3d& viewDirection)
    : readBox(readBox), viewDirection(viewDirection), tree(std::make_unique<Tree>()),
      follower(std::make_unique<Follower>(*this, database)) {}

EntityExtentsIndex::~EntityExtentsIndex() = default;

bool EntityExtentsIndex::isFollowing() const {
    return follower->isFollowing();
}

bool EntityExtentsIndex::readsBoxesBy(BoxReader reader) const {
    return readBox == reader;
}

bool EntityExtentsIndex::readsAlong(const AcGeVector3d& direction) const {
    return viewDirection.x == direction.x && viewDirection.y == direction.y &&
           viewDirection.z == direction.z;
}

void EntityExtentsIndex::markChanged(const AcDbStub* stub) {
    const auto found = positionOf.find(stub);
    if (found == positionOf.end())
        return;
    Slot& slot = slots[found->second];
    if (slot.changed)
        return;
    slot.changed = true;
    changed.push_back(found->second);
}

void EntityExtentsIndex::forget(std::uint32_t position) {
    Slot& slot = slots[position];
    if (slot.inTree)
        tree->entries.remove(Entry(boxFrom(slot.min, slot.max), position));
    if (slot.always)
        always.erase(position);
    slot.inTree = false;
    slot.always = false;
}

void EntityExtentsIndex::readExtents(std::uint32_t position, AcDbObjectId id) {
    forget(position);
    Slot& slot = slots[position];
    slot.changed = false;
    if (id.isErased())
        return;
    AcDbEntity* entity = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
    AcDbExtents extents;
    const bool hasExtents = es == Acad::eOk && readBox(*entity, &extents);
    if (es == Acad::eOk)
        entity->close();
    if (es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy) {
        // Open for write or notifying elsewhere: it may change yet, so it
        // is read again at the next question.
        slot.changed = true;
        changed.push_back(position);
    }
    if (!hasExtents) {
        slot.always = true;
        always.insert(position);
        return;
    }
    if (extents.isEmpty())
        return;
    const AcGePoint3d& min = extents.minPoint();
    const AcGePoint3d& max = extents.maxPoint();
    double low[3] = {min.x, min.y, min.z};
    double high[3] = {max.x, max.y, max.z};
    // Boxes flat in one axis, as all of a plan's stretch points are, have
    // no volume, and the tree's splits, which weigh volumes, would group
    // them blindly: a slack on every axis gives each box the volume of
    // its extent in the others. A wider box only asks more.
    for (int axis = 0; axis < 3; ++axis) {
        const double wider = widening(low[axis], high[axis]);
        low[axis] -= wider;
        high[axis] += wider;
    }
    std::copy(low, low + 3, slot.min);
    std::copy(high, high + 3, slot.max);
    slot.inTree = true;
    tree->entries.insert(Entry(boxFrom(low, high), position));
}

void EntityExtentsIndex::extendTo(std::span<const AcDbObjectId> entities) {
    if (slots.size() > entities.size()) {
        // The list lost entities the index was not told of: start afresh.
        tree->entries.clear();
        slots.clear();
        positionOf.clear();
        changed.clear();
        always.clear();
    }
    while (slots.size() < entities.size()) {
        const auto position = static_cast<std::uint32_t>(slots.size());
        slots.push_back(Slot{.changed = true});
        changed.push_back(position);
        positionOf[entities[position].stub()] = position;
    }
}

void EntityExtentsIndex::update(std::span<const AcDbObjectId> entities) {
    extendTo(entities);
    // A reading may find an entity still open and list it again: the list
    // taken here is the one read.
    std::vector<std::uint32_t> toRead;
    std::swap(toRead, changed);
    for (const std::uint32_t position : toRead)
        if (position < slots.size())
            readExtents(position, entities[position]);
}

void EntityExtentsIndex::updateDrawn(std::span<const AcDbObjectId> entities,
                                     std::span<const AcDbObjectId> drawn) {
    extendTo(entities);
    for (const AcDbObjectId id : drawn) {
        const auto found = positionOf.find(id.stub());
        if (found != positionOf.end() && slots[found->second].changed)
            readExtents(found->second, id);
    }
    std::erase_if(changed, [this](std::uint32_t position) {
        return position >= slots.size() || !slots[position].changed;
    });
}

void EntityExtentsIndex::dropLast(AcDbObjectId id, std::size_t listed) {
    if (slots.size() != listed)
        return;
    const auto last = static_cast<std::uint32_t>(slots.size() - 1);
    forget(last);
    // The last position was listed changed when it was appended, after
    // every position before it, so it is sought from the end: an undo that
    // takes off a schedule's N entities reads no list of N for each.
    if (slots[last].changed) {
        const auto listed = std::find(changed.rbegin(), changed.rend(), last);
        if (listed != changed.rend())
            changed.erase(std::next(listed).base());
    }
    positionOf.erase(id.stub());
    slots.pop_back();
}

std::vector<std::uint32_t>
EntityExtentsIndex::positionsSeenIn(std::span<const AcDbObjectId> entities,
                                    const AcGeMatrix3d& toPlane, const AcGePoint2d& min,
                                    const AcGePoint2d& max) {
    update(entities);
    std::vector<std::uint32_t> found(always.begin(), always.end());
    const double rectMin[2] = {min.x - widening(min.x, max.x), min.y - widening(min.y, max.y)};
    const double rectMax[2] = {max.x + widening(min.x, max.x), max.y + widening(min.y, max.y)};
    // Whether a box, seen in the plane, may meet the rectangle.
    const auto meets = [&](const Box& box) {
        const Corners seen = mapped(toPlane, cornersOf(box));
        return seen.min[0] <= rectMax[0] && seen.max[0] >= rectMin[0] &&
               seen.min[1] <= rectMax[1] && seen.max[1] >= rectMin[1];
    };
    const auto take = [&](const Entry& entry) {
        if (meets(entry.first))
            found.push_back(entry.second);
    };
    AcGeMatrix3d toWorld;
    if (!tree->entries.empty() && !toPlane.inverse(toWorld, /*tol=*/0.0)) {
        // A plane that flattens the world leads nowhere back: every box is
        // asked.
        for (const Entry& entry : tree->entries)
            take(entry);
    } else if (!tree->entries.empty()) {
        const Corners rectangle = {{rectMin[0], rectMin[1], 0.0}, {rectMax[0], rectMax[1], 0.0}};
        const Box question = questionInWorld(toPlane, toWorld, tree->entries.bounds(), rectangle);
        tree->entries.query(bgi::intersects(question), boost::make_function_output_iterator(take));
    }
    std::ranges::sort(found);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::erase_if(found, [&](std::uint32_t position) { return entities[position].isErased(); });
    return found;
}
