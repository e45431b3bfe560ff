// Every stand-in module loads by its file name and has every export the
// deliverables resolve in it; both releases of the base module alike.
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both tests walk a table, load each row's file by its bare name and check what it holds: exported
// names in the first, numbered texts in the second. The list here feeds two rows of the first
// table, so a name added to it must resolve in OmVxBase18.dbx and OmVxBase17.dbx alike. A file
// that does not load ends its test, while a missing name or text is reported and the loop goes on,
// so one run can show several gaps.
const std::vector<const char*> kBaseModuleExports = {
    "VXinitGet",
    "VXgetAngle",
    "VXgetDist",
    "VXgetDistScale",
    "VXgetPoint",
    "RozmerProUlozeni",
    "RozmerProNacteni",
    "RozmerProNacteniC",
    "RozmerTextuProUlozeni",
    "RozmerTextuProNacteni",
    "RozmerTextuProUlozeniAcad",
    "RozmerTextuProNacteniAcad",
    "RozmerTextuAcad2XL",
    "RozmerTextuKotyProUlozeni",
    "RozmerTextuKotyProNacteni",
    "RozmerTextuKotyProAcad",
    "RozmerTextuKotyZAcadu",
    "FormatujString",
    "FormatujDouble",
    "GetSettingPtr",
    "SetSettingPtr",
    "getConcreteSettings",
    "getConcreteStandard",
    "getDataBar",
    "getDataConcrete",
    "getDataBarDraw",
    "getDataItemingBar",
    "getDataItemingNet",
    "getDataFormworkDraw",
    "GetActualFormwork",
    "MsgBox",
    "SetActualFormwork",
    "SetDrawingUnits",
};

struct StandIn {
    const wchar_t* fileName;
    std::vector<const char*> exports;
};

TEST(StandInExportsTest, EveryModuleHasItsExports) {
    const StandIn standIns[] = {
        {L"OmVxBase18.dbx", kBaseModuleExports},
        {L"OmVxBase17.dbx", kBaseModuleExports},
        {L"OmRcConcrete.dll", {"ReadMaxLength"}},
        {L"OmRcFormwork.arx", {"GetActualElementName"}},
        {L"OmRcBar.dll",
         {"ErrBar", "WarningDlg", "BarWarningDlg", "SelectLMPosNum", "BmWarningDlg"}},
        {L"OmRcItemManager.arx", {"RenameItem"}},
        {L"OmRcLayerManager.arx",
         {"DeleteConcreteLayer", "ParamsGroup", "MakeConcreteLayer", "GetKeyWordLayers",
          "CheckLockLayer", "GetKeyWordUser", "ReadUserLayer"}},
    };
    for (const StandIn& standIn : standIns) {
        const HMODULE module = LoadLibraryW(standIn.fileName);
        ASSERT_NE(module, nullptr) << standIn.fileName;
        // GetProcAddress matches names exactly, case included, so each entry must be spelled as
        // the module exports it. EXPECT rather than ASSERT keeps the loop going and lets
        // FreeLibrary below be reached.
        for (const char* name : standIn.exports)
            EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(StandInExportsTest, ResourceLibrariesHoldTheirTexts) {
    struct Case {
        const wchar_t* fileName;
        std::vector<UINT> ids;
    };
    const Case cases[] = {
        {L"OmVxBase18.vxr", {1000}},
        {L"OmVxBase17.vxr", {1000}},
        {L"OmRcConcrete.vxr",
         {5068,  5311,  5316,  5324,  5336,  5337,  5339, 5340, 5341, 6401, 6402, 15000, 15001,
          15002, 15003, 15004, 15005, 15006, 15007, 5400, 5401, 5471, 5472, 5473, 5474,  5475}},
    };
    for (const Case& c : cases) {
        const HMODULE library = LoadLibraryW(c.fileName);
        ASSERT_NE(library, nullptr) << c.fileName;
        for (const UINT id : c.ids) {
            wchar_t text[300];
            // LoadStringW returns the number of characters copied, so 0 means a missing or an
            // empty text. The 300 counts wchar_t, not bytes; a longer text is cut to 299
            // characters and still passes.
            EXPECT_GT(LoadStringW(library, id, text, 300), 0) << c.fileName << " " << id;
        }
        EXPECT_TRUE(FreeLibrary(library));
    }
}

} // namespace
