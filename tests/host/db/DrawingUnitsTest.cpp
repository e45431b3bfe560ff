// The drawing's unit in its files: a DXF file names the unit set in
// $INSUNITS and the binary form keeps it; a file's own unit comes back as
// it was, and a file that names none is saved naming none, in either form.
#include "host/db/AcDbDatabase.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using omrc::test::DrawingForm;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The value line of the header's $INSUNITS; nullopt when the file has none.
std::optional<std::string> insunitsOf(const std::string& dxf) {
    const std::string variable = "\n$INSUNITS\n 70\n";
    const size_t at = dxf.find(variable);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t value = at + variable.size();
    return dxf.substr(value, dxf.find('\n', value) - value);
}

/// `db` saved as DXF, at once or through the binary form.
std::string savedDxf(AcDbDatabase& db, DrawingForm through, const std::filesystem::path& folder) {
    const auto dxf = folder / "saved.dxf";
    if (through == DrawingForm::container) {
        omrc::test::saveDrawing(db, DrawingForm::container, folder / "saved.cdwg");
        const auto reopened =
            omrc::test::openDrawing(DrawingForm::container, folder / "saved.cdwg");
        omrc::test::saveDrawing(*reopened, DrawingForm::dxf, dxf);
    } else {
        omrc::test::saveDrawing(db, DrawingForm::dxf, dxf);
    }
    return fileText(dxf);
}

constexpr DrawingForm kBothForms[] = {DrawingForm::dxf, DrawingForm::container};

TEST(DrawingUnits, TheUnitSetIsNamedInEitherForm) {
    const struct {
        const char* name;
        AcDb::UnitsValue units;
        const char* code;
    } cases[] = {
        {"millimetres", AcDb::kUnitsMillimeters, "4"},
        {"centimetres", AcDb::kUnitsCentimeters, "5"},
        {"metres", AcDb::kUnitsMeters, "6"},
        {"decimetres", AcDb::kUnitsDecimeters, "14"},
        {"no unit", AcDb::kUnitsUndefined, "0"},
        {"inches", AcDb::kUnitsInches, "1"},
    };
    TempFolder folder;
    for (const auto& c : cases)
        for (const DrawingForm form : kBothForms) {
            SCOPED_TRACE(std::string(c.name) + " " + omrc::test::formName(form));
            omrc::test::SampleDrawing sample;
            ASSERT_EQ(sample.database().setInsunits(c.units), Acad::eOk);
            EXPECT_EQ(insunitsOf(savedDxf(sample.database(), form, folder.path())), c.code);
            const auto reopened =
                omrc::test::openDrawing(DrawingForm::dxf, folder.path() / "saved.dxf");
            EXPECT_EQ(reopened->insunits(), c.units);
        }
}

TEST(DrawingUnits, ANewDrawingNamesTheUnitOfItsMeasurementUntilOneIsSet) {
    TempFolder folder;
    omrc::test::SampleDrawing sample;
    ASSERT_EQ(sample.database().setMeasurement(AcDb::kEnglish), Acad::eOk);
    EXPECT_EQ(insunitsOf(savedDxf(sample.database(), DrawingForm::dxf, folder.path())), "1");
    ASSERT_EQ(sample.database().setMeasurement(AcDb::kMetric), Acad::eOk);
    EXPECT_EQ(insunitsOf(savedDxf(sample.database(), DrawingForm::container, folder.path())), "4");
    EXPECT_EQ(sample.database().setInsunits(static_cast<AcDb::UnitsValue>(21)),
              Acad::eInvalidInput);
    EXPECT_EQ(sample.database().insunitsNaming(), AcDbDatabase::UnitsNaming::byMeasurement);
}

// Another program's file: its unit, whatever the drawing's measurement,
// comes back as the file gave it; a file without the variable is saved
// without it. A code no unit has is no unit a drawing can hold: the drawing
// takes a new drawing's, its measurement's, where it once kept the code as a
// variable of its own and had no unit.
TEST(DrawingUnits, AFilesOwnUnitOrNoneComesBackAsItWas) {
    TempFolder folder;
    std::string hostFile;
    {
        omrc::test::SampleDrawing sample;
        ASSERT_EQ(sample.database().setMeasurement(AcDb::kMetric), Acad::eOk);
        hostFile = savedDxf(sample.database(), DrawingForm::dxf, folder.path());
    }
    const std::string named = "  9\n$INSUNITS\n 70\n4\n";
    const size_t at = hostFile.find(named);
    ASSERT_NE(at, std::string::npos);
    const struct {
        const char* name;
        std::string variable;
        std::optional<std::string> expected;
        AcDb::UnitsValue units;
    } cases[] = {
        {"metres", "  9\n$INSUNITS\n 70\n6\n", "6", AcDb::kUnitsMeters},
        {"millimetres", named, "4", AcDb::kUnitsMillimeters},
        {"no unit named", "", std::nullopt, AcDb::kUnitsUndefined},
        {"a code no unit has", "  9\n$INSUNITS\n 70\n21\n", "4", AcDb::kUnitsMillimeters},
    };
    for (const auto& c : cases)
        for (const DrawingForm form : kBothForms) {
            SCOPED_TRACE(std::string(c.name) + " " + omrc::test::formName(form));
            std::string foreign = hostFile;
            foreign.replace(at, named.size(), c.variable);
            const auto file = folder.path() / "foreign.dxf";
            std::ofstream(file, std::ios::binary) << foreign;
            const auto db = omrc::test::openDrawing(DrawingForm::dxf, file);
            EXPECT_EQ(db->insunits(), c.units);
            EXPECT_EQ(insunitsOf(savedDxf(*db, form, folder.path())), c.expected);
        }
}

// A unit set to the one the measurement names anyway is saved as following
// the measurement, which is all a DXF file can say of it: a drawing saved in
// either form, opened, saved in the other, opened and saved in its own is
// the file it started from. A unit the measurement does not name stays set.
TEST(DrawingUnits, EitherFormThroughTheOtherIsTheFileItStartedFrom) {
    TempFolder folder;
    const struct {
        const char* name;
        AcDb::MeasurementValue measurement;
        AcDb::UnitsValue units;
    } cases[] = {
        {"millimetres, metric", AcDb::kMetric, AcDb::kUnitsMillimeters},
        {"inches, English", AcDb::kEnglish, AcDb::kUnitsInches},
        {"metres, metric", AcDb::kMetric, AcDb::kUnitsMeters},
        {"millimetres, English", AcDb::kEnglish, AcDb::kUnitsMillimeters},
    };
    for (const auto& c : cases)
        for (const DrawingForm form : kBothForms) {
            SCOPED_TRACE(std::string(c.name) + " " + omrc::test::formName(form));
            AcDbDatabase db;
            ASSERT_EQ(db.setMeasurement(c.measurement), Acad::eOk);
            ASSERT_EQ(db.setInsunits(c.units), Acad::eOk);
            const auto trip = omrc::test::acrossForms(db, form, folder.path());
            EXPECT_EQ(trip.across->insunits(), c.units);
            EXPECT_EQ(trip.back, trip.first);
        }
}

} // namespace
