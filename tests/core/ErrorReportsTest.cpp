// Reports by message number, the error box, resource texts and the bar
// library's question, against the stand-in modules and with pieces missing.
#include "core/ErrorReports.h"

#include "core/ResourceTexts.h"
#include "host/win/WinUser.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/ProductModulesFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

using omrc::test::ProductModulesTest;
using ::testing::HasSubstr;

using ErrorReportsTest = ProductModulesTest;

/// The texts of the stand-in's "OmRcConcrete.vxr" that these tests show.
constexpr const wchar_t* kText5316 = L"The bar library OmRcBar.dll cannot be found.";
// Compared word for word with what the resource library gives, so a change of the text there needs
// the same change here.
constexpr const wchar_t* kText5340 =
    L"A segment is shorter than the shortest segment the settings allow. Accept it anyway?";

TEST_F(ErrorReportsTest, ControlCodesHaveFixedTexts) {
    // Boxes are recorded with their text and flags from here on, so the test needs no prepared
    // answers.
    registerRecordingBaseModule();
    struct Case {
        int code;
        const wchar_t* errorText;
        const wchar_t* debugText;
    };
    // Each code gives the same words in two forms: QTRError puts its name in front, and QTRDebug
    // also wraps them with the file and line.
    const Case cases[] = {
        {-3, L"QTRError: System failure, here's the time to pray",
         L"Error: 'QTRDebug: System failure, here's the time to pray', file: 'f', line: 1"},
        {-2, L"QTRError: System unstable, trying to quit",
         L"Error: 'QTRDebug: System unstable, trying to quit', file: 'f', line: 1"},
        {-1, L"QTRError: Error in string loading mechanism",
         L"Error: 'QTRDebug: Error in string loading mechanism', file: 'f', line: 1"},
        {0, L"QTRError: Control code zero",
         L"Error: 'QTRDebug: Control code zero', file: 'f', line: 1"},
    };
    for (const Case& c : cases) {
        recordedMessages().clear();
        EXPECT_EQ(QTRError(c.code, 16, 0), IDOK) << c.code;
        QTRDebug(c.code, MB_ICONERROR, L"f", /*line=*/1, /*object=*/nullptr);
        ASSERT_EQ(recordedMessages().size(), 2u) << c.code;
        EXPECT_EQ(recordedMessages()[0].text, c.errorText);
        // QTRError was given 16, yet its box carries the warning icon; QTRDebug uses the flags it
        // is given, as the last check shows.
        EXPECT_EQ(recordedMessages()[0].flags, MB_ICONWARNING);
        EXPECT_EQ(recordedMessages()[1].text, c.debugText);
        EXPECT_EQ(recordedMessages()[1].flags, MB_ICONERROR);
    }
}

TEST_F(ErrorReportsTest, ResourceTextIsShownThroughTheStandIns) {
    answerNextBox(IDOK);
    // The box is answered with IDOK, which is 1, but the caller gets 0. The fixed texts and the
    // missing text in the other tests give the box's answer instead.
    EXPECT_EQ(QTRError(5316, 16, 0), 0) << "a resource text answers 0";
    EXPECT_THAT(transcript(), HasSubstr(L"[message box \"MARVEK\", flags 48, no owner]\n" +
                                        std::wstring(kText5316) + L"\n[answer 1]"));
    // The library must not stay loaded after the text was fetched.
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), nullptr) << "loaded for the one text";
}

TEST_F(ErrorReportsTest, MissingTextShowsBothStringMechanismErrors) {
    registerRecordingBaseModule();
    // No text has this number. The first box is the fixed text of code -1, and the second names
    // the number that was not found.
    EXPECT_EQ(QTRError(4242, 16, 0), IDOK);
    ASSERT_EQ(recordedMessages().size(), 2u);
    EXPECT_EQ(recordedMessages()[0].text, L"QTRError: Error in string loading mechanism");
    EXPECT_EQ(recordedMessages()[1].text, L"Error 4242. Another error in string table mechanism!");

    recordedMessages().clear();
    QTRDebug(/*code=*/4242, MB_ICONWARNING, L"Bar.cpp", /*line=*/7, /*object=*/nullptr);
    ASSERT_EQ(recordedMessages().size(), 2u);
    // The debug form reports in the same two steps, and its second box wraps the message with file
    // and line.
    EXPECT_EQ(
        recordedMessages()[1].text,
        L"Error: 'Error 4242. Another error in string table mechanism!', file: 'Bar.cpp', line: 7");
}

TEST_F(ErrorReportsTest, DebugMessageForms) {
    registerRecordingBaseModule();
    // The class must be registered before the object is used, since the message shows the class
    // name.
    omrc::test::TestObject::rxInit();
    omrc::test::TestObject object;
    const std::wstring longText(2000, L'x');
    struct Case {
        const wchar_t* text;
        const AcDbObject* object;
        std::wstring expected;
    };
    // Text and object can each be null, giving four forms: no text turns the start into "Unknown
    // error in file", and no object leaves out the class and id. The id is 0 because the object
    // was never added to a drawing.
    const Case cases[] = {
        {L"bad", &object, L"Error: 'bad', file: 'a.cpp', line: -3, object: TestObject, ID = 0"},
        {L"bad", nullptr, L"Error: 'bad', file: 'a.cpp', line: -3"},
        {nullptr, &object, L"Unknown error in file: 'a.cpp', line: -3, object: TestObject, ID = 0"},
        {nullptr, nullptr, L"Unknown error in file: 'a.cpp', line: -3"},
        // Texts of any length are shown whole.
        {longText.c_str(), nullptr, L"Error: '" + longText + L"', file: 'a.cpp', line: -3"},
    };
    for (const Case& c : cases) {
        recordedMessages().clear();
        showDebugMessage(c.text, MB_ICONWARNING, L"a.cpp", /*line=*/-3, c.object);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text, c.expected);
        EXPECT_EQ(recordedMessages()[0].flags, MB_ICONWARNING);
    }
    recordedMessages().clear();
    // The plain error message has its own wording for a null text.
    EXPECT_EQ(showErrorMessage(nullptr), IDOK);
    EXPECT_EQ(recordedMessages().at(0).text, L"Unknown error");
}

TEST_F(ErrorReportsTest, ErrorBoxNamesStatusPlaceAndBuild) {
    answerNextBox(IDOK);
    // The last argument becomes the box's title. The function returns eErrorShown rather than the
    // status passed in, so a caller can tell that the user has already been told.
    EXPECT_EQ(showErrorBox(Acad::eInvalidInput, 254, L"..\\..\\Bar\\Arx\\VXBarLibUtil",
                           L"Mar  1 2024", L"10:20:30", L"OmRcBarDefinition"),
              Acad::eErrorShown);
    EXPECT_THAT(
        transcript(),
        HasSubstr(L"[message box \"OmRcBarDefinition\", flags 48, main window]\n"
                  L"Error 'eInvalidInput' on line 254.\nFile '..\\..\\Bar\\Arx\\VXBarLibUtil'\n"
                  L"Compilation time Mar  1 2024 10:20:30.\n"));

    // Clears the transcript so that the next check cannot match the box above.
    hostTranscript().clear();
    answerNextBox(IDOK);
    OMRC_ERROR_BOX(L"Can't open formwork (READ)", L"Formwork", L"Formwork");
    // The macro supplies the line number itself, so the check stops short of it and does not break
    // when the test moves.
    EXPECT_THAT(transcript(), HasSubstr(L"Error 'Can't open formwork (READ)' on line "));
}

TEST_F(ErrorReportsTest, ResourceStringLoadsForOneCallUnlessKept) {
    // With no flags the library is loaded and released within the call, and the text can still be
    // read afterwards.
    const ACHAR* text = loadResourceString(5316, /*flags=*/0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), kText5316);
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), nullptr);

    ASSERT_NE(loadResourceString(5340, kResourceKeepLoaded), nullptr);
    const HMODULE kept = GetModuleHandleW(L"OmRcConcrete.vxr");
    EXPECT_NE(kept, nullptr);
    // Asking to keep it again takes no second reference.
    EXPECT_EQ(std::wstring(loadResourceString(5340, kResourceKeepLoaded)), kText5340);
    // A call without flags must not unload a library that an earlier call asked to keep.
    EXPECT_EQ(std::wstring(loadResourceString(5316, 0)), kText5316);
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), kept);

    // One release is enough even though keeping was asked for twice, which shows that only one
    // reference was held.
    ASSERT_NE(loadResourceString(5316, kResourceFreeAfter), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), nullptr);
}

TEST_F(ErrorReportsTest, ResourceStringMissingReportsAndAnswersNull) {
    registerRecordingBaseModule();
    // With no library to be found, the text cannot be loaded: the caller gets null and the user
    // sees the fixed text of code -1.
    useEmptyModuleFolder();
    EXPECT_EQ(loadResourceString(5316, 0), nullptr);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"QTRError: Error in string loading mechanism");
}

const HostStringEntry* longTexts(size_t* count) {
    // Both are static because the caller uses the table after this function has returned. The text
    // comes first, as the entry holds a pointer into it.
    static const std::wstring longText(3000, L'y');
    static const HostStringEntry entries[] = {{5316, longText.c_str()}};
    *count = std::size(entries);
    return entries;
}

TEST_F(ErrorReportsTest, LongResourceTextIsCutToTheBuffer) {
    useEmptyModuleFolder();
    registerConcreteTexts(&longTexts);
    const ACHAR* text = loadResourceString(5316, /*flags=*/0);
    ASSERT_NE(text, nullptr);
    // Of the 3000 characters only as many come back as fit the buffer with its terminating null,
    // and the cut is not treated as a failure.
    EXPECT_EQ(std::wstring(text), std::wstring(kResourceTextSize - 1, L'y'));
}

// A module that links the core, as a deliverable does, copied into a folder
// of its own beside a resource library the module folder lacks.
using ProbeLoadFunction = const ACHAR* (*)(Adesk::UInt32 id, int flags);

TEST_F(ErrorReportsTest, ResourceLibraryIsFoundBesideTheModule) {
    namespace fs = std::filesystem;
    // The folder is read before the test changes it, as both files are copied from there.
    const fs::path moduleFolder = ModuleTable::instance().moduleFolder();
    TempFolder deliverableFolder;
    fs::copy_file(moduleFolder / "ResourceProbe.arx",
                  deliverableFolder.path() / "ResourceProbe.arx");
    fs::copy_file(moduleFolder / "OmRcConcrete.vxr", deliverableFolder.path() / "OmRcConcrete.vxr");

    // The module folder points to the new folder just long enough to load the probe by name. It is
    // then emptied, so the resource library can be found only beside the probe.
    ModuleTable::instance().setModuleFolder(deliverableFolder.path().wstring());
    const HMODULE probe = LoadLibraryW(L"ResourceProbe.arx");
    ASSERT_NE(probe, nullptr);
    useEmptyModuleFolder();
    // Checks the setup: if the library could be loaded from the module folder, the rest of the
    // test would prove nothing.
    ASSERT_EQ(LoadLibraryW(L"OmRcConcrete.vxr"), nullptr) << "the module folder must lack it";

    const auto load =
        reinterpret_cast<ProbeLoadFunction>(GetProcAddress(probe, "probeLoadResourceString"));
    ASSERT_NE(load, nullptr);
    const ACHAR* text = load(5316, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), kText5316);
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.vxr"), nullptr);
    EXPECT_TRUE(FreeLibrary(probe));
}

TEST_F(ErrorReportsTest, DuplicateStringCopiesOrAnswersNull) {
    EXPECT_EQ(duplicateString(nullptr), nullptr);
    ACHAR* copy = duplicateString(L"abc");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::wstring(copy), L"abc");
    // The copy belongs to the caller and is released with free, not delete.
    std::free(copy);
}

TEST_F(ErrorReportsTest, BarLibraryAsksItsQuestion) {
    answerNextBox(IDNO);
    // The answer to the box is handed back unchanged: IDNO is 7, as the transcript shows. Flags 36
    // are MB_YESNO and MB_ICONQUESTION together, 4 + 32.
    EXPECT_EQ(errBar(adsw_acadMainWnd(), 5340, 1), IDNO);
    EXPECT_THAT(transcript(), HasSubstr(L"[message box \"OmRcBar\", flags 36, main window]\n" +
                                        std::wstring(kText5340) + L"\n[answer 7]"));
    EXPECT_EQ(GetModuleHandleW(L"OmRcBar.dll"), nullptr) << "loaded for the one call";
}

const HostStringEntry* concreteTexts(size_t* count) {
    // Holds only the text that reports a missing bar library; the number the test asks errBar
    // about, 5339, is not in it.
    static const HostStringEntry entries[] = {{5316, L"No bar library."}};
    *count = std::size(entries);
    return entries;
}

TEST_F(ErrorReportsTest, BarLibraryMissingIsReportedAndAnswersMinusOne) {
    useEmptyModuleFolder();
    registerRecordingBaseModule();
    registerConcreteTexts(&concreteTexts);
    // The library itself is missing: the user is told with text 5316, and -1 cannot be mistaken
    // for a button's answer.
    EXPECT_EQ(errBar(nullptr, 5339, 1), -1);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"No bar library.");

    recordedMessages().clear();
    // Now the library is there but exports nothing. The result is -1 again, this time without a
    // box, and the library must still be released.
    registerModule(L"OmRcBar.dll", {});
    EXPECT_EQ(errBar(nullptr, 5339, 1), -1);
    EXPECT_TRUE(recordedMessages().empty()) << "a missing ErrBar is not reported";
    EXPECT_EQ(GetModuleHandleW(L"OmRcBar.dll"), nullptr);
}

} // namespace
