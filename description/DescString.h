// The template lines of a description: one line of text with placeholders,
// and the list of them a description owns.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HeldValues;

/// One template line, such as "&N&P&S&D1": its own copy of the text (or
/// none), a type (0 for every line this system makes), a vector and a value,
/// which are only copied and filed.
class DescString {
public:
    DescString() = default;
    /// A copy of the text, when one is given.
    DescString(const ACHAR* text, Adesk::Int32 type);
    DescString(const DescString& other) = default;
    DescString& operator=(const DescString& other) = default;
    virtual ~DescString() = default;

    /// Takes the other line's text (or none), type, vector and value.
    void copy(const DescString& other) { *this = other; }
    /// Takes a copy of the text; null leaves none.
    void setText(const ACHAR* text);
    /// The text, or null when there is none.
    const ACHAR* getText() const { return text ? text->c_str() : nullptr; }

    /// Int32 23, Int32 2, Vector3d, the escaped text, the type as 4 raw
    /// bytes, Double value.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    /// Reads the value only from version 2 on.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    /// 100 "DescString", 70 23, 71 2, 10 vector, 72 the text's length + 1
    /// and 1 the text (72 0 alone without a text), 73 type. No value.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    /// Adds what a line can hold to `held`: its vector and value within the
    /// drawing's reach.
    void holdValues(HeldValues& held) const;

    Adesk::Int32 type = 0;
    AcGeVector3d vector;
    double value = 0.0;

private:
    std::optional<std::wstring> text;
};

/// The template lines of one description, owned copies of what callers pass,
/// and a vector that is only filed.
class DescStringArray {
public:
    DescStringArray() = default;
    DescStringArray(const DescStringArray&) = delete;
    DescStringArray& operator=(const DescStringArray&) = delete;
    virtual ~DescStringArray() = default;

    int length() const { return static_cast<int>(lines.size()); }
    /// Line i; i must lie below length().
    DescString& at(int i) { return *lines[static_cast<size_t>(i)]; }
    const DescString& at(int i) const { return *lines[static_cast<size_t>(i)]; }

    void clear() { lines.clear(); }
    void append(const DescString& line);
    /// Inserts a copy before index (index = length() appends); false and
    /// nothing inserted when index lies outside.
    bool insertAt(int index, const DescString& line);
    /// Deletes line index; nothing for an index outside.
    void removeAt(int index);

    /// Int32 23, Int32 0, Vector3d, UInt32 count, each line.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    /// A count the stream cannot hold ends the read with the filer's status.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    /// 100 "DescStringArray", 70 23, 71 0, 10 vector, 72 count, each line.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
    /// Adds what the list and each line can hold to `held`.
    void holdValues(HeldValues& held) const;

    AcGeVector3d vector;

private:
    std::vector<std::unique_ptr<DescString>> lines;
};
