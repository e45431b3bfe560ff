// An array of a database object that records each of its changes for undo
// through the object's undo filer: the index and the value of an element
// inserted or removed, the whole array only when it is replaced at once. The
// object leaves the array out of its undo stream and hands the records back
// to applyRecord from its applyPartialUndo, so that a command that changes
// one element records one element, however long the array grows.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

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
        if (array == values)
            return *this;
        if (AcDbDwgFiler* filer = startRecord(kReplaced)) {
            filer->writeInt32(values.length());
            for (const T& value : values)
                recorded_array::writeValue(filer, value);
        }
        values = array;
        ++changes;
        return *this;
    }

    operator const AcArray<T>&() const { return values; }
    /// How many times the contents changed: an equal count means the
    /// array is as it was.
    std::uint64_t changeCount() const { return changes; }
    int length() const { return values.length(); }
    bool isEmpty() const { return values.isEmpty(); }
    bool contains(const T& value) const { return values.contains(value); }
    bool find(const T& value, int& index) const { return values.find(value, index); }
    const T& operator[](int index) const { return values[index]; }
    const T& first() const { return values.first(); }
    const T& last() const { return values.last(); }
    const T* begin() const { return values.begin(); }
    const T* end() const { return values.end(); }
    const T* asArrayPtr() const { return values.asArrayPtr(); }
    int physicalLength() const { return values.physicalLength(); }
    /// Room only: nothing to record.
    void setPhysicalLength(int length) { values.setPhysicalLength(length); }

    int append(const T& value) {
        insertAt(values.length(), value);
        return values.length() - 1;
    }
    void insertAt(int index, const T& value) {
        if (AcDbDwgFiler* filer = startRecord(kInserted)) {
            filer->writeInt32(index);
            recorded_array::writeValue(filer, value);
        }
        // The room doubles: an array grown by a fixed step copies itself
        // once a step, which for thousands of elements is quadratic.
        if (values.length() == values.physicalLength())
            values.setPhysicalLength(values.length() < 4 ? 8 : 2 * values.length());
        values.insertAt(index, value);
        ++changes;
    }
    void removeAt(int index) {
        if (AcDbDwgFiler* filer = startRecord(kRemoved)) {
            filer->writeInt32(index);
            recorded_array::writeValue(filer, values[index]);
        }
        values.removeAt(index);
        ++changes;
    }
    /// Removes the first `value`; false when there is none.
    bool remove(const T& value) {
        int index = 0;
        if (!values.find(value, index))
            return false;
        removeAt(index);
        return true;
    }
    void removeAll() { *this = AcArray<T>(); }
    /// Cuts the array to `length`, or fills it up with default values.
    void setLogicalLength(int length) {
        AcArray<T> array = values;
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
        if (change == kInserted && number >= 0 && number < values.length() &&
            values[number] == value) {
            removeAt(number);
            return Acad::eOk;
        }
        if (change == kRemoved && number >= 0 && number <= values.length()) {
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

    AcDbObject* owner;
    AcRxClass* (*ownerClass)();
    AcArray<T> values{/*physicalLength=*/0, /*growLength=*/8};
    std::uint64_t changes = 0;
};
