// The shared filing rules of the host's own classes.
#include "host/db/HostFiling.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DirectDwgFiler.h"
#include "host/db/UndoRecorder.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/GeMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <numbers>
#include <type_traits>

namespace db {

void readText(AcDbDwgFiler* filer, std::wstring& text) {
    readTextFrom(*filer, text);
}

Adesk::Int64 bytesLeft(AcDbDwgFiler* filer) {
    const Adesk::Int64 here = filer->tell();
    filer->seek(0, AcDb::kSeekFromEnd);
    const Adesk::Int64 end = filer->tell();
    filer->seek(here, AcDb::kSeekFromStart);
    return end - here;
}

ACHAR* copyText(const std::wstring& text) {
    auto* copy = new ACHAR[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

double toRadians(double degrees) {
    const double estimate = degrees * std::numbers::pi / 180.0;
    // toDegrees only ever gives some doubles, and the neighbour that gives
    // the degrees read lies within an ulp or two of the estimate; stepping
    // towards it makes a save after a read write the same number.
    constexpr int kMostSteps = 4;
    double radians = estimate;
    for (int step = 0; step < kMostSteps && std::isfinite(radians) && toDegrees(radians) != degrees;
         ++step)
        radians = std::nextafter(radians, toDegrees(radians) < degrees ? HUGE_VAL : -HUGE_VAL);
    return toDegrees(radians) == degrees ? radians : estimate;
}

AcGePoint3d pointOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d vectorOf(const resbuf& item) {
    return {item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]};
}

AcGeVector3d usableOtherNormal(const AcGeVector3d& normal) {
    // A coordinate that is no number has no direction either: such a normal
    // would turn every point of the object's plane into one that is none.
    if (!ge::isFinite(normal) || normal.isZeroLength())
        return AcGeVector3d::kZAxis;
    // A unit vector is kept bit for bit: making it a unit vector again would
    // change its last bits at every read of a saved drawing.
    constexpr double kUnitTolerance = 1e-12;
    const double length = normal.length();
    if (std::abs(length - 1.0) <= kUnitTolerance)
        return normal;
    // Coordinates so large that the length overflows are scaled down first.
    if (!std::isfinite(length)) {
        const double largest =
            std::max({std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)});
        return (normal / largest).normal();
    }
    return normal.normal();
}

namespace {

/// True for the world's Z axis exactly, zeros without a sign: the normal of
/// most entities, whose matrices are made once.
bool isWorldZ(const AcGeVector3d& normal) {
    return std::bit_cast<std::uint64_t>(normal.x) == 0 &&
           std::bit_cast<std::uint64_t>(normal.y) == 0 && normal.z == 1.0;
}

/// The matrices of the world's Z axis, the same as any other normal's.
const AcGeMatrix3d& worldToZPlane() {
    static const AcGeMatrix3d matrix = AcGeMatrix3d::worldToPlane(AcGeVector3d::kZAxis);
    return matrix;
}
const AcGeMatrix3d& zPlaneToWorld() {
    static const AcGeMatrix3d matrix = AcGeMatrix3d::planeToWorld(AcGeVector3d::kZAxis);
    return matrix;
}

/// True when the Z axis's world-to-plane matrix is the identity, each other
/// entry a zero without a sign: its product with a point is then each
/// coordinate plus zero, exactly.
bool isZPlaneIdentity() {
    static const bool identity = [] {
        const AcGeMatrix3d& matrix = worldToZPlane();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (row == column ? matrix(row, column) != 1.0
                                  : std::bit_cast<std::uint64_t>(matrix(row, column)) != 0)
                    return false;
        return true;
    }();
    return identity;
}

} // namespace

bool writesDrawingFile(const AcDbDwgFiler* filer, const AcDbObject& object) {
    return filer->filerType() == AcDb::kFileFiler && object.database() != nullptr;
}

AcGePoint3d worldToEcs(const AcGePoint3d& point, const AcGeVector3d& normal) {
    if (isWorldZ(normal)) {
        // Adding zero turns a zero with a sign into one without, as the
        // product's sums do: the file keeps its bytes.
        if (isZPlaneIdentity())
            return {point.x + 0.0, point.y + 0.0, point.z + 0.0};
        return worldToZPlane() * point;
    }
    return AcGeMatrix3d::worldToPlane(normal) * point;
}

namespace {

bool isSamePoint(const AcGePoint3d& a, const AcGePoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

double ulpsAway(double value, int ulps) {
    for (; ulps > 0; --ulps)
        value = std::nextafter(value, HUGE_VAL);
    for (; ulps < 0; ++ulps)
        value = std::nextafter(value, -HUGE_VAL);
    return value;
}

} // namespace

AcGePoint3d ecsToWorld(const AcGePoint3d& point, const AcGeVector3d& normal) {
    const bool isZ = isWorldZ(normal);
    const AcGeMatrix3d toWorld = isZ ? zPlaneToWorld() : AcGeMatrix3d::planeToWorld(normal);
    const AcGeMatrix3d toPlane = isZ ? worldToZPlane() : AcGeMatrix3d::worldToPlane(normal);
    AcGePoint3d world = toWorld * point;
    // A drawing saved again after a read should write the object coordinates
    // it read. The rotation is not exact in doubles, so the world point is
    // corrected towards one whose object coordinates are exactly `point`:
    // two correction steps, then the points a few ulps around. Where none
    // is found (rarely, for a normal off the Z axis) the last digits of the
    // next save may differ.
    constexpr int kCorrections = 2;
    constexpr int kReach = 2;
    for (int step = 0; step < kCorrections; ++step) {
        const AcGePoint3d back = toPlane * world;
        if (isSamePoint(back, point))
            return world;
        world += toWorld * AcGeVector3d(point.x - back.x, point.y - back.y, point.z - back.z);
    }
    if (isSamePoint(toPlane * world, point))
        return world;
    for (int dx = -kReach; dx <= kReach; ++dx)
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dz = -kReach; dz <= kReach; ++dz) {
                const AcGePoint3d candidate(ulpsAway(world.x, dx), ulpsAway(world.y, dy),
                                            ulpsAway(world.z, dz));
                if (isSamePoint(toPlane * candidate, point))
                    return candidate;
            }
    return world;
}

AcGePoint3d settledWorldPoint(const AcGePoint3d& point, const AcGeVector3d& normal) {
    const auto readsBack = [&normal](const AcGePoint3d& ecs, AcGePoint3d* world) {
        *world = ecsToWorld(ecs, normal);
        return isSamePoint(worldToEcs(*world, normal), ecs);
    };
    const AcGePoint3d ecs = worldToEcs(point, normal);
    AcGePoint3d world;
    if (readsBack(ecs, &world))
        return world;
    // Object coordinates an ulp or two away, the nearest first, read back
    // where these do not.
    constexpr int kReach = 4;
    for (int reach = 1; reach <= kReach; ++reach)
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dz = -reach; dz <= reach; ++dz) {
                    if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) != reach)
                        continue;
                    const AcGePoint3d candidate(ulpsAway(ecs.x, dx), ulpsAway(ecs.y, dy),
                                                ulpsAway(ecs.z, dz));
                    if (readsBack(candidate, &world))
                        return world;
                }
    return ecsToWorld(ecs, normal);
}

void writeOwnedIds(AcDbDwgFiler* filer, const std::vector<AcDbObjectId>& ids) {
    // A file holds no erased object, so it lists none: an id of one would
    // name no object when the file is read, and the next save would differ.
    // Undo and copies keep every id.
    // The stub answers for its object, asked inline: a block lists every
    // entity of the drawing.
    // An undo stream leaves out what the ending undo group added and erased
    // again (UndoRecorder::isLeftOutOfUndoStreams).
    const bool keepErased = filer->filerType() != AcDb::kFileFiler;
    const bool isUndo = filer->filerType() == AcDb::kUndoFiler;
    const UndoRecorder& undo = UndoRecorder::instance();
    const auto kept = [keepErased, isUndo, &undo](const AcDbObjectId& id) {
        if (isUndo && undo.isLeftOutOfUndoStreams(id))
            return false;
        const AcDbStub* stub = id.stub();
        return keepErased || stub == nullptr || !stub->objectErased || !stub->isLive();
    };
    db::fileDwgFields(filer, [&](auto& out) {
        if constexpr (requires { out.holdUInt32(); }) {
            // The memory filer fills the count in after the ids, so that
            // each stub is looked at once.
            const size_t countAt = out.holdUInt32();
            Adesk::UInt32 count = 0;
            if (Adesk::UInt8* at = out.roomFor(ids.size() * sizeof(Adesk::UInt64))) {
                // Room for them all: the kept ones go as one run.
                for (const AcDbObjectId& id : ids) {
                    if (kept(id)) {
                        at = putBytes(at, out.rawOf(id));
                        ++count;
                    }
                }
                out.advance(count * sizeof(Adesk::UInt64));
                out.fillUInt32(countAt, count);
                return;
            }
            for (const AcDbObjectId& id : ids) {
                if (kept(id)) {
                    out.writeHardOwnershipId(id);
                    ++count;
                }
            }
            out.fillUInt32(countAt, count);
        } else {
            out.writeUInt32(
                static_cast<Adesk::UInt32>(std::count_if(ids.begin(), ids.end(), kept)));
            for (const AcDbObjectId& id : ids)
                if (kept(id))
                    out.writeHardOwnershipId(id);
        }
    });
}

void readOwnedIds(AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids) {
    db::fileDwgFields(filer, [&](auto& in) {
        Adesk::UInt32 count = 0;
        in.readUInt32(&count);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(in)>, DirectDwgFiler>) {
            // Ids the stream holds all of are taken as one run, each put
            // after those kept and kept when it is not null: no test for
            // room or branch an id.
            const size_t bytes = size_t{count} * sizeof(Adesk::UInt64);
            if (const Adesk::UInt8* at = in.heldBytes(bytes)) {
                // Each id kept is written over what the list held, so only
                // room added to it is cleared first.
                ids.resize(count);
                const DirectDwgFiler::IdFinder idOf(in);
                AcDbObjectId* kept = ids.data();
                for (Adesk::UInt32 i = 0; i < count; ++i) {
                    Adesk::UInt64 raw = 0;
                    at = takeBytes(at, raw);
                    *kept = idOf(raw);
                    kept += kept->isNull() ? 0 : 1;
                }
                ids.resize(static_cast<size_t>(kept - ids.data()));
                in.skip(bytes);
                return;
            }
        }
        ids.clear();
        for (Adesk::UInt32 i = 0; i < count && in.filerStatus() == Acad::eOk; ++i) {
            AcDbHardOwnershipId id;
            in.readHardOwnershipId(&id);
            if (!id.isNull())
                ids.push_back(id);
        }
    });
}

const ACHAR* recordNameOr(AcDbObjectId recordId, const AcRxClass* recordClass,
                          const ACHAR* defaultName) {
    const AcDbObject* record = AcDbStub::objectOf(recordId.stub());
    if (record == nullptr || !record->isKindOf(recordClass))
        return defaultName;
    const ACHAR* name = AcDbSymbolTable::recordNameOf(recordId);
    return name != nullptr ? name : defaultName;
}

AcDbObjectId recordNamed(const ACHAR* name, AcDbObjectId (AcDbDatabase::*tableOf)() const,
                         const AcDbDatabase* fromFiler, const AcDbDatabase* own) {
    for (const AcDbDatabase* database : {fromFiler, own}) {
        if (database == nullptr)
            continue;
        if (AcDbObjectId found = AcDbSymbolTable::lookUpRecord((database->*tableOf)(), name);
            !found.isNull())
            return found;
    }
    return {};
}

} // namespace db
