// Edits between two byte streams: runs both share, bytes changed in place,
// one run inserted or removed.
#include "host/db/ByteEdits.h"

#include <algorithm>
#include <cstring>

namespace {

/// Bytes that must agree again after a change in place for the streams to
/// count as back in step, and how far after the change they are looked for.
constexpr size_t kInStep = 16;
constexpr size_t kChangeReach = 64;
/// Changes in place looked for before the rest is taken as one run inserted
/// or removed; it bounds the search when the streams no longer line up.
constexpr int kMostChangesInPlace = 64;

} // namespace

void ByteEdits::copy(size_t from, size_t length) {
    if (length == 0)
        return;
    if (!pieces.empty() && pieces.back().from != kNewBytes &&
        pieces.back().from + pieces.back().length == from) {
        pieces.back().length += static_cast<std::uint32_t>(length);
        return;
    }
    pieces.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(length)});
}

void ByteEdits::add(const Adesk::UInt8* bytes, size_t length) {
    if (length == 0)
        return;
    newBytes.insert(newBytes.end(), bytes, bytes + length);
    if (!pieces.empty() && pieces.back().from == kNewBytes)
        pieces.back().length += static_cast<std::uint32_t>(length);
    else
        pieces.push_back({kNewBytes, static_cast<std::uint32_t>(length)});
}

ByteEdits ByteEdits::between(const Bytes& base, const Bytes& target) {
    ByteEdits edits;
    const size_t baseSize = base.size();
    const size_t targetSize = target.size();
    if (baseSize >= kNewBytes || targetSize >= kNewBytes) {
        edits.add(target.data(), targetSize);
        return edits;
    }
    size_t b = 0;
    size_t t = 0;
    for (int changes = 0; changes <= kMostChangesInPlace; ++changes) {
        const auto differs =
            std::mismatch(base.begin() + static_cast<std::ptrdiff_t>(b), base.end(),
                          target.begin() + static_cast<std::ptrdiff_t>(t), target.end());
        const auto run = static_cast<size_t>(differs.first - base.begin()) - b;
        edits.copy(b, run);
        b += run;
        t += run;
        if (b == baseSize || t == targetSize)
            break;
        size_t changed = 0;
        for (size_t d = 1;
             d <= kChangeReach && b + d + kInStep <= baseSize && t + d + kInStep <= targetSize; ++d)
            if (std::memcmp(base.data() + b + d, target.data() + t + d, kInStep) == 0) {
                changed = d;
                break;
            }
        if (changed == 0)
            break;
        edits.add(target.data() + t, changed);
        b += changed;
        t += changed;
    }
    // What is left: a run inserted or removed before a common tail.
    const size_t most = std::min(baseSize - b, targetSize - t);
    size_t tail = 0;
    while (tail < most && base[baseSize - 1 - tail] == target[targetSize - 1 - tail])
        ++tail;
    edits.add(target.data() + t, targetSize - t - tail);
    edits.copy(baseSize - tail, tail);
    return edits;
}

ByteEdits::Bytes ByteEdits::applyTo(const Bytes& base) const {
    size_t length = 0;
    for (const Piece& piece : pieces)
        length += piece.length;
    Bytes target;
    target.reserve(length);
    size_t next = 0;
    for (const Piece& piece : pieces) {
        if (piece.from == kNewBytes) {
            const auto start = newBytes.begin() + static_cast<std::ptrdiff_t>(next);
            target.insert(target.end(), start, start + piece.length);
            next += piece.length;
        } else if (size_t{piece.from} + piece.length <= base.size()) {
            const auto start = base.begin() + piece.from;
            target.insert(target.end(), start, start + piece.length);
        } else {
            return {}; // not the base the edits were found from
        }
    }
    return target;
}

size_t ByteEdits::size() const {
    return pieces.size() * sizeof(Piece) + newBytes.size();
}

std::uint64_t fingerprintOf(const ByteEdits::Bytes& bytes) {
    // FNV-1a over eight bytes at a time, then the bytes left and the length.
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = 14695981039346656037ULL;
    size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        hash = (hash ^ word) * kPrime;
        hash ^= hash >> 29;
    }
    for (; at < bytes.size(); ++at)
        hash = (hash ^ bytes[at]) * kPrime;
    return (hash ^ bytes.size()) * kPrime;
}
