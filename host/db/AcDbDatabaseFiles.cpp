// The drawing files of a database: saving and reading both forms.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbRegAppTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingFileIo.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DwgContainerReader.h"
#include "host/db/DwgContainerWriter.h"
#include "host/db/DxfFileReader.h"
#include "host/db/DxfFileWriter.h"

namespace {

/// eInvalidInput with the fault in `message` when the drawing holds what
/// its own readers would refuse: such a save would report success for a
/// file that cannot be opened, and the old file is kept instead. A real
/// that is not finite the writers find as they write each object.
Acad::ErrorStatus checkSavable(AcDbDatabase& db, std::wstring& message) {
    const DrawingStructureFault fault = findDrawingStructureFault(db);
    if (fault.what.empty())
        return Acad::eOk;
    message = refusedSaveMessage(fault);
    return Acad::eInvalidInput;
}

/// A drawing read whole but for what the file lacks: the message names each
/// loss, a line each.
void appendLosses(Acad::ErrorStatus es, const std::vector<std::wstring>& losses,
                  std::wstring& message) {
    if (es != Acad::eOk)
        return;
    for (const std::wstring& loss : losses)
        message += (message.empty() ? L"" : L"\n") + loss;
}

/// The failure of a read of a file that another program cut short while it
/// was read: what was read of it is not the file, and the database holds
/// what a failed read leaves.
Acad::ErrorStatus cutShortWhileRead(AcDbDatabase& db, std::wstring& message) {
    DrawingFileAccess::resetToEmpty(db);
    message = L"the file was cut short while it was read";
    return Acad::eEndOfFile;
}

/// Registers the ACAD application in a drawing's application table that
/// lacks it. No command can erase it, but another program may have taken it
/// out of a file; the DXF writer would then make the record for its file
/// alone, and a reader cannot tell such a record from the drawing's own
/// newest one, so one form of the drawing would hold it and the other not.
void registerAcad(AcDbDatabase& db) {
    const AcDbObjectId tableId = db.regAppTableId();
    if (tableId.isNull() || !AcDbSymbolTable::lookUpRecord(tableId, L"ACAD").isNull())
        return;
    AcDbRegAppTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForWrite) != Acad::eOk)
        return;
    auto* record = new AcDbRegAppTableRecord();
    record->setName(L"ACAD");
    if (table->add(record) == Acad::eOk)
        record->close();
    else
        delete record;
    table->close();
}

/// Reads the file `fileName` into `db` with `read(reader, file)`, a `Reader`
/// made for each pass. An object whose values no drawing can hold makes the
/// reader name it and refuse the drawing; it is read again without each
/// object named, which are the first losses of the drawing that opens. Each
/// pass leaves out at least one more object, so the passes end.
template <class Reader, class Read>
Acad::ErrorStatus readLeavingOut(AcDbDatabase& db, const ACHAR* fileName, std::wstring& message,
                                 Read read) {
    LeftOutHandles leftOut;
    std::vector<std::wstring> losses;
    while (true) {
        DrawingFileBytes file;
        if (Acad::ErrorStatus es = file.open(fileName, message); es != Acad::eOk)
            return es;
        Reader reader(db);
        reader.leaveOut(leftOut);
        Acad::ErrorStatus es = read(reader, file);
        message = reader.message();
        if (file.wasCutShort())
            return cutShortWhileRead(db, message);
        bool leavesMore = false;
        if (es == Acad::eUndrawableFileValue)
            for (const RefusedObject& refused : reader.refusals())
                if (leftOut.insert(refused.handle.asUInt64()).second) {
                    losses.push_back(refused.message);
                    leavesMore = true;
                }
        if (leavesMore)
            continue;
        losses.insert(losses.end(), reader.losses().begin(), reader.losses().end());
        appendLosses(es, losses, message);
        if (es == Acad::eOk)
            registerAcad(db);
        return es;
    }
}

} // namespace

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName) {
    DwgContainerWriter writer(*this);
    std::wstring message;
    Acad::ErrorStatus es = checkSavable(*this, message);
    if (es == Acad::eOk) {
        // The content goes to the file as it is made, and the head, which
        // counts it, over its room at the start at the end.
        FileReplacement file(fileName);
        es = writer.write([&file](std::span<const Adesk::UInt8> piece) { file.write(piece); },
                          [&file](std::span<const Adesk::UInt8> head) { file.writeAt(0, head); });
        if (es != Acad::eOk)
            message = writer.message();
        else
            es = file.commit(message);
    }
    fileMessage = es == Acad::eOk ? std::wstring() : message;
    return es;
}

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const wchar_t*) {
    std::wstring message;
    // The bytes go once read: the reader gives back their pages as it goes.
    const Acad::ErrorStatus es = readLeavingOut<DwgContainerReader>(
        *this, fileName, message, [](DwgContainerReader& reader, const DrawingFileBytes& file) {
            return reader.read(file.bytes(), file.pages());
        });
    fileMessage = message;
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName) {
    DxfFileWriter writer(*this);
    std::wstring message;
    Acad::ErrorStatus es = checkSavable(*this, message);
    if (es == Acad::eOk) {
        // The text goes to the file as it is made: a large drawing's text
        // is never held whole.
        FileReplacement file(fileName);
        es = writer.write([&file](std::string_view piece) {
            file.write({reinterpret_cast<const Adesk::UInt8*>(piece.data()), piece.size()});
        });
        es = es == Acad::eOk ? file.commit(message) : es;
        if (es != Acad::eOk && message.empty())
            message = writer.message();
    }
    fileMessage = es == Acad::eOk ? std::wstring() : message;
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
    std::wstring message;
    // The bytes go once read: the reader gives back their pages as it goes.
    const Acad::ErrorStatus es = readLeavingOut<DxfFileReader>(
        *this, fileName, message, [](DxfFileReader& reader, const DrawingFileBytes& file) {
            const std::span<const Adesk::UInt8> bytes = file.bytes();
            return reader.read({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                               file.pages());
        });
    fileMessage = message;
    return es;
}
