// The host's growable array: its fixed 24-byte layout, growth by the grow
// length, and element handling for types that own memory (checked under the
// address sanitizer with std::wstring elements).
#include "host/rx/AcArray.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Texts = AcArray<std::wstring>;

// Copies through begin() and end(), so one comparison checks length, order and values together.
// The copy also reads every string, so an element left in freed storage is touched here.
std::vector<std::wstring> contents(const Texts& array) {
    return {array.begin(), array.end()};
}

// Long enough to live on the heap, so a missed destructor or a copy from
// freed storage shows under the sanitizer.
std::wstring text(const wchar_t* name) {
    return std::wstring(name) + L" with a tail long enough to leave the small-string buffer";
}

// The size is asserted for a plain and for an owning element type, since the layout must not
// depend on what the array holds.
TEST(AcArray, KeepsTheRecordLayoutOfPointerAndThreeLengths) {
    static_assert(sizeof(AcArray<int>) == 24);
    static_assert(sizeof(AcArray<std::wstring>) == 24);
    AcArray<int> array;
    std::byte raw[sizeof array];
    // The bytes are copied out because the fields are checked by position. Offset 8 skips the
    // pointer, and three 4-byte lengths then fill bytes 8 to 19 of the 24.
    std::memcpy(raw, &array, sizeof array);
    int32_t lengths[3];
    std::memcpy(lengths, raw + 8, sizeof lengths);
    EXPECT_EQ(lengths[0], 0); // physical
    EXPECT_EQ(lengths[1], 0); // logical
    EXPECT_EQ(lengths[2], 8); // grow
}

TEST(AcArray, GrowsByTheGrowLengthOrToWhatIsNeeded) {
    AcArray<int> array(/*physicalLength=*/0, /*growLength=*/3);
    // With a grow length of 3, the first append takes the storage from 0 to 3 and the next two
    // fit. The fourth needs 4 places and gets 3 + 3 = 6, and the seventh needs 7 and gets 9.
    const int expectedPhysical[] = {3, 3, 3, 6, 6, 6, 9};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(array.append(i * 10), i);
        EXPECT_EQ(array.physicalLength(), expectedPhysical[i]) << "after append " << i;
    }
    AcArray<int> many(/*physicalLength=*/0, /*growLength=*/2);
    // Five places are needed at once and one step of 2 is too short, so the storage becomes
    // exactly 5, not the next multiple, 6. The temporary array lives until the end of the
    // statement, long enough to be copied from.
    many.append(AcArray<int>().setLogicalLength(5));
    EXPECT_EQ(many.physicalLength(), 5);
    EXPECT_EQ(many.length(), 5);
}

TEST(AcArray, InsertsAndRemovesOwningElementsInOrder) {
    Texts array(/*physicalLength=*/0, /*growLength=*/2);
    array.append(text(L"b"));
    array.append(text(L"d"));
    array.insertAt(/*index=*/0, text(L"a")); // grows while shifting
    // The array is now a, b, d, so index 2 puts c before d and only d has to shift.
    array.insertAt(/*index=*/2, text(L"c"));
    // An index equal to the length, here 4, is valid and acts as an append.
    array.insertAt(/*index=*/4, text(L"e")); // at the end
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"a"), text(L"b"), text(L"c"),
                                                          text(L"d"), text(L"e")}));
    // Each call returns the array, so the next one sees the shortened list: b goes first, then a
    // from the front, then e from the back.
    array.removeAt(1).removeFirst().removeLast();
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"c"), text(L"d")}));
}

TEST(AcArray, AppendsAndInsertsItsOwnElementsSafely) {
    // A grow length of 1 leaves no spare place after the first append, so the next one has to
    // reallocate.
    Texts array(/*physicalLength=*/0, /*growLength=*/1);
    array.append(text(L"x"));
    array.append(array[0]); // the storage moves during this append
    // The argument refers into the array itself, so its value must survive the shifting of the
    // elements, and any move of the storage, before it is stored at the front.
    array.insertAt(/*index=*/0, array.last());
    // Source and target are the same array of 3. The count to copy has to be fixed before the
    // length changes, which gives 6.
    array.append(array);
    EXPECT_EQ(array.length(), 6);
    for (const std::wstring& t : array)
        EXPECT_EQ(t, text(L"x"));
}

TEST(AcArray, FindsAndRemovesTheFirstOccurrenceFromAStart) {
    AcArray<int> array;
    for (int v : {5, 7, 5, 9})
        array.append(v);
    int index = -1;
    EXPECT_TRUE(array.find(5, index));
    EXPECT_EQ(index, 0);
    // The third argument is the index where the search starts, so the 5 at index 0 is skipped and
    // the one at 2 is found.
    EXPECT_TRUE(array.find(5, index, 1));
    EXPECT_EQ(index, 2);
    index = -1;
    EXPECT_FALSE(array.find(7, index, 2));
    EXPECT_EQ(index, -1) << "a miss leaves the index alone";
    EXPECT_FALSE(array.contains(4));

    EXPECT_TRUE(array.remove(5));
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{7, 5, 9}));
    EXPECT_FALSE(array.remove(4));
    EXPECT_EQ(array.length(), 3);
}

TEST(AcArray, LogicalLengthAddsEmptyElementsAndDestroysCutOnes) {
    Texts array;
    array.append(text(L"kept"));
    array.append(text(L"cut"));
    array.setLogicalLength(1);
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"kept")}));
    // The second place held "cut" before. It must come back as an empty string, not as the old
    // text.
    array.setLogicalLength(3);
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"kept"), L"", L""}));

    // Pointers have no constructor to clear them, so the array itself must set new places to null.
    AcArray<void*> pointers;
    pointers.setLogicalLength(4);
    for (void* p : pointers)
        EXPECT_EQ(p, nullptr);
}

TEST(AcArray, PhysicalLengthZeroFreesAndShorterStorageDropsElements) {
    Texts array;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        array.append(text(name));
    array.setPhysicalLength(2);
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"a"), text(L"b")}));
    array.setPhysicalLength(0);
    EXPECT_EQ(array.asArrayPtr(), nullptr);
    EXPECT_TRUE(array.isEmpty());
    // Appending after the storage was freed shows that the array can start again from a null
    // pointer.
    array.append(text(L"again"));
    EXPECT_EQ(array.first(), text(L"again"));
}

TEST(AcArray, CopiesAreIndependentAndMovesEmptyTheSource) {
    Texts original(/*physicalLength=*/0, /*growLength=*/4);
    original.append(text(L"one"));
    original.append(text(L"two"));
    Texts copy = original;
    copy.setAt(/*index=*/0, text(L"changed"));
    EXPECT_EQ(original[0], text(L"one"));
    EXPECT_EQ(copy.growLength(), 4);

    Texts moved = std::move(copy);
    EXPECT_EQ(contents(moved), (std::vector<std::wstring>{text(L"changed"), text(L"two")}));
    EXPECT_TRUE(copy.isEmpty()); // a moved-from array is empty and usable

    original = moved;
    // The second name makes the assignment hand the array to itself. Destroying the old elements
    // before reading the source would lose the contents.
    const Texts& same = original;
    original = same;
    EXPECT_EQ(contents(original), contents(moved));
    EXPECT_TRUE(original == moved);
}

TEST(AcArray, ReversesAndEmptiesKeepingStorage) {
    Texts array;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        array.append(text(name));
    array.reverse();
    EXPECT_EQ(contents(array), (std::vector<std::wstring>{text(L"c"), text(L"b"), text(L"a")}));
    const int physical = array.physicalLength();
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.physicalLength(), physical);
}

TEST(AcArray, ANonPositiveGrowLengthStillGrows) {
    // A step of 0 or less would never make room. After both settings the grow length reads 1, so
    // each append can still get its place.
    AcArray<int> array(/*physicalLength=*/0, /*growLength=*/0);
    array.setGrowLength(-5);
    for (int i = 0; i < 3; ++i)
        array.append(i);
    EXPECT_EQ(array.length(), 3);
    EXPECT_EQ(array.growLength(), 1);
}

} // namespace
