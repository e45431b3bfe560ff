// The cut-view settings edit against a dialog library of the test: the
// merge flags what the views agree on, only flagged settings are written
// back, and a missing library or dialog ends the edit with its message.
#include "tests/support/CutDrawing.h"

#include "core/BoundedText.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "modules/miradex/EditCutView.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/Transcript.h"
#include "host/win/ModuleTestHook.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The edit dialog: records what it was shown, then edits and answers.
struct EditDialog {
    static inline std::function<void(CutViewSettings*)> edit;
    static inline Adesk::Int32 answer = 1;
    static inline int shown = 0;
    static inline bool sawEditedRecord = false;
    static inline std::vector<Adesk::UInt8> flags;
    static inline double scale = 0.0;
    static inline Adesk::UInt8 titleShown = 0;

    // The flags and values are copied before edit runs, so they show what the command prepared and
    // not what the test changed. The pointer comparison checks that the global record is the very
    // one handed to the dialog.
    static Adesk::Int32 show(CutViewSettings* settings) {
        ++shown;
        sawEditedRecord = editedCutViewSettings == settings;
        flags.assign(std::begin(settings->sameForAll), std::end(settings->sameForAll));
        scale = settings->scale;
        titleShown = settings->titleShown;
        if (edit)
            edit(settings);
        return answer;
    }
};

ACHAR* newText(const std::wstring& text) {
    // The extra element is for the terminating null that wcscpy writes. The buffer comes from
    // new[] and is passed on to setSectionName; nothing in these tests deletes it.
    auto* copy = new ACHAR[text.size() + 1];
    std::wcscpy(copy, text.c_str());
    return copy;
}

class EditCutViewTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        EditDialog::edit = nullptr;
        EditDialog::answer = 1;
        EditDialog::shown = 0;
        EditDialog::flags.clear();
        hostTranscript().clear();
        secondViewId = appendToModelSpace(new Miradex());
        views.append(viewId);
        views.append(secondViewId);
    }
    void TearDown() override {
        // The global pointer is meant to be set while the dialog is open; after each way out of
        // the edit, failures included, it has to be null again.
        EXPECT_EQ(editedCutViewSettings, nullptr);
        CutTest::TearDown();
    }

    void setView(AcDbObjectId id, double scale, const std::wstring& name) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        view->scale = scale;
        view->setSectionName(newText(name));
    }
    double scaleOf(AcDbObjectId id) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        return view->getScale();
    }
    std::wstring nameOf(AcDbObjectId id) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        // A view may have no section name at all, and a std::wstring must not be built from a null
        // pointer, so null reads as an empty name.
        return view->getSectionName() != nullptr ? view->getSectionName() : L"";
    }

    std::optional<ScopedInProcessModule> dialogs{
        std::in_place, L"Miradex.dll",
        ModuleTable::Exports{{"CutDlgEdit", asExport(&EditDialog::show)}}};
    AcDbObjectId secondViewId;
    AcDbObjectIdArray views;
};

TEST_F(EditCutViewTest, WritesBackOnlyTheSettingsTheViewsAgreeOnOrTheUserFlags) {
    const struct {
        const char* name;
        double secondScale;
        bool scaleSame;
    } cases[] = {
        {"equal scales", 50.0, true},
        {"scales within the tolerance", 50.0 + 1e-11, true},
        {"different scales", 100.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both views are set anew for each case, because a case with equal scales leaves 75 in
        // them.
        setView(viewId, /*scale=*/50.0, L"A");
        setView(secondViewId, c.secondScale, L"B");
        // The user changes the scale but leaves the flags as shown.
        EditDialog::edit = [](CutViewSettings* settings) { settings->scale = 75.0; };

        EditCutView(&views);

        ASSERT_EQ(EditDialog::shown, 1);
        EditDialog::shown = 0;
        EXPECT_TRUE(EditDialog::sawEditedRecord);
        EXPECT_EQ(EditDialog::scale, 50.0) << "the first view gives the values";
        EXPECT_EQ(EditDialog::flags[CutViewSettings::kScaleSame], c.scaleSame ? 1 : 0);
        EXPECT_EQ(EditDialog::flags[CutViewSettings::kSectionNameSame], 0);
        EXPECT_EQ(EditDialog::flags[CutViewSettings::kRotationSame], 1);
        // The dialog always asks for 75, but the flag decides: with 50 and 50, or 50 and 50 +
        // 1e-11, the flag is 1 and both views become 75. With 50 and 100 it is 0 and each view
        // keeps its own scale.
        EXPECT_EQ(scaleOf(viewId), c.scaleSame ? 75.0 : 50.0);
        EXPECT_EQ(scaleOf(secondViewId), c.scaleSame ? 75.0 : c.secondScale);
        EXPECT_EQ(nameOf(viewId), L"A") << "names that differed stay each view's own";
        EXPECT_EQ(nameOf(secondViewId), L"B");
    }
}

TEST_F(EditCutViewTest, FlagsSetAgainByTheUserReachEveryView) {
    setView(viewId, /*scale=*/50.0, L"A");
    setView(secondViewId, /*scale=*/100.0, L"B");
    EditDialog::edit = [](CutViewSettings* settings) {
        // The names A and B differ, so the flag arrives as 0; setting it to 1 together with a new
        // name sends that name to both views. The scale's flag is left at 0, so the second view
        // keeps its 100.
        settings->sameForAll[CutViewSettings::kSectionNameSame] = 1;
        copyBounded(L"C", std::span<char16_t>(settings->sectionName));
    };

    EditCutView(&views);

    EXPECT_EQ(nameOf(viewId), L"C");
    EXPECT_EQ(nameOf(secondViewId), L"C");
    EXPECT_EQ(scaleOf(secondViewId), 100.0);
}

TEST_F(EditCutViewTest, ADialogNotConfirmedChangesNoView) {
    setView(viewId, /*scale=*/50.0, L"A");
    setView(secondViewId, /*scale=*/50.0, L"A");
    // An answer other than 1 discards the edit, although the record already holds the new scale
    // and the scale's flag is 1.
    EditDialog::answer = 2;
    EditDialog::edit = [](CutViewSettings* settings) { settings->scale = 75.0; };

    EditCutView(&views);

    EXPECT_EQ(EditDialog::shown, 1);
    EXPECT_EQ(scaleOf(viewId), 50.0);
    EXPECT_EQ(scaleOf(secondViewId), 50.0);
}

TEST_F(EditCutViewTest, AFirstViewThatDoesNotOpenLeavesTheDefaultsToCompareWith) {
    setView(secondViewId, /*scale=*/1.0, L"");
    AcDbObjectIdArray list;
    // A placement does not open as a cut view, so no values are read from it. The second view is
    // then compared with the defaults, scale 1 and an empty name, and it was given just those.
    list.append(placementId); // not a cut view
    list.append(secondViewId);

    EditCutView(&list);

    ASSERT_EQ(EditDialog::shown, 1);
    EXPECT_EQ(EditDialog::flags[CutViewSettings::kScaleSame], 1) << "default scale 1";
    EXPECT_EQ(EditDialog::flags[CutViewSettings::kSectionNameSame], 1);
}

TEST_F(EditCutViewTest, TheTitleCountsAsShownWhenAnyViewShowsIt) {
    {
        AcDbObjectPointer<Miradex> titled(secondViewId, AcDb::kForWrite);
        // The title is set on the second view, not the first, which otherwise gives the values.
        // The dialog must still see titleShown as 1, with the flag at 0 because the views differ.
        titled->setTitleTextId(placementId); // any entity: only its presence is read
    }
    EditDialog::answer = 0;

    EditCutView(&views);

    EXPECT_EQ(EditDialog::titleShown, 1);
    EXPECT_EQ(EditDialog::flags[CutViewSettings::kTitleShownSame], 0);
}

TEST_F(EditCutViewTest, EndsWithItsMessageWithoutTheDialogOrWithoutViews) {
    // emplace destroys the earlier registration before it makes the new one, so the library is now
    // found but has no CutDlgEdit to offer.
    dialogs.emplace(L"Miradex.dll", ModuleTable::Exports{});
    EditCutView(&views);
    EXPECT_NE(hostTranscript().text().find(L"\nFunction 'CutDlgEdit' not found!"),
              std::wstring::npos);

    // An empty list and a null pointer are both accepted as having nothing to edit, and neither
    // opens the dialog.
    AcDbObjectIdArray none;
    EditCutView(&none);
    EditCutView(nullptr);
    EXPECT_EQ(EditDialog::shown, 0);
}

} // namespace
