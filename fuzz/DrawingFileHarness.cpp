// The drawing-file readers on arbitrary bytes. Every drawing a reader
// accepts is saved, opened and saved again in both forms, and again after a
// few commands: whatever a reader takes must come back whole from its own
// save, or the next open loses it.
#include "fuzz/DrawingFileHarness.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/app/CommandScript.h"
#include "host/app/HostCommands.h"
#include "host/app/ScriptToken.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgContainerReader.h"
#include "host/db/DwgContainerWriter.h"
#include "host/db/DxfFileReader.h"
#include "host/db/DxfFileWriter.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

/// One form of the drawing files: its bytes, writer and reader.
template <class Bytes, class Writer, class Reader> struct Form {
    static constexpr bool kIsDxf = std::is_same_v<Bytes, std::string>;

    static std::string name() { return kIsDxf ? "DXF" : "container"; }

    static std::string save(AcDbDatabase& db, Bytes& bytes) {
        Writer writer(db);
        if (writer.write(bytes) != Acad::eOk)
            return name() + ": the save fails: " + toUtf8(writer.message());
        return {};
    }

    static std::string open(AcDbDatabase& db, const Bytes& bytes) {
        Reader reader(db);
        if (Acad::ErrorStatus es = reader.read({bytes.data(), bytes.size()}); es != Acad::eOk)
            return toUtf8(reader.message()) + " (" + toUtf8(acadErrorStatusText(es)) + ")";
        return {};
    }

    /// What breaks save → open → save for the drawing `db` holds.
    static std::string fixedPointFinding(AcDbDatabase& db) {
        Bytes first;
        if (std::string failure = save(db, first); !failure.empty())
            return failure;
        AcDbDatabase reopened(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
        if (std::string failure = open(reopened, first); !failure.empty())
            return name() + ": the saved file cannot be opened again: " + failure;
        Bytes second;
        if (std::string failure = save(reopened, second); !failure.empty())
            return failure;
        if (first == second)
            return {};
        const auto [at, unused] =
            std::mismatch(first.begin(), first.end(), second.begin(), second.end());
        return name() + ": the second save differs from the first at byte " +
               std::to_string(at - first.begin());
    }
};

using DxfForm = Form<std::string, DxfFileWriter, DxfFileReader>;
using ContainerForm = Form<std::vector<Adesk::UInt8>, DwgContainerWriter, DwgContainerReader>;

std::string fixedPointFinding(AcDbDatabase& db) {
    if (std::string finding = DxfForm::fixedPointFinding(db); !finding.empty())
        return finding;
    return ContainerForm::fixedPointFinding(db);
}

// What a user does first with an opened drawing: a polyline drawn, erased
// by a pick on it, the erase undone and done again. A drawing a reader
// accepts must take it and still save to a fixed point.
constexpr const wchar_t* kCommands = L"PLINE 0,0 10,0 10,10 \"\" ERASE 5,0 U REDO";

/// Runs kCommands on the drawing in a document of its own, as the current
/// document, then checks the fixed point again. Whether a command fails is
/// not a finding: a pick may miss in a drawing with a strange UCS.
std::string findingAfterCommands(std::unique_ptr<AcDbDatabase> db) {
    AcApDocument* const previous = acDocManager->curDocument();
    AcApDocument* const document = acDocManager->openDocument(std::move(db));
    if (document == nullptr || acDocManager->setCurDocument(document) != Acad::eOk)
        return "the opened drawing cannot be made the current document";
    registerHostCommands();
    ScriptProblem problem;
    CommandScript::ofText(L"fuzz.scr", kCommands, &problem)->run();
    removeHostCommands();
    hostTranscript().clear();
    hostScriptedAnswers().clear();
    std::string finding = fixedPointFinding(*document->database());
    if (!finding.empty())
        finding = "after " + toUtf8(kCommands) + ": " + finding;
    acDocManager->closeDocument(document);
    if (previous != nullptr)
        acDocManager->setCurDocument(previous);
    return finding;
}

std::string findingOfAccepted(std::unique_ptr<AcDbDatabase> db) {
    if (std::string finding = fixedPointFinding(*db); !finding.empty())
        return finding;
    return findingAfterCommands(std::move(db));
}

} // namespace

std::string containerInputFinding(const std::uint8_t* data, std::size_t size) {
    std::vector<Adesk::UInt8> bytes(data, data + size);
    if (bytes.size() >= dwgc::kHeadSize) {
        const auto length = static_cast<Adesk::UInt64>(bytes.size() - dwgc::kHeadSize);
        const Adesk::UInt32 crc =
            dwgc::crc32(std::span<const Adesk::UInt8>(bytes).subspan(dwgc::kHeadSize));
        std::memcpy(bytes.data() + 16, &length, sizeof length);
        std::memcpy(bytes.data() + 24, &crc, sizeof crc);
    }
    auto db = std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (!ContainerForm::open(*db, bytes).empty())
        return {};
    return findingOfAccepted(std::move(db));
}

std::string dxfInputFinding(const std::uint8_t* data, std::size_t size) {
    auto db = std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (!DxfForm::open(*db, std::string(reinterpret_cast<const char*>(data), size)).empty())
        return {};
    return findingOfAccepted(std::move(db));
}

int reportFinding(const std::string& finding) {
    if (finding.empty())
        return 0;
    std::fprintf(stderr, "finding: %s\n", finding.c_str());
    // OMRC_FUZZ_FINDINGS=report lists findings and goes on, so that a bounded
    // run stops only for what the sanitizers and libFuzzer catch.
    static const bool reportOnly = [] {
        const char* mode = std::getenv("OMRC_FUZZ_FINDINGS");
        return mode != nullptr && std::string(mode) == "report";
    }();
    if (!reportOnly)
        std::abort();
    return 0;
}
