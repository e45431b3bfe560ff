// The cut-view settings as the dialog library sees them: the defaults at their
// byte offsets, and the edit command's copy, which keeps the section mark of
// the target and never reads a text past its field.
#include "cutview/CutViewSettings.h"

#include "core/BoundedText.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using recordbytes::expectTextsAt;
using recordbytes::expectValuesAt;
using recordbytes::valueAt;

TEST(CutViewSettings, AFreshRecordHoldsTheDefaultsAtTheirOffsets) {
    const CutViewSettings record;
    expectValuesAt<double>(record, {{240, 0.0},
                                    {248, 1.0},
                                    {1480, 0.0},
                                    {1488, 0.0},
                                    {1504, 0.0},
                                    {1920, 0.25},
                                    {1928, 0.25},
                                    {1936, 1.0},
                                    {1944, 1.0}});
    expectTextsAt(record, CutViewSettings::kTextUnits,
                  {{258, L""},
                   {458, L""},
                   {670, L""},
                   {870, L""},
                   {1078, L""},
                   {1278, L""},
                   {1520, L"STANDARD"},
                   {1720, L"STANDARD"},
                   {1968, L""},
                   {2170, L""},
                   {2370, L""}});
    expectValuesAt<Adesk::Int32>(record, {{8, 0},
                                          {660, 0},
                                          {664, 0},
                                          {1072, 0},
                                          {1500, 0},
                                          {1516, 0},
                                          {1952, 0},
                                          {1956, 0},
                                          {1960, 0},
                                          {1964, 0}});
    for (int flag = 0; flag < CutViewSettings::kSameForAllCount; ++flag)
        EXPECT_EQ(valueAt<Adesk::UInt8>(record, 200 + flag), 1) << "flag " << flag;
    EXPECT_TRUE(record.cutPlane.isEqualTo(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis)));
}

// Every byte range of a field the copy takes, with whether it is a text.
struct Field {
    size_t offset;
    size_t size;
    bool text;
};

constexpr Field kCopiedFields[] = {
    {0, 12, false},   {32, 24, false},   {80, 48, false},   {176, 57, false},  {240, 17, false},
    {258, 200, true}, {458, 200, true},  {660, 9, false},   {670, 200, true},  {870, 200, true},
    {1072, 6, false}, {1078, 200, true}, {1278, 200, true}, {1480, 17, false}, {1500, 13, false},
    {1516, 4, false}, {1520, 200, true}, {1720, 200, true}, {1920, 48, false}, {1968, 200, true},
    {2168, 1, false}, {2170, 200, true}, {2370, 200, true},
};

unsigned char* bytesOf(CutViewSettings& record) {
    return reinterpret_cast<unsigned char*>(&record);
}

TEST(CutViewSettings, CopiesEveryFieldButTheMarkAndBoundsEveryText) {
    // The source fills every field with non-zero bytes, so no text has its
    // zero unit: a copy that read up to a terminator would run past the field
    // (and past the record for the last one, which the sanitizer reports).
    auto source = std::make_unique<CutViewSettings>();
    for (const Field& f : kCopiedFields)
        std::memset(bytesOf(*source) + f.offset, 0x21, f.size);
    source->cutPlane.set(AcGePoint3d(1.0, 2.0, 3.0), AcGeVector3d::kXAxis);

    CutViewSettings target;
    target.markDepthVector = AcGeVector3d(0.0, 0.0, -5.0);
    target.markLineStart = AcGePoint3d(1.0, 1.0, 0.0);
    target.markLineEnd = AcGePoint3d(9.0, 1.0, 0.0);

    target = *source;

    for (const Field& f : kCopiedFields) {
        SCOPED_TRACE(f.offset);
        const unsigned char* from = bytesOf(*source) + f.offset;
        const unsigned char* to = bytesOf(target) + f.offset;
        if (!f.text) {
            EXPECT_EQ(std::memcmp(from, to, f.size), 0);
            continue;
        }
        const size_t kept = f.size - sizeof(char16_t);
        EXPECT_EQ(std::memcmp(from, to, kept), 0) << "99 units copied";
        EXPECT_EQ(valueAt<char16_t>(target, f.offset + kept), u'\0') << "and terminated";
    }
    EXPECT_TRUE(target.cutPlane.isEqualTo(source->cutPlane));
    EXPECT_EQ(target.markDepthVector, AcGeVector3d(0.0, 0.0, -5.0));
    EXPECT_EQ(target.markLineStart, AcGePoint3d(1.0, 1.0, 0.0));
    EXPECT_EQ(target.markLineEnd, AcGePoint3d(9.0, 1.0, 0.0));

    source.reset();
    EXPECT_TRUE(target.cutPlane.isOn(AcGePoint3d(1.0, 7.0, -4.0))) << "the copy owns its own plane";
}

TEST(CutViewSettings, CopiesTerminatedTextsWhole) {
    CutViewSettings source;
    CutViewSettings target;
    copyBounded(L"A", source.sectionName);
    copyBounded(std::wstring(99, L'b'), source.titleBody);
    copyBounded(L"a much longer old text", target.sectionName);

    target = source;

    EXPECT_EQ(textOfField(target.sectionName), L"A");
    EXPECT_EQ(textOfField(target.titleBody), std::wstring(99, L'b'));
}

} // namespace
