// The drawing-file readers on arbitrary bytes. Every read goes into a new
// database, which is then saved again in both forms, so objects the reader
// made from damaged input are also written.
#include "fuzz/DrawingFileHarness.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgContainerReader.h"
#include "host/db/DwgContainerWriter.h"
#include "host/db/DxfFileReader.h"
#include "host/db/DxfFileWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void saveBothForms(AcDbDatabase& db) {
    std::vector<Adesk::UInt8> container;
    DwgContainerWriter(db).write(container);
    std::string dxf;
    DxfFileWriter(db).write(dxf);
}

} // namespace

int readDwgContainerInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Adesk::UInt8> bytes(data, data + size);
    if (bytes.size() >= dwgc::kHeadSize) {
        const auto length = static_cast<Adesk::UInt64>(bytes.size() - dwgc::kHeadSize);
        const Adesk::UInt32 crc =
            dwgc::crc32(std::span<const Adesk::UInt8>(bytes).subspan(dwgc::kHeadSize));
        std::memcpy(bytes.data() + 16, &length, sizeof length);
        std::memcpy(bytes.data() + 24, &crc, sizeof crc);
    }
    AcDbDatabase db(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (DwgContainerReader(db).read(bytes) == Acad::eOk)
        saveBothForms(db);
    return 0;
}

int readDxfFileInput(const std::uint8_t* data, std::size_t size) {
    AcDbDatabase db(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (DxfFileReader(db).read({reinterpret_cast<const char*>(data), size}) == Acad::eOk)
        saveBothForms(db);
    return 0;
}
