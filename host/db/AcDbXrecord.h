// The host's extended record: a chain of result buffers kept by an object.
// Callers can rely on: setFromRbChain keeps a copy of the chain, rbChain hands
// out a new copy (freed with acutRelRb); integers (8, 16, 32 and 64 bits and
// Booleans), reals, texts and handles, points, binary data and ids keep their
// group codes and values through the DWG form (a UInt32 item count, then per
// item Int16 group code and the value in the width of the code's type:
// Booleans as Int16, binary data as UInt32 length and bytes, ids as the id
// of their kind). A record may live outside a database, embedded in another
// object that files it inside its own record, or in a database, filed in a
// dictionary like any object. Its DXF form is the object "XRECORD": subclass
// "AcDbXrecord", 280 (cloning: keep existing), then the items as they are.
#pragma once

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AdsDefs.h"

#include <string>
#include <variant>
#include <vector>

class AcDbXrecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbXrecord);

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
