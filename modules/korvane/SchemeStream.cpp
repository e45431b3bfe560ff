// Reading and writing the scheme-data stream, and turning its grip pairs
// into places of a scheme's texts and spring dimensions.
#include "modules/korvane/SchemeStream.h"

#include "host/db/AcDb.h"
#include "summary/SpringDimensionRecord.h"

#include <algorithm>

namespace {

constexpr Adesk::UInt32 kSchemeStreamMark = 1;
constexpr Adesk::UInt32 kSchemeStreamVersion = 1;
/// Box sides shorter than this carry no grips.
constexpr double kDegenerateSide = 1e-6;

/// Reads past the mark, the version and the opening state.
Acad::ErrorStatus skipSchemeState(AcDbDwgFiler* stream) {
    // The values are thrown away, but going through readSchemeState keeps the layout in one reader
    // and leaves the position exactly on the grip count.
    SchemeOpeningState ignored;
    return readSchemeState(stream, &ignored);
}

} // namespace

AcGePoint2d SchemeBox::pairOf(const AcGePoint3d& point) const {
    // Each factor is a projection divided by the squared side length, so it counts in sides: with
    // X = (4, 0, 0) and Y = (0, 2, 0), an offset of (1, 1, 0) gives (0.25, 0.5). A part of the
    // offset off the box plane is dropped, and pointOf gives an in-plane point back only when the
    // sides are perpendicular.
    const AcGeVector3d offset = point - origin;
    return {offset.dotProduct(x) / x.dotProduct(x), offset.dotProduct(y) / y.dotProduct(y)};
}

AcGePoint3d SchemeBox::pointOf(const AcGePoint2d& pair) const {
    return origin + x * pair.x + y * pair.y;
}

bool isSchemeStreamEmpty(AcDbDwgFiler* stream) {
    stream->seek(0, AcDb::kSeekFromEnd);
    return stream->tell() == 0;
}

Acad::ErrorStatus writeSchemeState(AcDbDwgFiler* stream, const SchemeOpeningState& state) {
    stream->writeUInt32(kSchemeStreamMark);
    stream->writeUInt32(kSchemeStreamVersion);
    // A nonzero flag is stored as kTrue. The order of these writes must match readSchemeState,
    // which knows the fields by position alone.
    stream->writeBoolean(state.openingOn != 0 ? Adesk::kTrue : Adesk::kFalse);
    stream->writeBoolean(state.atStart != 0 ? Adesk::kTrue : Adesk::kFalse);
    stream->writeBoolean(state.angleAbsolute != 0 ? Adesk::kTrue : Adesk::kFalse);
    stream->writeDouble(state.angle);
    return stream->filerStatus();
}

Acad::ErrorStatus readSchemeState(AcDbDwgFiler* stream, SchemeOpeningState* state) {
    Adesk::UInt32 ignored = 0;
    stream->readUInt32(&ignored);
    stream->readUInt32(&ignored);
    Adesk::Boolean openingOn = Adesk::kFalse;
    Adesk::Boolean atStart = Adesk::kFalse;
    Adesk::Boolean angleAbsolute = Adesk::kFalse;
    double angle = 0.0;
    stream->readBoolean(&openingOn);
    stream->readBoolean(&atStart);
    stream->readBoolean(&angleAbsolute);
    stream->readDouble(&angle);
    // A failed read leaves its error in the filer, so this one test covers the reads above. The
    // values wait in locals until then, which keeps a half-read state from the caller.
    const Acad::ErrorStatus status = stream->filerStatus();
    if (status == Acad::eOk)
        *state = {openingOn, atStart, angleAbsolute, angle};
    return status;
}

bool peekGripCount(AcDbDwgFiler* stream, Adesk::Int32* count) {
    // Both ways out return to this position, so a following readGripPairs or writeGripPairs starts
    // at the count.
    const Adesk::Int64 position = stream->tell();
    *count = 0;
    stream->readInt32(count);
    if (stream->filerStatus() != Acad::eOk) {
        // The stream's end-of-file would stay and fail every later write's
        // answer, and every later read of the stream.
        stream->resetFilerStatus();
        stream->seek(position, AcDb::kSeekFromStart);
        return false;
    }
    stream->seek(position, AcDb::kSeekFromStart);
    return true;
}

Acad::ErrorStatus readGripPairs(AcDbDwgFiler* stream, Adesk::Int32* count,
                                std::vector<AcGePoint2d>* pairs) {
    pairs->clear();
    *count = 0;
    if (Acad::ErrorStatus status = stream->readInt32(count); status != Acad::eOk)
        return status;
    // When a read fails, `count` keeps the stored number while `pairs` is shorter: a stored 5 with
    // data for three pairs leaves 5 and three pairs, so callers should go by the size of `pairs`.
    for (Adesk::Int32 i = 0; i < *count; ++i) {
        AcGePoint2d pair;
        if (Acad::ErrorStatus status = stream->readPoint2d(&pair); status != Acad::eOk)
            return status;
        pairs->push_back(pair);
    }
    return stream->filerStatus();
}

Acad::ErrorStatus writeGripPairs(AcDbDwgFiler* stream, std::span<const AcGePoint2d> pairs) {
    stream->writeInt32(static_cast<Adesk::Int32>(pairs.size()));
    for (const AcGePoint2d& pair : pairs)
        stream->writePoint2d(pair);
    return stream->filerStatus();
}

std::vector<AcGePoint3d> springGripPoints(std::span<SpringDimensionRecord* const> records,
                                          AcDbAlignedDimension* labelDimension) {
    std::vector<AcGePoint3d> grips;
    grips.reserve(records.size() * 2);
    AcGePoint3d textPosition = AcGePoint3d::kOrigin;
    for (SpringDimensionRecord* record : records) {
        // Record i has its line point at index 2i and its text at 2i + 1, the order
        // applySpringGrips relies on.
        grips.push_back(record->dimensionLinePoint);
        if (labelDimension != nullptr)
            alignedDimensionTextOffset(*record, &textPosition, labelDimension);
        grips.push_back(textPosition);
    }
    return grips;
}

void applyTextGrips(std::span<AcGePoint3d> positions, std::span<const AcGePoint2d> pairs,
                    const SchemeBox& box) {
    // Pairs beyond the last text are ignored.
    const size_t count = std::min(positions.size(), pairs.size());
    for (size_t i = 0; i < count; ++i)
        positions[i] = box.pointOf(pairs[i]);
}

void applySpringGrips(std::span<SpringDimensionRecord* const> records,
                      AcDbAlignedDimension* labelDimension, std::span<const AcGePoint2d> pairs,
                      const SchemeBox& box) {
    // The list may end inside a record: with two records and three pairs, the second record gets
    // pair 2 for its dimension line and its text offset stays.
    for (size_t i = 0; i < records.size(); ++i) {
        if (2 * i < pairs.size())
            moveDimensionLineTo(records[i], box.pointOf(pairs[2 * i]));
        if (2 * i + 1 < pairs.size() && labelDimension != nullptr)
            alignedDimensionOffsetOf(records[i], labelDimension, box.pointOf(pairs[2 * i + 1]));
    }
}

Acad::ErrorStatus readSchemeGrips(AcDbDwgFiler* stream, const SchemeBox& box,
                                  AcGePoint3dArray* grips) {
    if (Acad::ErrorStatus status = skipSchemeState(stream); status != Acad::eOk)
        return status;
    Adesk::Int32 count = 0;
    std::vector<AcGePoint2d> pairs;
    const Acad::ErrorStatus status = readGripPairs(stream, &count, &pairs);
    // If `grips` starts empty, a grip's index here is the one moveSchemeGrips takes in `indices`.
    for (const AcGePoint2d& pair : pairs)
        grips->append(box.pointOf(pair));
    return status;
}

Acad::ErrorStatus moveSchemeGrips(AcDbDwgFiler* stream, const AcGeVector3d& x,
                                  const AcGeVector3d& y, const AcDbIntArray& indices,
                                  const AcGeVector3d& offset) {
    if (x.length() < kDegenerateSide || y.length() < kDegenerateSide)
        return Acad::eOk;
    if (Acad::ErrorStatus status = skipSchemeState(stream); status != Acad::eOk)
        return status;
    // The position after the state is kept so that the rewrite lands on the count.
    const Adesk::Int64 gripsStart = stream->tell();
    Adesk::Int32 count = 0;
    std::vector<AcGePoint2d> pairs;
    // Leaving here matters: writing back a partly read list would store a smaller count and lose
    // the remaining grips.
    if (Acad::ErrorStatus status = readGripPairs(stream, &count, &pairs); status != Acad::eOk)
        return status;
    if (pairs.empty()) // a count of zero or below: nothing to move
        return Acad::eOk;
    // An offset is a displacement, so no origin is subtracted as in pairOf. With X = (200, 0, 0),
    // an offset of (50, 0, 0) is 0.25 of the side, and a grip at 0.1 goes to 0.35.
    const double alongX = offset.dotProduct(x) / x.dotProduct(x);
    const double alongY = offset.dotProduct(y) / y.dotProduct(y);
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Looping over the pairs ignores indices outside the list, and an index given twice moves
        // its grip once.
        if (indices.contains(static_cast<int>(i))) {
            pairs[i].x += alongX;
            pairs[i].y += alongY;
        }
    }
    // The number of pairs is unchanged, so the new list covers exactly the old one and nothing
    // behind it is touched.
    stream->seek(gripsStart, AcDb::kSeekFromStart);
    return writeGripPairs(stream, pairs);
}
