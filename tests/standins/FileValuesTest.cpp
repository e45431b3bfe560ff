// Values another program wrote into the example's final drawing that no
// drawing can hold: a bar's diameter of 0, below 0 or far beyond any bar, an
// item that is no number, a placement beyond the drawing's reach, a row's
// path that names an owner (the path is the row's own); a row's spacing or
// group count no row holds, its directions of no length, its lengths and
// path beyond reach; a placement's axis of no length; a bar's leg of no
// length or bend radius below 0; a ring of no diameter or of a sweep no
// chain holds; a record of a later version. Each is edited into one object
// of the drawing saved in both forms, and OPEN leaves that object out,
// naming it and its fault, with what hung on it, and ends with status 3,
// where it once read a bar of no diameter, drew a picture 1e201 wide or
// refused the whole file; the drawing opened holds the rest, saves, opens
// again without a loss and draws finite. A value a bar can have opens as
// before. An item register out of order is repaired, and a row whose
// spacing no drawing holds is refused at the end of the command that would
// make it.
#include "tests/support/CadhostRun.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace omrc::test;

/// The example session, run once: its final drawing, out/beam.dxf and
/// out/beam.cdwg, is what each case edits.
class FileValues : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        fs::create_directory(folder->path() / "out");
        example = runCadhost(folder->path(), {std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr"});
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::unique_ptr<TempFolder> folder;
    static CadhostRun example;
};

std::unique_ptr<TempFolder> FileValues::folder;
CadhostRun FileValues::example;

/// One record of a DXF file: its type, its handle and the handles its
/// pointer and owner groups name.
struct DxfRecord {
    std::string type;
    std::string handle;
    std::vector<std::string> named;
};

std::vector<DxfRecord> dxfRecords(const std::string& text) {
    std::vector<DxfRecord> records;
    std::istringstream in(text);
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        const int number = std::stoi(code);
        if (number == 0) {
            records.push_back({value, "", {}});
        } else if (!records.empty() && number == 5 && records.back().handle.empty()) {
            records.back().handle = value;
        } else if (!records.empty() && number >= 330 && number <= 369 && value != "0") {
            records.back().named.push_back(value);
        }
    }
    return records;
}

/// Where the value of the `nth` group `code` after the subclass marker
/// `subclass` in the record of `handle` stands in the DXF text: its start
/// and end; nothing when the record has no such group.
std::optional<std::pair<size_t, size_t>> dxfValueAt(const std::string& text,
                                                    const std::string& handle,
                                                    const std::string& subclass,
                                                    const std::string& code, int nth = 1) {
    const size_t record = text.find("\n  5\n" + handle + "\n");
    if (record == std::string::npos)
        return std::nullopt;
    const size_t marker = text.find("\n100\n" + subclass + "\n", record);
    const size_t next = text.find("\n  0\n", record);
    if (marker == std::string::npos || marker > next)
        return std::nullopt;
    size_t group = marker;
    for (int found = 0; found < nth; ++found) {
        group = text.find("\n" + code + "\n", group + 1);
        if (group == std::string::npos || group > next)
            return std::nullopt;
    }
    const size_t start = group + code.size() + 2;
    return std::pair(start, text.find('\n', start));
}

/// The DXF text with that value set to `value`; empty without it.
std::string withDxfValue(const std::string& text, const std::string& handle,
                         const std::string& subclass, const std::string& code,
                         const std::string& value, int nth = 1) {
    const auto at = dxfValueAt(text, handle, subclass, code, nth);
    if (!at)
        return {};
    std::string edited = text;
    return edited.replace(at->first, at->second - at->first, value);
}

/// The container's bytes with the first run `found` in the record of
/// `handle` starting with `written` in its place, signed again; empty when
/// the record holds no such run.
std::vector<uint8_t> withContainerBytes(std::vector<uint8_t> bytes, uint64_t handle,
                                        const std::vector<uint8_t>& found,
                                        const std::vector<uint8_t>& written) {
    const std::vector<size_t> offsets = containerRecordOffsets(bytes);
    for (size_t i = 0; i < offsets.size(); ++i) {
        uint64_t recorded = 0;
        std::memcpy(&recorded, bytes.data() + offsets[i], sizeof recorded);
        if (recorded != handle)
            continue;
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offsets[i]);
        const auto end = i + 1 < offsets.size()
                             ? bytes.begin() + static_cast<std::ptrdiff_t>(offsets[i + 1])
                             : bytes.end();
        const auto at = std::search(begin, end, found.begin(), found.end());
        if (at == end)
            return {};
        std::copy(written.begin(), written.end(), at);
        resignContainer(bytes);
        return bytes;
    }
    return {};
}

/// The same with the first run of the doubles `found` holding `value` in
/// place of its value `index`.
std::vector<uint8_t> withContainerReal(std::vector<uint8_t> bytes, uint64_t handle,
                                       const std::vector<double>& found, double value,
                                       size_t index = 0) {
    std::vector<uint8_t> pattern(found.size() * sizeof(double));
    std::memcpy(pattern.data(), found.data(), pattern.size());
    std::vector<uint8_t> written(
        pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(index * sizeof value));
    written.resize(written.size() + sizeof value);
    std::memcpy(written.data() + index * sizeof value, &value, sizeof value);
    return withContainerBytes(std::move(bytes), handle, pattern, written);
}

/// A text as the container writes it: its count of UTF-16 units, then the
/// units; ASCII alone.
std::vector<uint8_t> containerText(const std::string& text) {
    std::vector<uint8_t> bytes(4);
    const auto count = static_cast<uint32_t>(text.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    for (const char c : text)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
    return bytes;
}

/// The drawing opened.dxf and its picture opened.svg in `at`: the picture
/// is finite, and the drawing opens with no loss, follows nothing more and
/// saves the same bytes.
void expectDrawsAndReopensAsSaved(const fs::path& at) {
    const std::string picture = fileText(at / "opened.svg");
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(picture.find("inf"), std::string::npos);
    EXPECT_EQ(picture.find("nan"), std::string::npos);
    std::ofstream(at / "reopen.scr") << "OPEN Dxf opened.dxf\nSAVEAS Dxf reopened.dxf\n";
    const CadhostRun reopened = runCadhost(at, {"reopen.scr"});
    EXPECT_EQ(reopened.status, 0) << joined(reopened.lines);
    EXPECT_EQ(fileText(at / "reopened.dxf"), fileText(at / "opened.dxf"));
}

bool holdsHandle(const std::vector<DxfRecord>& records, const std::string& handle) {
    return std::ranges::any_of(records, [&](const DxfRecord& r) { return r.handle == handle; });
}

// Item 13 (h:31, a bar of 12) is placed four times in a formwork cut and
// seven times in a view (h:32, h:38, h:39, h:48 to h:4D), its bar cuts shown
// in two views, one of them labelled by a description, and counted by a
// summary: the object with the most that hangs on it. Its placement h:32
// carries two bar cuts, one of them described. The row h:2E stands in the
// formwork cut h:28 and is cut in a view (h:6D).
TEST_F(FileValues, AnObjectWithAValueNoDrawingCanHoldIsLeftOutAndNamedAndTheRestOpens) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string definition = "31";
    const std::string placement = "32";
    const std::string row = "2E";
    struct Case {
        const char* name;
        std::string handle;
        /// The group edited in the DXF: the `nth` of its code after the
        /// subclass marker, and the value written.
        std::string subclass;
        std::string code;
        std::string text;
        /// The real edited in the container, when it holds one: value
        /// `index` of the run of values found in the object's record, and
        /// the value written.
        std::optional<std::pair<std::vector<double>, double>> real;
        /// What the transcript says of the object; empty for a value a
        /// drawing holds, which opens as before.
        std::string fault;
        int nth = 1;
        size_t index = 0;
        /// The object's class, when the group edited is not under its own
        /// marker.
        std::string className = {};
    };
    const std::string bar = "OmRcBarDefinition";
    const std::string placed = "OmRcBarReference";
    const std::string rowClass = "OmRcBarRowReference";
    const std::string ring = "OmRcBarDefinitionRing";
    const std::vector<double> diameter = {0.012};
    const std::vector<double> origin = {7050.0, -1270.0, -50.0};
    // The row h:2E holds three groups, 10 bars 150 apart, 13 bars 200 apart
    // and 10 bars 150 apart, 50 from either end of its path of 5900; h:42
    // is the variable row; h:31 is a bar of two points 150 apart, and h:1A
    // a ring of 400 swept once round.
    const std::vector<double> groups = {10.0, 150.0, 13.0, 200.0};
    // Group `nth` of the list (a count, then its spacing) set to `value`.
    const auto rowsGroup = [&](const char* name, int nth, const char* text, double value,
                               std::string fault) {
        return Case{name,
                    row,
                    rowClass,
                    " 40",
                    text,
                    std::pair(groups, value),
                    std::move(fault),
                    nth,
                    static_cast<size_t>(nth - 1)};
    };
    const std::vector<double> axes = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    const std::vector<Case> cases = {
        {"a diameter of 0", definition, bar, " 40", "0", std::pair(diameter, 0.0),
         "its diameter 0 is not above 0"},
        {"a diameter below 0", definition, bar, " 40", "-0.016", std::pair(diameter, -0.016),
         "its diameter -0.016 is not above 0"},
        {"a diameter of 1e300", definition, bar, " 40", "1e300", std::pair(diameter, 1e300),
         "its diameter 1e+300 is beyond the drawing's reach"},
        {"an item that is a word", definition, bar, "300", "xyz", std::nullopt,
         "its item \"xyz\" is no item number"},
        {"an item of 0", definition, bar, "300", "0", std::nullopt,
         "its item \"0\" is no item number"},
        {"a point of the chain at x 1e200", definition, bar, " 10", "1e200", std::nullopt,
         "a point of its chain is beyond the drawing's reach"},
        {"a placement at x 1e200", placement, placed, " 10", "1e200", std::pair(origin, 1e200),
         "its origin is beyond the drawing's reach"},
        rowsGroup("a row's spacing of 0", 2, "0", 0.0, "its spacing 0 is not above 0"),
        rowsGroup("a row's spacing of -150", 2, "-150", -150.0, "its spacing -150 is not above 0"),
        rowsGroup("a row's spacing of 1e300", 2, "1e300", 1e300,
                  "its spacing 1e+300 is beyond the drawing's reach"),
        rowsGroup("a group count of 0", 1, "0", 0.0, "its group count 0 is not from 1 to 65535"),
        // Counts that refused the whole file.
        rowsGroup("a group count of -3", 1, "-3", -3.0,
                  "its group count -3 is not from 1 to 65535"),
        rowsGroup("a group count of 1e9", 1, "1e9", 1e9,
                  "its group count 1e+09 is not from 1 to 65535"),
        rowsGroup("a group count of 70000", 1, "70000", 70000.0,
                  "its group count 70000 is not from 1 to 65535"),
        {"a row's reference direction of length 0", row, rowClass, " 12", "0.0", std::nullopt,
         "its reference direction has no length"},
        {"a row's normal of length 0", row, rowClass, " 31", "0.0", std::nullopt,
         "its normal has no length"},
        {"a row length of 1e300", row, rowClass, " 42", "1e300",
         std::pair(std::vector<double>{-1.0, 5700.0}, 1e300),
         "its row length 1e+300 is beyond the drawing's reach", 1, 1},
        {"a row's half width of 1e300", row, rowClass, " 49", "1e300", std::nullopt,
         "its half outline width 1e+300 is beyond the drawing's reach"},
        {"a row's start offset of 1e300", row, rowClass, " 45", "1e300", std::nullopt,
         "its start offset 1e+300 is beyond the drawing's reach"},
        {"a row's path vertex at 1e200", row, "AcDbPolyline", " 10", "1e200", std::nullopt,
         "its path point is beyond the drawing's reach", 1, 0, rowClass},
        {"a row's version raised", row, rowClass, " 90", "3", std::nullopt,
         "its data version 3 is newer than this program reads"},
        {"a variable row's guide-curve mode of 2", "42", "OmRcBarRowVarReference", " 70", "2",
         std::nullopt, "its guide-curve mode 2 is not from 0 to 1"},
        {"a placement's X axis of length 0", placement, placed, " 11", "0.0", std::pair(axes, 0.0),
         "its X axis has no length"},
        {"a placement's X axis of (1e300, 0, 0)", placement, placed, " 11", "1e300",
         std::pair(axes, 1e300), "its X axis is beyond the drawing's reach"},
        {"a placement's version raised", placement, placed, " 90", "2", std::nullopt,
         "its data version 2 is newer than this program reads"},
        {"a bar's point equal to the one before", definition, bar, " 10", "0.15",
         std::pair(std::vector<double>{0.15, 0.0, 0.0}, 0.0),
         "a point of its chain is the point before it again, a leg of no length"},
        {"a bend radius of -1", definition, bar, " 40", "-1", std::nullopt,
         "its bend radius -1 is below 0", 2},
        {"a bend radius of 1e300", definition, bar, " 40", "1e300", std::nullopt,
         "its bend radius 1e+300 is beyond the drawing's reach", 2},
        {"a bar's version raised", definition, bar, " 70", "7", std::nullopt,
         "its data version 7 is newer than this program reads", 2},
        {"a ring of no diameter", "1A", ring, " 40", "0", std::nullopt,
         "its ring diameter 0 is not above 0", 3},
        // A sweep that refused the whole file.
        {"a ring of ten thousand turns", "1A", ring, " 40", "62831",
         std::pair(std::vector<double>{0.4, 0.0, 6.283185307179586}, 62831.0),
         "its swept angle 62831 is not from -628.3185307179587 to 628.3185307179587", 5, 2},
        // Values a drawing holds open as they always did; a row's own path
        // has no owner, and one the file names is dropped.
        {"a row's path owned by the row's cut", row, "OmRcBarRowReference", "330", "28",
         std::nullopt, ""},
        {"another diameter", definition, bar, " 40", "0.02", std::pair(diameter, 0.02), ""},
        {"another place", placement, placed, " 10", "-5000.5", std::pair(origin, -5000.5), ""},
        rowsGroup("another spacing", 2, "149", 149.0, ""),
        rowsGroup("another group count", 1, "9", 9.0, ""),
        {"another bend radius", definition, bar, " 40", "0.024", std::nullopt, "", 2},
    };
    const std::string dxf = fileText(at / "out/beam.dxf");
    const std::vector<DxfRecord> original = dxfRecords(dxf);
    const std::vector<uint8_t> container = fileBytes(at / "out/beam.cdwg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> files;
        const std::string edited = withDxfValue(dxf, c.handle, c.subclass, c.code, c.text, c.nth);
        ASSERT_FALSE(edited.empty()) << "the DXF holds no such group";
        std::ofstream(at / "edited.dxf") << edited;
        files.emplace_back("Dxf", "edited.dxf");
        if (c.real) {
            const std::vector<uint8_t> binary =
                withContainerReal(container, std::stoull(c.handle, nullptr, 16), c.real->first,
                                  c.real->second, c.index);
            ASSERT_FALSE(binary.empty()) << "the container's record holds no such value";
            writeFileBytes(at / "edited.cdwg", binary);
            files.emplace_back("Binary", "edited.cdwg");
        }
        for (const auto& [form, file] : files) {
            SCOPED_TRACE(form);
            std::ofstream(at / "open.scr")
                << "OPEN " << form << ' ' << file << "\nSAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n";
            const CadhostRun run = runCadhost(at, {"open.scr"});
            const std::vector<DxfRecord> opened = dxfRecords(fileText(at / "opened.dxf"));
            if (c.fault.empty()) {
                EXPECT_EQ(run.status, 0) << joined(run.lines);
                EXPECT_EQ(opened.size(), original.size());
                continue;
            }
            EXPECT_EQ(run.status, 3) << joined(run.lines);
            const std::string className = c.className.empty() ? c.subclass : c.className;
            EXPECT_TRUE(
                appearInOrder(run.lines, {"cadhost: lost object " + c.handle + " (" + className +
                                              "): " + c.fault + "; the drawing opens without it",
                                          "cadhost: opened " + file}))
                << joined(run.lines);
            // What named it says so, and goes as it goes when the file lacks
            // the object.
            EXPECT_TRUE(std::ranges::any_of(run.lines, [&](const std::string& line) {
                return line.find(" object " + c.handle + ", which is left out") !=
                       std::string::npos;
            })) << joined(run.lines);
            EXPECT_FALSE(holdsHandle(opened, c.handle));
            for (const DxfRecord& record : opened)
                for (const std::string& named : record.named)
                    EXPECT_TRUE(holdsHandle(opened, named))
                        << record.handle << " names " << named << ", which is not in the drawing";
            // The rest is whole: every definition and every placement of
            // another definition is there.
            for (const DxfRecord& record : original) {
                const bool otherDefinition =
                    record.type.starts_with("OMRCBARDEFINITION") && record.handle != c.handle;
                const bool otherPlacement =
                    record.type == "OMRCBARREFERENCE" && record.handle != c.handle &&
                    std::ranges::find(record.named, c.handle) == record.named.end();
                if (otherDefinition || otherPlacement)
                    EXPECT_TRUE(holdsHandle(opened, record.handle)) << record.handle;
            }
            expectDrawsAndReopensAsSaved(at);
        }
    }
}

// A record its class cannot read is that object's own damage, whatever
// stops the read: a real that is not finite, which no save writes (a DXF
// text of one is no real, which refuses the file as any text that is not
// its group's type does), or a count its entries do not follow. The object
// is left out, as one holding a value no drawing can, and the rest of the
// drawing opens.
TEST_F(FileValues, ARecordItsClassCannotReadIsLeftOutInBothForms) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string dxf = fileText(at / "out/beam.dxf");
    const std::vector<uint8_t> container = fileBytes(at / "out/beam.cdwg");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<uint8_t> textsFromBeam = {4, 0, 0, 0};
    std::ranges::copy(containerText("Beam"), std::back_inserter(textsFromBeam));
    // h:31's diameter; the count of h:12's four texts ("Beam" first)
    // raised to 5.
    const struct {
        const char* name;
        std::string handle, className, dxfText;
        std::vector<uint8_t> binary;
    } cases[] = {
        {"a diameter that is not finite", "31", "OmRcBarDefinition", "",
         withContainerReal(container, 0x31, {0.012}, nan)},
        {"a count of texts its texts do not follow", "12", "VxStringArray",
         withDxfValue(dxf, "12", "VxStringArray", " 90", "5"),
         withContainerBytes(container, 0x12, textsFromBeam, {5})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files;
        if (!c.dxfText.empty()) {
            std::ofstream(at / "edited.dxf") << c.dxfText;
            files.emplace_back("Dxf edited.dxf");
        }
        ASSERT_FALSE(c.binary.empty()) << "the container's record holds no such value";
        writeFileBytes(at / "edited.cdwg", c.binary);
        files.emplace_back("Binary edited.cdwg");
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            std::ofstream(at / "open.scr")
                << "OPEN " << file << "\nSAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n";
            const CadhostRun run = runCadhost(at, {"open.scr"});
            EXPECT_EQ(run.status, 3) << joined(run.lines);
            EXPECT_EQ(std::ranges::count_if(
                          run.lines,
                          [&](const std::string& line) {
                              return line.starts_with("cadhost: lost object " + c.handle + " (" +
                                                      c.className +
                                                      "): its record cannot be read: ") &&
                                     line.ends_with("; the drawing opens without it");
                          }),
                      1)
                << joined(run.lines);
            EXPECT_FALSE(holdsHandle(dxfRecords(fileText(at / "opened.dxf")), c.handle));
            expectDrawsAndReopensAsSaved(at);
        }
    }
}

// Item 13 (h:31) given the item of h:19, item 5, or none: the definition is
// renumbered to a free item as a clash renumbers a bar, named, and the
// drawing opens whole with status 3.
TEST_F(FileValues, ADefinitionWithATakenItemOrNoneIsRenumberedAndNamed) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string dxf = fileText(at / "out/beam.dxf");
    const std::vector<DxfRecord> original = dxfRecords(dxf);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"5", "cadhost: repaired item 5 of h:31 is taken by h:19; it is item ([0-9]+) now"},
        {"", "cadhost: repaired h:31 has no item; it is item ([0-9]+) now"},
    };
    for (const auto& [item, said] : cases) {
        SCOPED_TRACE("item \"" + item + "\"");
        const std::string edited = withDxfValue(dxf, "31", "OmRcBarDefinition", "300", item);
        ASSERT_FALSE(edited.empty());
        std::ofstream(at / "edited.dxf") << edited;
        std::ofstream(at / "open.scr")
            << "OPEN Dxf edited.dxf\nSAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n";
        const CadhostRun run = runCadhost(at, {"open.scr"});
        EXPECT_EQ(run.status, 3) << joined(run.lines);
        std::smatch found;
        const std::regex saying(said);
        const auto line = std::ranges::find_if(
            run.lines, [&](const std::string& l) { return std::regex_match(l, found, saying); });
        ASSERT_NE(line, run.lines.end()) << joined(run.lines);
        const std::string number = found[1];
        // The new number is no other definition's, and the dictionary files
        // the definition under it.
        const std::string opened = fileText(at / "opened.dxf");
        EXPECT_NE(opened.find("  3\n" + number + "\n350\n31\n"), std::string::npos);
        std::vector<std::string> holders;
        for (const DxfRecord& record : dxfRecords(opened))
            if (const auto item = dxfValueAt(opened, record.handle, "OmRcBarDefinition", "300");
                item && record.type.starts_with("OMRCBARDEFINITION") &&
                opened.substr(item->first, item->second - item->first) == number)
                holders.push_back(record.handle);
        EXPECT_EQ(holders, std::vector<std::string>{"31"});
        EXPECT_EQ(dxfRecords(opened).size(), original.size());
        expectDrawsAndReopensAsSaved(at);
    }
}

// The register books the items the bars hold: one whose numbers are out of
// order, twice or below 1 is put right and named, where leaving it out
// would free every item for the next bar.
TEST_F(FileValues, AnItemRegisterOutOfOrderIsRepairedAndNamed) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string dxf = fileText(at / "out/beam.dxf");
    for (const auto& [nth, number] : {std::pair{1, "0"}, {2, "1"}, {3, "13"}}) {
        SCOPED_TRACE(std::to_string(nth) + ": " + number);
        std::ofstream(at / "edited.dxf")
            << withDxfValue(dxf, "16", "OmRcBarItemsDef", " 91", number, nth);
        std::ofstream(at / "open.scr")
            << "OPEN Dxf edited.dxf\nSAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n";
        const CadhostRun run = runCadhost(at, {"open.scr"});
        EXPECT_EQ(run.status, 3) << joined(run.lines);
        EXPECT_EQ(std::ranges::count(run.lines, "cadhost: repaired the item register h:16: its "
                                                "numbers ascend now, each once, and none below "
                                                "1 is kept"),
                  1)
            << joined(run.lines);
        EXPECT_TRUE(holdsHandle(dxfRecords(fileText(at / "opened.dxf")), "16"));
        expectDrawsAndReopensAsSaved(at);
    }
}

// OMRCROW along a path that spans the drawing's reach, with a spacing above
// it that the path holds: each answer passes its prompt, but the row would
// hold a spacing no drawing holds, so the command is refused at its last
// answer in words and the script stops there (status 1).
TEST_F(FileValues, ARowWhoseSpacingIsBeyondReachIsRefusedAtTheCommandsEnd) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    std::ofstream(at / "door.scr") << "OPEN Dxf out/beam.dxf\n"
                                      "PLINE -1e150,0 1e150,0 \"\"\n"
                                      "OMRCROW h:32 h:98 0 0 1 0 0 1 1.5e150 \"\"\n"
                                      "SAVEAS Dxf made.dxf\n";
    const CadhostRun run = runCadhost(at, {"door.scr"});
    EXPECT_EQ(run.status, 1) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(
        run.lines, {"cadhost: door.scr:3: h:99 (OmRcBarRowReference) cannot hold what the "
                    "command gives it: its spacing 1.5e+150 is beyond the drawing's reach; "
                    "nothing is changed"}))
        << joined(run.lines);
    EXPECT_FALSE(fs::exists(at / "made.dxf"));
}

// The lower handle given the item of a higher one: h:19's item 5 made 13,
// which h:31 holds. Items compare as numbers and the lower handle keeps
// its: h:19 stays item 13 and is filed under it, h:31 takes the first free
// item, and what files or looks up item 13 afterwards finds h:19:
// OMRCEXTRACTBAR summarises it, and OMRCBAR meets the clash dialog of a
// placed bar where it filed a second bar 13. Number 5, filed under no
// item now, is no key either.
TEST_F(FileValues, TheLowerHandleKeepsItsItemAndIsFiledUnderIt) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string edited =
        withDxfValue(fileText(at / "out/beam.dxf"), "19", "OmRcBarDefinition", "300", "13");
    ASSERT_FALSE(edited.empty());
    std::ofstream(at / "edited.dxf") << edited;
    std::ofstream(at / "open.scr") << "OPEN Dxf edited.dxf\n"
                                      "OMRCEXTRACTBAR 13 8000,1500 8300,1300 0 \"\"\n"
                                      "OMRCBAR 12 13 0,0 1000,0 \"\" 17\n"
                                      "SAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n";
    const CadhostRun run = runCadhost(at, {"open.scr"});
    EXPECT_EQ(run.status, 3) << joined(run.lines);
    const auto said = [&](const std::string& line) {
        return std::ranges::find(run.lines, line) != run.lines.end();
    };
    EXPECT_TRUE(said("cadhost: repaired item 13 of h:19 was filed under 5; it is filed under 13 "
                     "now"))
        << joined(run.lines);
    EXPECT_TRUE(said("cadhost: repaired item 13 of h:31 is taken by h:19; it is item 7 now"));
    EXPECT_TRUE(said("[dialog BarWarningDlg]")) << "item 13 is a placed bar's";
    EXPECT_TRUE(said("Item 13 is not filed: given up by the answer above (state 0)"));
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.find("No bar is filed under the item"), std::string::npos) << line;
    const std::string opened = fileText(at / "opened.dxf");
    EXPECT_NE(opened.find("  3\n13\n350\n19\n"), std::string::npos);
    EXPECT_NE(opened.find("  3\n7\n350\n31\n"), std::string::npos);
    EXPECT_EQ(opened.find("  3\n5\n350\n"), std::string::npos);
    expectDrawsAndReopensAsSaved(at);
}

// Both forms open to the same repair. The container is edited where an item
// text keeps its length: h:19's item 5 made 6, which h:23 holds, and
// h:31's 13 written 05, the number h:19 holds.
TEST_F(FileValues, BothFormsRepairTakenItemsAlike) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const fs::path at = folder->path();
    const std::string dxf = fileText(at / "out/beam.dxf");
    const std::vector<uint8_t> container = fileBytes(at / "out/beam.cdwg");
    const struct {
        std::string handle, from, to;
        std::vector<std::string> said;
    } cases[] = {
        {"19",
         "5",
         "6",
         {"cadhost: repaired item 6 of h:19 was filed under 5; it is filed under 6 now",
          "cadhost: repaired item 6 of h:23 is taken by h:19; it is item 7 now"}},
        {"31",
         "13",
         "05",
         {"cadhost: repaired item 05 of h:31 is taken by h:19; it is item 7 now"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("h:" + c.handle + " " + c.from + " made " + c.to);
        std::ofstream(at / "edited.dxf")
            << withDxfValue(dxf, c.handle, "OmRcBarDefinition", "300", c.to);
        const std::vector<uint8_t> binary =
            withContainerBytes(container, std::stoull(c.handle, nullptr, 16), containerText(c.from),
                               containerText(c.to));
        ASSERT_FALSE(binary.empty());
        writeFileBytes(at / "edited.cdwg", binary);
        std::ofstream(at / "open.scr") << "OPEN Dxf edited.dxf\nSAVEAS Dxf fromDxf.dxf\n"
                                          "OPEN Binary edited.cdwg\nSAVEAS Dxf fromBinary.dxf\n";
        const CadhostRun run = runCadhost(at, {"open.scr"});
        EXPECT_EQ(run.status, 3) << joined(run.lines);
        for (const std::string& line : c.said)
            EXPECT_EQ(std::ranges::count(run.lines, line), 2) << line << "\n" << joined(run.lines);
        EXPECT_EQ(fileText(at / "fromDxf.dxf"), fileText(at / "fromBinary.dxf"));
    }
}

} // namespace
