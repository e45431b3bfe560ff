// One byte stream kept as the edits that make it from another, for the undo
// history: a container's stream before and after a command differs in the
// entries the command changed and its count, so the edits stay small while
// the streams grow with the container.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteEdits {
public:
    using Bytes = std::vector<Adesk::UInt8>;

    /// The edits that make `target` from `base`. They find bytes changed in
    /// place and one run inserted or removed; anything else becomes new bytes.
    static ByteEdits between(const Bytes& base, const Bytes& target);

    /// `target` made again from the `base` the edits were found from.
    Bytes applyTo(const Bytes& base) const;

    /// What the edits keep, in bytes.
    size_t size() const;

private:
    /// `length` bytes taken from the base at `from`, or, with `from` at
    /// kNewBytes, the next `length` of `newBytes`.
    struct Piece {
        std::uint32_t from;
        std::uint32_t length;
    };
    static constexpr std::uint32_t kNewBytes = UINT32_MAX;

    void copy(size_t from, size_t length);
    void add(const Adesk::UInt8* bytes, size_t length);

    std::vector<Piece> pieces;
    Bytes newBytes;
};

/// A 64-bit fingerprint of `bytes`, to check that a stream is the one a set
/// of edits was found against.
std::uint64_t fingerprintOf(const ByteEdits::Bytes& bytes);
