// The host's extended record: a chain of result buffers kept by an object.
// Callers can rely on: setFromRbChain keeps a copy of the chain, rbChain hands
// out a new copy (freed with acutRelRb), AcDbXrecordIterator reads the items
// where they are; integers (8, 16, 32 and 64 bits and Booleans), reals, texts
// and handles, points, binary data and ids keep their group codes and values
// through the DWG form (a UInt32 item count, then per item Int16 group code
// and the value in the width of the code's type: Booleans as Int16, binary
// data as UInt32 length and bytes, ids as the id of their kind). A record may
// live outside a database, embedded in another object that files it inside its
// own record, or in a database, filed in a dictionary like any object. Its DXF
// form is the object "XRECORD": subclass "AcDbXrecord", 280 (cloning: keep
// existing), then the items as they are.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AdsDefs.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

class AcDbXrecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbXrecord);
    friend class AcDbXrecordIterator;

    AcDbXrecord() = default;
    ~AcDbXrecord() override = default;

    /// A copy of the items; eInvalidInput (nothing kept) for an item whose
    /// group code has a type the record does not keep.
    Acad::ErrorStatus setFromRbChain(const resbuf& chain);
    /// A new chain of the items (null when empty), which the caller frees.
    Acad::ErrorStatus rbChain(resbuf** chain) const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    struct Item {
        short code = 0;
        std::variant<Adesk::Int32, double, std::wstring, AcGePoint3d, Adesk::Int64,
                     std::vector<char>, AcDbObjectId>
            value;
    };
    /// The item a buffer gives; false for a type the record does not keep.
    static bool itemOf(const resbuf& buffer, Item* item);
    /// The buffer of an item; its text stays the item's own.
    static void bufferOf(const Item& item, resbuf* buffer);

    std::vector<Item> items;
};

/// Reads a record's items in place, one after another, with no chain made.
/// The record must stay open and unchanged while the iterator is read.
class AcDbXrecordIterator {
public:
    explicit AcDbXrecordIterator(const AcDbXrecord* record) : record(record) {}

    void start() { index = 0; }
    bool done() const;
    /// eIteratorDone at the end.
    Acad::ErrorStatus next();
    /// The group code of the current item; -1 at the end.
    int curRestype() const;
    /// The current item as a chain would give it, not linked (rbnext null);
    /// a text's or binary item's data stays the record's own. eIteratorDone
    /// at the end.
    Acad::ErrorStatus getCurResbuf(resbuf& item) const;

private:
    const AcDbXrecord* record;
    std::size_t index = 0;
};
