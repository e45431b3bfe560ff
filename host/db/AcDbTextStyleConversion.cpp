// Text style records to and from the drawing interface's text styles.
#include "host/db/AcDbTextStyleConversion.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/gi/AcGiTextStyle.h"

#include <string>

namespace {

// Carries text style values between AcGiTextStyle and the records of a database. Reading copies a
// record's values out and closes it. Both writing functions end in writeNamedRecord, which updates
// the record of that name or adds one, while the one given an id tries that record first. Each
// record or table opened here is closed again before the function returns.
constexpr const ACHAR* kUnnamedPrefix = L"GiTextStyle";

// The first "GiTextStyle<n>" that no live record of the table holds.
std::wstring freeStyleName(AcDbObjectId tableId) {
    // With GiTextStyle1 and GiTextStyle2 taken, the third pass finds no record and returns
    // GiTextStyle3.
    for (int n = 1;; ++n) {
        std::wstring name = kUnnamedPrefix + std::to_wstring(n);
        if (AcDbSymbolTable::lookUpRecord(tableId, name.c_str()).isNull())
            return name;
    }
}

// Copies the values of `style` into the write-open `record`.
Acad::ErrorStatus copyInto(const AcGiTextStyle& style, AcDbTextStyleTableRecord* record) {
    // The setters for the numbers can refuse a value, and what was set before stays: a refused x
    // scale leaves the new file names and text size in the record.
    record->setFileName(style.fileName());
    record->setBigFontFileName(style.bigFontFileName());
    if (Acad::ErrorStatus es = record->setTextSize(style.textSize()); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = record->setXScale(style.xScale()); es != Acad::eOk)
        return es;
    return record->setObliquingAngle(style.obliquingAngle());
}

Acad::ErrorStatus updateRecord(const AcGiTextStyle& style, AcDbObjectId styleId) {
    AcDbTextStyleTableRecord* record = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(record, styleId, AcDb::kForWrite); es != Acad::eOk)
        return es;
    const Acad::ErrorStatus es = copyInto(style, record);
    // Closed whatever copyInto answered, since a record left open for write would block later
    // opens.
    record->close();
    return es;
}

// A new record named `name` in the text style table of `database`.
Acad::ErrorStatus addRecord(const AcGiTextStyle& style, const std::wstring& name,
                            AcDbDatabase* database, AcDbObjectId& styleId) {
    AcDbTextStyleTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, database->textStyleTableId(), AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    auto* record = new AcDbTextStyleTableRecord();
    Acad::ErrorStatus es = record->setName(name.c_str());
    if (es == Acad::eOk)
        es = copyInto(style, record);
    // Added only once the name and all values were accepted, so a refused style leaves no
    // half-filled record in the table.
    if (es == Acad::eOk)
        es = table->add(styleId, record);
    record->close(); // deletes the record when it was not added
    table->close();
    return es;
}

// Writes `style` into the live record of `database` named `name`, made when
// there is none.
Acad::ErrorStatus writeNamedRecord(const AcGiTextStyle& style, const ACHAR* name,
                                   AcDbDatabase* database, AcDbObjectId& styleId) {
    // The host's working database serves only when the caller names none.
    if (database == nullptr)
        database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    const AcDbObjectId tableId = database->textStyleTableId();
    const std::wstring recordName =
        name != nullptr && *name != 0 ? std::wstring(name) : freeStyleName(tableId);
    if (const AcDbObjectId found = AcDbSymbolTable::lookUpRecord(tableId, recordName.c_str());
        !found.isNull()) {
        // Set before the update, so the caller learns which record was found even if writing to it
        // fails.
        styleId = found;
        return updateRecord(style, found);
    }
    return addRecord(style, recordName, database, styleId);
}

} // namespace

Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& styleId) {
    AcDbTextStyleTableRecord* record = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(record, styleId, AcDb::kForRead); es != Acad::eOk)
        return es;
    // One pointer serves three strings in turn. Each must be handed to the style before the next
    // call replaces it and before the record closes, because fileName and bigFontFileName point
    // into the record's own strings.
    const ACHAR* text = nullptr;
    record->getName(text);
    style.setStyleName(text);
    record->fileName(text);
    style.setFileName(text);
    record->bigFontFileName(text);
    style.setBigFontFileName(text);
    style.setTextSize(record->textSize());
    style.setXScale(record->xScale());
    style.setObliquingAngle(record->obliquingAngle());
    record->close();
    return Acad::eOk;
}

Acad::ErrorStatus toAcDbTextStyle(const AcGiTextStyle& style, AcDbObjectId& styleId,
                                  AcDbDatabase* database) {
    if (!styleId.isNull()) {
        const Acad::ErrorStatus es = updateRecord(style, styleId);
        // These statuses mean the id leads to no live text style, so the name decides instead and
        // styleId is replaced. Others, such as a record already open, go back to the caller
        // without a second record being made.
        const bool noStyleRecord =
            es == Acad::eNullObjectId || es == Acad::eWasErased || es == Acad::eNotThatKindOfClass;
        if (!noStyleRecord)
            return es;
    }
    return writeNamedRecord(style, style.styleName(), database, styleId);
}

Acad::ErrorStatus toAcDbTextStyle(const AcGiTextStyle& style, const ACHAR* styleName,
                                  AcDbDatabase* database) {
    AcDbObjectId styleId;
    // Only a null name falls back to the style's own; an empty one gets a generated GiTextStyle
    // name. The id of the record is not passed back.
    return writeNamedRecord(style, styleName != nullptr ? styleName : style.styleName(), database,
                            styleId);
}
