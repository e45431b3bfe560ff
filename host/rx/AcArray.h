// The host's growable array. Its 24-byte layout (element pointer, then the
// physical, logical and grow lengths as 32-bit ints) is part of records that
// other modules read as raw bytes, so the members and their order are fixed.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

/// A growable array of values of type T, owned by the array. Slots
/// [0, logicalLength) hold live elements; the rest of the physical length is
/// raw storage, so element types with constructors and destructors (texts,
/// records with arrays inside) are safe. When the array is full it grows by its
/// grow length, or to the size needed if that is larger. Elements are found and
/// removed by their operator==, which for the geometry types is the tolerance
/// comparison of the global tolerance.
///
/// An index outside the array is a bug of the caller and is asserted.
template <class T> class AcArray {
public:
    /// Empty, with no storage and a grow length of 8.
    AcArray() noexcept = default;
    explicit AcArray(int physicalLength, int growLength = 8)
        : mGrowLen(growLength > 0 ? growLength : 1) {
        if (physicalLength > 0)
            reallocate(physicalLength);
    }

    AcArray(const AcArray& source) : mGrowLen(source.mGrowLen) {
        if (source.mPhysicalLen > 0)
            reallocate(source.mPhysicalLen);
        try {
            std::uninitialized_copy_n(source.mpArray, source.mLogicalLen, mpArray);
        } catch (...) {
            release();
            throw;
        }
        mLogicalLen = source.mLogicalLen;
    }

    AcArray(AcArray&& source) noexcept
        : mpArray(std::exchange(source.mpArray, nullptr)),
          mPhysicalLen(std::exchange(source.mPhysicalLen, 0)),
          mLogicalLen(std::exchange(source.mLogicalLen, 0)), mGrowLen(source.mGrowLen) {}

    ~AcArray() { release(); }

    AcArray& operator=(const AcArray& source) {
        if (this != &source) {
            AcArray copy(source);
            swap(copy);
        }
        return *this;
    }

    AcArray& operator=(AcArray&& source) noexcept {
        if (this != &source) {
            AcArray taken(std::move(source));
            swap(taken);
        }
        return *this;
    }

    bool operator==(const AcArray& other) const {
        if (mLogicalLen != other.mLogicalLen)
            return false;
        for (int i = 0; i < mLogicalLen; ++i)
            if (!(mpArray[i] == other.mpArray[i]))
                return false;
        return true;
    }

    void swap(AcArray& other) noexcept {
        std::swap(mpArray, other.mpArray);
        std::swap(mPhysicalLen, other.mPhysicalLen);
        std::swap(mLogicalLen, other.mLogicalLen);
        std::swap(mGrowLen, other.mGrowLen);
    }

    /// Appends a copy of `value` and returns its index. `value` may be an
    /// element of this array.
    int append(const T& value) { return emplaceLast(value); }
    int append(T&& value) { return emplaceLast(std::move(value)); }

    /// Appends copies of all elements of `source` (which may be this array).
    AcArray& append(const AcArray& source) {
        const int count = source.mLogicalLen;
        if (count == 0)
            return *this;
        reserveFor(mLogicalLen + count);
        std::uninitialized_copy_n(source.mpArray, count, mpArray + mLogicalLen);
        mLogicalLen += count;
        return *this;
    }

    /// Inserts a copy of `value` before `index`; `index == length()` appends.
    AcArray& insertAt(int index, const T& value) {
        assert(index >= 0 && index <= mLogicalLen && "insertAt index within [0, length]");
        T copy(value);
        if (index == mLogicalLen) {
            emplaceLast(std::move(copy));
            return *this;
        }
        reserveFor(mLogicalLen + 1);
        std::construct_at(mpArray + mLogicalLen, std::move(mpArray[mLogicalLen - 1]));
        ++mLogicalLen;
        std::move_backward(mpArray + index, mpArray + mLogicalLen - 2, mpArray + mLogicalLen - 1);
        mpArray[index] = std::move(copy);
        return *this;
    }

    /// Removes the element at `index`; later elements move down by one.
    AcArray& removeAt(int index) {
        assert(index >= 0 && index < mLogicalLen && "removeAt index within the array");
        std::move(mpArray + index + 1, mpArray + mLogicalLen, mpArray + index);
        --mLogicalLen;
        std::destroy_at(mpArray + mLogicalLen);
        return *this;
    }

    AcArray& removeFirst() { return removeAt(0); }
    AcArray& removeLast() { return removeAt(mLogicalLen - 1); }

    /// Removes the first element equal to `value` at or after `start`; false
    /// when there is none.
    bool remove(const T& value, int start = 0) {
        int index = 0;
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }

    /// Ends the logical length at zero; the storage stays for reuse.
    AcArray& removeAll() {
        std::destroy_n(mpArray, mLogicalLen);
        mLogicalLen = 0;
        return *this;
    }

    T& at(int index) {
        assert(index >= 0 && index < mLogicalLen && "index within the array");
        return mpArray[index];
    }
    const T& at(int index) const {
        assert(index >= 0 && index < mLogicalLen && "index within the array");
        return mpArray[index];
    }
    T& operator[](int index) { return at(index); }
    const T& operator[](int index) const { return at(index); }

    AcArray& setAt(int index, const T& value) {
        at(index) = value;
        return *this;
    }

    T& first() { return at(0); }
    const T& first() const { return at(0); }
    T& last() { return at(mLogicalLen - 1); }
    const T& last() const { return at(mLogicalLen - 1); }

    int length() const { return mLogicalLen; }
    int logicalLength() const { return mLogicalLen; }
    int physicalLength() const { return mPhysicalLen; }
    int growLength() const { return mGrowLen; }
    bool isEmpty() const { return mLogicalLen == 0; }

    /// A grow length below 1 would stop a full array from growing; it is
    /// taken as 1.
    AcArray& setGrowLength(int growLength) {
        mGrowLen = growLength > 0 ? growLength : 1;
        return *this;
    }

    /// Finds the first element equal to `value` at or after `start`; its index
    /// goes to `index` only when found.
    bool find(const T& value, int& index, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < mLogicalLen; ++i) {
            if (mpArray[i] == value) {
                index = i;
                return true;
            }
        }
        return false;
    }

    bool contains(const T& value, int start = 0) const {
        int index = 0;
        return find(value, index, start);
    }

    /// Sets the number of elements. New elements are value-initialised (zero
    /// for numbers and pointers); elements past the new length are destroyed.
    AcArray& setLogicalLength(int length) {
        // Emptying takes the short way: it never reaches the growing branch,
        // which the optimiser would otherwise follow with a negative length.
        if (length <= 0)
            return removeAll();
        if (length < mLogicalLen) {
            std::destroy(mpArray + length, mpArray + mLogicalLen);
        } else if (length > mLogicalLen) {
            if (length > mPhysicalLen)
                reallocate(length);
            std::uninitialized_value_construct(mpArray + mLogicalLen, mpArray + length);
        }
        mLogicalLen = length;
        return *this;
    }

    /// Sets the storage size; elements that no longer fit are destroyed.
    /// Zero frees the storage.
    AcArray& setPhysicalLength(int length) {
        if (length <= 0) {
            release();
            return *this;
        }
        if (length != mPhysicalLen)
            reallocate(length);
        return *this;
    }

    AcArray& reverse() {
        std::reverse(mpArray, mpArray + mLogicalLen);
        return *this;
    }

    T* asArrayPtr() { return mpArray; }
    const T* asArrayPtr() const { return mpArray; }

    T* begin() { return mpArray; }
    T* end() { return mpArray + mLogicalLen; }
    const T* begin() const { return mpArray; }
    const T* end() const { return mpArray + mLogicalLen; }

private:
    template <class U> int emplaceLast(U&& value) {
        if (mLogicalLen < mPhysicalLen) {
            std::construct_at(mpArray + mLogicalLen, std::forward<U>(value));
            return mLogicalLen++;
        }
        // The value may live in the storage about to be replaced, so the new
        // element is built in the new storage before the old one is let go.
        const int newLength = grownLength(mLogicalLen + 1);
        T* storage = std::allocator<T>().allocate(static_cast<size_t>(newLength));
        try {
            std::construct_at(storage + mLogicalLen, std::forward<U>(value));
        } catch (...) {
            std::allocator<T>().deallocate(storage, static_cast<size_t>(newLength));
            throw;
        }
        adopt(storage, newLength);
        return mLogicalLen++;
    }

    int grownLength(int needed) const {
        const int64_t stepped = static_cast<int64_t>(mPhysicalLen) + mGrowLen;
        return stepped > needed ? static_cast<int>(stepped) : needed;
    }

    void reserveFor(int needed) {
        if (needed > mPhysicalLen)
            reallocate(grownLength(needed));
    }

    void reallocate(int newLength) {
        T* storage = std::allocator<T>().allocate(static_cast<size_t>(newLength));
        if (mLogicalLen > newLength) {
            std::destroy(mpArray + newLength, mpArray + mLogicalLen);
            mLogicalLen = newLength;
        }
        adopt(storage, newLength);
    }

    // Moves the live elements into `storage` and frees the old storage.
    void adopt(T* storage, int newLength) {
        std::uninitialized_move_n(mpArray, mLogicalLen, storage);
        std::destroy_n(mpArray, mLogicalLen);
        if (mpArray != nullptr)
            std::allocator<T>().deallocate(mpArray, static_cast<size_t>(mPhysicalLen));
        mpArray = storage;
        mPhysicalLen = newLength;
    }

    void release() {
        std::destroy_n(mpArray, mLogicalLen);
        if (mpArray != nullptr)
            std::allocator<T>().deallocate(mpArray, static_cast<size_t>(mPhysicalLen));
        mpArray = nullptr;
        mPhysicalLen = 0;
        mLogicalLen = 0;
    }

    T* mpArray = nullptr;
    int32_t mPhysicalLen = 0;
    int32_t mLogicalLen = 0;
    int32_t mGrowLen = 8;
};

static_assert(sizeof(AcArray<double>) == 24, "AcArray is 24 bytes inside records");

class AcGePoint2d;
class AcGePoint3d;
class AcGeVector2d;
class AcGeVector3d;

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGeVector2dArray = AcArray<AcGeVector2d>;
using AcGeVector3dArray = AcArray<AcGeVector3d>;
using AcGeDoubleArray = AcArray<double>;
using AcGeIntArray = AcArray<int>;
using AcDbIntArray = AcArray<int>;
using AcDbVoidPtrArray = AcArray<void*>;
