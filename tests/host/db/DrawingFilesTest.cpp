// Whole drawings saved and opened in both forms: what a round trip keeps.
#include "tests/support/DrawingFiles.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"
#include "host/db/DrawingFileAccess.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/CodePage.h"
#include "host/win/Utf8Text.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::kAwkwardText;
using omrc::test::Landmarks;
using omrc::test::openedByHandle;
using omrc::test::recordId;
using omrc::test::SampleDrawing;
using omrc::test::TestEntity;
using omrc::test::TestObject;
using omrc::test::xdataOf;

// The parameter is the file form, so each test below runs once per form and must not rely on
// anything particular to one.
class DrawingFilesRoundTrip : public testing::TestWithParam<DrawingForm> {};

TEST_P(DrawingFilesRoundTrip, SaveOpenSaveGivesTheSameBytes) {
    SampleDrawing sample;
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(sample.database(), GetParam(), folder.path());
    // Two empty saves would compare equal, so the first one must hold something before the
    // comparison means anything.
    ASSERT_FALSE(trip.first.empty());
    // The comparison sits inside EXPECT_TRUE so that a failure prints the sentence and not two
    // whole files as bytes.
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
}

// The landmarks are handles and not object ids: an id belongs to the database it came from, while
// a handle is stored in the file and finds the same object in the reopened drawing.
TEST_P(DrawingFilesRoundTrip, KeepsHandlesOwnersLinksAndProperties) {
    SampleDrawing sample;
    const Landmarks& marks = sample.marks();
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(sample.database(), GetParam(), folder.path());
    // A reference into `trip`, which owns the reopened database and therefore has to live to the
    // end of the test.
    AcDbDatabase& db = *trip.reopened;

    const AcDbObjectId modelSpace = recordId(db.blockTableId(), L"*Model_Space");
    AcDbLine* line = openedByHandle<AcDbLine>(db, marks.line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ownerId(), modelSpace);
    // The layer name has letters outside ASCII, so this also checks that names come through the
    // text encoding of each form.
    EXPECT_STREQ(AcDbSymbolTable::recordNameOf(line->layerId()), L"Beams \u0159\u00e1dek");
    EXPECT_STREQ(AcDbSymbolTable::recordNameOf(line->linetypeId()), L"DASHED");
    EXPECT_EQ(line->colorIndex(), 1);
    // 2.5 has an exact binary value, so plain equality is fair after a trip through decimal text.
    EXPECT_EQ(line->linetypeScale(), 2.5);
    EXPECT_EQ(line->lineWeight(), AcDb::kLnWt035);
    line->close();

    TestEntity* testEntity = openedByHandle<TestEntity>(db, marks.testEntity);
    ASSERT_NE(testEntity, nullptr);
    // The link is compared by handle, because the id it holds now points into the reopened
    // database.
    EXPECT_EQ(testEntity->target.handle(), marks.line);
    testEntity->close();

    TestObject* testObject = openedByHandle<TestObject>(db, marks.testObject);
    ASSERT_NE(testObject, nullptr);
    EXPECT_EQ(testObject->text, kAwkwardText);
    EXPECT_EQ(testObject->reference.handle(), marks.arc);
    EXPECT_EQ(testObject->ownerId(), db.namedObjectsDictionaryId());
    testObject->close();

    AcDbText* text = openedByHandle<AcDbText>(db, marks.text);
    ASSERT_NE(text, nullptr);
    // Wrapped in a `std::wstring` so that the characters are compared and not the pointers.
    EXPECT_EQ(std::wstring(text->textStringConst()), kAwkwardText);
    text->close();

    // Every block keeps its entities in their order, and the layer table its
    // records.
    const std::pair<const ACHAR*, AcDbHandle> blockContents[] = {
        {L"*Paper_Space", marks.paperCircle}, {L"Detail", marks.detailLine}};
    // The line above covered model space; these two entities show that paper space and an ordinary
    // named block get their own contents back and that nothing is gathered into model space.
    for (const auto& [blockName, entityHandle] : blockContents) {
        SCOPED_TRACE(toUtf8(blockName));
        AcDbEntity* entity = openedByHandle<AcDbEntity>(db, entityHandle);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->ownerId(), recordId(db.blockTableId(), blockName));
        entity->close();
    }
    EXPECT_FALSE(recordId(db.layerTableId(), L"Beams \u0159\u00e1dek").isNull());
    EXPECT_FALSE(recordId(db.textStyleTableId(), L"Notes").isNull());
}

TEST_P(DrawingFilesRoundTrip, KeepsReactorsExtensionDictionariesAndExtendedData) {
    SampleDrawing sample;
    const Landmarks& marks = sample.marks();
    // Taken as text before the save, so that the reopened line can be compared with it in one
    // step.
    const std::string xdataBefore = xdataOf(sample.database(), marks.line);
    // Makes sure the sample really has extended data: otherwise the later comparison could pass
    // with nothing on either side.
    ASSERT_NE(xdataBefore.find("OMRC_CUTVIEW_ELEM"), std::string::npos);
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(sample.database(), GetParam(), folder.path());
    AcDbDatabase& db = *trip.reopened;

    EXPECT_EQ(xdataOf(db, marks.line), xdataBefore);

    AcDbObject* arc = openedByHandle<AcDbObject>(db, marks.arc);
    ASSERT_NE(arc, nullptr);
    // The array is held by value, so it can still be read after the arc is closed.
    const AcDbObjectIdArray reactors = arc->persistentReactors();
    arc->close();
    // The count and the order both matter: the test object comes first and the test entity second,
    // as two separate references.
    ASSERT_EQ(reactors.length(), 2);
    EXPECT_EQ(reactors[0].handle(), marks.testObject);
    EXPECT_EQ(reactors[1].handle(), marks.testEntity);

    AcDbObject* circle = openedByHandle<AcDbObject>(db, marks.circle);
    ASSERT_NE(circle, nullptr);
    const AcDbObjectId extension = circle->extensionDictionary();
    const AcDbObjectId circleId = circle->objectId();
    circle->close();
    AcDbDictionary* dictionary = nullptr;
    ASSERT_EQ(acdbOpenObject(dictionary, extension, AcDb::kForRead), Acad::eOk);
    // The link is checked from both ends: the circle names the dictionary, and the dictionary
    // names the circle as its owner.
    EXPECT_EQ(dictionary->ownerId(), circleId);
    EXPECT_TRUE(dictionary->has(L"CIRCLE_DATA"));
    dictionary->close();
}

// An object keeps its extended data, reactors and extension dictionary in a
// record apart, which only an object that has one of them holds: the open
// of a drawing and a copy give none to the others.
TEST_P(DrawingFilesRoundTrip, OnlyObjectsWithAttachmentsHoldARecordOfThem) {
    SampleDrawing sample;
    const Landmarks& marks = sample.marks();
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(sample.database(), GetParam(), folder.path());
    AcDbDatabase& db = *trip.reopened;

    // Tells from the contents whether an object has anything attached; `hasAttachmentRecord` tells
    // whether the record exists. The loop below requires the two to agree for each saved object,
    // which catches an empty record as well as a missing one.
    const auto carries = [](const AcDbObject* object) {
        return !object->extensionDictionary().isNull() ||
               !DrawingFileAccess::reactorsOf(object).empty() ||
               !DrawingFileAccess::xdataOf(object).empty();
    };
    int carrying = 0;
    for (const AcDbObject* object : DrawingFileAccess::savedObjects(db)) {
        AcDbHandle handle;
        object->getAcDbHandle(handle);
        EXPECT_EQ(DrawingFileAccess::hasAttachmentRecord(object), carries(object))
            << "handle " << handle.asUInt64();
        carrying += carries(object) ? 1 : 0;
    }
    // Keeps the loop from passing on a drawing in which nothing is attached to any object.
    EXPECT_GE(carrying, 3); // the line, the arc and the circle at least

    // A deep clone copies the object's own fields only: the copies of the
    // line (extended data) and the arc (reactors) carry none and hold no
    // record, while the originals keep theirs.
    const AcDbObjectId modelSpace = recordId(db.blockTableId(), L"*Model_Space");
    AcDbObjectIdArray ids;
    for (const AcDbHandle handle : {marks.line, marks.arc, marks.polyline}) {
        AcDbObjectId id;
        ASSERT_EQ(db.getAcDbObjectId(id, false, handle), Acad::eOk);
        ids.append(id);
    }
    AcDbIdMapping map(AcDb::kDcCopy);
    ASSERT_EQ(db.deepCloneObjects(ids, modelSpace, map), Acad::eOk);
    for (int i = 0; i < ids.length(); ++i) {
        // The pair goes in with just its key, the original's id, and `compute` fills in the id of
        // the copy.
        AcDbIdPair pair(ids[i], AcDbObjectId::kNull, false);
        ASSERT_TRUE(map.compute(pair));
        AcDbObject* copy = nullptr;
        ASSERT_EQ(acdbOpenObject(copy, pair.value(), AcDb::kForRead), Acad::eOk);
        // Both checks are needed: the first would notice a record created but left empty, the
        // second any contents carried over.
        EXPECT_FALSE(DrawingFileAccess::hasAttachmentRecord(copy)) << i;
        EXPECT_FALSE(carries(copy)) << i;
        copy->close();
    }
    // The originals are looked at again after the clone, to show that the attachments were neither
    // moved to the copies nor dropped.
    AcDbObject* line = openedByHandle<AcDbObject>(db, marks.line);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(DrawingFileAccess::hasAttachmentRecord(line));
    line->close();
    EXPECT_NE(xdataOf(db, marks.line).find("OMRC_CUTVIEW_ELEM"), std::string::npos);
    AcDbObject* arc = openedByHandle<AcDbObject>(db, marks.arc);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->persistentReactors().length(), 2);
    arc->close();
}

TEST_P(DrawingFilesRoundTrip, KeepsTheHeaderValuesAndTheNamedObjects) {
    SampleDrawing sample;
    AcDbDatabase& original = sample.database();
    // Set here on top of the sample's own values, so that this switch too is expected back as
    // true.
    ASSERT_EQ(original.setOrthomode(true), Acad::eOk);
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(original, GetParam(), folder.path());
    AcDbDatabase& db = *trip.reopened;

    // The seed is where new handles start, so a lower one after opening could give a new object a
    // handle already in use.
    EXPECT_EQ(db.handseed(), original.handseed());
    EXPECT_EQ(db.isolines(), 2);
    EXPECT_EQ(db.measurement(), AcDb::kMetric);
    EXPECT_FALSE(db.tilemode());
    EXPECT_TRUE(db.orthomode());
    // The axes are turned a quarter, x along +Y and y along -X. Swapped axes or a lost sign would
    // therefore show, which the default axes could not reveal for the sign.
    EXPECT_EQ(db.ucsorg().y, 2.0);
    EXPECT_EQ(db.ucsxdir().y, 1.0);
    EXPECT_EQ(db.ucsydir().x, -1.0);
    EXPECT_STREQ(AcDbSymbolTable::recordNameOf(db.clayer()), L"Beams \u0159\u00e1dek");
    EXPECT_STREQ(AcDbSymbolTable::recordNameOf(db.textstyle()), L"Notes");
    EXPECT_EQ(db.namedObjectsDictionaryId().handle(), original.namedObjectsDictionaryId().handle());

    AcDbDictionary* named = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
    AcDbObjectId nestedId;
    EXPECT_EQ(named->getAt(L"OMRC_BAR_DICT", nestedId), Acad::eOk);
    named->close();
    // `nestedId` was filled by `getAt` before the dictionary was closed; it is an id and not an
    // open object, so it stays usable.
    EXPECT_EQ(nestedId.handle(), sample.marks().nestedDictionary);
    AcDbDictionary* nested = nullptr;
    ASSERT_EQ(acdbOpenObject(nested, nestedId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(nested->has(L"ITEMS"));
    nested->close();
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawingFilesRoundTrip,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         [](const testing::TestParamInfo<DrawingForm>& info) {
                             return std::string(omrc::test::formName(info.param));
                         });

// The DXF reader keeps the groups it checked in blocks of a few hundred
// thousand, and gives back each block it has read the objects of: a record
// whose groups run from one block into the next, and the records after it,
// open whole.
TEST(DrawingFiles, ARecordOfMoreGroupsThanAReaderBlockOpensWholeWithThoseAfterIt) {
    // With two groups for a straight vertex and three for one with a bulge, which is every fifth,
    // this makes 160000 * 2 + 40000 * 3 = 440000 groups in one record. Lower it and the record may
    // fit in one block, and the test would no longer reach the border.
    constexpr unsigned int kVertices = 200000; // two or three groups each
    // Multiples of 0.25 and 1.5 are exact in binary and short in decimal, so the vertices can be
    // compared exactly. Vertex 10 is (2.5, 4.5), as 10 % 7 is 3. No two vertices share an x, so a
    // skipped or doubled one shows.
    const auto vertexOf = [](unsigned int i) { return AcGePoint2d(i * 0.25, (i % 7) * 1.5); };
    // Bulges at 0, 5, 10 and so on make the number of groups vary from vertex to vertex, and a
    // bulge given to a neighbouring vertex is noticed.
    const auto bulgeOf = [](unsigned int i) { return i % 5 == 0 ? 0.125 : 0.0; };
    AcDbDatabase db;
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(
        acdbOpenObject(modelSpace, recordId(db.blockTableId(), L"*Model_Space"), AcDb::kForWrite),
        Acad::eOk);
    // Needs `modelSpace` open for write, so it must not be called after the block is closed below.
    // It uses EXPECT because a failed ASSERT returns without a value, which a lambda that returns
    // an id does not allow.
    const auto append = [&](AcDbEntity* entity) {
        AcDbObjectId id;
        EXPECT_EQ(modelSpace->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        return id;
    };
    // Stands before the long record, so that the objects on both sides of it are checked.
    const AcDbObjectId before = append(new AcDbLine({1, 2, 0}, {3, 4, 0}));
    // The count given to the constructor adds no vertices of its own; the loop adds all of them,
    // and the reopened polyline must have exactly `kVertices`.
    auto* polyline = new AcDbPolyline(kVertices);
    for (unsigned int i = 0; i < kVertices; ++i)
        polyline->addVertexAt(i, vertexOf(i), bulgeOf(i));
    const AcDbObjectId longOne = append(polyline);
    // These lines follow the long record and would be the first to suffer if the reader lost its
    // place in the blocks. Line i starts at x = i, so each can be told from the others.
    std::vector<AcDbObjectId> after;
    for (int i = 0; i < 3; ++i)
        after.push_back(append(new AcDbLine({i * 1.0, 5, 0}, {i * 1.0, 6, 0})));
    modelSpace->close();

    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(db, DrawingForm::dxf, folder.path());
    ASSERT_NE(trip.reopened, nullptr);
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
    AcDbDatabase& reopened = *trip.reopened;
    AcDbLine* line = openedByHandle<AcDbLine>(reopened, before.handle());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
    line->close();
    AcDbPolyline* read = openedByHandle<AcDbPolyline>(reopened, longOne.handle());
    ASSERT_NE(read, nullptr);
    // An ASSERT, because the loop below asks for vertices by index up to this count.
    ASSERT_EQ(read->numVerts(), kVertices);
    // Counted and reported once, since an expectation per vertex could print up to 200000
    // failures.
    unsigned int wrong = 0;
    for (unsigned int i = 0; i < kVertices; ++i) {
        AcGePoint2d vertex;
        double bulge = 0;
        read->getPointAt(i, vertex);
        read->getBulgeAt(i, bulge);
        // The condition as a whole decides between 1 and 0, because `?:` binds more loosely than
        // `||`; a vertex with both point and bulge wrong counts once.
        wrong += vertex != vertexOf(i) || bulge != bulgeOf(i) ? 1 : 0;
    }
    read->close();
    EXPECT_EQ(wrong, 0u) << "vertices that did not come back";
    for (size_t i = 0; i < after.size(); ++i) {
        line = openedByHandle<AcDbLine>(reopened, after[i].handle());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->startPoint(), AcGePoint3d(static_cast<double>(i), 5, 0));
        line->close();
    }
}

// The container is compared with DXF as the measure: whatever DXF writes and the container drops
// or changes would make the two files differ, even if the container's own round trip were stable.
TEST(DrawingFiles, AContainerOpenedAgainWritesTheSameDxf) {
    SampleDrawing sample;
    TempFolder folder;
    const auto direct =
        omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, folder.path() / "direct.dxf");
    const auto trip =
        omrc::test::roundTripDrawing(sample.database(), DrawingForm::container, folder.path());
    // Saves the database that was read from the container, not the sample, so everything in this
    // file has passed through the container.
    const auto throughContainer =
        omrc::test::saveDrawing(*trip.reopened, DrawingForm::dxf, folder.path() / "through.dxf");
    EXPECT_TRUE(direct == throughContainer);
}

} // namespace

namespace {

// An object that files its text as bytes of the host's ANSI code page, as
// the system's classes do.
class AnsiTextProbe : public AcDbObject {
public:
    // Looks the class up by name at each call, so `rxInit` must have run before an object of this
    // class is used.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"AnsiTextProbe")); }
    AcRxClass* isA() const override { return desc(); }
    // Registers the function that makes an empty probe, which a reader needs before it can create
    // the object and fill its fields. The last argument is the class's DXF name.
    static void rxInit() {
        newAcRxClass(
            L"AnsiTextProbe", L"AcDbObject", /*proxyFlags=*/0,
            [] { return static_cast<AcRxObject*>(new AnsiTextProbe()); }, L"ANSITEXTPROBE");
    }

    // The base class files its fields first, then come the byte count and the bytes. `dwgInFields`
    // has to read them in the same order.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
            return es;
        // Room for the short texts of this test, which take 6 bytes each. For a longer text than
        // fits, the conversion returns 0 and the count is filed as 0.
        char bytes[64] = {};
        // CP_ACP means whatever page the host has at this moment, so the same text gives different
        // bytes under different pages. With the length given, no terminating zero is converted or
        // counted.
        const int count = WideCharToMultiByte(CP_ACP, /*flags=*/0, text.c_str(),
                                              static_cast<int>(text.size()), bytes, sizeof bytes,
                                              /*defaultChar=*/nullptr, /*usedDefault=*/nullptr);
        filer->writeInt32(count);
        filer->writeBytes(bytes, static_cast<Adesk::UIntPtr>(count));
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
            return es;
        Adesk::Int32 count = 0;
        char bytes[64] = {};
        filer->readInt32(&count);
        // Checked before any byte is read: a count above 64 would run past the buffer, and a
        // negative one would become a huge length in the cast to an unsigned type.
        if (count < 0 || count > static_cast<Adesk::Int32>(sizeof bytes))
            return Acad::eInvalidInput;
        filer->readBytes(bytes, static_cast<Adesk::UIntPtr>(count));
        ACHAR wide[64] = {};
        // 64 wide characters are enough because no byte gives more than one; the Japanese text's 6
        // bytes give 4. The page used is the host's at the time of reading, which is why the page
        // in force during an open matters.
        const int length =
            MultiByteToWideChar(CP_ACP, /*flags=*/0, bytes, count, wide, /*wideCount=*/64);
        // A result of 0, as for an empty text, leaves `text` empty.
        text.assign(wide, static_cast<size_t>(std::max(length, 0)));
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
            return es;
        // Handed over as wide text: here the filer turns it into the file's bytes, not this class
        // as in the container form.
        return filer->writeString(AcDb::kDxfText, text.c_str());
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
            return es;
        resbuf item{};
        // The text must be the next group after the base class's own; any other group is an error
        // and is not skipped.
        if (filer->readItem(&item) != Acad::eOk || item.restype != AcDb::kDxfText)
            return Acad::eUnexpectedDxfGroup;
        // The assignment copies the characters, so the probe does not depend on the filer's
        // buffer.
        text = item.resval.rstring;
        return filer->filerStatus();
    }

    std::wstring text;
};

// Switches the host's code page for one test and back.
class CodePageSwitch {
public:
    // Only remembers the current page; the test does the switching. The destructor puts the page
    // back even when a failed ASSERT leaves the test early, so later tests do not run under a
    // foreign page.
    CodePageSwitch() : previous(GetACP()) {}
    ~CodePageSwitch() { setAnsiCodePage(previous); }

private:
    UINT previous;
};

struct CodePageCase {
    const char* name;
    UINT savedUnder;
    UINT openedUnder;
    std::wstring text;
    // Plain bytes in the page of `savedUnder`, compared with the file without any conversion.
    const char* dxfBytes; // how the text stands in the DXF file
};

// In the first text the byte 9d is a letter in page 1250 but not in 1252. The second mixes
// two-byte characters with a one-byte one; page 1250 would take each byte as a character of its
// own. Reading either under the page it is opened with would give another text.
const CodePageCase kCodePageCases[] = {
    {"CentralEuropeanOpenedUnderWestern", 1250, 1252, L"\u017elu\u0165 \u20ac", "\x9elu\x9d \x80"},
    {"JapaneseOpenedUnderCentralEuropean", 932, 1250, L"\u6f22\u5b57 \uff71",
     "\x8a\xbf\x8e\x9a \xb1"},
};

class DrawingFileCodePages : public testing::TestWithParam<std::tuple<CodePageCase, DrawingForm>> {
};

TEST_P(DrawingFileCodePages, ADrawingOpensUnderTheCodePageItWasSavedIn) {
    const auto& [page, form] = GetParam();
    // Declared first and so destroyed last, after both databases are gone.
    CodePageSwitch restore;
    AnsiTextProbe::rxInit();
    // An ASSERT, because under any other page the bytes checked below would mean nothing.
    ASSERT_TRUE(setAnsiCodePage(page.savedUnder));
    AcDbDatabase db;
    auto* probe = new AnsiTextProbe();
    probe->text = page.text;
    AcDbObjectId probeId;
    // Puts the probe straight into the database, with no dictionary or table entry, so the test
    // finds it again by its handle alone.
    db.addAcDbObject(probeId, probe);
    probe->close();
    TempFolder folder;
    const auto saved = omrc::test::saveDrawing(db, form, folder.path() / "drawing");
    if (form == DrawingForm::dxf) {
        // The group code and the line ends are part of the search, so the bytes must be the whole
        // value of a text group and not a piece of a longer one.
        EXPECT_NE(std::string(saved.begin(), saved.end())
                      .find(std::string("  1\n") + page.dxfBytes + "\n"),
                  std::string::npos);
    }

    // The host changes its page between save and open, as when the file is taken to a system with
    // another language.
    ASSERT_TRUE(setAnsiCodePage(page.openedUnder));
    auto reopened = omrc::test::openDrawing(form, folder.path() / "drawing");
    // Opening must leave the host's page as it was. The probe decodes with that same setting, so
    // the saved page has to hold while the fields are read and be gone afterwards.
    EXPECT_EQ(GetACP(), page.openedUnder);
    AnsiTextProbe* read = openedByHandle<AnsiTextProbe>(*reopened, probeId.handle());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text, page.text);
    read->close();
}

// Each page case runs in each form; the form's name is added after an underscore to keep the names
// unique.
INSTANTIATE_TEST_SUITE_P(Pages, DrawingFileCodePages,
                         testing::Combine(testing::ValuesIn(kCodePageCases),
                                          testing::ValuesIn(omrc::test::kBothDrawingForms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    omrc::test::formName(std::get<1>(info.param));
                         });

TEST(DrawingFiles, ErasedObjectsAreNotSavedNorAnyReferenceToThem) {
    SampleDrawing sample;
    AcDbDatabase& db = sample.database();
    // The two were chosen for what points at them: the test entity's target is the line, while the
    // test object is an entry of the named-object dictionary and a reactor of the arc.
    for (AcDbHandle erased : {sample.marks().line, sample.marks().testObject}) {
        AcDbObject* object = openedByHandle<AcDbObject>(db, erased, AcDb::kForWrite);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->erase(), Acad::eOk);
        object->close();
    }
    TempFolder folder;
    for (DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const auto trip = omrc::test::roundTripDrawing(db, form, folder.path());
        AcDbDatabase& reopened = *trip.reopened;
        AcDbObjectId id;
        // An unknown handle is stronger than an erased object: the file must hold no trace of the
        // line under its handle.
        EXPECT_EQ(reopened.getAcDbObjectId(id, false, sample.marks().line), Acad::eUnknownHandle);

        AcDbDictionary* named = nullptr;
        ASSERT_EQ(reopened.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(named->getAt(L"TEST_OBJECT", id), Acad::eKeyNotFound);
        // Of the sample's named objects the nested dictionary is left, so the entry was dropped
        // and not kept with a null id.
        EXPECT_EQ(named->numEntries(), 1u);
        named->close();

        AcDbObject* arc = openedByHandle<AcDbObject>(reopened, sample.marks().arc);
        ASSERT_NE(arc, nullptr);
        const AcDbObjectIdArray reactors = arc->persistentReactors();
        arc->close();
        // The arc had two reactors. The first, the test object, is gone, and the test entity moves
        // up from index 1 to 0 with no empty place left.
        ASSERT_EQ(reactors.length(), 1);
        EXPECT_EQ(reactors[0].handle(), sample.marks().testEntity);
    }
}

TEST(DrawingFiles, UcsAxesOfAnotherLengthOpenAsTheirDirections) {
    // Points entered in the UCS are taken along its axes: a file's axes of
    // another length, one of them too long to square, are held as unit
    // vectors, as the setter holds them.
    const struct {
        const char* name;
        // The string begins with the value of group 10 and goes on with group 20 and its value;
        // the insertion below supplies the code before it and the z group after it. "0\n 20\n2" is
        // thus the axis (0, 2, 0).
        const char* xAxis;
        const char* yAxis;
        // The same direction at length 1: (0, 2, 0) gives (0, 1, 0) and (-0.5, 0, 0) gives (-1, 0,
        // 0). For 1e308 the square would be 1e616, beyond the largest double of about 1.8e308, so
        // a length taken from plain squares would be infinite.
        AcGeVector3d expectedX;
        AcGeVector3d expectedY;
    } cases[] = {
        {"AnAxisWhoseSquareOverflows", "1e308\n 20\n0", "0\n 20\n1", {1, 0, 0}, {0, 1, 0}},
        {"LongerAndShorterAxes", "0\n 20\n2", "-0.5\n 20\n0", {0, 1, 0}, {-1, 0, 0}},
    };
    const std::vector<uint8_t> sound =
        omrc::test::readFixture("fuzz/dxf_file/smallest-sound-drawing.dxf");
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(sound.begin(), sound.end());
        // Goes in before the first section end, so the fixture's first section must be the header.
        // If no section end were found, `insert` would throw and the test would fail rather than
        // run on unchanged text.
        text.insert(text.find("  0\nENDSEC"), std::string("  9\n$UCSXDIR\n 10\n") + c.xAxis +
                                                  "\n 30\n0\n  9\n$UCSYDIR\n 10\n" + c.yAxis +
                                                  "\n 30\n0\n");
        omrc::test::writeFileBytes(folder.path() / "ucs.dxf", {text.begin(), text.end()});
        const auto db = omrc::test::openDrawing(DrawingForm::dxf, folder.path() / "ucs.dxf");
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->ucsxdir(), c.expectedX);
        EXPECT_EQ(db->ucsydir(), c.expectedY);
    }
}

} // namespace
