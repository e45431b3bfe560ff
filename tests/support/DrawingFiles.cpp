// Saving and opening whole drawings through real files, and the ezdxf audit
// of a saved DXF file.
#include "tests/support/DrawingFiles.h"

#include "host/db/AcDbDatabase.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace omrc::test {

const char* formName(DrawingForm form) {
    return form == DrawingForm::container ? "container" : "dxf";
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Acad::ErrorStatus trySaveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path) {
    const std::wstring name = path.wstring();
    return form == DrawingForm::container ? db.saveAs(name.c_str()) : db.dxfOut(name.c_str());
}

std::vector<uint8_t> saveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path) {
    EXPECT_EQ(trySaveDrawing(db, form, path), Acad::eOk) << toUtf8(db.lastFileMessage());
    return fileBytes(path);
}

std::unique_ptr<AcDbDatabase> openDrawing(DrawingForm form, const std::filesystem::path& path,
                                          Acad::ErrorStatus* status) {
    auto db = std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    const std::wstring name = path.wstring();
    const Acad::ErrorStatus es =
        form == DrawingForm::container
            ? db->readDwgFile(name.c_str(), /*shareMode=*/0x20, /*allowCPConversion=*/true,
                              /*password=*/nullptr)
            : db->dxfIn(name.c_str());
    if (status != nullptr)
        *status = es;
    else
        EXPECT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
    return db;
}

DrawingRoundTrip roundTripDrawing(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder) {
    const std::string extension = form == DrawingForm::container ? ".cdwg" : ".dxf";
    DrawingRoundTrip trip;
    trip.first = saveDrawing(db, form, folder / ("first" + extension));
    trip.reopened = openDrawing(form, folder / ("first" + extension));
    trip.second = saveDrawing(*trip.reopened, form, folder / ("second" + extension));
    return trip;
}

DrawingRoundTrip settledRoundTrip(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder / "settled");
    DrawingRoundTrip settling = roundTripDrawing(db, form, folder / "settled");
    if (settling.reopened == nullptr)
        return {};
    DrawingRoundTrip trip = roundTripDrawing(*settling.reopened, form, folder);
    trip.settledFrom = std::move(settling.reopened);
    return trip;
}

std::string comparableDxf(AcDbDatabase& db, const std::filesystem::path& path) {
    const Adesk::UInt64 seed = db.handseed().asUInt64();
    const std::vector<uint8_t> bytes = saveDrawing(db, DrawingForm::dxf, path);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string text;
    std::string code;
    std::string value;
    while (std::getline(lines, code) && std::getline(lines, value)) {
        const bool isHandle = code == "  5" || code == "105" || code == "330" || code == "350";
        if (text.ends_with("$HANDSEED\n") && code == "  5")
            value.clear();
        else if (isHandle && std::stoull(value, nullptr, 16) >= seed)
            value = "seed+" + std::to_string(std::stoull(value, nullptr, 16) - seed);
        text += code + "\n" + value + "\n";
    }
    return text;
}

std::string ezdxfAuditOf(const std::filesystem::path& path) {
    return runEzdxfScript("ezdxf_audit.py", {path.string()});
}

std::string runEzdxfScript(const std::string& script, const std::vector<std::string>& arguments) {
    std::string command = "/usr/bin/python3 " OMRC_SOURCE_DIR "/tests/host/db/" + script;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1";
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        output.append(buffer.data(), read);
    return output;
}

} // namespace omrc::test
