// Damaged drawing files give a status and a message; failed saves leave the
// old file as it was.
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/DrawingFileIo.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgContainerReader.h"
#include "host/db/DwgContainerWriter.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfFileReader.h"
#include "host/db/OwnedDxfItem.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/Utf8Text.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::fileBytes;
using omrc::test::openDrawing;
using omrc::test::SampleDrawing;
using omrc::test::saveDrawing;
using omrc::test::writeFileBytes;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}
std::string textOf(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The number of entries of the drawing's named-object dictionary; -1 when
// it cannot be opened.
int namedEntries(AcDbDatabase& db) {
    AcDbDictionary* named = nullptr;
    if (db.getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
        return -1;
    const int entries = static_cast<int>(named->numEntries());
    named->close();
    return entries;
}

// Gives the record at `to` the handle of the record at `from`.
void copyHandle(std::vector<uint8_t>& b, size_t from, size_t to) {
    const std::vector<size_t> offsets = omrc::test::containerRecordOffsets(b);
    std::memcpy(b.data() + offsets.at(to), b.data() + offsets.at(from), 8);
    omrc::test::resignContainer(b);
}

struct ContainerDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& bytes);
    Acad::ErrorStatus expected;
    /// Part of the message, where the damage is named exactly.
    const wchar_t* named = nullptr;
};

const ContainerDamage kContainerDamages[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, Acad::eBadDwgHeader},
    {"CutInsideTheHead", [](std::vector<uint8_t>& b) { b.resize(20); }, Acad::eBadDwgHeader},
    {"CutInTheMiddle", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, Acad::eEndOfFile},
    {"CutByOneByte", [](std::vector<uint8_t>& b) { b.pop_back(); }, Acad::eEndOfFile},
    {"OneByteChanged", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x40; },
     Acad::eDwgCRCError},
    {"AnotherMagic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, Acad::eBadDwgHeader},
    {"ALaterFormat", [](std::vector<uint8_t>& b) { b[8] = dwgc::kFormatVersion + 1; },
     Acad::eNewerDataVersion},
    {"BytesAfterTheEnd", [](std::vector<uint8_t>& b) { b.push_back(0); }, Acad::eBadDwgHeader},
    {"AnUnknownCodePage",
     [](std::vector<uint8_t>& b) {
         const Adesk::UInt32 page = 4711;
         std::memcpy(b.data() + 12, &page, sizeof page);
     },
     Acad::eBadDwgHeader},
    {"AHandleSeedAtTheTopOfTheRange",
     [](std::vector<uint8_t>& b) {
         // The seed is the content's first value; the next object would wrap
         // the handles round to 0.
         std::memset(b.data() + dwgc::kHeadSize, 0xFF, 8);
         omrc::test::resignContainer(b);
     },
     Acad::eBadDwgHeader},
    {"AUcsOriginThatIsNotFinite",
     [](std::vector<uint8_t>& b) {
         // The origin follows the seed, eight root handles and 5 bytes.
         const double nan = std::numeric_limits<double>::quiet_NaN();
         std::memcpy(b.data() + dwgc::kHeadSize + 9 * 8 + 5, &nan, sizeof nan);
         omrc::test::resignContainer(b);
     },
     Acad::eBadDwgHeader},
    {"ObjectCountTooHighBehindAValidChecksum",
     [](std::vector<uint8_t>& b) {
         // The class table starts after the drawing's values (9 handles,
         // 5 bytes, 9 doubles); an enormous class count runs past the end.
         const size_t classCount = dwgc::kHeadSize + 9 * 8 + 5 + 9 * 8;
         std::memset(b.data() + classCount, 0xFF, 4);
         omrc::test::resignContainer(b);
     },
     Acad::eEndOfFile},
    {"DxfDataUnderABuiltInClass",
     [](std::vector<uint8_t>& b) {
         // The first object, the named-object dictionary, marked as a proxy
         // of DXF data: such a proxy would be written to a DXF file under
         // "DICTIONARY" and read back as a dictionary.
         size_t at = dwgc::kHeadSize + 9 * 8 + 5 + 9 * 8;
         const auto count = [&b, &at] {
             Adesk::UInt32 value = 0;
             std::memcpy(&value, b.data() + at, sizeof value);
             at += sizeof value;
             return value;
         };
         for (Adesk::UInt32 classes = count(); classes > 0; --classes) {
             for (int text = 0; text < 3; ++text)
                 at += 2 * count();
             at += 4 + 1; // proxy flags, entity flag
         }
         count();
         b.at(at + 8 + 4) = 1; // after the handle and the class index
         omrc::test::resignContainer(b);
     },
     Acad::eBadDwgHeader},
    // A save writes the records in rising handle order; a handle repeated
    // right after itself, or after records of others out of that order.
    {"AHandleRepeatedByTheNextRecord", [](std::vector<uint8_t>& b) { copyHandle(b, 3, 4); },
     Acad::eBadDwgHeader, L"is used twice"},
    {"AHandleRepeatedOutOfOrder", [](std::vector<uint8_t>& b) { copyHandle(b, 1, 5); },
     Acad::eBadDwgHeader, L"is used twice"},
};

class DamagedContainer : public testing::TestWithParam<ContainerDamage> {};

TEST_P(DamagedContainer, AnswersAStatusAndAMessageAndKeepsTheDrawingItReplaces) {
    SampleDrawing sample;
    TempFolder folder;
    std::vector<uint8_t> bytes =
        saveDrawing(sample.database(), DrawingForm::container, folder.path() / "a.cdwg");
    GetParam().damage(bytes);
    writeFileBytes(folder.path() / "damaged.cdwg", bytes);

    AcDbDatabase& db = sample.database();
    const AcDbHandle seed = db.handseed();
    const std::wstring name = (folder.path() / "damaged.cdwg").wstring();
    EXPECT_EQ(db.readDwgFile(name.c_str()), GetParam().expected);
    EXPECT_FALSE(db.lastFileMessage().empty());
    if (GetParam().named != nullptr) {
        EXPECT_NE(db.lastFileMessage().find(GetParam().named), std::wstring::npos)
            << toUtf8(db.lastFileMessage());
    }
    // The damage is found before the database is touched.
    EXPECT_EQ(db.handseed(), seed);
    EXPECT_EQ(namedEntries(db), 2);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedContainer, testing::ValuesIn(kContainerDamages),
                         [](const testing::TestParamInfo<ContainerDamage>& info) {
                             return info.param.name;
                         });

// Records out of handle order, each handle once, are no damage: the drawing
// opens as saved.
TEST(ContainerRecords, OutOfHandleOrderOpenToTheSameDrawing) {
    SampleDrawing sample;
    TempFolder folder;
    const std::vector<uint8_t> saved =
        saveDrawing(sample.database(), DrawingForm::container, folder.path() / "a.cdwg");
    std::vector<uint8_t> bytes = saved;
    const std::vector<size_t> offsets = omrc::test::containerRecordOffsets(bytes);
    ASSERT_GT(offsets.size(), 6U);
    // Records 4 and 5 trade places.
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offsets[4]);
    std::rotate(begin, bytes.begin() + static_cast<std::ptrdiff_t>(offsets[5]),
                bytes.begin() + static_cast<std::ptrdiff_t>(offsets[6]));
    omrc::test::resignContainer(bytes);
    ASSERT_NE(bytes, saved);
    writeFileBytes(folder.path() / "swapped.cdwg", bytes);

    Acad::ErrorStatus es = Acad::eOk;
    auto swapped = openDrawing(DrawingForm::container, folder.path() / "swapped.cdwg", &es);
    ASSERT_EQ(es, Acad::eOk);
    ASSERT_NE(swapped, nullptr);
    auto inOrder = openDrawing(DrawingForm::container, folder.path() / "a.cdwg");
    ASSERT_NE(inOrder, nullptr);
    EXPECT_EQ(saveDrawing(*swapped, DrawingForm::container, folder.path() / "b.cdwg"),
              saveDrawing(*inOrder, DrawingForm::container, folder.path() / "c.cdwg"));
}

// A drawing whose container is kept in several pieces while it is written
// comes out as one file, the same as the writer's bytes, with a head whose
// length and checksum cover every piece: it opens and saves to itself.
TEST(ContainerRecords, AContainerOfManyPiecesOpensAndSavesToItself) {
    AcDbDatabase db;
    for (int i = 0; i < 30000; ++i)
        omrc::test::appendToBlock(db, L"*Model_Space",
                                  new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    TempFolder folder;
    const std::vector<uint8_t> saved =
        saveDrawing(db, DrawingForm::container, folder.path() / "large.cdwg");
    ASSERT_GT(saved.size(), size_t{3} << 20);
    std::vector<uint8_t> written;
    ASSERT_EQ(DwgContainerWriter(db).write(written), Acad::eOk);
    EXPECT_EQ(written, saved);

    auto reopened = openDrawing(DrawingForm::container, folder.path() / "large.cdwg");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(saveDrawing(*reopened, DrawingForm::container, folder.path() / "again.cdwg"), saved);
}

// No save writes a real that is not finite, so a record holding one is
// damage, and the drawing could not be saved again: the open is refused and
// names the object.
TEST(DamagedContainerRecord, ARealThatIsNotFiniteIsRefusedNamingItsObject) {
    AcDbDatabase db;
    const AcDbObjectId lineId = omrc::test::appendToBlock(
        db, L"*Model_Space", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0)));
    TempFolder folder;
    std::vector<uint8_t> bytes = saveDrawing(db, DrawingForm::container, folder.path() / "a.cdwg");
    const double end[2] = {10, 5};
    const auto* endBytes = reinterpret_cast<const uint8_t*>(end);
    const auto found = std::search(bytes.begin(), bytes.end(), endBytes, endBytes + sizeof end);
    ASSERT_NE(found, bytes.end());
    const double inf = std::numeric_limits<double>::infinity();
    std::memcpy(&*found, &inf, sizeof inf);
    omrc::test::resignContainer(bytes);
    writeFileBytes(folder.path() / "damaged.cdwg", bytes);

    Acad::ErrorStatus es = Acad::eOk;
    auto reopened = openDrawing(DrawingForm::container, folder.path() / "damaged.cdwg", &es);
    EXPECT_EQ(es, Acad::eBadDwgHeader);
    EXPECT_NE(reopened->lastFileMessage().find(L"object " + lineId.handle().asText() +
                                               L" (AcDbLine): it holds a real that is not finite"),
              std::wstring::npos)
        << toUtf8(reopened->lastFileMessage());
}

// The smallest DXF file the reader takes, with `objects` in its OBJECTS
// section after the named-object dictionary.
std::string minimalDxf(const std::string& header, const std::string& objects,
                       const std::string& classes = "") {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n" + header + "  0\nENDSEC\n" +
           (classes.empty() ? "" : "  0\nSECTION\n  2\nCLASSES\n" + classes + "  0\nENDSEC\n") +
           "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\n1\n330\n0\n100\nAcDbDictionary\n"
           "280\n0\n281\n1\n" +
           objects + "  0\nENDSEC\n  0\nEOF\n";
}

/// A file whose one APPID record is named `name`, on line 35.
std::string appIdDxf(const std::string& name) {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n"
           "  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n  5\n5\n330\n0\n100\nAcDbSymbolTable\n  0\nAPPID\n"
           "  5\n6\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n  2\n" +
           name + "\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n";
}

struct DxfDamage {
    const char* name;
    std::string text;
    const wchar_t* messagePart;
};

// The same text with each line ended by CR LF.
std::string withCrLf(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

const DxfDamage kDxfDamages[] = {
    {"Empty", "", L"line 1: the file is empty"},
    {"HeaderWithoutTheVersion",
     "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n  0\nSECTION\n  2\n"
     "OBJECTS\n  0\nENDSEC\n  0\nEOF\n",
     L"line 3: no $ACADVER in the header"},
    // The version in lower case is the version: the file is read on, up to
    // the drawing's structure.
    {"VersionInLowerCase",
     minimalDxf("", "").replace(minimalDxf("", "").find("AC1015"), 6, "ac1015"),
     L"the drawing has no block table"},
    {"NoEof", minimalDxf("", "").substr(0, minimalDxf("", "").size() - 8), L"ends before EOF"},
    {"AnotherVersion", minimalDxf("", "").replace(minimalDxf("", "").find("AC1015"), 6, "AC1027"),
     L"AC1015"},
    {"GroupCodeThatIsNoNumber", minimalDxf("", "").replace(0, 3, "  x"),
     L"line 1: a group code expected"},
    {"CodeWithoutValue", "  0\nSECTION\n  2", L"ends after a group code"},
    {"RealThatIsNoNumber", minimalDxf("  9\n$UCSORG\n 10\n1.2.3\n 20\n0\n 30\n0\n", ""),
     L"real number expected for group 10"},
    // No writer gives "nan" or "inf", and no save could write them again.
    {"RealThatIsNotANumber", minimalDxf("  9\n$UCSORG\n 10\nnan\n 20\n0\n 30\n0\n", ""),
     L"line 11: a real number expected for group 10"},
    {"CoordinateThatIsInfinite", minimalDxf("", "  0\nFOO\n  5\n2\n 10\n1\n 20\n-inf\n"),
     L"line 33: a real number expected for group 20"},
    // A table must name its kind: without it, it could not be told from a
    // record on the next reading.
    {"ATableWithAnEmptyName",
     "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n"
     "  2\nTABLES\n  0\nTABLE\n  2\n \n  5\n5\n330\n0\n100\nAcDbSymbolTable\n  0\nENDTAB\n"
     "  0\nENDSEC\n  0\nEOF\n",
     L"line 15: TABLE without its name"},
    // Read twice into one drawing, the blocks under a second TABLES heading
    // were neither tables nor blocks.
    {"ASecondTablesSection",
     minimalDxf("", "").replace(minimalDxf("", "").find("  0\nSECTION\n  2\nOBJECTS"), 0,
                                "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n"
                                "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n"),
     L"line 19: a second TABLES section"},
    // A name the container could not carry back, so it is refused here.
    {"AHeaderVariableNameWithAControlByte",
     minimalDxf(std::string("  9\n$TEX\x06\0TSTYLE\n  7\nStandard\n", 30), ""),
     L"line 10: a header variable name of \"$\" and printable characters expected"},
    {"ALineLongerThanAMebibyte",
     minimalDxf("  9\n$PROJECTNAME\n  1\n" + std::string((1 << 20) + 1, 'x') + "\n", ""),
     L"line 12: a line longer than 1048576 bytes"},
    {"ALayerNameLongerThanANameCanBe",
     "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n"
     "  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n5\n330\n0\n100\nAcDbSymbolTable\n  0\nLAYER\n"
     "  5\n6\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n" +
         std::string(2049, 'x') + "\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n",
     L"line 35: a name longer than 2048 characters"},
    // The name would end at its NUL on the next reading, raw or escaped.
    {"AnAppNameWithANulByte", appIdDxf(std::string("MY\0APP", 6)),
     L"line 35: a name without NUL characters expected"},
    {"AnAppNameWithAnEscapedNul", appIdDxf("MY\\U+0000APP"),
     L"line 35: a name without NUL characters expected"},
    // The application is registered under the name its extended data gives.
    {"ExtendedDataNamingAnAppWithANulByte",
     minimalDxf("", std::string("  0\nFOO\n  5\n2\n1001\nMY\0APP\n1070\n7\n", 33)),
     L"line 31: a name without NUL characters expected"},
    // A kind that ends at its NUL would name another class in the container.
    {"ARecordTypeWithANulByte",
     minimalDxf("", "  0\nDICTIONARY" + std::string(1, '\0') + "X\n  5\n2\n330\n1\n"),
     L"line 27: a record type without NUL characters expected"},
    // The writer takes such a record for a table or a block's marker and
    // writes it there, where the next reading refuses its owner.
    {"ATableRecordAmongTheObjects", minimalDxf("", "  0\nTABLE\n  5\n2\n330\n1\n"),
     L"line 27: TABLE outside the TABLES section"},
    {"ABlockRecordAmongTheObjects", minimalDxf("", "  0\nBLOCK\n  5\n2\n330\n1\n"),
     L"line 27: BLOCK outside the BLOCKS section"},
    {"ABlockEndAmongTheObjects", minimalDxf("", "  0\nENDBLK\n  5\n2\n330\n1\n"),
     L"line 27: ENDBLK outside the BLOCKS section"},
    {"AClassNameWithANulByte",
     minimalDxf("", "").replace(minimalDxf("", "").find("  0\nSECTION\n  2\nOBJECTS"), 0,
                                "  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n  1\nDICTIONARY" +
                                    std::string(1, '\0') + "X\n  2\nMyClass\n  0\nENDSEC\n"),
     L"a class's DXF name without NUL characters expected"},
    {"PointWithoutY", minimalDxf("  9\n$UCSORG\n 10\n1\n 30\n0\n", ""), L"group 20 expected"},
    {"UnknownGroupCode", minimalDxf("", "  0\nFOO\n  5\n2\n180\nx\n"), L"unknown group code 180"},
    {"UnknownGroupCodeNamesItsLineAfterCommentsAndCrLf",
     withCrLf(minimalDxf("", "  0\nFOO\n999\nnote\n  5\n2\n180\nx\n")),
     L"line 33: unknown group code 180"},
    {"CoordinateThatIsNoNumberNamesItsLine", minimalDxf("", "  0\nFOO\n  5\n2\n 10\n1\n 20\nx\n"),
     L"line 33: a real number expected for group 20"},
    {"ObjectWithoutHandle", minimalDxf("", "  0\nFOO\n330\n1\n"), L"without a handle"},
    {"HandleUsedTwice", minimalDxf("", "  0\nFOO\n  5\n1\n"), L"used twice"},
    // Far above the handles a file of its size numbers from 1 on.
    {"HandleFarAboveTheOthersUsedTwice",
     minimalDxf("", "  0\nFOO\n  5\nABCDEF\n  0\nFOO\n  5\nABCDEF\n"),
     L"line 33: handle ABCDEF is used twice"},
    {"HandleAtTheTopOfTheRange", minimalDxf("", "  0\nFOO\n  5\nFFFFFFFFFFFFFFFE\n"),
     L"handle FFFFFFFFFFFFFFFE is past the last handle"},
    {"HandleSeedAtTheTopOfTheRange", minimalDxf("  9\n$HANDSEED\n  5\nFFFFFFFFFFFFFFFF\n", ""),
     L"line 11: handle seed FFFFFFFFFFFFFFFF is past the last handle"},
    {"UnendedReactors", minimalDxf("", "  0\nFOO\n  5\n2\n102\n{ACAD_REACTORS\n330\n1\n"),
     L"without its end"},
    {"XDataWithAnObjectGroup", minimalDxf("", "  0\nFOO\n  5\n2\n1001\nAPP\n 40\n1.0\n"),
     L"inside extended data"},
    {"UnknownCodePage", minimalDxf("  9\n$DWGCODEPAGE\n  3\nEBCDIC\n", ""), L"unknown code page"},
    {"BinaryChunkOfOddLength", minimalDxf("", "  0\nFOO\n  5\n2\n310\nABC\n"),
     L"binary data expected"},
    {"FirstObjectNotADictionary",
     "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  "
     "2\nOBJECTS\n"
     "  0\nFOO\n  5\n2\n  0\nENDSEC\n  0\nEOF\n",
     L"not the named-object dictionary"},
};

class DamagedDxf : public testing::TestWithParam<DxfDamage> {};

TEST(DrawingFileOpen, OnlyARegularFileIsOpened) {
    TempFolder folder;
    const std::filesystem::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO nobody writes to would block the open, and /dev/zero never ends.
    for (const std::filesystem::path& path :
         {fifo, folder.path(), std::filesystem::path("/dev/zero")})
        for (const DrawingForm form : omrc::test::kBothDrawingForms) {
            SCOPED_TRACE(path.string() + " as " + omrc::test::formName(form));
            Acad::ErrorStatus es = Acad::eOk;
            auto db = openDrawing(form, path, &es);
            EXPECT_EQ(es, Acad::eFileNotFound);
            EXPECT_EQ(db->lastFileMessage(), L"not a regular file");
        }
}

TEST_P(DamagedDxf, AnswersAStatusAndNamesTheLine) {
    TempFolder folder;
    writeFileBytes(folder.path() / "damaged.dxf", bytesOf(GetParam().text));
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "damaged.dxf", &es);
    EXPECT_EQ(es, Acad::eDxfError);
    EXPECT_NE(db->lastFileMessage().find(GetParam().messagePart), std::wstring::npos)
        << toUtf8(db->lastFileMessage());
    EXPECT_EQ(namedEntries(*db), 0);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDxf, testing::ValuesIn(kDxfDamages),
                         [](const testing::TestParamInfo<DxfDamage>& info) {
                             return info.param.name;
                         });

/// Saves `db` as DXF, opens the file and saves it again: the second file
/// must be the first. Answers the first.
std::string expectSavesToItself(AcDbDatabase& db, const TempFolder& folder) {
    const std::string saved = textOf(saveDrawing(db, DrawingForm::dxf, folder.path() / "a.dxf"));
    Acad::ErrorStatus es = Acad::eOk;
    auto reopened = openDrawing(DrawingForm::dxf, folder.path() / "a.dxf", &es);
    EXPECT_EQ(es, Acad::eOk) << toUtf8(reopened->lastFileMessage());
    EXPECT_EQ(reopened->lastFileMessage(), L"") << "the saved file names no object it lacks";
    EXPECT_EQ(textOf(saveDrawing(*reopened, DrawingForm::dxf, folder.path() / "b.dxf")), saved);
    return saved;
}

/// Whether two large texts are the same; else where they first differ,
/// where a diff of the whole would take longer than the test.
testing::AssertionResult sameLargeText(const std::string& found, const std::string& expected) {
    if (found == expected)
        return testing::AssertionSuccess();
    const size_t at = static_cast<size_t>(
        std::mismatch(found.begin(), found.begin() + std::min(found.size(), expected.size()),
                      expected.begin())
            .first -
        found.begin());
    const size_t from = at < 80 ? 0 : at - 80;
    return testing::AssertionFailure()
           << "they differ from byte " << at << ": \"" << found.substr(from, 160) << "\" where \""
           << expected.substr(from, 160) << "\" was expected";
}

/// The sample drawing with `lines` lines more in model space, saved in
/// `form` as `name` in `folder`: a large file of a small drawing.
std::string savedLargeSample(DrawingForm form, int lines, const TempFolder& folder,
                             const char* name) {
    SampleDrawing sample;
    AcDbDatabase& db = sample.database();
    for (int i = 0; i < lines; ++i)
        omrc::test::appendToBlock(db, L"*Model_Space",
                                  new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    return textOf(saveDrawing(db, form, folder.path() / name));
}

/// Reads `bytes`, a drawing file of `form`, into `db` with its form's
/// reader, which may do with their pages as `pages` lets.
Acad::ErrorStatus readBytes(DrawingForm form, AcDbDatabase& db, std::span<const Adesk::UInt8> bytes,
                            FilePages pages) {
    return form == DrawingForm::container
               ? DwgContainerReader(db).read(bytes, pages)
               : DxfFileReader(db).read({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                        pages);
}

/// The drawing the file at `path` holds, read from the file mapped for its
/// form's reader, as a large file is read; null when the reader refuses it.
std::unique_ptr<AcDbDatabase> readMapped(DrawingForm form, const std::filesystem::path& path) {
    DrawingFileBytes file;
    std::wstring message;
    if (file.open(fromUtf8(path.string()).c_str(), message, /*leastMapped=*/0) != Acad::eOk ||
        file.pages() != FilePages::mapped)
        return nullptr;
    auto db = std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    if (readBytes(form, *db, file.bytes(), file.pages()) != Acad::eOk)
        return nullptr;
    return db;
}

// The container's reader gives back the bytes of a large file as it reads
// the objects, a few megabytes at a time, whether the file is mapped or
// read into memory: each object reads its own stream whole, and the drawing
// saves to itself.
TEST(DrawingFileOpen, ALargeContainerSavesToItselfThroughAnOpenThatGivesBackItsBytes) {
    TempFolder folder;
    const std::string saved = savedLargeSample(DrawingForm::container, 64000, folder, "a.cdwg");
    ASSERT_GT(saved.size(), size_t{5} << 20) << "more than a piece of the file to give back";
    auto again = openDrawing(DrawingForm::container, folder.path() / "a.cdwg");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(sameLargeText(
        textOf(saveDrawing(*again, DrawingForm::container, folder.path() / "b.cdwg")), saved));
    auto read = readMapped(DrawingForm::container, folder.path() / "a.cdwg");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(sameLargeText(
        textOf(saveDrawing(*read, DrawingForm::container, folder.path() / "c.cdwg")), saved));
}

/// How much of the process's mapping that starts at `start` stands in
/// memory, in KiB; -1 when there is no such mapping.
long residentKib(const void* start) {
    std::ifstream maps("/proc/self/smaps");
    const auto address = reinterpret_cast<uintptr_t>(start);
    bool isThatMapping = false;
    for (std::string line; std::getline(maps, line);) {
        // A mapping's head: "begin-end perms offset device inode path".
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        if (dash != std::string::npos && dash < space && space != std::string::npos &&
            line.find_first_not_of("0123456789abcdef-") == space) {
            isThatMapping = std::stoull(line.substr(0, dash), nullptr, 16) == address;
            continue;
        }
        if (isThatMapping && line.starts_with("Rss:"))
            return std::stol(line.substr(4));
    }
    return -1;
}

// A file mapped for its reader is never in memory whole: every pass over it
// gives back the pages it has passed, the first included, so a read that
// fails only at the end of a pass before the objects are read (a container
// whose checksum does not match its content, or with a byte after its last
// object, a DXF file cut short before its end) leaves as
// little of it in memory as one that succeeds, where a reader that keeps
// its pages leaves the whole file.
TEST(DrawingFileOpen, AMappedFileIsGivenBackInEveryPassOfItsReader) {
    TempFolder folder;
    const std::string container = savedLargeSample(DrawingForm::container, 64000, folder, "a.cdwg");
    const std::string dxf = savedLargeSample(DrawingForm::dxf, 32000, folder, "a.dxf");
    std::string changed = container;
    changed[changed.size() - 100] ^= 0x55;
    // A byte after the last object, under a head that counts and sums it:
    // refused at the end of the pass that parses the object list.
    std::string trailing = container + '\0';
    const auto contentSize = static_cast<Adesk::UInt64>(trailing.size() - dwgc::kHeadSize);
    const Adesk::UInt32 sum = dwgc::crc32(std::span(
        reinterpret_cast<const Adesk::UInt8*>(trailing.data()) + dwgc::kHeadSize, contentSize));
    std::memcpy(trailing.data() + 16, &contentSize, sizeof contentSize);
    std::memcpy(trailing.data() + 24, &sum, sizeof sum);
    std::string cutShort = dxf.substr(0, dxf.rfind("  0\nEOF"));
    struct Case {
        const char* name;
        DrawingForm form;
        const std::string* text;
        Acad::ErrorStatus expected;
    } const cases[] = {
        {"whole.cdwg", DrawingForm::container, &container, Acad::eOk},
        {"changed.cdwg", DrawingForm::container, &changed, Acad::eDwgCRCError},
        {"trailing.cdwg", DrawingForm::container, &trailing, Acad::eBadDwgHeader},
        {"whole.dxf", DrawingForm::dxf, &dxf, Acad::eOk},
        {"cut-short.dxf", DrawingForm::dxf, &cutShort, Acad::eDxfError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(folder.path() / c.name, bytesOf(*c.text));
        for (const FilePages pages : {FilePages::mapped, FilePages::kept}) {
            DrawingFileBytes file;
            std::wstring message;
            ASSERT_EQ(file.open(fromUtf8((folder.path() / c.name).string()).c_str(), message,
                                /*leastMapped=*/0),
                      Acad::eOk);
            ASSERT_EQ(file.pages(), FilePages::mapped);
            const std::span<const Adesk::UInt8> bytes = file.bytes();
            AcDbDatabase db(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
            EXPECT_EQ(readBytes(c.form, db, bytes, pages), c.expected);
            const long resident = residentKib(bytes.data());
            const auto wholeKib = static_cast<long>(bytes.size() / 1024);
            if (pages == FilePages::mapped)
                EXPECT_LT(resident, wholeKib / 2) << "of " << wholeKib << " KiB";
            else
                EXPECT_GT(resident, wholeKib * 9 / 10) << "of " << wholeKib << " KiB";
        }
    }
}

// A mapped file that another program cuts short while it is read does not
// stop the process: the pages it lost read as zeros, and the bytes say the
// file was cut short, so that the read fails.
TEST(DrawingFileOpen, AFileCutShortWhileMappedReadsAsZerosAndIsMarked) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "cut.cdwg";
    writeFileBytes(path, std::vector<uint8_t>(size_t{64} << 10, 'x'));
    DrawingFileBytes file;
    std::wstring message;
    ASSERT_EQ(file.open(fromUtf8(path.string()).c_str(), message, /*leastMapped=*/0), Acad::eOk);
    ASSERT_EQ(file.pages(), FilePages::mapped);
    EXPECT_FALSE(file.wasCutShort());
    std::filesystem::resize_file(path, 4096);
    const std::span<const Adesk::UInt8> bytes = file.bytes();
    EXPECT_EQ(bytes[100], 'x');
    EXPECT_EQ(bytes[40000], 0);
    EXPECT_TRUE(file.wasCutShort());

    DrawingFileBytes whole;
    ASSERT_EQ(whole.open(fromUtf8(path.string()).c_str(), message, /*leastMapped=*/0), Acad::eOk);
    EXPECT_EQ(whole.bytes().size(), 4096u);
    EXPECT_FALSE(whole.wasCutShort());
}

// The reader gives back the text of a large file as it reads the objects,
// a few megabytes at a time, whether the file is mapped or read into
// memory: the drawing, whose objects come after most of
// the text, opens and saves to itself, with its classes moved after its
// tables too, and a group left unread in the last object is named at its
// line, the drawing opening without the damaged object.
TEST(DrawingFileOpen, ALargeFileSavesToItselfAndADamageLateInItIsNamedAtItsLine) {
    TempFolder folder;
    const std::string saved = savedLargeSample(DrawingForm::dxf, 32000, folder, "a.dxf");
    ASSERT_GT(saved.size(), size_t{5} << 20) << "more than a piece of text to give back";
    auto again = openDrawing(DrawingForm::dxf, folder.path() / "a.dxf");
    EXPECT_TRUE(sameLargeText(
        textOf(saveDrawing(*again, DrawingForm::dxf, folder.path() / "b.dxf")), saved));
    auto read = readMapped(DrawingForm::dxf, folder.path() / "a.dxf");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(sameLargeText(textOf(saveDrawing(*read, DrawingForm::dxf, folder.path() / "b.dxf")),
                              saved));

    // The classes, read as the drawing's header is after the objects, stay
    // whole when they come after the tables: among them a class the host
    // does not know, of no object, which the save writes as the file gave it.
    const std::string classesHead = "  0\nSECTION\n  2\nCLASSES\n";
    const size_t classes = saved.find(classesHead);
    ASSERT_NE(classes, std::string::npos);
    const size_t classesEnd = saved.find("  0\nENDSEC\n", classes) + 11;
    const size_t testClass = saved.find("  0\nCLASS\n  1\nTESTOBJECT\n", classes);
    ASSERT_LT(testClass, classesEnd);
    std::string otherClass =
        saved.substr(testClass, saved.find("  0\n", testClass + 4) - testClass);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"TESTOBJECT", "OTHEROBJECT"},
                                   {"TestObject", "OtherObject"}})
        otherClass.replace(otherClass.find(from), from.size(), to);
    std::string classesMoved = saved;
    classesMoved.erase(classes, classesEnd - classes);
    classesMoved.insert(
        classesMoved.find("  0\nSECTION\n  2\nBLOCKS\n"),
        classesHead + otherClass +
            saved.substr(classes + classesHead.size(), classesEnd - classes - classesHead.size()));
    writeFileBytes(folder.path() / "classes-moved.dxf", bytesOf(classesMoved));
    auto moved = openDrawing(DrawingForm::dxf, folder.path() / "classes-moved.dxf");
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(
        sameLargeText(textOf(saveDrawing(*moved, DrawingForm::dxf, folder.path() / "c.dxf")),
                      std::string(saved).insert(classes + classesHead.size(), otherClass)));

    // After the test object's last group, in the file's last records.
    const size_t marker = saved.rfind("100\nTestObject\n");
    ASSERT_NE(marker, std::string::npos);
    const size_t reference = saved.find("\n340\n", marker);
    ASSERT_NE(reference, std::string::npos);
    const size_t after = saved.find('\n', reference + 5) + 1;
    ASSERT_GT(after, saved.size() - (size_t{1} << 20));
    std::string damaged = saved;
    damaged.insert(after, " 40\n1.0\n");
    writeFileBytes(folder.path() / "damaged.dxf", bytesOf(damaged));
    Acad::ErrorStatus es = Acad::eNotApplicable;
    auto opened = openDrawing(DrawingForm::dxf, folder.path() / "damaged.dxf", &es);
    EXPECT_EQ(es, Acad::eOk) << "the damage is that object's own";
    const size_t line =
        static_cast<size_t>(std::count(saved.begin(), saved.begin() + after, '\n')) + 1;
    EXPECT_NE(opened->lastFileMessage().find(L" (TestObject): its record cannot be read: line " +
                                             std::to_wstring(line) +
                                             L", group 40 is not read by its class"),
              std::wstring::npos)
        << toUtf8(opened->lastFileMessage());
}

// A link to an object the file does not hold is dropped as the drawing is
// read: the drawing opens, and its message names each object that lost one.
TEST(DxfLosses, EachObjectNamingAnObjectTheFileLacksIsNamed) {
    const struct {
        const char* name;
        std::string objects;
        std::wstring message;
    } cases[] = {
        {"a dictionary entry",
         "  0\nDICTIONARY\n  5\n20\n330\n1\n100\nAcDbDictionary\n281\n1\n  3\nX\n350\n90\n",
         L"the entry of object 20 (AcDbDictionary) for object 90, which the file lacks; the "
         L"dictionary stays"},
        {"a reactor and an extension dictionary",
         "  0\nXRECORD\n  5\n20\n102\n{ACAD_REACTORS\n330\nA0\n102\n}\n102\n"
         "{ACAD_XDICTIONARY\n360\nB0\n102\n}\n330\n1\n100\nAcDbXrecord\n280\n1\n",
         L"the link from object 20 (AcDbXrecord) to object A0, which the file lacks\n"
         L"the link from object 20 (AcDbXrecord) to object B0, which the file lacks"},
        {"none", "  0\nXRECORD\n  5\n20\n330\n1\n100\nAcDbXrecord\n280\n1\n", L""},
    };
    const std::string sound =
        textOf(omrc::test::readFixture("fuzz/dxf_file/smallest-sound-drawing.dxf"));
    const size_t objectsEnd = sound.rfind("  0\nENDSEC\n");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TempFolder folder;
        writeFileBytes(folder.path() / "lossy.dxf",
                       bytesOf(std::string(sound).insert(objectsEnd, each.objects)));
        Acad::ErrorStatus es = Acad::eDxfError;
        auto db = openDrawing(DrawingForm::dxf, folder.path() / "lossy.dxf", &es);
        EXPECT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
        EXPECT_EQ(db->lastFileMessage(), each.message);
    }
}

// A record left out of a saved drawing: both readers open the rest and name
// each object that named it, the link dropped, where the container's reader
// dropped them without a word.
TEST(DrawingLosses, BothReadersNameEachObjectThatNamedARecordLeftOut) {
    SampleDrawing sample;
    AcDbDatabase& db = sample.database();
    const omrc::test::Landmarks& marks = sample.marks();
    const AcDbHandle root = db.namedObjectsDictionaryId().handle();
    const struct {
        const char* name;
        AcDbHandle leftOut;
        std::vector<AcDbHandle> namedBy;
    } cases[] = {
        {"an object filed in a dictionary and reacting to an entity",
         marks.testObject,
         {root, marks.arc}},
        {"a dictionary holding an object", marks.nestedDictionary, {root}},
        {"an entity another object points at", marks.testEntity, {marks.arc}},
        {"an entity an object points at", marks.arc, {marks.testObject}},
    };
    TempFolder folder;
    const std::vector<uint8_t> container =
        saveDrawing(db, DrawingForm::container, folder.path() / "sound.cdwg");
    const std::string dxf = textOf(saveDrawing(db, DrawingForm::dxf, folder.path() / "sound.dxf"));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        writeFileBytes(folder.path() / "lossy.cdwg",
                       omrc::test::withoutContainerRecord(container, each.leftOut.asUInt64()));
        writeFileBytes(folder.path() / "lossy.dxf",
                       bytesOf(omrc::test::withoutDxfRecord(dxf, toUtf8(each.leftOut.asText()))));
        for (const DrawingForm form : {DrawingForm::container, DrawingForm::dxf}) {
            SCOPED_TRACE(omrc::test::formName(form));
            const auto path =
                folder.path() / (form == DrawingForm::dxf ? "lossy.dxf" : "lossy.cdwg");
            ASSERT_NE(fileBytes(path), form == DrawingForm::dxf ? bytesOf(dxf) : container);
            Acad::ErrorStatus es = Acad::eDxfError;
            auto lossy = openDrawing(form, path, &es);
            ASSERT_EQ(es, Acad::eOk) << toUtf8(lossy->lastFileMessage());
            const std::wstring message = lossy->lastFileMessage();
            for (const AcDbHandle namer : each.namedBy)
                EXPECT_NE(message.find(L"object " + namer.asText() + L" ("), std::wstring::npos)
                    << namer.asText() << " is not named:\n"
                    << toUtf8(message);
            // Every line names the record left out, and nothing else.
            std::wistringstream lines(message);
            for (std::wstring line; std::getline(lines, line);)
                EXPECT_NE(
                    line.find(L" object " + each.leftOut.asText() + L", which the file lacks"),
                    std::wstring::npos)
                    << toUtf8(line);
        }
    }
}

// The layouts left out of a file: the writer makes its own again, in a
// dictionary of its own where the file's would list none, and a block's
// kept link to its layout goes with the layout, so that the next save names
// no object its file lacks and saves to itself. The host's own file loses
// nothing (the layouts are records its writer makes); another program's
// names the links it loses.
TEST(DrawingLosses, LayoutsLeftOutOfAFileAreMadeAgainAndTheSaveSavesToItself) {
    const auto withoutLayouts = [](std::string text) {
        std::vector<std::string> layouts;
        std::istringstream lines(text);
        for (std::string code, value, handleCode, handle;
             std::getline(lines, code) && std::getline(lines, value);)
            if (std::atoi(code.c_str()) == 0 && value == "LAYOUT" &&
                std::getline(lines, handleCode) && std::getline(lines, handle) &&
                std::atoi(handleCode.c_str()) == 5)
                layouts.push_back(handle);
        for (const std::string& handle : layouts)
            text = omrc::test::withoutDxfRecord(text, handle);
        return std::pair{text, layouts.size()};
    };
    TempFolder ownFolder;
    SampleDrawing sample;
    const struct {
        const char* name;
        std::string file;
        std::wstring message;
    } cases[] = {
        {"the host's own file",
         textOf(saveDrawing(sample.database(), DrawingForm::dxf, ownFolder.path() / "own.dxf")),
         L""},
        {"another program's file",
         textOf(omrc::test::readFixture("fuzz/dxf_file/ezdxf-r2000-kept-tables.dxf")),
         L"the entry of object D (AcDbDictionary) for object 1A, which the file lacks; the "
         L"dictionary stays\n"
         L"the entry of object D (AcDbDictionary) for object 1E, which the file lacks; the "
         L"dictionary stays\n"
         L"the link from object 17 (AcDbBlockTableRecord) to object 1A, which the file lacks\n"
         L"the link from object 1B (AcDbBlockTableRecord) to object 1E, which the file lacks"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto [damaged, layouts] = withoutLayouts(each.file);
        ASSERT_EQ(layouts, 2u);
        TempFolder folder;
        writeFileBytes(folder.path() / "lossy.dxf", bytesOf(damaged));
        Acad::ErrorStatus es = Acad::eDxfError;
        auto db = openDrawing(DrawingForm::dxf, folder.path() / "lossy.dxf", &es);
        ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
        EXPECT_EQ(db->lastFileMessage(), each.message);
        const std::string saved = expectSavesToItself(*db, folder);
        EXPECT_EQ(withoutLayouts(saved).second, 2u) << saved;
    }
}

TEST(DxfGroupCodeLines, EverySpellingOfANumberReadsAsItAndNothingElse) {
    const auto messageFor = [](const std::string& spelling) {
        std::string text = minimalDxf("", "");
        text.replace(text.find("281\n1\n"), 3, spelling);
        TempFolder folder;
        writeFileBytes(folder.path() / "codes.dxf", bytesOf(text));
        Acad::ErrorStatus es = Acad::eOk;
        return openDrawing(DrawingForm::dxf, folder.path() / "codes.dxf", &es)->lastFileMessage();
    };
    // The smallest file lacks the drawing's tables: read as written, it
    // fails only at its structure, after every group code.
    const std::wstring asWritten = messageFor("281");
    ASSERT_EQ(asWritten.find(L"group code"), std::wstring::npos) << toUtf8(asWritten);
    const struct {
        const char* spelling;
        bool taken;
    } spellings[] = {
        {"  281", true},  {"0281", true},   {"00281", true},   {"+281", true},
        {"281  ", true},  {"\t281", true},  {"281\r", true},   {"28 1", false},
        {"2 81", false},  {"-281", false},  {"1072", false},   {"281x", false},
        {"", false},      {"0x11", false},  {"99999", false},  {"          281", true},
        {" \t281", true}, {"281 \r", true}, {"0000281", true}, {"281\r\r", false},
    };
    for (const auto& [spelling, taken] : spellings) {
        SCOPED_TRACE(spelling);
        const std::wstring message = messageFor(spelling);
        if (taken)
            EXPECT_EQ(message, asWritten);
        else
            EXPECT_NE(message.find(L"a group code expected"), std::wstring::npos)
                << toUtf8(message);
    }
}

TEST(DamagedDxf, EveryCutOfARealFileAnswersAStatus) {
    SampleDrawing sample;
    TempFolder folder;
    const std::string text =
        textOf(saveDrawing(sample.database(), DrawingForm::dxf, folder.path() / "a.dxf"));
    for (size_t cut :
         {size_t{1}, text.size() / 7, text.size() / 3, text.size() / 2, text.size() - 5}) {
        SCOPED_TRACE(cut);
        writeFileBytes(folder.path() / "cut.dxf", bytesOf(text.substr(0, cut)));
        Acad::ErrorStatus es = Acad::eOk;
        auto db = openDrawing(DrawingForm::dxf, folder.path() / "cut.dxf", &es);
        EXPECT_EQ(es, Acad::eDxfError);
    }
}

// A read that fails leaves an empty drawing: here the object that refuses
// its groups is left out, and the file then lacks what every drawing holds.
TEST(DamagedDxf, AnObjectThatRefusesItsGroupsLeavesAnEmptyDrawing) {
    omrc::test::TestObject::rxInit();
    // TESTOBJECT wants 90, 1 and 340 after its marker.
    const std::string text =
        minimalDxf("", "  0\nTESTOBJECT\n  5\n2\n330\n1\n100\nTestObject\n 90\n5\n 40\n1.0\n",
                   "  0\nCLASS\n  1\nTESTOBJECT\n  2\nTestObject\n  3\n\n 90\n0\n280\n0\n281\n0\n");
    TempFolder folder;
    writeFileBytes(folder.path() / "refused.dxf", bytesOf(text));
    SampleDrawing sample;
    AcDbDatabase& db = sample.database();
    const AcDbObjectId oldNamed = db.namedObjectsDictionaryId();
    const std::wstring name = (folder.path() / "refused.dxf").wstring();

    EXPECT_NE(db.dxfIn(name.c_str()), Acad::eOk);
    EXPECT_NE(db.lastFileMessage().find(L"the drawing has no block table"), std::wstring::npos)
        << toUtf8(db.lastFileMessage());
    EXPECT_FALSE(oldNamed.isValid());
    EXPECT_EQ(namedEntries(db), 0);
}

// A class whose objects cannot be saved: its writers fail.
class RefusingObject : public AcDbObject {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"RefusingObject")); }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        newAcRxClass(L"RefusingObject", L"AcDbObject", /*proxyFlags=*/0,
                     /*pseudoConstructor=*/nullptr, L"REFUSINGOBJECT");
    }

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler*) const override { return Acad::eInvalidInput; }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler*) const override { return Acad::eInvalidInput; }
};

// A drawing saved once to `target`; each test changes it and fails a second
// save there.
class FailedSave : public testing::TestWithParam<DrawingForm> {
protected:
    void SetUp() override {
        old = saveDrawing(sample.database(), GetParam(), target);
        sample.database().setIsolines(9);
    }

    Acad::ErrorStatus saveAgain() {
        return omrc::test::trySaveDrawing(sample.database(), GetParam(), target);
    }

    /// True when the target holds the first save and nothing else is left.
    bool keptTheOldFileAlone() const {
        return fileBytes(target) == old &&
               std::distance(std::filesystem::directory_iterator(folder.path()), {}) == 1;
    }

    SampleDrawing sample;
    TempFolder folder;
    const std::filesystem::path target = folder.path() / "drawing";
    std::vector<uint8_t> old;
};

TEST_P(FailedSave, AnObjectThatCannotBeWrittenLeavesTheOldFileAndNoOtherFile) {
    RefusingObject::rxInit();
    auto* refusing = new RefusingObject();
    AcDbObjectId refusingId;
    sample.database().addAcDbObject(refusingId, refusing);
    refusing->close();

    EXPECT_EQ(saveAgain(), Acad::eInvalidInput);
    EXPECT_NE(sample.database().lastFileMessage().find(L"object " + refusingId.handle().asText()),
              std::wstring::npos);
    EXPECT_TRUE(keptTheOldFileAlone());
}

// What the readers refuse, no save writes: the save fails, names the
// object, and the old file stays.
TEST_P(FailedSave, ADrawingItsReadersWouldRefuseLeavesTheOldFile) {
    struct Case {
        const char* name;
        AcDbObjectId (*add)(AcDbDatabase& db);
        const wchar_t* what;
    };
    const Case cases[] = {
        {"an entity outside every block",
         [](AcDbDatabase& db) {
             auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
             AcDbObjectId id;
             db.addAcDbObject(id, line);
             line->close();
             return id;
         },
         L"it has no owner"},
        {"a line to a point that is not finite",
         [](AcDbDatabase& db) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             return omrc::test::appendToBlock(
                 db, L"*Model_Space", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(nan, 0, 0)));
         },
         L"it holds a real that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = c.add(sample.database());
        EXPECT_EQ(saveAgain(), Acad::eInvalidInput);
        const std::wstring& message = sample.database().lastFileMessage();
        EXPECT_NE(message.find(L"object " + id.handle().asText() + L" (AcDbLine): " + c.what),
                  std::wstring::npos)
            << toUtf8(message);
        EXPECT_TRUE(keptTheOldFileAlone());
        AcDbObject* added = nullptr;
        ASSERT_EQ(acdbOpenObject(added, id, AcDb::kForWrite), Acad::eOk);
        added->erase();
        added->close();
    }
    EXPECT_EQ(saveAgain(), Acad::eOk) << "the drawing without them saves";
}

TEST_P(FailedSave, AFolderThatCannotBeWrittenLeavesTheOldFile) {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    if (::access(folder.path().c_str(), W_OK) == 0) {
        ::chmod(folder.path().c_str(), 0755);
        GTEST_SKIP()
            << "this user writes into read-only folders (root); the full disk below still runs";
    }
    const Acad::ErrorStatus es = saveAgain();
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(es, Acad::eFileAccessErr);
    EXPECT_FALSE(sample.database().lastFileMessage().empty());
    EXPECT_TRUE(keptTheOldFileAlone());
}

TEST_P(FailedSave, ADiskThatFillsUpWhileWritingLeavesTheOldFileAndNoOtherFile) {
    // A file size limit below the drawing's size makes the write fail part
    // of the way through, as a full disk does.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = old.size() / 2;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Acad::ErrorStatus es = saveAgain();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(es, Acad::eFileAccessErr);
    EXPECT_TRUE(keptTheOldFileAlone());
}

INSTANTIATE_TEST_SUITE_P(Forms, FailedSave, testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

// Taken, the entries after a stray group would be lost to the dictionary,
// and its saved file refused: the file is refused at once.
TEST(DrawingFileOpen, ADictionaryWithAStrayGroupAmidItsEntriesIsRefused) {
    TempFolder folder;
    writeFileBytes(folder.path() / "stray.dxf",
                   bytesOf(minimalDxf("", "  0\nDICTIONARY\n  5\n2\n330\n1\n100\nAcDbDictionary\n"
                                          "  3\nA\n350\n1\n  6\nB\n350\n1\n  3\nC\n350\n1\n")));
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "stray.dxf", &es);
    EXPECT_NE(es, Acad::eOk);
    EXPECT_NE(db->lastFileMessage().find(L"object 2 (DICTIONARY): at group 6"), std::wstring::npos)
        << toUtf8(db->lastFileMessage());
}

// A flag given again before the dictionary's entries is kept with the file's
// groups, so that every group kept before the entries is saved before them,
// also once the drawing adds an entry that sorts first.
TEST(DrawingFileOpen, GroupsBeforeADictionarysEntriesStayBeforeThemThroughRepeatedFlags) {
    TempFolder folder;
    writeFileBytes(folder.path() / "stray.dxf",
                   omrc::test::readFixture(
                       "fuzz/dxf_file/root-dictionary-flags-repeated-before-a-stray-group.dxf"));
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "stray.dxf");
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    auto* added = new AcDbDictionary();
    AcDbObjectId addedId;
    EXPECT_EQ(named->setAt(L"0", added, addedId), Acad::eOk);
    added->close();
    named->close();
    const std::string saved = textOf(saveDrawing(*db, DrawingForm::dxf, folder.path() / "a.dxf"));
    EXPECT_LT(saved.find(" 70\n5\n"), saved.find("  3\n0\n"));
    Acad::ErrorStatus es = Acad::eOk;
    auto reopened = openDrawing(DrawingForm::dxf, folder.path() / "a.dxf", &es);
    ASSERT_EQ(es, Acad::eOk) << toUtf8(reopened->lastFileMessage());
    EXPECT_EQ(namedEntries(*reopened), 2);
    EXPECT_EQ(textOf(saveDrawing(*reopened, DrawingForm::dxf, folder.path() / "b.dxf")), saved);
}

// A dictionary takes only its default flags, each once, and writes them in
// its own order: the others, repeats and values of its own, stay with the
// file's groups where they stood, through the container as well, and the
// saved file saves to itself.
TEST(DrawingFileOpen, ADictionarysFlagsComeBackWhereTheyStood) {
    const struct {
        const char* read;
        const char* saved;
    } runs[] = {
        {"280\n0\n281\n0\n281\n1\n281\n1\n 70\n5\n", "280\n0\n281\n0\n281\n1\n281\n1\n 70\n5\n"},
        {"280\n1\n280\n0\n281\n1\n", "280\n1\n280\n0\n281\n1\n"},
        {"280\n0\n281\n1\n", "280\n0\n281\n1\n"},
        // The class's own flags go in its order between the kept ones.
        {"281\n0\n281\n1\n280\n0\n280\n0\n", "281\n0\n280\n0\n281\n1\n280\n0\n"},
    };
    const std::string smallest =
        textOf(omrc::test::readFixture("fuzz/dxf_file/smallest-sound-drawing.dxf"));
    const std::string start = "DICTIONARY\n  5\n1\n330\n0\n100\nAcDbDictionary\n";
    const std::string flags = "280\n0\n281\n1\n";
    ASSERT_NE(smallest.find(start + flags), std::string::npos);
    TempFolder folder;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.read);
        std::string text = smallest;
        text.replace(text.find(start + flags) + start.size(), flags.size(), run.read);
        writeFileBytes(folder.path() / "flags.dxf", bytesOf(text));
        Acad::ErrorStatus es = Acad::eOk;
        auto db = openDrawing(DrawingForm::dxf, folder.path() / "flags.dxf", &es);
        ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
        saveDrawing(*db, DrawingForm::container, folder.path() / "flags.cdwg");
        auto fromContainer = openDrawing(DrawingForm::container, folder.path() / "flags.cdwg", &es);
        ASSERT_EQ(es, Acad::eOk);
        for (const auto& [form, drawing] :
             {std::pair{"DXF", db.get()}, {"container", fromContainer.get()}}) {
            SCOPED_TRACE(form);
            const std::string saved =
                textOf(saveDrawing(*drawing, DrawingForm::dxf, folder.path() / "a.dxf"));
            EXPECT_NE(saved.find(start + run.saved + "  3\n"), std::string::npos);
            auto reopened = openDrawing(DrawingForm::dxf, folder.path() / "a.dxf", &es);
            ASSERT_EQ(es, Acad::eOk) << toUtf8(reopened->lastFileMessage());
            EXPECT_EQ(textOf(saveDrawing(*reopened, DrawingForm::dxf, folder.path() / "b.dxf")),
                      saved);
        }
    }
}
// The writer gives what it makes the handles from the drawing's seed on. A
// record of a kind it makes that the drawing kept as its own (a block
// beginning whose file spelt its subclass marker with NULs) is no made
// record of the saved file, and the file saves to itself:
// - below the handle of an object the session erased;
// - right below the records the writer makes, with a table of a kind the
//   drawing does not know where the writer makes one of its own. Saved, the
//   block beginning is what the writer makes: were the made records to
//   follow it without a gap, a reader would take the whole run as made and
//   the next save would number the records from a lower seed.
TEST(DrawingFileOpen, ARecordOfAMadeKindKeptAsTheDrawingsStaysTheDrawings) {
    const struct {
        const char* fixture;
        bool eraseALine;
    } cases[] = {
        {"fuzz/dxf_file/paper-space-block-kept-below-an-erased-handle.dxf", true},
        {"fuzz/dxf_file/block-kept-right-below-the-made-records.dxf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempFolder folder;
        writeFileBytes(folder.path() / "kept.dxf", omrc::test::readFixture(c.fixture));
        Acad::ErrorStatus es = Acad::eOk;
        auto db = openDrawing(DrawingForm::dxf, folder.path() / "kept.dxf", &es);
        ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
        if (c.eraseALine) {
            const AcDbObjectId lineId = omrc::test::appendToBlock(
                *db, L"*Model_Space", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
            AcDbObjectPointer<AcDbLine> line(lineId, AcDb::kForWrite);
            ASSERT_EQ(line->erase(), Acad::eOk);
        }
        expectSavesToItself(*db, folder);
    }
}

// A record of a kind the writer makes, kept as the drawing's own right below
// the seed, leaves the handle after it free: the drawing saves the same
// (its handles counted from the seed) before an object is made and after
// that object is erased again, as after a command undone.
TEST(DrawingFileOpen, ARecordOfAMadeKindRightBelowTheSeedSavesAlikeAfterAnObjectUndone) {
    TempFolder folder;
    writeFileBytes(
        folder.path() / "kept.dxf",
        omrc::test::readFixture("fuzz/dxf_file/block-kept-right-below-the-made-records.dxf"));
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "kept.dxf", &es);
    ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
    const std::string before = omrc::test::comparableDxf(*db, folder.path() / "before.dxf");
    const AcDbObjectId lineId = omrc::test::appendToBlock(
        *db, L"*Model_Space", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    {
        AcDbObjectPointer<AcDbLine> line(lineId, AcDb::kForWrite);
        ASSERT_EQ(line->erase(), Acad::eOk);
    }
    EXPECT_EQ(omrc::test::comparableDxf(*db, folder.path() / "after.dxf"), before);
}

// A layer reads its groups in any order and takes the last of a repeated
// one, and keeps a linetype it does not know in place of the one it
// writes: its kept groups are placed among the groups it writes, so that
// the saved file saves to itself.
TEST(DrawingFileOpen, KeptGroupsOfARecordThatReadsAGroupTwiceStayWhereTheyStood) {
    TempFolder folder;
    writeFileBytes(folder.path() / "layer.dxf",
                   omrc::test::readFixture(
                       "fuzz/dxf_file/layer-with-repeated-groups-and-foreign-linetypes.dxf"));
    Acad::ErrorStatus es = Acad::eOk;
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "layer.dxf", &es);
    ASSERT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
    const std::string saved = expectSavesToItself(*db, folder);
    EXPECT_LT(saved.find("  6\nContinuojjjjjjjjjjjjjjjjjjjus\n"), saved.find("290\n1\n"))
        << "both foreign linetypes before the plot flag, as in the file";
}

} // namespace
