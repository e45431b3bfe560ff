// Header values a file gives that no drawing can hold: a unit no code
// names, a UCS origin beyond the drawing's reach, UCS axes of no length or
// parallel, a count of isolines, a measurement or a mode out of its range,
// a current layer the drawing lacks. Each is edited into the sample drawing
// saved in either form, and the drawing opens with a new drawing's value in
// its place, named among its losses, where it once opened without a word
// or was refused whole; the rest of its header is as the file gave it, and
// it saves and opens again without a loss.
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DwgContainerFormat.h"
#include "host/win/Utf8Text.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;

/// One value of the header as a DXF file writes it: the variable, the
/// group code as written, and the value's line.
struct DxfEdit {
    std::string variable;
    std::string code;
    std::string value;
};

/// Bytes written over the container's content at `offset` from its start,
/// or from its end when negative.
struct ContainerEdit {
    std::ptrdiff_t offset;
    std::vector<uint8_t> bytes;
};

template <class T> std::vector<uint8_t> bytesOf(T value) {
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Where the container's drawing values stand in its content: the handle
// seed, the eight roots (the current layer the seventh), the tile mode, the
// measurement, the isolines and the UCS; the unit's naming and code and the
// ortho mode end it.
constexpr std::ptrdiff_t kLayerRoot = 8 + 6 * 8;
constexpr std::ptrdiff_t kTileMode = 8 + 8 * 8;
constexpr std::ptrdiff_t kMeasurement = kTileMode + 1;
constexpr std::ptrdiff_t kIsolines = kMeasurement + 2;
constexpr std::ptrdiff_t kUcsOrigin = kIsolines + 2;
constexpr std::ptrdiff_t kUcsXAxis = kUcsOrigin + 24;
constexpr std::ptrdiff_t kUcsYAxis = kUcsXAxis + 24;
constexpr std::ptrdiff_t kUnits = -3;
constexpr std::ptrdiff_t kOrthoMode = -1;

struct HeaderCase {
    const char* name;
    std::vector<DxfEdit> dxf;
    std::vector<ContainerEdit> container;
    /// What the drawing's losses say of it.
    std::wstring named;
    /// Checks the drawing opened: the value a new drawing has.
    std::function<void(const AcDbDatabase&)> renewed;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The DXF text with each edit's value line in place of the one after its
/// variable's group; the test fails when one is missing.
std::string edited(std::string text, const std::vector<DxfEdit>& edits) {
    for (const DxfEdit& edit : edits) {
        const size_t variable = text.find("\n" + edit.variable + "\n");
        const size_t group = text.find("\n" + edit.code + "\n", variable + 1);
        EXPECT_NE(variable, std::string::npos) << edit.variable;
        if (variable == std::string::npos || group == std::string::npos)
            return text;
        const size_t value = group + edit.code.size() + 2;
        text.replace(value, text.find('\n', value) - value, edit.value);
    }
    return text;
}

std::vector<uint8_t> edited(std::vector<uint8_t> bytes, const std::vector<ContainerEdit>& edits) {
    for (const ContainerEdit& edit : edits) {
        const std::ptrdiff_t at = edit.offset >= 0
                                      ? static_cast<std::ptrdiff_t>(dwgc::kHeadSize) + edit.offset
                                      : static_cast<std::ptrdiff_t>(bytes.size()) + edit.offset;
        std::copy(edit.bytes.begin(), edit.bytes.end(), bytes.begin() + at);
    }
    omrc::test::resignContainer(bytes);
    return bytes;
}

const AcGePoint3d kSampleOrigin(1, 2, 3);
const AcGeVector3d kSampleXAxis(0, 1, 0);
const AcGeVector3d kSampleYAxis(-1, 0, 0);

const HeaderCase kCases[] = {
    {"UnitOfNoCode",
     {{"$INSUNITS", " 70", "99"}},
     {{kUnits, bytesOf<Adesk::Int16>(99)}},
     L"header $INSUNITS: its unit 99 is not from 0 to 20; the drawing opens with a new "
     L"drawing's",
     [](const AcDbDatabase& db) {
         EXPECT_EQ(db.insunitsNaming(), AcDbDatabase::UnitsNaming::byMeasurement);
         EXPECT_EQ(db.insunits(), AcDb::kUnitsMillimeters) << "the metric measurement's";
     }},
    {"UcsOriginBeyondReach",
     {{"$UCSORG", " 10", "1e200"}},
     {{kUcsOrigin, bytesOf(1e200)}},
     L"header $UCSORG: its origin is beyond the drawing's reach",
     [](const AcDbDatabase& db) {
         EXPECT_EQ(db.ucsorg(), AcGePoint3d::kOrigin);
         EXPECT_EQ(db.ucsxdir(), kSampleXAxis) << "the axes hold";
         EXPECT_EQ(db.ucsydir(), kSampleYAxis);
     }},
    {"UcsAxisOfNoLength",
     {{"$UCSXDIR", " 20", "0.0"}},
     {{kUcsXAxis + 8, bytesOf(0.0)}},
     L"header $UCSXDIR and $UCSYDIR: its X axis has no length",
     [](const AcDbDatabase& db) {
         EXPECT_EQ(db.ucsxdir(), AcGeVector3d::kXAxis);
         EXPECT_EQ(db.ucsydir(), AcGeVector3d::kYAxis);
         EXPECT_EQ(db.ucsorg(), kSampleOrigin) << "the origin holds";
     }},
    {"UcsAxesParallel",
     {{"$UCSYDIR", " 10", "0.0"}, {"$UCSYDIR", " 20", "1.0"}},
     {{kUcsYAxis, bytesOf(0.0)}, {kUcsYAxis + 8, bytesOf(1.0)}},
     L"header $UCSXDIR and $UCSYDIR: its axes are not perpendicular",
     [](const AcDbDatabase& db) {
         EXPECT_EQ(db.ucsxdir(), AcGeVector3d::kXAxis);
         EXPECT_EQ(db.ucsydir(), AcGeVector3d::kYAxis);
     }},
    {"IsolinesBeyondTheMost",
     {{"$ISOLINES", " 70", "5000"}},
     {{kIsolines, bytesOf<Adesk::Int16>(5000)}},
     L"header $ISOLINES: its count 5000 is not from 0 to 2047",
     [](const AcDbDatabase& db) { EXPECT_EQ(db.isolines(), 4); }},
    {"MeasurementOfNoSystem",
     {{"$MEASUREMENT", " 70", "7"}},
     {{kMeasurement, bytesOf<Adesk::Int16>(7)}},
     L"header $MEASUREMENT: its value 7 is not from 0 to 1",
     [](const AcDbDatabase& db) { EXPECT_EQ(db.measurement(), AcDb::kEnglish); }},
    {"TileModeNeitherOnNorOff",
     {{"$TILEMODE", " 70", "2"}},
     {{kTileMode, bytesOf<Adesk::UInt8>(2)}},
     L"header $TILEMODE: its value 2 is not from 0 to 1",
     [](const AcDbDatabase& db) { EXPECT_TRUE(db.tilemode()); }},
    {"OrthoModeNeitherOnNorOff",
     {{"$ORTHOMODE", " 70", "3"}},
     {{kOrthoMode, bytesOf<Adesk::UInt8>(3)}},
     L"header $ORTHOMODE: its value 3 is not from 0 to 1",
     [](const AcDbDatabase& db) { EXPECT_FALSE(db.orthomode()); }},
    // The container names the layer by a handle no object has.
    {"CurrentLayerTheDrawingLacks",
     {{"$CLAYER", "  8", "Nowhere"}},
     {{kLayerRoot, bytesOf<Adesk::UInt64>(0xFFFFF0)}},
     L", which the drawing lacks; the drawing opens with a new drawing's",
     [](const AcDbDatabase& db) {
         EXPECT_EQ(db.clayer(), AcDbSymbolTable::lookUpRecord(db.layerTableId(), L"0"));
     }},
};

class DrawingHeaderValues : public testing::TestWithParam<HeaderCase> {};

TEST_P(DrawingHeaderValues, AreTakenAsANewDrawingHasThemAndNamed) {
    const HeaderCase& c = GetParam();
    TempFolder folder;
    omrc::test::SampleDrawing sample;
    // A unit of its own, which the container then keeps.
    ASSERT_EQ(sample.database().setInsunits(AcDb::kUnitsMeters), Acad::eOk);
    ASSERT_EQ(sample.database().setOrthomode(true), Acad::eOk);
    const auto dxf = folder.path() / "sample.dxf";
    const auto container = folder.path() / "sample.cdwg";
    omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, dxf);
    const std::vector<uint8_t> bytes =
        omrc::test::saveDrawing(sample.database(), DrawingForm::container, container);
    // The container's values stand where the cases write.
    const auto valueAt = [&]<class T>(std::ptrdiff_t offset, T) {
        T value{};
        const size_t at = offset >= 0 ? dwgc::kHeadSize + static_cast<size_t>(offset)
                                      : bytes.size() - static_cast<size_t>(-offset);
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    ASSERT_EQ(valueAt(kIsolines, Adesk::Int16{}), 2);
    ASSERT_EQ(valueAt(kUcsOrigin + 16, 0.0), 3.0);
    ASSERT_EQ(valueAt(kUcsYAxis, 0.0), -1.0);
    ASSERT_EQ(valueAt(kUnits, Adesk::Int16{}), AcDb::kUnitsMeters);
    ASSERT_EQ(valueAt(kOrthoMode, Adesk::UInt8{}), 1);

    std::ofstream(folder.path() / "edited.dxf", std::ios::binary) << edited(fileText(dxf), c.dxf);
    omrc::test::writeFileBytes(folder.path() / "edited.cdwg", edited(bytes, c.container));
    for (const DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const auto path = folder.path() / (form == DrawingForm::dxf ? "edited.dxf" : "edited.cdwg");
        const auto opened = omrc::test::openDrawing(form, path);
        ASSERT_NE(opened, nullptr);
        EXPECT_NE(opened->lastFileMessage().find(c.named), std::wstring::npos)
            << toUtf8(opened->lastFileMessage());
        c.renewed(*opened);
        // The rest of the header is the file's.
        EXPECT_EQ(opened->isolines() == 4, std::string(c.name) == "IsolinesBeyondTheMost");
        // What opened saves, and opens again without a loss.
        const auto again = folder.path() / (form == DrawingForm::dxf ? "again.dxf" : "again.cdwg");
        omrc::test::saveDrawing(*opened, form, again);
        const auto reopened = omrc::test::openDrawing(form, again);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->lastFileMessage(), L"");
        c.renewed(*reopened);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DrawingHeaderValues, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
