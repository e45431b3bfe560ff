// Drawings that hold every value well but lack a record every drawing needs,
// have a root of the wrong class, or an object whose owner cannot own it:
// both readers refuse them with a message naming the object, before a
// command or a save loses what the drawing holds.
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgContainerWriter.h"
#include "host/win/Utf8Text.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::openDrawing;
using omrc::test::saveDrawing;
using omrc::test::writeFileBytes;

// A DXF drawing with a block table (handle 2), the `tables` after it in the
// TABLES section, the `entities` and the named-object dictionary (handle 1).
std::string drawingDxf(const std::string& blockRecords, const std::string& tables,
                       const std::string& entities = "") {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nTABLES\n"
           "  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n" +
           blockRecords + "  0\nENDTAB\n" + tables + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
           entities +
           "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\n1\n330\n0\n"
           "100\nAcDbDictionary\n280\n0\n281\n1\n  0\nENDSEC\n  0\nEOF\n";
}

// The owner is fixed at 2, the handle `drawingDxf` gives the block table, so a record made here
// belongs inside that table and nowhere else.
std::string blockRecord(const std::string& handle, const std::string& name) {
    return "  0\nBLOCK_RECORD\n  5\n" + handle +
           "\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n" + name +
           "\n 70\n0\n";
}

// Handle 3 is what `lineOwnedBy("3")` refers to. The constant stands above the case arrays because
// they use it while they are initialized, and variables of one file are initialized in the order
// they are written.
const std::string kModelSpace = blockRecord("3", "*Model_Space");

// A LAYER table of handle `table` with layer "0" of handle `layer`.
std::string layerTable(const std::string& table, const std::string& layer,
                       const std::string& layerOwner) {
    // The layer's owner is a parameter of its own, apart from the table's handle, so that a case
    // can place a layer in one table and have it name another owner. A consistent table passes the
    // same handle twice, as in `layerTable("5", "6", "5")`.
    return "  0\nTABLE\n  2\nLAYER\n  5\n" + table +
           "\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n  0\nLAYER\n  5\n" + layer + "\n330\n" +
           layerOwner +
           "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n0\n 70\n0\n 62\n7\n"
           "  6\nContinuous\n290\n1\n  0\nENDTAB\n";
}

// The line's handle is always 10, in hexadecimal, so a drawing can hold one such line and the
// tests look it up as 0x10. It runs from (0,0,0) to (1,1,0) on layer "0".
std::string lineOwnedBy(const std::string& owner) {
    return "  0\nLINE\n  5\n10\n330\n" + owner +
           "\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n"
           " 31\n0\n";
}

// One drawing with a single fault and the words its refusal must contain.
struct BadDxfDrawing {
    // Used as the test's name suffix, so it has to be unique in its array and made of letters,
    // digits and underscores.
    const char* name;
    // A `std::string` and not a C string, because one of the texts holds a NUL that must reach the
    // file.
    std::string text;
    // Looked for as a part of the whole message, so the reader may add words around it.
    const wchar_t* message;
};

// The handles in the messages are those the helpers hand out: 2 the block table, 3 the model
// space, 10 the line. The layer posing as model space takes handle 3 and names the block table as
// owner; its name is swapped by replacing the 6 characters of "  2\n0\n", which occur first at the
// name group since the earlier group 2 holds LAYER. With two layer tables, 5 and 7, the message
// must name the later one.
const BadDxfDrawing kBadDxfDrawings[] = {
    {"NoModelSpace", drawingDxf(blockRecord("4", "*Paper_Space"), ""),
     L"the drawing has no model space"},
    // A name with a NUL character is refused where it stands: it would end
    // there on the next reading.
    {"AModelSpaceNamedWithANul",
     drawingDxf(blockRecord("3", std::string("*Model\0_Space", 13)), ""),
     L"line 37: a name without NUL characters expected"},
    {"AModelSpaceThatIsALayer",
     drawingDxf("",
                layerTable("5", "3", "2")
                    .replace(layerTable("5", "3", "2").find("  2\n0\n"), 6, "  2\n*Model_Space\n")),
     L"object 3 (AcDbLayerTableRecord): the model space is no block"},
    {"AnEntityOwnedByALayer", drawingDxf(kModelSpace, layerTable("5", "6", "5"), lineOwnedBy("6")),
     L"object 10 (AcDbLine): it cannot be owned by object 6 (AcDbLayerTableRecord)"},
    {"AnEntityOwnedByItself", drawingDxf(kModelSpace, "", lineOwnedBy("10")),
     L"object 10 (AcDbLine): it owns itself"},
    {"AnEntityOwnedByTheBlockTable", drawingDxf(kModelSpace, "", lineOwnedBy("2")),
     L"object 10 (AcDbLine): it cannot be owned by object 2 (AcDbBlockTable)"},
    {"ASecondLayerTable",
     drawingDxf(kModelSpace, layerTable("5", "6", "5") + layerTable("7", "8", "7")),
     L"object 7 (AcDbLayerTable): a table that is no root of the drawing"},
    // A record whose class name is damaged becomes a proxy; inside a table it
    // would be written once among the objects and be gone at the next open.
    {"AProxyInsideTheViewportTable",
     drawingDxf(kModelSpace, "  0\nTABLE\n  2\nVPORT\n  5\nD\n330\n0\n100\nAcDbSymbolTable\n"
                             " 70\n1\n  0\nVPORX\n  5\nE\n330\nD\n100\nAcDbSymbolTableRecord\n"
                             "  0\nENDTAB\n"),
     L"object E (AcDbProxyObject): it cannot be owned by object D (AcDbViewportTable)"},
};

class BadDxfStructure : public testing::TestWithParam<BadDxfDrawing> {};

// The database is used after the failed open, since the message is kept there: `openDrawing` has
// to return one even when `es` reports an error.
TEST_P(BadDxfStructure, IsRefusedWithAMessageNamingTheObject) {
    TempFolder folder;
    const std::string& text = GetParam().text;
    // Copied by iterators, which carry an embedded NUL into the file where a C string would stop
    // at it.
    writeFileBytes(folder.path() / "bad.dxf", {text.begin(), text.end()});
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "bad.dxf", &es);
    EXPECT_EQ(es, Acad::eDxfError);
    EXPECT_NE(db->lastFileMessage().find(GetParam().message), std::wstring::npos)
        << toUtf8(db->lastFileMessage());
}

// GoogleTest calls the lambda for each case, so a failure shows the case's name instead of its
// index.
INSTANTIATE_TEST_SUITE_P(Drawings, BadDxfStructure, testing::ValuesIn(kBadDxfDrawings),
                         [](const testing::TestParamInfo<BadDxfDrawing>& info) {
                             return info.param.name;
                         });

// The counterpart of the refusals: the same helpers with a model space and a line it owns must
// open without error. Without it, a reader that refused everything these helpers build could still
// satisfy many of the cases above. The instantiated cases run under the suite name
// Drawings/BadDxfStructure, so this plain test does not clash with them.
TEST(BadDxfStructure, TheSmallestSoundDrawingIsRead) {
    TempFolder folder;
    const std::string text = drawingDxf(kModelSpace, "", lineOwnedBy("3"));
    writeFileBytes(folder.path() / "sound.dxf", {text.begin(), text.end()});
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "sound.dxf", &es);
    EXPECT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
}

// The reader reads a record's groups again from the text when it makes the
// object: each spelling the first pass takes gives the same line, in model
// space, whether or not the file names its owner.
struct SoundLineSpelling {
    const char* name;
    std::string text;
};

// Expects text with bare line feeds: a carriage return already there would be kept and a second
// one added.
std::string crLfLines(const std::string& text) {
    std::string converted;
    for (char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

const std::string kSoundLine = lineOwnedBy("3");
// The first " 10\n" is the code of the start point's x. The handle's value is also 10, but a line
// break and not a space stands before it, so the comment group lands after the AcDbLine marker,
// amid the groups the object reads.
const std::string kCommentedLine =
    std::string(kSoundLine).insert(kSoundLine.find(" 10\n"), "999\na note\n");
// Takes out the whole owner group: 4 characters for "330\n" and 2 for "3\n". Removing one of the
// two lines alone would shift each later code and value out of step.
const std::string kOwnerlessLine = std::string(kSoundLine).erase(kSoundLine.find("330\n3\n"), 6);

// The last case joins all three variations, since line ends, skipped comments and a missing owner
// each change where the line's groups lie in the text.
const SoundLineSpelling kSoundLineSpellings[] = {
    {"Plain", drawingDxf(kModelSpace, "", kSoundLine)},
    {"CrLf", crLfLines(drawingDxf(kModelSpace, "", kSoundLine))},
    {"ACommentAmidItsGroups", drawingDxf(kModelSpace, "", kCommentedLine)},
    {"WithoutItsOwner", drawingDxf(kModelSpace, "", kOwnerlessLine)},
    {"CrLfWithoutItsOwnerAndWithAComment",
     crLfLines(drawingDxf(
         kModelSpace, "",
         std::string(kOwnerlessLine).insert(kOwnerlessLine.find(" 10\n"), "999\na note\n")))},
};

class SoundDxfLine : public testing::TestWithParam<SoundLineSpelling> {};

// Checks both directions of ownership: the line names the model space as its owner, and the model
// space lists the line.
TEST_P(SoundDxfLine, IsReadWholeInModelSpace) {
    TempFolder folder;
    const std::string& text = GetParam().text;
    writeFileBytes(folder.path() / "sound.dxf", {text.begin(), text.end()});
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "sound.dxf", &es);
    ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
    AcDbObjectId lineId;
    // The handle written as "10" in the file is hexadecimal, so it is 16 here.
    ASSERT_EQ(db->getAcDbObjectId(lineId, false, AcDbHandle(0x10)), Acad::eOk);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(line->startPoint(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(1, 1, 0));
    // Taken while the line is open, because the pointer is not to be used after `close`.
    const AcDbObjectId owner = line->ownerId();
    line->close();
    EXPECT_EQ(owner, AcDbSymbolTable::lookUpRecord(db->blockTableId(), L"*Model_Space"));
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(modelSpace, owner, AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> entities = DrawingFileAccess::entitiesOf(modelSpace);
    modelSpace->close();
    // Comparing the whole list also catches a line that was entered twice, or a stray entity
    // beside it.
    EXPECT_EQ(entities, std::vector<AcDbObjectId>{lineId});
}

INSTANTIATE_TEST_SUITE_P(Spellings, SoundDxfLine, testing::ValuesIn(kSoundLineSpellings),
                         [](const testing::TestParamInfo<SoundLineSpelling>& info) {
                             return info.param.name;
                         });

// The container form: a sound drawing changed through the file access, then
// saved as the hostile file.
struct BadContainerDrawing {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing;
    // what they need comes in through the two arguments.
    void (*damage)(AcDbDatabase& db, AcDbObjectId lineId);
    // Starts at the class name in the cases below, so that no case depends on the handle the new
    // database happened to give the object.
    const wchar_t* message;
};

// The pointer to member chooses which root to replace. The other roots and the handle seed are
// written back as they were read, so the drawing has this one fault.
void setRoot(AcDbDatabase& db, AcDbObjectId DrawingRoots::*root, AcDbObjectId id) {
    DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    roots.*root = id;
    DrawingFileAccess::setRoots(db, roots, db.handseed());
}

// Changes the object's side of the link alone: the former owner still lists it and the new one
// does not. A failed ASSERT leaves this helper, not the test that called it.
void setOwner(AcDbObjectId objectId, AcDbObjectId ownerId) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, objectId, AcDb::kForWrite), Acad::eOk);
    object->setOwnerId(ownerId);
    object->close();
}

const BadContainerDrawing kBadContainerDrawings[] = {
    {"ANamedObjectRootThatIsALine",
     [](AcDbDatabase& db, AcDbObjectId line) { setRoot(db, &DrawingRoots::namedObjects, line); },
     L"(AcDbLine): is no named-object dictionary"},
    {"ABlockTableRootThatIsTheLayerTable",
     [](AcDbDatabase& db, AcDbObjectId) {
         setRoot(db, &DrawingRoots::blockTable, db.layerTableId());
     },
     L"(AcDbLayerTable): is no block table"},
    {"AnEntityItsOwnerDoesNotList",
     [](AcDbDatabase& db, AcDbObjectId line) {
         // The line now names paper space as owner while model space still lists it. The owner is
         // of a fitting class, so the missing entry is what the reader has to notice.
         setOwner(line, AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Paper_Space"));
     },
     L"(AcDbLine): its block does not list it"},
    {"AnEntityOwnedByALayer",
     [](AcDbDatabase& db, AcDbObjectId line) { setOwner(line, db.clayer()); },
     L"(AcDbLine): it cannot be owned by object"},
    {"ATableListingAnObjectOfAnotherKind",
     [](AcDbDatabase& db, AcDbObjectId line) {
         AcDbSymbolTable* styles = nullptr;
         ASSERT_EQ(acdbOpenObject(styles, db.textStyleTableId(), AcDb::kForWrite), Acad::eOk);
         // Adds the line to the table's list and leaves the line's owner as it is, so the message
         // names the table and not the line.
         DrawingFileAccess::appendRecord(styles, line);
         styles->close();
     },
     L"(AcDbTextStyleTable): it lists object"},
};

class BadContainerStructure : public testing::TestWithParam<BadContainerDrawing> {};

TEST_P(BadContainerStructure, IsRefusedWithAMessageNamingTheObject) {
    AcDbDatabase db;
    // Once appended, the line belongs to the database, so it is closed and not deleted.
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(modelSpace,
                             AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space"),
                             AcDb::kForWrite),
              Acad::eOk);
    AcDbObjectId lineId;
    ASSERT_EQ(modelSpace->appendAcDbEntity(lineId, line), Acad::eOk);
    line->close();
    modelSpace->close();
    // Runs after both objects are closed, since `setOwner` opens the line for write itself.
    GetParam().damage(db, lineId);

    // The save refuses such a drawing too: the container writer alone
    // writes the file the reader is shown.
    TempFolder folder;
    EXPECT_EQ(omrc::test::trySaveDrawing(db, DrawingForm::container, folder.path() / "bad.cdwg"),
              Acad::eInvalidInput);
    std::vector<Adesk::UInt8> bytes;
    // Writes to memory, without the check that made the save above fail, so the reader meets the
    // damaged drawing and has to refuse it by itself.
    ASSERT_EQ(DwgContainerWriter(db).write(bytes), Acad::eOk);
    omrc::test::writeFileBytes(folder.path() / "bad.cdwg", bytes);
    Acad::ErrorStatus es = Acad::eOk;
    auto reopened = openDrawing(DrawingForm::container, folder.path() / "bad.cdwg", &es);
    // The container reader reports its own status, where the DXF tests above expect `eDxfError`.
    EXPECT_EQ(es, Acad::eBadDwgHeader);
    EXPECT_NE(reopened->lastFileMessage().find(GetParam().message), std::wstring::npos)
        << toUtf8(reopened->lastFileMessage());
}

INSTANTIATE_TEST_SUITE_P(Drawings, BadContainerStructure, testing::ValuesIn(kBadContainerDrawings),
                         [](const testing::TestParamInfo<BadContainerDrawing>& info) {
                             return info.param.name;
                         });

} // namespace
