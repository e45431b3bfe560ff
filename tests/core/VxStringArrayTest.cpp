// The string list: its list operations, both saved forms, and damaged streams.
#include "core/VxStringArray.h"

#include "core/CoreClasses.h"
#include "tests/support/DxfItemList.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using Texts = std::vector<std::wstring>;
using Bytes = std::vector<Adesk::UInt8>;

// Copies the texts, so the result stays valid when the list changes later. A wstring must not be
// built from null, so this relies on at() returning a text for each index below length().
Texts textsOf(const VxStringArray& list) {
    Texts texts;
    for (Adesk::UInt32 i = 0; i < list.length(); ++i)
        texts.push_back(list.at(static_cast<int>(i)));
    return texts;
}

// A failed ASSERT in here returns from the helper alone; the calling test goes on with a shorter
// list.
void fill(VxStringArray& list, const Texts& texts) {
    for (const std::wstring& text : texts)
        ASSERT_TRUE(list.append(text.c_str()));
}

class VxStringArrayTest : public testing::Test {
protected:
    void SetUp() override { registerCoreClasses(); }
};

TEST_F(VxStringArrayTest, ANewListHoldsNothingAndAnswersNoText) {
    VxStringArray list;
    const ACHAR* text = L"untouched";
    // The -7 and the "untouched" text are markers: a failed find or getAt must leave the caller's
    // variable as it was.
    int index = -7;
    EXPECT_EQ(list.length(), 0u);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_FALSE(list.getAt(0, &text));
    EXPECT_STREQ(text, L"untouched");
    EXPECT_FALSE(list.find(L"A", &index, false));
    EXPECT_EQ(index, -7);
    EXPECT_FALSE(list.removeAt(0));
}

TEST_F(VxStringArrayTest, AppendRefusesNullAndEmptyTextsButKeepsDuplicates) {
    VxStringArray list;
    EXPECT_FALSE(list.append(nullptr));
    EXPECT_FALSE(list.append(L""));
    EXPECT_TRUE(list.append(L"A"));
    EXPECT_TRUE(list.append(L"A"));
    EXPECT_EQ(textsOf(list), (Texts{L"A", L"A"}));
}

TEST_F(VxStringArrayTest, FindComparesExactlyOrWithoutRegardToCase) {
    VxStringArray list;
    fill(list, {L"A", L"b", L"Stütze"});
    const struct {
        const ACHAR* text;
        bool caseSensitive;
        bool found;
        int index;
    } cases[] = {
        {L"a", false, true, 0},     {L"a", true, false, 0}, {L"A", true, true, 0},
        {L"B", false, true, 1},     {L"b", true, true, 1},  {L"c", false, false, 0},
        {nullptr, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : L"(null)");
        int index = -1;
        EXPECT_EQ(list.find(c.text, &index, c.caseSensitive), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.index);
        }
    }
}

TEST_F(VxStringArrayTest, RemovalsTakeOnlyTextsInsideTheList) {
    VxStringArray list;
    fill(list, {L"A", L"b", L"c"});
    EXPECT_TRUE(list.remove(L"B", false));
    EXPECT_EQ(textsOf(list), (Texts{L"A", L"c"}));
    EXPECT_FALSE(list.remove(L"C", true));

    // With "b" gone, "c" has moved up to 1 and 2 is the first index past the end. The values -1
    // and the largest int catch a bounds check that goes wrong by sign conversion or by adding
    // one.
    for (int index : {-1, 2, 0x7FFFFFFF})
        EXPECT_FALSE(list.removeAt(index)) << index;
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(textsOf(list), (Texts{L"c"}));
}

TEST_F(VxStringArrayTest, TextsOutsideTheListAreNull) {
    VxStringArray list;
    fill(list, {L"A", L"b"});
    const ACHAR* text = nullptr;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int;
    // negating it would give the braced list mixed types.
    for (int index : {-1, 2, -2147483647 - 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.at(index), nullptr);
        EXPECT_FALSE(list.getAt(index, &text));
    }
    ASSERT_TRUE(list.getAt(1, &text));
    // Equal pointers mean getAt hands out the same text as at(), not a fresh copy the caller would
    // have to free.
    EXPECT_EQ(text, list.at(1));
    EXPECT_STREQ(text, L"b");
}

TEST_F(VxStringArrayTest, BothFormsKeepTheTextsAndReplaceWhatTheListHeld) {
    for (const Texts& texts : {Texts{L"Wand 1", L"Träger \u20AC", L"x"}, Texts{}}) {
        SCOPED_TRACE(texts.size());
        VxStringArray saved;
        fill(saved, texts);

        DwgMemoryFiler dwg;
        ASSERT_EQ(saved.dwgOut(&dwg), Acad::eOk);
        // Writing leaves the filer at its end, so it has to go back to the start before dwgIn.
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        VxStringArray fromDwg;
        fill(fromDwg, {L"old"});
        EXPECT_EQ(fromDwg.dwgIn(&dwg), Acad::eOk);
        EXPECT_EQ(textsOf(fromDwg), texts);

        DxfMemoryFiler dxf;
        ASSERT_EQ(saved.dxfOut(&dxf), Acad::eOk);
        std::vector<DxfItem> own;
        // Items with other codes are left out of the comparison. Three texts must give one 100,
        // one 90 holding 3 and three items of code 1; the empty list still writes its 90, holding
        // 0.
        for (const DxfItem& item : listItems(dxf))
            if (item.code == 100 || item.code == 90 || item.code == 1)
                own.push_back(item);
        std::vector<DxfItem> expected = {{100, L"VxStringArray", 0},
                                         {90, L"", static_cast<int64_t>(texts.size())}};
        for (const std::wstring& text : texts)
            expected.push_back({1, text, 0});
        EXPECT_EQ(own, expected);

        VxStringArray fromDxf;
        fill(fromDxf, {L"old"});
        EXPECT_EQ(fromDxf.dxfIn(&dxf), Acad::eOk);
        EXPECT_EQ(textsOf(fromDxf), texts);
    }
}

// Each list starts with "old", which is gone afterwards although the read fails. In the last case
// the count promises three texts, but the 16-bit item after "A" ends the read, so "A" stays and
// "B" is not reached.
TEST_F(VxStringArrayTest, DamagedDxfListsStopWith52) {
    const struct {
        const char* name;
        void (*write)(DxfMemoryFiler&);
        Texts kept;
    } cases[] = {
        {"no subclass marker",
         [](DxfMemoryFiler& f) {
             f.writeInt32(AcDb::kDxfInt32, /*value=*/1);
             f.writeString(AcDb::kDxfText, L"A");
         },
         {}},
        {"no count",
         [](DxfMemoryFiler& f) {
             f.writeSubclassData(L"VxStringArray");
             f.writeString(AcDb::kDxfText, L"A");
         },
         {}},
        {"fewer texts than the count",
         [](DxfMemoryFiler& f) {
             f.writeSubclassData(L"VxStringArray");
             f.writeInt32(AcDb::kDxfInt32, /*value=*/3);
             f.writeString(AcDb::kDxfText, L"A");
             f.writeInt16(AcDb::kDxfInt16, /*value=*/5);
             f.writeString(AcDb::kDxfText, L"B");
         },
         {L"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        c.write(filer);
        filer.rewind();
        VxStringArray list;
        fill(list, {L"old"});
        EXPECT_EQ(list.dxfIn(&filer), Acad::eDxfSubclassMissing);
        EXPECT_EQ(textsOf(list), c.kept);
    }
}

TEST_F(VxStringArrayTest, ACountTheStreamCannotHoldFailsTheFiler) {
    // Here the data runs out before the count is met, so the result is eEndOfFile, not the
    // eDxfSubclassMissing given when an item of another kind follows. The largest count must end
    // the same way as 2, with the text already read from the DWG stream kept.
    for (Adesk::UInt32 count : {2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        VxStringArray one;
        fill(one, {L"A"});
        DwgMemoryFiler dwg;
        one.dwgOut(&dwg);
        Bytes bytes = dwg.bytes();
        // The count sits in front of the single text ("A": count 1, one unit).
        const size_t countAt = bytes.size() - 4 - 2 - 4;
        // The text takes a 4-byte count and one 2-byte unit, so the list's own 4-byte count starts
        // 10 bytes before the end. Its true value of 1 is overwritten in place.
        std::memcpy(bytes.data() + countAt, &count, sizeof count);
        dwg.setBytes(bytes);
        VxStringArray fromDwg;
        EXPECT_EQ(fromDwg.dwgIn(&dwg), Acad::eEndOfFile);
        EXPECT_EQ(dwg.filerStatus(), Acad::eEndOfFile);
        EXPECT_EQ(textsOf(fromDwg), (Texts{L"A"}));

        DxfMemoryFiler dxf;
        dxf.writeSubclassData(L"VxStringArray");
        dxf.writeUInt32(AcDb::kDxfInt32, count);
        dxf.writeString(AcDb::kDxfText, L"A");
        dxf.rewind();
        VxStringArray fromDxf;
        EXPECT_EQ(fromDxf.dxfIn(&dxf), Acad::eEndOfFile);
        EXPECT_EQ(dxf.filerStatus(), Acad::eEndOfFile);
    }
}

} // namespace
