// The stand-in's concrete DXF filer: the items of one or more objects in
// memory, written in order and read back from the start after rewind().
// Callers can rely on everything AcDbDxfFiler promises; values are kept
// exactly (reals are not rounded to a precision, that is the file writer's
// business), ids stay ids (entity names) until a file is written, and a point
// written as 2D is marked so, since the file gives it no Z group.
#pragma once

#include "host/db/AcDbDxfFiler.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class DxfMemoryFiler : public AcDbDxfFiler {
public:
    explicit DxfMemoryFiler(AcDbDatabase* database = nullptr,
                            AcDb::FilerType type = AcDb::kFileFiler);

    /// Moves back to the first item; nothing is pushed back afterwards.
    void rewind();
    int itemCount() const { return static_cast<int>(items.size()); }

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
    Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value,
                                   int precision) override;
    Acad::ErrorStatus writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value,
                                    int precision) override;

    /// True when the item readResBuf handed out last was written as a 2D
    /// point.
    bool lastReadIsPlanar() const { return cursor > 0 && items[cursor - 1].planar; }

private:
    struct Item {
        short code = 0;
        AcDb::DwgDataType type = AcDb::kDwgNull;
        ads_u_val value{};
        std::wstring text;
        std::vector<char> bytes;
        bool planar = false;
    };

    /// Marks the item just stored as a 2D point.
    Acad::ErrorStatus markPlanar(Acad::ErrorStatus written);
    bool nextIsMarker(AcDb::DxfCode code, const ACHAR* text) const;

    std::deque<Item> items; // a deque, so values handed out never move
    size_t cursor = 0;
    bool canPushBack = false;
    Acad::ErrorStatus status = Acad::eOk;
    AcDbDatabase* db;
    AcDb::FilerType type;
};
