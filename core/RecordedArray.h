// An array of a database object that records each of its changes for undo
// through the object's undo filer: the index and the value of an element
// inserted or removed, the whole array only when it is replaced at once. The
// object leaves the array out of its undo stream and hands the records back
// to applyRecord from its applyPartialUndo, so that a command that changes
// one element records one element, however long the array grows.
//
// An element taken out of the first half moves the elements before it up
// and leaves room at the start, which an element put into the first half
// takes again: emptying a list from its start, and undoing that, moves no
// element. The room goes when the whole array is handed out.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <algorithm>
#include <cstdint>

namespace recorded_array {

inline void writeValue(AcDbDwgFiler* filer, AcDbObjectId id) {
    filer->writeSoftPointerId(AcDbSoftPointerId(id));
}
inline void readValue(AcDbDwgFiler* filer, AcDbObjectId& id) {
    AcDbSoftPointerId read;
    filer->readSoftPointerId(&read);
    id = read;
}
inline void writeValue(AcDbDwgFiler* filer, int number) {
    filer->writeInt32(number);
}
inline void readValue(AcDbDwgFiler* filer, int& number) {
    Adesk::Int32 read = 0;
    filer->readInt32(&read);
    number = read;
}

} // namespace recorded_array

template <class T> class RecordedArray {
public:
    /// The changes are recorded in the undo filer of `owner`, as records of
    /// the class `ownerClass` answers, whose applyPartialUndo reads them.
    RecordedArray(AcDbObject* owner, AcRxClass* (*ownerClass)())
        : owner(owner), ownerClass(ownerClass) {}
    RecordedArray(const RecordedArray&) = delete;
    RecordedArray& operator=(const RecordedArray&) = delete;

    /// Replaces the whole array.
    RecordedArray& operator=(const AcArray<T>& array) {
        closeRoom();
        if (array == values)
            return *this;
        if (AcDbDwgFiler* filer = startRecord(kReplaced)) {
            filer->writeInt32(values.length());
            for (const T& value : values)
                recorded_array::writeValue(filer, value);
        }
        values = array;
        ++changes;
        ++reshapes;
        changedFrom = 0;
        changedTo = length();
        return *this;
    }

    operator const AcArray<T>&() const {
        closeRoom();
        return values;
    }
    /// How many times the contents changed: an equal count means the
    /// array is as it was.
    std::uint64_t changeCount() const { return changes; }
    /// How many of those changes were other than an element appended at
    /// the end: an equal count means the array is as it was, followed by
    /// the elements appended since.
    std::uint64_t reshapeCount() const { return reshapes; }
    /// The positions, from `from` up to `to`, whose element or the element
    /// before it changed since the last markUnchanged (every one while it
    /// was never called): an element put in and the one after it, the
    /// element that took the place of one taken out. A check of each
    /// element and of its order against the one before it, read over these
    /// alone, reads every element and every pair of neighbours that is new.
    struct Span {
        int from = 0;
        int to = 0;
    };
    Span changedSpan() const { return {changedFrom, changedTo}; }
    void markUnchanged() const { changedFrom = changedTo = 0; }
    int length() const { return values.length() - room; }
    bool isEmpty() const { return length() == 0; }
    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }
    bool find(const T& value, int& index) const {
        const T* found = std::find(begin(), end(), value);
        if (found == end())
            return false;
        index = static_cast<int>(found - begin());
        return true;
    }
    const T& operator[](int index) const { return values[room + index]; }
    const T& first() const { return (*this)[0]; }
    const T& last() const { return values.last(); }
    const T* begin() const { return values.begin() + room; }
    const T* end() const { return values.end(); }
    const T* asArrayPtr() const { return begin(); }
    /// The elements it holds before it grows: the room at the start is not
    /// counted.
    int physicalLength() const { return values.physicalLength() - room; }
    /// Room only: nothing to record.
    void setPhysicalLength(int length) {
        closeRoom();
        values.setPhysicalLength(length);
    }

    int append(const T& value) {
        insertAt(length(), value);
        return length() - 1;
    }
    void insertAt(int index, const T& value) {
        if (AcDbDwgFiler* filer = startRecord(kInserted)) {
            filer->writeInt32(index);
            recorded_array::writeValue(filer, value);
        }
        // The value may be an element of the array, which moves.
        const T copy = value;
        if (index != length())
            ++reshapes;
        spanInserted(index);
        if (room > 0 && index <= length() / 2) {
            T* start = values.asArrayPtr() + --room;
            std::move(start + 1, start + 1 + index, start);
            start[index] = copy;
            ++changes;
            return;
        }
        // The room doubles: an array grown by a fixed step copies itself
        // once a step, which for thousands of elements is quadratic.
        if (values.length() == values.physicalLength())
            values.setPhysicalLength(values.length() < 4 ? 8 : 2 * values.length());
        values.insertAt(room + index, copy);
        ++changes;
    }
    void removeAt(int index) {
        if (AcDbDwgFiler* filer = startRecord(kRemoved)) {
            filer->writeInt32(index);
            recorded_array::writeValue(filer, (*this)[index]);
        }
        if (index < length() / 2) {
            T* start = values.asArrayPtr() + room++;
            std::move_backward(start, start + index, start + index + 1);
            *start = T{};
        } else {
            values.removeAt(room + index);
        }
        ++changes;
        ++reshapes;
        spanRemoved(index);
    }
    /// Removes the first `value`; false when there is none.
    bool remove(const T& value) {
        int index = 0;
        if (!find(value, index))
            return false;
        removeAt(index);
        return true;
    }
    void removeAll() { *this = AcArray<T>(); }
    /// Cuts the array to `length`, or fills it up with default values.
    void setLogicalLength(int length) {
        AcArray<T> array = *this;
        array.setLogicalLength(length);
        *this = array;
    }

    /// Puts back the change of a record, the owner's class read off it
    /// already, and records the opposite change; eInvalidInput, changing
    /// nothing, when the record does not fit the array.
    Acad::ErrorStatus applyRecord(AcDbDwgFiler* filer) {
        Adesk::Int16 change = 0;
        Adesk::Int32 number = 0;
        filer->readInt16(&change);
        filer->readInt32(&number);
        if (change == kReplaced) {
            AcArray<T> array;
            for (Adesk::Int32 i = 0; i < number && filer->filerStatus() == Acad::eOk; ++i) {
                T value{};
                recorded_array::readValue(filer, value);
                array.append(value);
            }
            if (filer->filerStatus() != Acad::eOk)
                return filer->filerStatus();
            *this = array;
            return Acad::eOk;
        }
        T value{};
        recorded_array::readValue(filer, value);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        if (change == kInserted && number >= 0 && number < length() && (*this)[number] == value) {
            removeAt(number);
            return Acad::eOk;
        }
        if (change == kRemoved && number >= 0 && number <= length()) {
            insertAt(number, value);
            return Acad::eOk;
        }
        return Acad::eInvalidInput;
    }

private:
    /// What a record says was done; undoing it does the opposite.
    enum Change : Adesk::Int16 {
        kInserted = 1, // the index, the value
        kRemoved = 2,  // the index, the value
        kReplaced = 3, // the length and the values before
    };

    /// The owner's undo filer with the start of a record written, or null.
    AcDbDwgFiler* startRecord(Change change) const {
        AcDbDwgFiler* filer = owner->undoFiler();
        if (filer != nullptr) {
            filer->writeAddress(ownerClass());
            filer->writeInt16(change);
        }
        return filer;
    }

    /// Widens the changed span over an element put in at `index`, before the
    /// array holds it, and the element after it. (The positions after
    /// `index` move on by one; the span's start moves to `index` at most.)
    void spanInserted(int index) {
        changedFrom = changedFrom < changedTo ? std::min(changedFrom, index) : index;
        const int to = changedTo > index ? changedTo + 1 : changedTo;
        changedTo = std::min(std::max(to, index + 2), length() + 1);
    }
    /// Narrows the changed span over the element taken out at `index`, the
    /// array without it, and widens it over the element now there.
    void spanRemoved(int index) {
        int to = changedTo > index ? changedTo - 1 : changedTo;
        if (index < length()) {
            changedFrom = changedFrom < changedTo ? std::min(changedFrom, index) : index;
            to = std::max(to, index + 1);
        }
        if (changedFrom >= to)
            changedFrom = to = 0;
        changedTo = to;
    }

    /// Moves the elements down over the room at the start.
    void closeRoom() const {
        if (room == 0)
            return;
        std::move(values.begin() + room, values.end(), values.begin());
        values.setLogicalLength(values.length() - room);
        room = 0;
    }

    AcDbObject* owner;
    AcRxClass* (*ownerClass)();
    /// The elements after `room` unused ones; handing the array out closes
    /// the room.
    mutable AcArray<T> values{/*physicalLength=*/0, /*growLength=*/8};
    mutable int room = 0;
    std::uint64_t changes = 0;
    std::uint64_t reshapes = 0;
    mutable int changedFrom = 0;
    mutable int changedTo = 0;
};
