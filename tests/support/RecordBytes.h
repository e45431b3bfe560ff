// Reading a fixed-layout record as another module does: by byte offset.
#pragma once

#include "core/BoundedText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

namespace recordbytes {

/// The value of type T at byte `offset` of `record`.
template <class T, class Record> T valueAt(const Record& record, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof value);
    return value;
}

/// The text of the UTF-16 field of `units` units at byte `offset`.
template <class Record> std::wstring textAt(const Record& record, size_t offset, size_t units) {
    std::u16string field(units, u'\0');
    std::memcpy(field.data(), reinterpret_cast<const unsigned char*>(&record) + offset,
                units * sizeof(char16_t));
    return textOfField(field);
}

/// Expects each (offset, value) pair of `expected` in `record`.
template <class T, class Record>
void expectValuesAt(const Record& record, std::initializer_list<std::pair<size_t, T>> expected) {
    for (const auto& [offset, value] : expected)
        EXPECT_EQ(valueAt<T>(record, offset), value) << "at byte " << offset;
}

/// Expects each (offset, text) pair of `expected` in the fields of `units`
/// units of `record`.
template <class Record>
void expectTextsAt(const Record& record, size_t units,
                   std::initializer_list<std::pair<size_t, const wchar_t*>> expected) {
    for (const auto& [offset, text] : expected)
        EXPECT_EQ(textAt(record, offset, units), text) << "at byte " << offset;
}

} // namespace recordbytes
