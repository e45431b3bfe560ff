// A list of wide strings in one buffer, each with its NUL, the list ending in
// a second NUL, as the product's modules exchange them.
#pragma once

#include "host/rx/Adesk.h"

#include <cstdint>

/// The buffer comes from the C allocator and grows by 200 characters; the
/// cursor walks the strings. Copies go through assign().
class VxSStrings {
public:
    VxSStrings() = default;
    virtual ~VxSStrings() { clear(); }
    VxSStrings(const VxSStrings&) = delete;
    VxSStrings& operator=(const VxSStrings&) = delete;

    /// Appends `text` with its NUL; false for a null text or when the buffer
    /// cannot grow (the list then stays as it was).
    bool append(const ACHAR* text);
    /// Frees the buffer: the list is empty.
    void clear();
    /// The cursor to the first string (none for an empty list).
    void rewind() { cursor = buffer; }
    /// Moves the cursor past the current string; at the list's end it has none.
    void next();
    /// The string at the cursor; null when it has none.
    const ACHAR* current() const { return cursor; }
    bool atEnd() const { return cursor == nullptr; }
    /// True when a string equals `text`: character for character when
    /// `exact`, else by the locale's collation.
    bool contains(const ACHAR* text, bool exact) const;
    /// Replaces the list by the strings of a double-NUL-terminated list; one
    /// leading NUL of it is skipped. False when a string cannot be appended.
    bool load(const ACHAR* list);
    /// Replaces the list by a copy of `other`, its cursor at the same string.
    /// False when the copy cannot be allocated (the list is then empty).
    bool assign(const VxSStrings& other);

    uint64_t size() const { return length; }

private:
    ACHAR* buffer = nullptr;
    ACHAR* cursor = nullptr;
    uint64_t capacity = 0;
    /// The strings and their NULs, without the list's final NUL.
    uint64_t length = 0;
};
