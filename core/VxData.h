// The base of the settings records: their table of virtual operations, the
// heap texts they own, and the two words in front of every record's stream.
#pragma once

#include <cstdint>

class VxFiler;

/// A settings record of the product's base module (bar data, drawing,
/// numbering, dimensioning). The base module owns the live records and hands
/// out pointers to them, so every record keeps the base module's memory layout:
/// its fields in a fixed order after the table of virtual operations, whose
/// slots are the six below in this order.
///
/// A record owns its texts: heap copies made by allocString (or, once loaded,
/// by VxFiler::readString), released by freeString. Both use the C heap, so a
/// loaded text and an allocated one are freed the same way.
class VxData {
public:
    VxData() = default;
    virtual ~VxData();

    /// Saves the record's whole stream; answers true.
    virtual bool save(VxFiler& filer) const = 0;
    /// Loads what the stream holds (never fails: a short stream reads zeros).
    virtual bool load(VxFiler& filer) = 0;
    virtual const wchar_t* getClassName() const = 0;
    /// A heap buffer of count wide characters; null for a count below 1.
    virtual wchar_t* allocString(int count) const;
    /// Frees a text from allocString or readString; null is ignored.
    virtual void freeString(wchar_t* text) const;

protected:
    VxData(const VxData&) = default;
    VxData& operator=(const VxData&) = default;

    /// Writes the Int32 1 and the stream version that open every record.
    static void saveHeader(VxFiler& filer, std::int32_t version);
    /// Reads them back and answers the version; the 1 is not checked.
    static std::int32_t loadHeader(VxFiler& filer);

    /// Copies source into target by saving it into a memory filer and loading
    /// target from the same bytes: the copy assignment of the records that have one.
    static void copyThroughFiler(const VxData& source, VxData& target);

    /// Replaces field by a copy of text made with allocString; null leaves it null.
    void replaceString(wchar_t*& field, const wchar_t* text) const;
    /// Frees field through freeString and leaves it null.
    void clearString(wchar_t*& field) const;
};
