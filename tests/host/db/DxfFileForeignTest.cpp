// Drawings other programs wrote (made by ezdxf in the test, from Debian's own
// python): the host reads every record whole, keeps it whole as a proxy, or
// refuses the file naming the line and the group; a save gives back every
// group it read, in the order of the records.
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/ResultBuffers.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgDatabaseLookup.h"
#include "host/gi/SvgPicture.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/Utf8Text.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::runEzdxfScript;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

/// One record of a DXF file: its type, handle and section, and its groups
/// after the type.
struct Record {
    std::string type;
    std::string handle;
    std::string section;
    std::vector<std::pair<int, std::string>> groups;
};

/// The groups of a DXF file, in file order.
std::vector<std::pair<int, std::string>> groupsOf(const std::string& text) {
    std::vector<std::pair<int, std::string>> groups;
    size_t at = 0;
    while (at < text.size()) {
        const size_t codeEnd = text.find('\n', at);
        const size_t valueEnd = text.find('\n', codeEnd + 1);
        if (codeEnd == std::string::npos || valueEnd == std::string::npos)
            break;
        groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                            trimmed(text.substr(codeEnd + 1, valueEnd - codeEnd - 1)));
        at = valueEnd + 1;
    }
    return groups;
}

/// Every record of a DXF file that carries a handle, in file order.
std::vector<Record> recordsOf(const std::string& text) {
    const std::vector<std::pair<int, std::string>> groups = groupsOf(text);
    std::vector<Record> records;
    std::string section;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto& [code, value] = groups[i];
        if (code == 2 && i > 0 && groups[i - 1] == std::pair<int, std::string>(0, "SECTION"))
            section = value;
        if (code == 0) {
            records.push_back({value, "", section, {}});
            continue;
        }
        if (records.empty())
            continue;
        if ((code == 5 || code == 105) && records.back().handle.empty())
            records.back().handle = value;
        records.back().groups.emplace_back(code, value);
    }
    std::erase_if(records, [](const Record& r) { return r.handle.empty(); });
    return records;
}

/// The records of the ENTITIES section and of the blocks' entities that
/// carry a handle, in file order.
std::vector<Record> entityRecords(const std::string& text) {
    std::vector<Record> records = recordsOf(text);
    std::erase_if(records, [](const Record& r) {
        return (r.section != "ENTITIES" && r.section != "BLOCKS") || r.type == "BLOCK" ||
               r.type == "ENDBLK";
    });
    return records;
}

bool sameValue(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    double x = 0.0;
    double y = 0.0;
    const auto [endA, errorA] = std::from_chars(a.data(), a.data() + a.size(), x);
    const auto [endB, errorB] = std::from_chars(b.data(), b.data() + b.size(), y);
    return errorA == std::errc() && errorB == std::errc() && endA == a.data() + a.size() &&
           endB == b.data() + b.size() && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x));
}

/// What of the records `before` the records `after` lack: a record missing
/// or in another section, or a group it does not give back.
std::vector<std::string> lostGroupsOf(const std::vector<Record>& before,
                                      const std::vector<Record>& after) {
    std::vector<std::string> lost;
    for (const Record& record : before) {
        const auto found = std::find_if(after.begin(), after.end(),
                                        [&](const Record& r) { return r.handle == record.handle; });
        // An entity may stand in ENTITIES or in its block's definition.
        const auto section = [](const std::string& name) {
            return name == "ENTITIES" ? std::string("BLOCKS") : name;
        };
        if (found == after.end() || section(found->section) != section(record.section) ||
            found->type != record.type) {
            lost.push_back(record.type + " " + record.handle);
            continue;
        }
        std::vector<std::pair<int, std::string>> left = found->groups;
        for (const auto& group : record.groups) {
            const auto match = std::find_if(left.begin(), left.end(), [&group](const auto& kept) {
                return kept.first == group.first && sameValue(kept.second, group.second);
            });
            if (match == left.end())
                lost.push_back(record.type + " " + record.handle + ": group " +
                               std::to_string(group.first) + " " + group.second);
            else
                left.erase(match);
        }
    }
    return lost;
}

/// What of the original's entity records the saved file lacks: a record
/// missing or out of its place, or a group it does not give back.
std::vector<std::string> lostGroups(const std::string& original, const std::string& saved) {
    const std::vector<Record> before = entityRecords(original);
    const std::vector<Record> after = entityRecords(saved);
    std::vector<std::string> lost = lostGroupsOf(before, after);
    std::vector<std::string> orderBefore;
    std::vector<std::string> orderAfter;
    for (const Record& record : before)
        orderBefore.push_back(record.type + " " + record.handle);
    for (const Record& record : after)
        orderAfter.push_back(record.type + " " + record.handle);
    if (orderBefore != orderAfter)
        lost.push_back(
            "the records are not in their order: " + testing::PrintToString(orderBefore) +
            " became " + testing::PrintToString(orderAfter));
    return lost;
}

class ForeignDxf : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        written = runEzdxfScript("ezdxf_foreign.py", {folder->path().string()});
    }
    static void TearDownTestSuite() { folder.reset(); }
    void SetUp() override { ASSERT_EQ(written, ""); }

    static std::filesystem::path caseFile(const std::string& name) {
        return folder->path() / (name + ".dxf");
    }

    static std::unique_ptr<TempFolder> folder;
    static std::string written;
};

std::unique_ptr<TempFolder> ForeignDxf::folder;
std::string ForeignDxf::written;

TEST_F(ForeignDxf, EveryGroupOfEachEntityComesBackInItsPlace) {
    for (const char* name :
         {"thickness_and_extrusion", "polyline_3d", "properties_after_the_marker",
          "inserts_with_attributes", "image", "true_colours", "colours_that_disagree",
          "polyline_with_thickness", "arc_of_no_radius"}) {
        SCOPED_TRACE(name);
        const auto saved = folder->path() / (std::string(name) + "-saved.dxf");
        omrc::test::saveDrawing(*omrc::test::openDrawing(DrawingForm::dxf, caseFile(name)),
                                DrawingForm::dxf, saved);
        const std::vector<std::string> lost = lostGroups(fileText(caseFile(name)), fileText(saved));
        EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
    }
}

/// The class names of the entities of the block `name`, in order.
/// `take` of each entity of the block `name`, in order.
template <class Take> void forEachEntityOf(AcDbDatabase& db, const ACHAR* name, Take take) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, AcDbSymbolTable::lookUpRecord(db.blockTableId(), name),
                       AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* entities = nullptr;
    block->newIterator(entities);
    for (; !entities->done(); entities->step()) {
        AcDbEntity* entity = nullptr;
        if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        take(*entity);
        entity->close();
    }
    delete entities;
    block->close();
}

std::vector<std::wstring> entityClassesOf(AcDbDatabase& db, const ACHAR* name) {
    std::vector<std::wstring> classes;
    forEachEntityOf(db, name,
                    [&](const AcDbEntity& entity) { classes.push_back(entity.isA()->name()); });
    return classes;
}

/// The case's drawing opened and saved as DXF, at once or through the
/// container: saved as one, opened from it, then saved as DXF.
std::string savedAgain(const std::filesystem::path& folder, const std::filesystem::path& file,
                       DrawingForm through) {
    const std::string name = file.stem().string() + "-" + omrc::test::formName(through);
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, file);
    if (through == DrawingForm::container) {
        const auto container = folder / (name + ".cdwg");
        omrc::test::saveDrawing(*db, DrawingForm::container, container);
        const auto reopened = omrc::test::openDrawing(DrawingForm::container, container);
        omrc::test::saveDrawing(*reopened, DrawingForm::dxf, folder / (name + ".dxf"));
    } else {
        omrc::test::saveDrawing(*db, DrawingForm::dxf, folder / (name + ".dxf"));
    }
    return fileText(folder / (name + ".dxf"));
}

constexpr DrawingForm kBothForms[] = {DrawingForm::dxf, DrawingForm::container};

/// Each header variable of a DXF file with its groups.
std::map<std::string, std::vector<std::pair<int, std::string>>> headerOf(const std::string& text) {
    std::map<std::string, std::vector<std::pair<int, std::string>>> variables;
    std::string name;
    for (const auto& [code, value] : groupsOf(text)) {
        if (code == 0 && value == "ENDSEC")
            break;
        if (code == 9)
            name = value;
        else if (!name.empty())
            variables[name].emplace_back(code, value);
    }
    return variables;
}

TEST_F(ForeignDxf, EveryGroupOfEachEntityComesBackThroughTheContainer) {
    for (const char* name :
         {"thickness_and_extrusion", "polyline_3d", "properties_after_the_marker",
          "inserts_with_attributes", "image", "true_colours", "colours_that_disagree",
          "polyline_with_thickness", "arc_of_no_radius"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lost =
            lostGroups(fileText(caseFile(name)),
                       savedAgain(folder->path(), caseFile(name), DrawingForm::container));
        EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
    }
}

TEST_F(ForeignDxf, HeaderVariablesComeBackInBothForms) {
    const auto before = headerOf(fileText(caseFile("header_variables")));
    ASSERT_EQ(before.at("$INSUNITS"), (std::vector<std::pair<int, std::string>>{{70, "6"}}));
    for (const DrawingForm form : kBothForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const auto after = headerOf(savedAgain(folder->path(), caseFile("header_variables"), form));
        std::vector<std::string> lost;
        for (const auto& [name, groups] : before) {
            const auto found = after.find(name);
            const bool same =
                found != after.end() && found->second.size() == groups.size() &&
                std::equal(groups.begin(), groups.end(), found->second.begin(),
                           [](const auto& a, const auto& b) {
                               return a.first == b.first && sameValue(a.second, b.second);
                           });
            if (!same && name != "$HANDSEED")
                lost.push_back(name);
        }
        EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
    }
}

TEST_F(ForeignDxf, PointsOfXAndYAloneStaySoInBothForms) {
    // Only Z codes (30-37) that a record did not have; 38 and 39 are
    // elevation and thickness.
    const auto zCodes = [](const Record& record) {
        return std::count_if(record.groups.begin(), record.groups.end(), [](const auto& group) {
            return group.first >= 30 && group.first <= 37;
        });
    };
    std::vector<Record> before = recordsOf(fileText(caseFile("planar_points")));
    std::erase_if(before, [](const Record& r) {
        return r.type != "VIEW" && r.type != "HATCH" && r.type != "VIEWPORT" && r.type != "LAYOUT";
    });
    ASSERT_EQ(before.size(), 5u) << "a view, a hatch, a viewport, two layouts";
    for (const DrawingForm form : kBothForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const std::vector<Record> after =
            recordsOf(savedAgain(folder->path(), caseFile("planar_points"), form));
        std::vector<std::string> gained = lostGroupsOf(before, after);
        for (const Record& record : before) {
            const auto found = std::find_if(after.begin(), after.end(), [&](const Record& r) {
                return r.handle == record.handle;
            });
            if (found == after.end() || zCodes(*found) != zCodes(record))
                gained.push_back(record.type + " " + record.handle);
        }
        EXPECT_TRUE(gained.empty()) << testing::PrintToString(gained);
    }
}

TEST_F(ForeignDxf, TableAndObjectValuesComeBackInBothForms) {
    // The viewport's view, snap and grid, the blocks' layouts, a layer's
    // linetype and lineweight, a style's last height, a complex linetype's
    // text, a hard-owning dictionary, an Xrecord's Boolean, 64-bit, binary
    // and handle items, a mirrored text (the host's own).
    std::vector<Record> before = recordsOf(fileText(caseFile("table_values")));
    std::erase_if(before, [](const Record& r) {
        return r.type != "LAYER" && r.type != "STYLE" && r.type != "LTYPE" &&
               r.type != "DICTIONARY" && r.type != "XRECORD" && r.type != "TEXT" &&
               r.type != "VPORT" && r.type != "BLOCK_RECORD";
    });
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("table_values"));
    EXPECT_EQ(entityClassesOf(*db, L"*Model_Space"),
              (std::vector<std::wstring>{L"AcDbLine", L"AcDbText"}));
    for (const DrawingForm form : kBothForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const std::vector<std::string> lost = lostGroupsOf(
            before, recordsOf(savedAgain(folder->path(), caseFile("table_values"), form)));
        EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
    }
}

/// The groups of each CLASS record of a DXF file, in file order.
std::vector<std::vector<std::pair<int, std::string>>> classRecordsOf(const std::string& text) {
    std::vector<std::vector<std::pair<int, std::string>>> records;
    bool inClasses = false;
    for (const auto& group : groupsOf(text)) {
        if (group == std::pair<int, std::string>(2, "CLASSES"))
            inClasses = true;
        else if (group.first == 0 && group.second == "ENDSEC")
            inClasses = false;
        else if (inClasses && group == std::pair<int, std::string>(0, "CLASS"))
            records.emplace_back();
        else if (inClasses && !records.empty())
            records.back().push_back(group);
    }
    return records;
}

TEST_F(ForeignDxf, ClassRecordsWithoutObjectsComeBackInBothForms) {
    // ezdxf names classes of which the drawing has no object (SUN among them).
    const auto classes =
        classRecordsOf(savedAgain(folder->path(), caseFile("true_colours"), DrawingForm::dxf));
    EXPECT_TRUE(std::any_of(classes.begin(), classes.end(), [](const auto& record) {
        return record.front() == std::pair<int, std::string>(1, "SUN");
    })) << testing::PrintToString(classes);
    EXPECT_EQ(classRecordsOf(
                  savedAgain(folder->path(), caseFile("true_colours"), DrawingForm::container)),
              classes);
}

TEST_F(ForeignDxf, ADrawingInAnotherCodePageIsSavedInIt) {
    for (const DrawingForm form : kBothForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const std::string saved = savedAgain(folder->path(), caseFile("code_page"), form);
        EXPECT_EQ(headerOf(saved).at("$DWGCODEPAGE"),
                  (std::vector<std::pair<int, std::string>>{{3, "ANSI_1252"}}));
        // The layer's name in that page's byte, not escaped.
        EXPECT_NE(saved.find("\n  2\nA\xD1O\n"), std::string::npos);
    }
}

TEST_F(ForeignDxf, PaperSpaceEntitiesOpenAndComeBackWhole) {
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("paper_space"));
    const auto saved = folder->path() / "paper_space-saved.dxf";
    omrc::test::saveDrawing(*db, DrawingForm::dxf, saved);
    std::vector<Record> before = entityRecords(fileText(caseFile("paper_space")));
    ASSERT_EQ(before.size(), 2u);
    const std::vector<std::string> lost = lostGroupsOf(before, entityRecords(fileText(saved)));
    EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
}

TEST_F(ForeignDxf, ALineWithItsPropertiesAfterItsClassMarkerIsTheHostsLine) {
    const auto db =
        omrc::test::openDrawing(DrawingForm::dxf, caseFile("properties_after_the_marker"));
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space,
                             AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"),
                             AcDb::kForRead),
              Acad::eOk);
    AcDbBlockTableRecordIterator* entities = nullptr;
    space->newIterator(entities);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(entities->getEntity(entity, AcDb::kForRead), Acad::eOk);
    const auto* line = AcDbLine::cast(entity);
    ASSERT_NE(line, nullptr) << "the line is kept as a proxy";
    EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(line->colorIndex(), 1);
    EXPECT_EQ(std::wstring(AcDbSymbolTable::recordNameOf(line->layerId())), L"RED");
    entity->close();
    delete entities;
    space->close();
}

TEST_F(ForeignDxf, EntitiesInTrueColoursAreTheHostsOwnInEitherForm) {
    const auto opened = omrc::test::openDrawing(DrawingForm::dxf, caseFile("true_colours"));
    const auto container = folder->path() / "true_colours.cdwg";
    omrc::test::saveDrawing(*opened, DrawingForm::container, container);
    const auto reopened = omrc::test::openDrawing(DrawingForm::container, container);
    for (AcDbDatabase* db : {opened.get(), reopened.get()}) {
        std::vector<std::wstring> classes;
        std::vector<std::string> colours;
        forEachEntityOf(*db, L"*Model_Space", [&](const AcDbEntity& entity) {
            classes.push_back(entity.isA()->name());
            const AcCmColor colour = entity.color();
            colours.push_back(colour.isByColor() ? "rgb " + std::to_string(colour.red()) + " " +
                                                       std::to_string(colour.green()) + " " +
                                                       std::to_string(colour.blue())
                                                 : "index " + std::to_string(colour.colorIndex()));
        });
        EXPECT_EQ(classes, (std::vector<std::wstring>{L"AcDbLine", L"AcDbCircle", L"AcDbLine"}));
        // The circle's palette index, after its true colour, does not undo it.
        EXPECT_EQ(colours,
                  (std::vector<std::string>{"rgb 51 102 153", "rgb 255 128 0", "index 3"}));
    }
}

TEST_F(ForeignDxf, APaletteIndexThatDisagreesWithItsTrueColourStaysWithItInEitherForm) {
    const auto opened =
        omrc::test::openDrawing(DrawingForm::dxf, caseFile("colours_that_disagree"));
    const auto container = folder->path() / "colours_that_disagree.cdwg";
    omrc::test::saveDrawing(*opened, DrawingForm::container, container);
    const auto reopened = omrc::test::openDrawing(DrawingForm::container, container);
    for (AcDbDatabase* db : {opened.get(), reopened.get()}) {
        std::vector<std::string> colours;
        forEachEntityOf(*db, L"*Model_Space", [&](const AcDbEntity& entity) {
            const AcCmColor colour = entity.color();
            colours.push_back(std::string(colour.isByColor() ? "rgb " : "not rgb ") +
                              std::to_string(colour.red()) + " " + std::to_string(colour.green()) +
                              " " + std::to_string(colour.blue()) + " index " +
                              std::to_string(entity.colorIndex()));
        });
        // The line's index after its true colour, the circle's before it.
        EXPECT_EQ(colours,
                  (std::vector<std::string>{"rgb 255 128 0 index 5", "rgb 0 255 0 index 1"}));
    }
}

TEST_F(ForeignDxf, MirroredTextsArePicturedMirrored) {
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("mirrored_texts"));
    RecordingDraw recorder;
    forEachEntityOf(*db, L"*Model_Space", [&](const AcDbEntity& entity) {
        recorder.draw(const_cast<AcDbEntity*>(&entity));
    });
    const std::string picture = svgPicture(recorder.primitives(), SvgDatabaseLookup());
    // Each text's transform: the mirror stands after the turn, so that it
    // mirrors the glyphs about the text's own position and baseline.
    std::vector<std::string> mirrors;
    for (size_t at = picture.find("<text "); at != std::string::npos;
         at = picture.find("<text ", at + 1)) {
        const size_t start = picture.find("transform=\"", at) + 11;
        const std::string transform = picture.substr(start, picture.find('"', start) - start);
        const size_t turn = transform.find("rotate(");
        const size_t mirror = transform.find(" scale(-1") != std::string::npos
                                  ? transform.find(" scale(-1")
                                  : transform.find(" scale(1 -1)");
        mirrors.push_back(mirror == std::string::npos ? "none"
                          : mirror < turn
                              ? "before the turn"
                              : transform.substr(mirror + 1, transform.find(')', mirror) - mirror));
    }
    EXPECT_EQ(mirrors,
              (std::vector<std::string>{"none", "scale(-1 1)", "scale(1 -1)", "scale(-1 -1)"}))
        << picture;
}

TEST_F(ForeignDxf, AFileWithoutOwnerGroupsOpensAsOtherReadersOpenIt) {
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("without_owners"));
    EXPECT_EQ(entityClassesOf(*db, L"*Model_Space"),
              (std::vector<std::wstring>{L"AcDbLine", L"AcDbProxyEntity"}));
    EXPECT_EQ(entityClassesOf(*db, L"PART"), std::vector<std::wstring>{L"AcDbCircle"});
    EXPECT_FALSE(AcDbSymbolTable::lookUpRecord(db->layerTableId(), L"RED").isNull());

    // Each object is saved under the dictionary that lists it, one with a
    // default entry (the plot style names') as much as a plain one.
    const std::filesystem::path saved = folder->path() / "without_owners-saved.dxf";
    omrc::test::saveDrawing(*db, DrawingForm::dxf, saved);
    const std::vector<Record> records = recordsOf(fileText(saved));
    const auto placeholder = std::find_if(records.begin(), records.end(), [](const Record& r) {
        return r.type == "ACDBPLACEHOLDER";
    });
    ASSERT_NE(placeholder, records.end());
    const auto lister = std::find_if(records.begin(), records.end(), [&](const Record& r) {
        return r.type == "ACDBDICTIONARYWDFLT" &&
               std::count(r.groups.begin(), r.groups.end(),
                          std::pair<int, std::string>(350, placeholder->handle)) == 1;
    });
    ASSERT_NE(lister, records.end());
    EXPECT_EQ(std::count(placeholder->groups.begin(), placeholder->groups.end(),
                         std::pair<int, std::string>(330, lister->handle)),
              1);
}

TEST_F(ForeignDxf, AnEntityItsClassRefusesIsKeptWholeAndTheDrawingOpens) {
    // Ordinary content of other programs that the host's classes do not
    // take: each stays between its neighbours, whole (its groups come back
    // with the others above).
    for (const char* name : {"polyline_with_thickness", "arc_of_no_radius"}) {
        SCOPED_TRACE(name);
        Acad::ErrorStatus es = Acad::eOk;
        const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile(name), &es);
        ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
        EXPECT_EQ(entityClassesOf(*db, L"*Model_Space"),
                  (std::vector<std::wstring>{L"AcDbLine", L"AcDbProxyEntity", L"AcDbLine"}));
    }
}

TEST_F(ForeignDxf, LayerColoursAndStyleFlagsComeBackAsTheFileGaveThem) {
    // A layer's palette index beside its true colour is the file's, not the
    // nearest one; a style's vertical flag stays, with and without its
    // shape-file flag.
    const struct {
        const char* name;
        const char* recordType;
    } cases[] = {{"true_colour_layers", "LAYER"}, {"vertical_style", "STYLE"}};
    for (const auto& c : cases) {
        std::vector<Record> before = recordsOf(fileText(caseFile(c.name)));
        std::erase_if(before, [&](const Record& r) { return r.type != c.recordType; });
        for (const DrawingForm form : kBothForms) {
            SCOPED_TRACE(std::string(c.name) + " " + omrc::test::formName(form));
            const std::vector<std::string> lost =
                lostGroupsOf(before, recordsOf(savedAgain(folder->path(), caseFile(c.name), form)));
            EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
        }
    }
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("vertical_style"));
    std::vector<std::string> styles;
    for (const ACHAR* name : {L"UPRIGHT", L"SHAPES"}) {
        AcDbTextStyleTableRecord* style = nullptr;
        ASSERT_EQ(acdbOpenObject(style, AcDbSymbolTable::lookUpRecord(db->textStyleTableId(), name),
                                 AcDb::kForRead),
                  Acad::eOk);
        styles.push_back(std::string(style->isVertical() ? "vertical" : "across") +
                         (style->isShapeFile() ? " shapes" : " text"));
        style->close();
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"vertical text", "vertical shapes"}));
}

/// The model-space entity of `className` in `db`, opened for write; null
/// when there is none.
AcDbEntity* openForWrite(AcDbDatabase& db, const ACHAR* className) {
    AcDbObjectId found;
    forEachEntityOf(db, L"*Model_Space", [&](const AcDbEntity& entity) {
        if (found.isNull() && std::wstring(entity.isA()->name()) == className)
            found = entity.objectId();
    });
    AcDbEntity* entity = nullptr;
    return acdbOpenObject(entity, found, AcDb::kForWrite) == Acad::eOk ? entity : nullptr;
}

TEST_F(ForeignDxf, ExtendedDataInWorldSpaceMovesWithItsEntity) {
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("world_space_xdata"));
    AcDbEntity* line = openForWrite(*db, L"AcDbLine");
    ASSERT_NE(line, nullptr);
    // Twice the size, a quarter turn about the origin, then 10 along X.
    const AcGeMatrix3d xform = AcGeMatrix3d::translation({10, 0, 0}) *
                               AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis) *
                               AcGeMatrix3d::scaling(2);
    ASSERT_EQ(line->transformBy(xform), Acad::eOk);
    resbuf* xdata = line->xData(L"PLACES");
    line->close();
    const struct {
        short code;
        double x, y, z;
    } expected[] = {
        {1001, 0, 0, 0},  {1010, 7, 8, 0}, // a plain point stays
        {1011, 6, 2, 0},                   // a position moves with the entity
        {1012, 0, 6, 0},                   // a displacement turns and grows, unmoved
        {1013, -1, 0, 0},                  // a direction turns and keeps its length
        {1041, 5, 0, 0},                   // a distance grows
        {1042, 3, 0, 0},                   // so does a scale factor
    };
    size_t i = 0;
    for (const resbuf* item = xdata; item != nullptr; item = item->rbnext, ++i) {
        ASSERT_LT(i, std::size(expected));
        const auto& want = expected[i];
        SCOPED_TRACE(want.code);
        EXPECT_EQ(item->restype, want.code);
        const bool point = want.code >= 1010 && want.code <= 1013;
        const double got[3] = {point              ? item->resval.rpoint[0]
                               : want.code > 1040 ? item->resval.rreal
                                                  : 0.0,
                               point ? item->resval.rpoint[1] : 0.0,
                               point ? item->resval.rpoint[2] : 0.0};
        EXPECT_NEAR(got[0], want.x, 1e-9);
        EXPECT_NEAR(got[1], want.y, 1e-9);
        EXPECT_NEAR(got[2], want.z, 1e-9);
    }
    EXPECT_EQ(i, std::size(expected));
    acutRelRb(xdata);
}

/// What a saved file says of its hatch's association: its flag, its
/// boundary counts and named boundaries, and whether the polyline lists it.
std::string hatchAssociationIn(const std::string& text) {
    std::string hatchHandle;
    std::string said;
    for (const Record& record : recordsOf(text)) {
        if (record.type != "HATCH")
            continue;
        hatchHandle = record.handle;
        bool inHatch = false;
        for (const auto& [code, value] : record.groups) {
            inHatch = inHatch || (code == 100 && value == "AcDbHatch");
            if (inHatch && (code == 71 || code == 97 || code == 330))
                said += std::to_string(code) + (code == 330 ? "" : " " + value) + "; ";
        }
    }
    for (const Record& record : recordsOf(text))
        if (record.type == "LWPOLYLINE")
            said += std::find(record.groups.begin(), record.groups.end(),
                              std::pair<int, std::string>(330, hatchHandle)) != record.groups.end()
                        ? "listed"
                        : "not listed";
    return said;
}

TEST_F(ForeignDxf, AnAssociativeHatchLetsGoOfTheBoundaryThatMoves) {
    const AcGeVector3d offset(5, 0, 0);
    const struct {
        const char* edit;
        Acad::ErrorStatus (*apply)(AcDbEntity& boundary, const AcGeVector3d& offset);
        const char* association;
    } cases[] = {
        {"none", [](AcDbEntity&, const AcGeVector3d&) { return Acad::eOk; },
         "71 1; 97 1; 330; listed"},
        {"moved",
         [](AcDbEntity& boundary, const AcGeVector3d& by) {
             return boundary.transformBy(AcGeMatrix3d::translation(by));
         },
         "71 0; 97 0; not listed"},
        {"grip moved",
         [](AcDbEntity& boundary, const AcGeVector3d& by) {
             AcDbIntArray first;
             first.append(0);
             return boundary.moveGripPointsAt(first, by);
         },
         "71 0; 97 0; not listed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("associative_hatch"));
        AcDbEntity* boundary = openForWrite(*db, L"AcDbPolyline");
        ASSERT_NE(boundary, nullptr);
        EXPECT_EQ(c.apply(*boundary, offset), Acad::eOk);
        boundary->close();
        const auto saved = folder->path() / (std::string("hatch-") + c.edit + ".dxf");
        omrc::test::saveDrawing(*db, DrawingForm::dxf, saved);
        EXPECT_EQ(hatchAssociationIn(fileText(saved)), c.association);
        EXPECT_NE(omrc::test::ezdxfAuditOf(saved).find("errors 0\n"), std::string::npos);
    }
}

TEST_F(ForeignDxf, TheSavedInsertsWithAttributesReadInEzdxf) {
    const auto saved = folder->path() / "inserts-saved.dxf";
    omrc::test::saveDrawing(
        *omrc::test::openDrawing(DrawingForm::dxf, caseFile("inserts_with_attributes")),
        DrawingForm::dxf, saved);
    const std::string output = runEzdxfScript("ezdxf_foreign.py", {"--read", saved.string()});
    EXPECT_EQ(output, "readfile INSERT TAG=value 0, INSERT TAG=value 1\n"
                      "recover INSERT TAG=value 0, INSERT TAG=value 1\n");
}

TEST_F(ForeignDxf, ARecordUnderTheTopHandleKeepsWhatItHolds) {
    // Another program made the record last; the host's writer makes records
    // of these kinds for the file alone, and the reader must tell them apart.
    for (const char* name : {"top_block", "top_endblk", "top_appid", "top_view_table"}) {
        SCOPED_TRACE(name);
        const auto saved = folder->path() / (std::string(name) + "-saved.dxf");
        omrc::test::saveDrawing(*omrc::test::openDrawing(DrawingForm::dxf, caseFile(name)),
                                DrawingForm::dxf, saved);
        std::vector<Record> before = recordsOf(fileText(caseFile(name)));
        // The record under the top handle, and what its table lists.
        std::erase_if(before, [](const Record& r) {
            const bool listed =
                std::find(r.groups.begin(), r.groups.end(),
                          std::pair<int, std::string>(330, "FFF0")) != r.groups.end();
            return r.handle != "FFF0" && !listed;
        });
        ASSERT_FALSE(before.empty());
        const std::vector<std::string> lost = lostGroupsOf(before, recordsOf(fileText(saved)));
        EXPECT_TRUE(lost.empty()) << testing::PrintToString(lost);
    }
}

TEST_F(ForeignDxf, ABlockRenamedThroughTheHostIsRenamedInItsRecordsAndInserts) {
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, caseFile("top_appid"));
    AcDbSymbolTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"PART"),
                             AcDb::kForWrite),
              Acad::eOk);
    EXPECT_EQ(block->setName(L"WHEEL"), Acad::eOk);
    block->close();
    const auto saved = folder->path() / "renamed.dxf";
    omrc::test::saveDrawing(*db, DrawingForm::dxf, saved);
    std::vector<std::string> names;
    for (const Record& record : recordsOf(fileText(saved)))
        for (const auto& [code, value] : record.groups)
            if ((code == 2 && (record.type == "BLOCK" || record.type == "INSERT" ||
                               record.type == "BLOCK_RECORD")) ||
                (code == 3 && record.type == "BLOCK"))
                if (value == "PART" || value == "WHEEL")
                    names.push_back(record.type + " " + std::to_string(code) + " " + value);
    EXPECT_EQ(names, (std::vector<std::string>{"BLOCK_RECORD 2 WHEEL", "BLOCK 2 WHEEL",
                                               "BLOCK 3 WHEEL", "INSERT 2 WHEEL"}));
}

/// An entity of a class the host does not build in, so that a save carries
/// its proxy graphics after its entity part: it draws a line, and files its
/// number as an integer and again through the integer writers under two
/// boolean codes, which a file holds as 0 or 1.
class TwoWaysEntity : public omrc::test::TestEntity {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"TwoWaysEntity")); }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        TestEntity::rxInit();
        newAcRxClass(L"TwoWaysEntity", L"TestEntity", 1, 0, 0, &make, L"TWOWAYSENTITY");
    }

    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        if (Acad::ErrorStatus es = TestEntity::dxfOutFields(filer); es != Acad::eOk)
            return es;
        filer->writeSubclassData(L"TwoWaysEntity");
        filer->writeInt32(AcDb::kDxfInt32, number);
        filer->writeInt16(kDxfFirstBool, static_cast<Adesk::Int16>(number));
        filer->writeInt32(kDxfSecondBool, number);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus es = TestEntity::dxfInFields(filer); es != Acad::eOk)
            return es;
        if (!filer->atSubclassData(L"TwoWaysEntity"))
            return Acad::eDxfSubclassMissing;
        for (const AcDb::DxfCode code : {AcDb::kDxfInt32, kDxfFirstBool, kDxfSecondBool}) {
            resbuf item{};
            if (filer->readItem(&item) != Acad::eOk || item.restype != code)
                return Acad::eUnexpectedDxfGroup;
            if (code == AcDb::kDxfInt32)
                number = item.resval.rlong;
        }
        return filer->filerStatus();
    }

    Adesk::Int32 number = 0;

    static constexpr AcDb::DxfCode kDxfFirstBool = AcDb::kDxfBool;
    static constexpr auto kDxfSecondBool = static_cast<AcDb::DxfCode>(AcDb::kDxfBool + 1);

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override {
        const AcGePoint3d points[2] = {position, position + AcGeVector3d(1, 0, 0)};
        draw->geometry().polyline(/*nbPoints=*/2, points);
        return Adesk::kTrue;
    }

private:
    static AcRxObject* make() { return new TwoWaysEntity(); }
};

// The writer files an object's groups straight into the text unless its
// record needs more of them (kept groups, a table the save adds to, a block
// renamed since it was read), and then takes them one at a time the general
// way. A renamed block sends every record of the drawing the general way: the
// sample of every host class beside another program's renamed block, saved
// so, then opened and saved again with no block renamed, which goes the
// straight way, gives the same bytes both times. Beside them an entity of a
// class of no host's own carries its proxy graphics where its entity part
// ends, at the subclass marker after it, and an integer filed under a
// boolean code as 1 or 0: each way must see every marker and turn the
// integer into a boolean, or the files differ.
TEST_F(ForeignDxf, TheStraightAndTheGeneralWayWriteTheSameFile) {
    omrc::test::SampleDrawing sample(
        omrc::test::openDrawing(DrawingForm::dxf, caseFile("top_appid")));
    TwoWaysEntity::rxInit();
    for (const Adesk::Int32 number : {2, -3, 0}) {
        auto* entity = new TwoWaysEntity();
        entity->position = AcGePoint3d(number, 1, 0);
        entity->number = number;
        omrc::test::appendToBlock(sample.database(), L"*Model_Space", entity);
    }
    AcDbSymbolTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(
                  block, AcDbSymbolTable::lookUpRecord(sample.database().blockTableId(), L"PART"),
                  AcDb::kForWrite),
              Acad::eOk);
    EXPECT_EQ(block->setName(L"WHEEL"), Acad::eOk);
    block->close();
    const auto general = folder->path() / "general.dxf";
    omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, general);
    const auto straight = folder->path() / "straight.dxf";
    omrc::test::saveDrawing(*omrc::test::openDrawing(DrawingForm::dxf, general), DrawingForm::dxf,
                            straight);
    const std::string generalText = fileText(general);
    EXPECT_NE(generalText.find("\nWHEEL\n"), std::string::npos);
    EXPECT_EQ(fileText(straight), generalText);

    // What both ways must write, seen in the general way's file.
    const std::pair<int, std::string> entityPart(100, "AcDbEntity");
    const std::pair<int, std::string> afterEntityPart(100, "TestEntity");
    std::vector<std::string> booleans;
    for (const Record& record : recordsOf(generalText)) {
        if (record.type != "TWOWAYSENTITY")
            continue;
        const auto& groups = record.groups;
        const auto entityAt = std::find(groups.begin(), groups.end(), entityPart);
        const auto afterAt = std::find(groups.begin(), groups.end(), afterEntityPart);
        const auto graphicsAt = std::find_if(groups.begin(), groups.end(),
                                             [](const auto& group) { return group.first == 92; });
        EXPECT_TRUE(entityAt < graphicsAt && graphicsAt < afterAt)
            << "the proxy graphics close the entity part";
        for (const auto& [code, value] : groups)
            if (code == TwoWaysEntity::kDxfFirstBool || code == TwoWaysEntity::kDxfSecondBool)
                booleans.push_back(value);
    }
    EXPECT_EQ(booleans, (std::vector<std::string>{"1", "1", "1", "1", "0", "0"}));
}

struct Refusal {
    const char* name;
    const char* record;
    /// Where the group goes: after this marker's line, or with null at the
    /// end of the record's own groups.
    const char* afterMarker;
    /// The class the record is read by, and what its reader says of it.
    std::wstring className;
    std::wstring what;
};

class ForeignDxfRefusal : public testing::TestWithParam<Refusal> {};

// A record of a module's class that its class does not read whole is that
// object's damage: the drawing opens without it, naming the object, the
// line and the group.
TEST_P(ForeignDxfRefusal, LeavesOutTheObjectNamingTheLineAndTheGroupItsClassDoesNotRead) {
    omrc::test::SampleDrawing sample;
    TempFolder folder;
    const auto file = folder.path() / "sample.dxf";
    omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, file);
    std::string text = fileText(file);
    const size_t record = text.find(std::string("\n  0\n") + GetParam().record + "\n");
    ASSERT_NE(record, std::string::npos);
    const size_t handleAt = text.find("\n  5\n", record) + 5;
    const std::string handle = text.substr(handleAt, text.find('\n', handleAt) - handleAt);
    size_t at = 0;
    if (GetParam().afterMarker != nullptr) {
        const size_t marker =
            text.find(std::string("\n100\n") + GetParam().afterMarker + "\n", record);
        ASSERT_NE(marker, std::string::npos);
        at = text.find('\n', marker + 5) + 1;
    } else {
        at = std::min(text.find("\n  0\n", record + 1), text.find("\n1001\n", record + 1)) + 1;
    }
    text.insert(at, " 40\n1.5\n");
    const size_t line = static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    std::ofstream(file, std::ios::binary) << text;

    Acad::ErrorStatus es = Acad::eNotApplicable;
    const auto db = omrc::test::openDrawing(DrawingForm::dxf, file, &es);
    EXPECT_EQ(es, Acad::eOk);
    EXPECT_NE(
        db->lastFileMessage().find(L"object " + fromUtf8(handle) + L" (" + GetParam().className +
                                   L"): its record cannot be read: line " + std::to_wstring(line) +
                                   L", " + GetParam().what + L"; the drawing opens without it"),
        std::wstring::npos)
        << toUtf8(db->lastFileMessage());
    AcDbHandle left(std::stoull(handle, nullptr, 16));
    AcDbObjectId id;
    EXPECT_NE(db->getAcDbObjectId(id, false, left), Acad::eOk) << "the object is left out";
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ForeignDxfRefusal,
    testing::Values(Refusal{"ObjectLeavesAGroup", "TESTOBJECT", nullptr, L"TestObject",
                            L"group 40 is not read by its class"},
                    Refusal{"EntityLeavesAGroup", "TESTENTITY", nullptr, L"TestEntity",
                            L"group 40 is not read by its class"},
                    Refusal{"ObjectStopsAtAGroup", "TESTOBJECT", "TestObject", L"TestObject",
                            L"group 40: unexpected DXF group"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

} // namespace
