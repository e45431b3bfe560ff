// Xrecords in a drawing: filed in a dictionary of the named-object
// dictionary, opened by id, their chains kept through both drawing forms,
// and the DXF form as an independent reader sees it.
#include "host/db/AcDbXrecord.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/ResultBuffers.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using omrc::test::DrawingForm;

using Value = std::variant<Adesk::Int32, double, std::wstring>;
// One group of a chain as a value of its own, so that whole chains compare with == after their
// resbufs are released. The variant's alternative counts in the comparison: an Int32 1 and a
// double 1.0 are different items.
struct Item {
    short code;
    Value value;
    bool operator==(const Item&) const = default;
};

// The group code alone decides which member of the resval union is read. Codes other than 1, 2 and
// 40 are read as rlong, so a code of another type added to kSettings needs its own branch here
// first.
Item itemOf(const resbuf& rb) {
    if (rb.restype == 1 || rb.restype == 2)
        return {rb.restype, std::wstring(rb.resval.rstring)};
    if (rb.restype == 40)
        return {rb.restype, rb.resval.rreal};
    return {rb.restype, rb.resval.rlong};
}

// The caller owns the chain rbChain gives out, so it is released here. That is possible because
// itemOf copies each string into a std::wstring and keeps no pointer into the chain.
std::vector<Item> itemsOf(const AcDbXrecord& record) {
    resbuf* chain = nullptr;
    EXPECT_EQ(record.rbChain(&chain), Acad::eOk);
    std::vector<Item> items;
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        items.push_back(itemOf(*rb));
    acutRelRb(chain);
    return items;
}

// Holds the cases that are easily lost on the way: a character outside ASCII, a negative integer,
// an empty string and a real. fileSettings spells the same list out again and the ezdxf test
// expects it as text, so the three must change together.
const std::vector<Item> kSettings = {{90, Adesk::Int32{1}},
                                     {1, std::wstring(L"&N&P - &T ks \u010d")},
                                     {91, Adesk::Int32{-7}},
                                     {2, std::wstring(L"")},
                                     {40, 0.25}};

// Files a dictionary "OMRC_TEST_DICT" in the named-object dictionary with an
// Xrecord "Mask_CSN" holding kSettings; answers the Xrecord's id.
AcDbObjectId fileSettings(AcDbDatabase& db) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId dictionaryId;
    EXPECT_EQ(nod->setAt(L"OMRC_TEST_DICT", dictionary, dictionaryId), Acad::eOk);
    nod->close();
    // After setAt the new object is filed but still open, so it can be filled through this pointer
    // until it is closed.
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    EXPECT_EQ(dictionary->setAt(L"Mask_CSN", record, recordId), Acad::eOk);
    dictionary->close();
    // The arguments are variadic, so nothing converts them: each value must have exactly the type
    // its group code calls for, hence Adesk::Int32{1} for 90. The final 0 ends the list.
    resbuf* chain = acutBuildList(/*type=*/90, Adesk::Int32{1}, 1, L"&N&P - &T ks \u010d", 91,
                                  Adesk::Int32{-7}, 2, L"", 40, 0.25, 0);
    EXPECT_NE(chain, nullptr);
    EXPECT_EQ(record->setFromRbChain(*chain), Acad::eOk);
    // The tests read the record after this release, so it must hold a copy of the chain and not
    // the chain itself.
    acutRelRb(chain);
    record->close();
    return recordId;
}

// The Xrecord under the key, read through the dictionaries as a reader would.
std::vector<Item> settingsIn(AcDbDatabase& db) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    AcDbObject* object = nullptr;
    EXPECT_EQ(nod->getAt(L"OMRC_TEST_DICT", object, AcDb::kForRead), Acad::eOk);
    // Closing a dictionary does not close the entry opened through it; each object is closed on
    // its own.
    nod->close();
    auto* dictionary = AcDbDictionary::cast(object);
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // The empty list returned instead also differs from kSettings, so the caller's comparison
    // fails too.
    if (dictionary == nullptr) {
        ADD_FAILURE() << "no dictionary";
        return {};
    }
    AcDbObject* entry = nullptr;
    EXPECT_EQ(dictionary->getAt(L"Mask_CSN", entry, AcDb::kForRead), Acad::eOk);
    dictionary->close();
    auto* record = AcDbXrecord::cast(entry);
    if (record == nullptr) {
        ADD_FAILURE() << "no Xrecord";
        return {};
    }
    std::vector<Item> items = itemsOf(*record);
    record->close();
    return items;
}

TEST(XrecordInDrawing, IsOpenedByIdWithTheChainItWasGiven) {
    AcDbDatabase db;
    const AcDbObjectId id = fileSettings(db);
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    ASSERT_NE(AcDbXrecord::cast(object), nullptr);
    EXPECT_EQ(itemsOf(*AcDbXrecord::cast(object)), kSettings);
    object->close();
}

TEST(XrecordInDrawing, AnIteratorReadsTheItemsInPlaceAndStopsAtTheEnd) {
    AcDbDatabase db;
    const AcDbObjectId id = fileSettings(db);
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    const auto* record = AcDbXrecord::cast(object);
    ASSERT_NE(record, nullptr);

    AcDbXrecordIterator iterator(record);
    std::vector<Item> read;
    // The second pass begins with the iterator at its end, so it shows that start() goes back to
    // the first item.
    for (int pass = 0; pass < 2; ++pass) {
        read.clear();
        for (iterator.start(); !iterator.done(); iterator.next()) {
            resbuf item;
            ASSERT_EQ(iterator.getCurResbuf(item), Acad::eOk);
            EXPECT_EQ(item.restype, iterator.curRestype());
            // The item is handed out singly, without a link to the one after it.
            EXPECT_EQ(item.rbnext, nullptr);
            read.push_back(itemOf(item));
        }
        EXPECT_EQ(read, kSettings) << "pass " << pass;
    }
    // The second pass left the iterator at the end: moving on or reading there answers
    // eIteratorDone, and the group code is -1.
    resbuf past;
    EXPECT_EQ(iterator.next(), Acad::eIteratorDone);
    EXPECT_EQ(iterator.getCurResbuf(past), Acad::eIteratorDone);
    EXPECT_EQ(iterator.curRestype(), -1);
    const AcDbXrecord empty;
    // An iterator over an empty record is done at once, without a call to start().
    EXPECT_TRUE(AcDbXrecordIterator(&empty).done());
    object->close();
}

class XrecordDrawingForm : public testing::TestWithParam<DrawingForm> {};

TEST_P(XrecordDrawingForm, KeepsItsItemsThroughSaveAndOpen) {
    AcDbDatabase db;
    fileSettings(db);
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(db, GetParam(), folder.path());
    ASSERT_NE(trip.reopened, nullptr);
    // Read from the reopened database, so the items can only have come through the file.
    EXPECT_EQ(settingsIn(*trip.reopened), kSettings);
    EXPECT_EQ(trip.first, trip.second);
}

INSTANTIATE_TEST_SUITE_P(Forms, XrecordDrawingForm,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

TEST(XrecordInDrawing, EzdxfReadsItAsXrecordWithItsTags) {
    AcDbDatabase db;
    fileSettings(db);
    TempFolder folder;
    const auto file = folder.path() / "settings.dxf";
    omrc::test::saveDrawing(db, DrawingForm::dxf, file);
    const std::string output =
        omrc::test::runEzdxfScript("ezdxf_xrecord.py", {file.string(), "OMRC_TEST_DICT"});
    // The bytes C4 8D are the UTF-8 form of U+010D, the last character of the string in kSettings.
    EXPECT_EQ(output, "errors 0 fixes 0\n"
                      "Mask_CSN XRECORD [(90, 1), (1, '&N&P - &T ks \xc4\x8d'), (91, -7), (2, ''), "
                      "(40, 0.25)]\n");
    // XRECORD is an object type every reader knows: the file names no class for it.
    const std::string format = omrc::test::runEzdxfScript("ezdxf_format.py", {file.string()});
    EXPECT_EQ(format.find("class AcDbXrecord"), std::string::npos) << format;
}

// Four groups go in after the subclass marker and three items come out. The first 280 is taken as
// the flag and is missing from the chain; the second follows an item and is therefore an item
// itself, with its value 3.
TEST(XrecordDxf, TakesTheCloningFlagOnlyBeforeTheItemsAndKeepsHandles) {
    AcDbXrecord record;
    DxfMemoryFiler filer(nullptr);
    filer.writeSubclassData(L"AcDbXrecord");
    filer.writeInt16(static_cast<AcDb::DxfCode>(280), /*value=*/1);
    filer.writeInt32(static_cast<AcDb::DxfCode>(90), /*value=*/4);
    filer.writeHandle(static_cast<AcDb::DxfCode>(1005), AcDbHandle(0x2a));
    filer.writeInt16(static_cast<AcDb::DxfCode>(280), /*value=*/3);
    // The filer is written and read at one position, so it must go back to the start before dxfIn.
    filer.rewind();
    ASSERT_EQ(record.dxfIn(&filer), Acad::eOk);
    resbuf* chain = nullptr;
    ASSERT_EQ(record.rbChain(&chain), Acad::eOk);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->restype, 90);
    EXPECT_EQ(chain->resval.rlong, 4);
    ASSERT_NE(chain->rbnext, nullptr);
    EXPECT_EQ(chain->rbnext->restype, 1005);
    // The handle 0x2a comes back as text, in upper-case hexadecimal digits.
    EXPECT_STREQ(chain->rbnext->resval.rstring, L"2A");
    const resbuf* last = chain->rbnext->rbnext;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->restype, 280);
    // A 280 item holds a 16-bit value in rint. This chain is checked member by member because
    // itemOf would read both this item and the handle as rlong.
    EXPECT_EQ(last->resval.rint, 3);
    EXPECT_EQ(last->rbnext, nullptr);
    acutRelRb(chain);
}

} // namespace
