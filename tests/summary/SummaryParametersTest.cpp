// The summary settings as the summary dialogs see them: the defaults at their
// byte offsets, and texts that stay terminated inside their fields through
// every copy.
#include "summary/SummaryParameters.h"

#include "core/BoundedText.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using recordbytes::expectTextsAt;
using recordbytes::expectValuesAt;
using recordbytes::valueAt;

// Pins the layout and defaults of the settings record by reading a fresh one at raw byte offsets,
// then checks that long texts are cut to fit. Texts come first, followed by doubles, 32-bit
// numbers, pointers and single bytes. The second test sends two texts through a bounded copy, the
// copy constructor and assignment in turn, and afterwards tries the keyword copy, which has its
// own, shorter limit.
TEST(SummaryParameters, AFreshRecordHoldsTheDefaultsAtTheirOffsets) {
    const SummaryParameters record;
    // Texts lie 600 bytes apart, 300 units of 2 bytes, so the nine of them end at 5400, where the
    // doubles start.
    expectTextsAt(record, SummaryParameters::kTextUnits,
                  {{0, L"0"},
                   {600, L"0"},
                   {1200, L"0"},
                   {1800, L"0"},
                   {2400, L"STANDARD"},
                   {3000, L"&N&P&S&D1/&L1 - &T ks"},
                   {3600, L"&N&P&S&D1/&L1"},
                   {4200, L"R=&R1"},
                   {4800, L"dbr=&D1"}});
    // The written digits, exactly.
    expectValuesAt<double>(record, {{5400, 11 * 0.5235987755982984},
                                    {5408, 0.5235987755982984},
                                    {5416, 0.4},
                                    {5424, 0.002},
                                    {5432, 1.0},
                                    {5440, 0.032},
                                    {5448, 0.0},
                                    {5456, 1.570796326794895}});
    expectValuesAt<Adesk::Int32>(record, {{5464, 1},
                                          {5468, 1},
                                          {5472, 0},
                                          {5476, 1},
                                          {5480, 1},
                                          {5484, 1},
                                          {5488, 0},
                                          {5544, 0},
                                          {5548, 0},
                                          {5552, 0}});
    EXPECT_EQ(valueAt<Adesk::UInt8>(record, 5584), 1) << "selectionActive";
    EXPECT_EQ(valueAt<Adesk::UInt8>(record, 5585), 0) << "settingsFromDrawing";
    // The three pointers fill bytes 5560 to 5583, right up to the single bytes at 5584.
    for (size_t prompt : {5560, 5568, 5576})
        EXPECT_EQ(valueAt<const void*>(record, prompt), nullptr);
    // The filters are reached by member, not by offset. A physical length of 0 means that a fresh
    // record sets aside no storage for them.
    for (const AcDbObjectIdArray* filter : {&record.formworkFilter, &record.layerFilter}) {
        EXPECT_TRUE(filter->isEmpty());
        EXPECT_EQ(filter->physicalLength(), 0);
        EXPECT_EQ(filter->growLength(), 8);
    }
}

TEST(SummaryParameters, TextsStayTerminatedInsideTheirFields) {
    // One unit is left for the terminator: 299 of 300.
    const std::wstring longest(SummaryParameters::kTextUnits - 1, L'a');

    SummaryParameters record;
    copyBounded(longest, record.mainLabelTemplate);
    copyBounded(longest + L"b", record.secondaryLabelTemplate);
    const SummaryParameters copied(record);
    // Starts with the defaults, so the assignment has to replace texts that are already there.
    SummaryParameters assigned;
    assigned = copied;

    EXPECT_EQ(textOfField(assigned.mainLabelTemplate), longest) << "299 units survive";
    EXPECT_EQ(textOfField(assigned.secondaryLabelTemplate), longest) << "the 300th is cut";

    const struct {
        const char* name;
        std::wstring keyword;
        std::wstring kept;
    } keywords[] = {
        {"short", L"Summary", L"Summary"},
        {"at the limit", std::wstring(195, L'k'), std::wstring(195, L'k')},
        {"past the limit", std::wstring(250, L'k'), std::wstring(195, L'k')},
    };
    for (const auto& k : keywords) {
        SCOPED_TRACE(k.name);
        // At most 195 units are kept, so a keyword of 250 loses its last 55; this limit lies below
        // kTextUnits - 1.
        SummaryParameters::copyKeyword(k.keyword, record.descriptionLayerKeyword);
        EXPECT_EQ(textOfField(record.descriptionLayerKeyword), k.kept);
    }
}

} // namespace
