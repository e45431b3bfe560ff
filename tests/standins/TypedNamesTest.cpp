// Names typed at the formwork module's prompts: a name the drawing's code
// page cannot hold comes back whole from both saved forms.
#include "tests/support/ScriptSession.h"

#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace omrc::test;

class TypedNamesTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
        ASSERT_TRUE(runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n").isOk);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    std::wstring cutName() const {
        const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
        AcDbObjectPointer<OmRcFormworkCut> cut(cuts.empty() ? AcDbObjectId() : cuts.front(),
                                               AcDb::kForRead);
        return cut.openStatus() == Acad::eOk && cut->getName() != nullptr ? cut->getName() : L"";
    }
    std::wstring formworkName() const {
        const std::vector<AcDbObjectId> elements = modelSpaceEntitiesOf(L"OmRcFormwork");
        AcDbObjectPointer<OmRcFormwork> element(
            elements.empty() ? AcDbObjectId() : elements.front(), AcDb::kForRead);
        return element.openStatus() == Acad::eOk ? element->getName() : L"";
    }
};

TEST_F(TypedNamesTest, ANameOutsideTheCodePageComesBackWholeFromBothForms) {
    // The page (1250) holds the accent, not the omega nor the face, which
    // is above U+FFFF; the typed escape must stay the text it was.
    const std::wstring name = L"B\u00E9ton-\u03A9\U0001F600\\U+0041";
    for (const std::wstring& command : {L"OMRCCUT " + name + L" 1", L"OMRCFORMWORK 300 " + name}) {
        // Each takes the entity the command before made.
        const Run made =
            runScript(command + L" [" + handlePick(modelSpaceEntities().back()) + L"]\n");
        ASSERT_TRUE(made.isOk) << std::string(made.diagnostic.begin(), made.diagnostic.end());
    }
    TempFolder folder;
    for (const wchar_t* form : {L"Binary", L"Dxf"}) {
        SCOPED_TRACE(std::string(form, form + std::wcslen(form)));
        const std::wstring file = L"\"" + (folder.path() / "named").wstring() + form + L"\"";
        const Run reopened = runScript(std::wstring(L"SAVEAS ") + form + L" " + file + L"\nOPEN " +
                                       form + L" " + file + L"\n");
        ASSERT_TRUE(reopened.isOk)
            << std::string(reopened.diagnostic.begin(), reopened.diagnostic.end());
        EXPECT_EQ(cutName(), name);
        EXPECT_EQ(formworkName(), name);
    }
}

} // namespace
