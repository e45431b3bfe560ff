// For tests only, never included by product code: counts the entries the
// scheme groups' lookups read, so that a test can tell a grouping whose
// lookups read an entry or two from one that reads whole lists.
#pragma once

/// While it lives, every lookup of SchemeGroupArray, of a group's id lists
/// and of a DistinctIdList adds the entries it reads (an index lookup reads
/// one) to entriesRead().
class ScopedSchemeLookupCount {
public:
    ScopedSchemeLookupCount();
    ~ScopedSchemeLookupCount();
    ScopedSchemeLookupCount(const ScopedSchemeLookupCount&) = delete;
    ScopedSchemeLookupCount& operator=(const ScopedSchemeLookupCount&) = delete;

    long long entriesRead() const { return count; }

private:
    long long count = 0;
    long long* outer;
};
