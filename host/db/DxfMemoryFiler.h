// The stand-in's concrete DXF filer: the items of one or more objects in
// memory, written in order and read back from the start after rewind().
// Callers can rely on everything AcDbDxfFiler promises; values are kept
// exactly (reals are not rounded to a precision, that is the file writer's
// business), ids stay ids (entity names) until a file is written, and a point
// written as 2D is marked so, since the file gives it no Z group.
#pragma once

#include "host/db/AcDbDxfFiler.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

class DxfMemoryFiler : public AcDbDxfFiler {
public:
    explicit DxfMemoryFiler(AcDbDatabase* database = nullptr,
                            AcDb::FilerType type = AcDb::kFileFiler);

    /// Moves back to the first item; nothing is pushed back afterwards.
    void rewind();
    /// Drops every item and resets the status, keeping the memory for the
    /// next object; what was handed out before is no longer valid.
    void clear();
    int itemCount() const { return static_cast<int>(items.size()); }
    /// The index of the item readResBuf hands out next.
    size_t position() const { return cursor; }
    /// The index of the item a reader that failed stopped at: the one it
    /// read last, or the one it pushed back.
    size_t stopPosition() const { return canPushBack && cursor > 0 ? cursor - 1 : cursor; }

    Acad::ErrorStatus filerStatus() const override { return status; }
    AcDb::FilerType filerType() const override { return type; }
    void setFilerStatus(Acad::ErrorStatus newStatus) override { status = newStatus; }
    void resetFilerStatus() override { status = Acad::eOk; }
    AcDbDatabase* database() const override { return db; }

    Acad::ErrorStatus readResBuf(resbuf* item) override;
    void pushBackItem() override;
    bool atEOF() override { return cursor >= items.size(); }
    bool atSubclassData(const ACHAR* subclassName) override;
    bool atEmbeddedObjectStart() override;

    /// Stores a copy of `item`; eInvalidDxfCode for a code without a type,
    /// eInvalidInput for a binary value without bytes.
    Acad::ErrorStatus writeResBuf(const resbuf& item) override;
    /// For a reader that hands over checked values: stores an item of
    /// `type`, its code's type, that is neither text nor bytes, as
    /// writeResBuf stores it (a planar point as writePoint2d, its Z 0).
    /// Both are inline: a file's reading stores every group through them.
    void appendValue(short code, AcDb::DwgDataType type, const ads_u_val& value, bool planar) {
        if (type == AcDb::kDwgReal)
            nonFinite = nonFinite || !std::isfinite(value.rreal);
        else if (type == AcDb::kDwg3Real)
            nonFinite = nonFinite || !std::isfinite(value.rpoint[0]) ||
                        !std::isfinite(value.rpoint[1]) || !std::isfinite(value.rpoint[2]);
        items.push_back({code, planar, type, value});
        canPushBack = false;
    }
    /// Stores a text item of `length` characters and answers their room,
    /// for the caller to fill; the NUL after them is written.
    ACHAR* appendText(short code, AcDb::DwgDataType type, size_t length) {
        ACHAR* room = texts.allocate(length + 1);
        room[length] = L'\0';
        Item item{code, false, type, {}};
        item.value.rstring = room;
        items.push_back(item);
        canPushBack = false;
        return room;
    }

    Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value,
                                   int precision) override;
    Acad::ErrorStatus writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value,
                                    int precision) override;

    /// True when the item readResBuf handed out last was written as a 2D
    /// point.
    bool lastReadIsPlanar() const { return cursor > 0 && items[cursor - 1].planar; }
    /// True when a real written since the last clear() was NaN or an
    /// infinity, which no drawing reader takes back.
    bool wroteNonFinite() const { return nonFinite; }
    /// The type of the group code readResBuf handed out last, found when it
    /// was written.
    AcDb::DwgDataType lastReadType() const {
        return cursor > 0 ? items[cursor - 1].type : AcDb::kDwgNull;
    }

protected:
    /// Notes for wroteNonFinite a real that a subclass writes past
    /// writeResBuf.
    void noteReal(double value) { nonFinite = nonFinite || !std::isfinite(value); }
    /// What writeResBuf asks of an item before it keeps it: its type in
    /// `type`, else eInvalidDxfCode (left as the status) for a code without
    /// one, or eInvalidInput for a binary value without bytes; a real that
    /// is not finite is noted for wroteNonFinite.
    Acad::ErrorStatus admit(const resbuf& item, AcDb::DwgDataType& type);

private:
    /// A text or binary value points into the stores below.
    struct Item {
        short code = 0;
        bool planar = false;
        AcDb::DwgDataType type = AcDb::kDwgNull;
        ads_u_val value{};
    };

    /// Room in blocks that never move, so a value handed out stays where it
    /// is while the filer lives; reset() keeps the blocks for reuse.
    template <class T> class Store {
    public:
        T* allocate(size_t count);
        void reset() {
            current = 0;
            used = 0;
        }

    private:
        struct Block {
            std::unique_ptr<T[]> data;
            size_t size = 0;
        };
        std::vector<Block> blocks;
        size_t current = 0;
        size_t used = 0;
    };

    /// Marks the item just stored as a 2D point.
    Acad::ErrorStatus markPlanar(Acad::ErrorStatus written);
    bool nextIsMarker(AcDb::DxfCode code, const ACHAR* text) const;

    std::vector<Item> items;
    Store<ACHAR> texts;
    Store<char> bytes;
    size_t cursor = 0;
    bool canPushBack = false;
    bool nonFinite = false;
    Acad::ErrorStatus status = Acad::eOk;
    AcDbDatabase* db;
    AcDb::FilerType type;
};
