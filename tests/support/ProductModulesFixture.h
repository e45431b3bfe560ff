// A test fixture for code that binds the product's modules by name: each test
// starts with an empty library cache, an empty transcript and no scripted
// answers, and fails when a message box found no answer or an answer was
// left over. Tests use the real stand-in modules of the module folder, or
// replace one with an in-process module that lacks what the test needs missing.
#pragma once

#include "core/DllArray.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTable.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"
#include "host/win/WinTypes.h"
#include "host/win/WinUser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace omrc::test {

/// One message shown through a recording base module's MsgBox.
struct RecordedMessage {
    std::wstring text;
    UINT flags;
    HWND owner;
};

class ProductModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostTranscript().clear();
        hostScriptedAnswers().clear();
        previousCache = DllArray::install(cache.get());
        recordedMessages().clear();
    }

    void TearDown() override {
        EXPECT_TRUE(hostScriptedAnswers().allAnswered()) << hostTranscript().text();
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u) << "an expected message box was not shown";
        hostScriptedAnswers().clear();
        DllArray::install(previousCache);
        cache.reset();
        inProcessModules.clear();
        ModuleTable::instance().setModuleFolder(L"");
    }

    /// Makes bare names resolve in an empty folder, so that every module not
    /// registered in process is missing.
    void useEmptyModuleFolder() {
        ModuleTable::instance().setModuleFolder(emptyFolder.path().wstring());
    }

    /// Registers an in-process module for the rest of the test.
    void registerModule(const std::wstring& fileName, ModuleTable::Exports exports) {
        inProcessModules.push_back(
            std::make_unique<ScopedInProcessModule>(fileName, std::move(exports)));
    }

    /// A base module whose MsgBox records the messages (answering IDOK), with
    /// the other exports given.
    void registerRecordingBaseModule(ModuleTable::Exports exports = {}) {
        exports.emplace("MsgBox", asExport(&recordMessage));
        registerModule(L"OmVxBase18.dbx", std::move(exports));
    }

    /// Answers the next message box with that button.
    static void answerNextBox(int button) { hostScriptedAnswers().push(button); }

    static std::vector<RecordedMessage>& recordedMessages() {
        static std::vector<RecordedMessage> messages;
        return messages;
    }

    static const std::wstring& transcript() { return hostTranscript().text(); }

    /// Replaces the module folder's library of reinforced-concrete texts.
    void registerConcreteTexts(HostStringTableFunction table) {
        registerModule(L"OmRcConcrete.vxr", {{"hostStringTable", asExport(table)}});
    }

private:
    static int recordMessage(const ACHAR* text, UINT flags, HWND owner) {
        recordedMessages().push_back({text != nullptr ? text : L"(null)", flags, owner});
        return 1;
    }

    std::unique_ptr<DllArray> cache = std::make_unique<DllArray>();
    DllArray* previousCache = nullptr;
    TempFolder emptyFolder;
    std::vector<std::unique_ptr<ScopedInProcessModule>> inProcessModules;
};

} // namespace omrc::test
