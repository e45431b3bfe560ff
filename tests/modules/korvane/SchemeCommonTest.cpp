// The helpers the summary commands share: a selection's ids, the item
// settings the summary dialog starts from, and text style names made usable
// in the drawing.
#include "modules/korvane/SchemeCommon.h"

#include "core/ProductRelease.h"
#include "core/VxDataItemingBar.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/ed/SelectionSets.h"
#include "host/win/ModuleTestHook.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/InProcessBaseModule.h"
#include "tests/support/SymbolRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using SchemeCommonTest = omrc::test::EditorFixture;

TEST_F(SchemeCommonTest, SelectionToIdsEmptiesTheArrayAndTakesTheSetInOrder) {
    const AcDbObjectId first = appendToModelSpace(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    const AcDbObjectId second = appendToModelSpace(new AcDbLine({0, 1, 0}, {1, 1, 0}));
    ads_name ss = {0, 0};
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, ss), RTNORM);
    AcDbObjectIdArray ids;
    // The array starts with an id that the set holds as well. If it were not emptied first, three
    // ids would come out with this one in front.
    ids.append(second);
    EXPECT_EQ(selectionToIds(ss, &ids), 2);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], first);
    EXPECT_EQ(ids[1], second);
    acedSSFree(ss);

    // A freed set: the length query's status, and nothing left in the array.
    EXPECT_EQ(selectionToIds(ss, &ids), RTERROR);
    EXPECT_EQ(ids.length(), 0);
}

// The exported getter takes no arguments, so the record it hands out is reached through this
// variable. It is null except while a test lends it a local record.
VxDataItemingBar* baseIteming = nullptr;

VxDataItemingBar* getDataItemingBar() {
    return baseIteming;
}

// Runs once with the getter exported and once without it. The live values differ from one field to
// the next, so a copy into the wrong field would show.
TEST_F(SchemeCommonTest, InitItemingSettingsCopiesTheBaseModulesRecordAndClearsTheLeaderPart) {
    VxDataItemingBar live;
    live.setTextStyle(L"Narrow");
    live.setTextStyle2(L"Wide");
    live.textHeight1 = 0.007;
    live.widthFactor2 = 0.9;
    live.refLineSeparateStyles = 1;
    live.refLineCommonEndMark = 3;
    live.refLineAssignedEndMark = 4;
    live.refLineFreeEndMark = 6;
    live.refLineMarkSize = 0.5;
    live.leaderMode = 1;
    live.verticalLeader = 1;
    live.leaderExtension = 0.2;
    live.textAngle = 1.0;
    live.lineGap = 0.003;
    live.frameMode = 1;
    live.markerDiameter = 0.02;
    baseIteming = &live;

    for (const bool exported : {true, false}) {
        SCOPED_TRACE(exported ? "with the base module's record" : "without it");
        InProcessBaseModule base{InProcessBaseModule::kNone};
        // Declared inside the loop, so the module is gone again before the pass that has to do
        // without it.
        std::optional<ScopedInProcessModule> module;
        if (exported)
            module.emplace(
                baseModuleFileName(),
                ModuleTable::Exports{{"getDataItemingBar", asExport(&getDataItemingBar)}});
        VxDataItemingBar settings;
        const VxDataItemingBar defaults;
        EXPECT_EQ(initItemingSettings(&settings), exported);
        // Without the getter the settings must equal a newly constructed record, although
        // baseIteming still points at live.
        const VxDataItemingBar& kept = exported ? live : defaults;
        // A style name may be null, and a std::wstring must not be built from a null pointer.
        EXPECT_EQ(std::wstring(settings.getTextStyle() ? settings.getTextStyle() : L""),
                  std::wstring(kept.getTextStyle() ? kept.getTextStyle() : L""));
        EXPECT_EQ(settings.textHeight1, kept.textHeight1);
        EXPECT_EQ(settings.widthFactor2, kept.widthFactor2);
        EXPECT_EQ(settings.lineGap, kept.lineGap);
        EXPECT_EQ(settings.frameMode, kept.frameMode);
        EXPECT_EQ(settings.markerDiameter, kept.markerDiameter);
        // From here on zero is expected in both passes, although live holds something else in each
        // of these fields.
        EXPECT_EQ(settings.refLineSeparateStyles, 0);
        EXPECT_EQ(settings.refLineCommonEndMark, 0);
        EXPECT_EQ(settings.refLineAssignedEndMark, 0);
        EXPECT_EQ(settings.refLineFreeEndMark, 0);
        EXPECT_EQ(settings.refLineMarkSize, 0.0);
        EXPECT_EQ(settings.leaderMode, 0);
        EXPECT_EQ(settings.verticalLeader, 0);
        EXPECT_EQ(settings.leaderExtension, 0.0);
        EXPECT_EQ(settings.textAngle, 0.0);
    }
    // live ends with this test, and the pointer must not outlive it.
    baseIteming = nullptr;
}

// Each of the two names is judged by itself: one the drawing has is kept, and one it lacks becomes
// the current style's name, or STANDARD when that name cannot be read.
TEST_F(SchemeCommonTest, ApplyItemingTextStyleReplacesNamesTheDrawingLacks) {
    using omrc::test::addSymbolRecord;
    const AcDbObjectId narrow =
        addSymbolRecord<AcDbTextStyleTableRecord>(db()->textStyleTableId(), L"Narrow");
    addSymbolRecord<AcDbTextStyleTableRecord>(db()->textStyleTableId(), L"Wide");
    struct Case {
        const ACHAR* first;
        const ACHAR* second;
        bool currentReadable;
        const ACHAR* expectedFirst;
        const ACHAR* expectedSecond;
    };
    // In the second case "wide" finds the record "Wide" regardless of case and keeps its own
    // spelling, while "missing" becomes "Narrow". The case with the unreadable style stands last
    // because it erases Narrow, which the cases before it need.
    const Case cases[] = {
        {nullptr, L"", true, L"Narrow", L"Narrow"},
        {L"missing", L"wide", true, L"Narrow", L"wide"},
        {L"Wide", L"missing", false, L"Wide", L"STANDARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.first ? c.first : L"null") << " " << c.second);
        // Narrow is made current while its record still exists; the erasure below then leaves the
        // drawing pointing at an erased style.
        ASSERT_EQ(db()->setTextstyle(narrow), Acad::eOk);
        if (!c.currentReadable) {
            // The current style's record gone: its name cannot be read.
            AcDbObject* style = nullptr;
            ASSERT_EQ(acdbOpenObject(style, narrow, AcDb::kForWrite), Acad::eOk);
            ASSERT_EQ(style->erase(), Acad::eOk);
            style->close();
        }
        VxDataItemingBar settings;
        settings.setTextStyle(c.first);
        settings.setTextStyle2(c.second);
        applyItemingTextStyle(&settings);
        // The comparison is case-sensitive, so a kept name that was respelled like its record
        // would fail.
        EXPECT_STREQ(settings.getTextStyle(), c.expectedFirst);
        EXPECT_STREQ(settings.getTextStyle2(), c.expectedSecond);
    }
}

} // namespace
