// The common part of the records of the symbol tables (layers, text styles,
// linetypes, blocks): a name. Callers can rely on: names compare without
// regard to case within a table (A-Z equal a-z), no two live records of one
// table share a name, and the records a drawing cannot do without (layer
// "0", text style "STANDARD", linetypes "ByBlock", "ByLayer" and
// "Continuous", blocks "*Model_Space" and "*Paper_Space") can be neither
// renamed nor erased once they are in a database.
#pragma once

#include "host/db/AcDbObject.h"

#include <initializer_list>
#include <string>

class AcDbSymbolTable;

/// One named record of a symbol table. A new record belongs to no database
/// until a table adds it; the table then owns it and finds it by name.
class AcDbSymbolTableRecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

    /// A copy of the name as a new[] text, which the caller frees with delete[].
    Acad::ErrorStatus getName(ACHAR*& name) const;
    /// The record's own text, valid while the record lives and keeps its name.
    Acad::ErrorStatus getName(const ACHAR*& name) const;

    /// The longest name a record can have, in characters: well above the
    /// 300-character buffers the product copies names into (they cut a
    /// longer name), and a bound on what a file can make a record carry.
    static constexpr size_t kLongestName = 2048;

    /// eInvalidInput for a null or empty name or one longer than
    /// kLongestName; eDuplicateKey when another
    /// live record of the record's table has the name; eNotApplicable for a
    /// record the drawing cannot do without. A change of case only is eOk.
    Acad::ErrorStatus setName(const ACHAR* name);

    /// DWG: the name. DXF: 100 "AcDbSymbolTableRecord"; each record class
    /// then writes its own marker, 2 with the name and 70 with its flags.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    AcDbSymbolTableRecord() = default;

    /// True for a record of a database that the drawing cannot do without;
    /// each record class names its own.
    virtual bool isPermanent() const { return false; }
    /// True when the record's name is `name`, case ignored.
    bool hasName(const ACHAR* name) const;
    /// True for a record of a database named one of `names`.
    bool isNamedInDatabase(std::initializer_list<const ACHAR*> names) const;
    /// Takes the name read from a file, without the checks of setName.
    void takeName(const ACHAR* name) { recordName = name != nullptr ? name : L""; }
    const std::wstring& nameText() const { return recordName; }
    /// The head of a record class's own DXF data: 100 with `subclassName`,
    /// 2 with the name, 70 with `flags`.
    Acad::ErrorStatus dxfOutRecordHead(AcDbDxfFiler* filer, const ACHAR* subclassName,
                                       Adesk::Int16 flags) const;
    /// Reads the data of a record class that has nothing beyond the head:
    /// the marker `subclassName`, the name and the flags (into `flags` when
    /// given).
    Acad::ErrorStatus dxfInRecordHead(AcDbDxfFiler* filer, const ACHAR* subclassName,
                                      Adesk::Int16* flags);

    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

private:
    friend class AcDbSymbolTable;
    friend class DrawingFileAccess;

    /// The table the record is filed in, read without opening it; null
    /// outside a table.
    const AcDbSymbolTable* owningTable() const;

    std::wstring recordName;
};
