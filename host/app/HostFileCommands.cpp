// SAVEAS, OPEN and SVGOUT: the drawing to and from files, and its picture.
#include "host/app/HostCommandBodies.h"

#include "host/app/CommandFrame.h"
#include "host/app/DrawingSession.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgDatabaseLookup.h"
#include "host/gi/SvgPicture.h"
#include "host/win/Utf8Text.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace {

/// The longest file name the commands take, terminator excluded.
constexpr size_t kMostFileNameCharacters = 1023;

enum class FileForm { dxf, binary };

/// The paper unit of a drawing's pictures, the unit its linetypes' dashes
/// are measured in: the millimetre in a drawing of a metric unit, the inch
/// in one of an imperial unit. A drawing of no unit (or of one of the other
/// codes) is taken in the unit of its measurement.
struct PaperUnit {
    /// Paper units in a drawing unit.
    double perDrawingUnit;
    bool metric;
};

PaperUnit paperUnitOf(const AcDbDatabase& database) {
    switch (database.insunits()) {
    case AcDb::kUnitsMillimeters:
        return {1.0, true};
    case AcDb::kUnitsCentimeters:
        return {10.0, true};
    case AcDb::kUnitsDecimeters:
        return {100.0, true};
    case AcDb::kUnitsMeters:
        return {1000.0, true};
    case AcDb::kUnitsInches:
        return {1.0, false};
    case AcDb::kUnitsFeet:
        return {12.0, false};
    default:
        return {1.0, database.measurement() == AcDb::kMetric};
    }
}

/// The most paper units a pixel of a picture shows: 2.5 mm of the real
/// object in a drawing of a metric unit, a tenth of an inch in one of an
/// imperial unit. A bar of 10 mm then spans 4 pixels on screen, however
/// large the drawing.
double largestUnitsPerPixel(const PaperUnit& paper) {
    constexpr double kMostMillimetres = 2.5;
    constexpr double kMostInches = 0.1;
    return paper.metric ? kMostMillimetres : kMostInches;
}

/// Asks which form a file has; nullopt when the command is cancelled.
std::optional<FileForm> askForm(const ACHAR* prompt) {
    std::array<ACHAR, 16> keyword{};
    acedInitGet(0, L"Dxf Binary");
    const int status = acedGetKword(prompt, keyword.data(), keyword.size());
    if (status == RTNONE)
        return FileForm::binary;
    if (status != RTNORM)
        return std::nullopt;
    return std::wstring(keyword.data()) == L"Dxf" ? FileForm::dxf : FileForm::binary;
}

/// Asks for a file name; nullopt when the command is cancelled, or when no
/// name or one too long is given (which fails the command).
std::optional<std::wstring> askFileName() {
    std::wstring name;
    if (getWholeString(L"\nEnter file name: ", name) != RTNORM)
        return std::nullopt;
    if (name.size() > kMostFileNameCharacters) {
        failCurrentCommand(L"the file name is longer than " +
                           std::to_wstring(kMostFileNameCharacters) + L" characters");
        return std::nullopt;
    }
    if (name.empty()) {
        failCurrentCommand(L"no file name was given");
        return std::nullopt;
    }
    return name;
}

/// The reason a file operation failed, for the command's failure.
std::wstring fileFailure(const std::wstring& what, const std::wstring& fileName,
                         Acad::ErrorStatus es, const std::wstring& message) {
    return L"cannot " + what + L" \"" + fileName + L"\": " +
           (message.empty()
                ? std::wstring(acadErrorStatusMeaning(es)) + L" (" + acadErrorStatusText(es) + L")"
                : message);
}

} // namespace

void saveAsCommand() {
    AcDbDatabase* const database = commandDrawing();
    const std::optional<FileForm> form = askForm(L"\nSave as [Dxf/Binary] <Binary>: ");
    if (!form || database == nullptr)
        return;
    const std::optional<std::wstring> fileName = askFileName();
    if (!fileName)
        return;
    const Acad::ErrorStatus es = *form == FileForm::dxf ? database->dxfOut(fileName->c_str())
                                                        : database->saveAs(fileName->c_str());
    if (es != Acad::eOk) {
        failCurrentCommand(fileFailure(L"save", *fileName, es, database->lastFileMessage()));
        return;
    }
    hostTranscript().append(L"Saved " + *fileName + L"\n");
}

void openCommand() {
    const std::optional<FileForm> form = askForm(L"\nOpen [Dxf/Binary] <Binary>: ");
    if (!form)
        return;
    const std::optional<std::wstring> fileName = askFileName();
    if (!fileName)
        return;
    auto opened =
        std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    const Acad::ErrorStatus es = *form == FileForm::dxf ? opened->dxfIn(fileName->c_str())
                                                        : opened->readDwgFile(fileName->c_str());
    if (es != Acad::eOk) {
        // The drawing open stays; the one that failed to read goes.
        failCurrentCommand(fileFailure(L"open", *fileName, es, opened->lastFileMessage()));
        return;
    }
    // Read, but without what the file lacks: each loss is named.
    hostDrawingSession().reportLosses(opened->lastFileMessage());
    hostDrawingSession().replaceAfterCommand(std::move(opened), L"opened " + *fileName);
}

void svgOutCommand() {
    AcDbDatabase* const database = commandDrawing();
    const std::optional<std::wstring> fileName = askFileName();
    if (!fileName || database == nullptr)
        return;
    // The picture is written in its paper unit, so that it looks the same
    // whatever the drawing's unit: the same numbers, dashes and texts.
    const PaperUnit paper = paperUnitOf(*database);
    SvgPictureOptions options;
    options.largestUnitsPerPixel = largestUnitsPerPixel(paper);
    options.pictureUnitsPerDrawingUnit = paper.perDrawingUnit;
    const ActiveViewport& view = hostActiveViewport();
    options.worldToView = worldToView(view.viewDirection, view.viewTwist);
    // Each primitive goes into the picture as it is drawn: a large drawing's
    // picture is never recorded whole.
    const SvgDatabaseLookup lookup{};
    SvgPictureWriter picture(lookup, options);
    RecordingDraw recorder;
    recorder.settings.database = database;
    recorder.sendTo([&picture](const RecordedPrimitive& primitive) { picture.add(primitive); });
    drawModelSpace(database, recorder);
    if (!picture.writeTo(toUtf8(*fileName))) {
        failCurrentCommand(L"cannot write \"" + *fileName + L"\"");
        return;
    }
    hostTranscript().append(L"Picture written to " + *fileName + L"\n");
}

void drawModelSpace(AcDbDatabase* database, RecordingDraw& recorder) {
    AcDbBlockTableRecord* space = nullptr;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (space->newIterator(iterator) == Acad::eOk) {
        for (; !iterator->done(); iterator->step()) {
            AcDbObjectId id;
            AcDbEntity* entity = nullptr;
            if (iterator->getEntityId(id) != Acad::eOk ||
                acdbOpenObjectForDraw(entity, id) != Acad::eOk)
                continue;
            // An invisible entity is not drawn, as the editor shows it.
            if (entity->visibility() == AcDb::kVisible)
                recorder.draw(entity);
            entity->close();
        }
        delete iterator;
    }
    space->close();
}
