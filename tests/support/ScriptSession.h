// A fixture for running command scripts in-process: the editor fixture's
// document, the host's commands registered, and scripts run from text.
#pragma once

#include "tests/support/EditorFixture.h"

#include <string>
#include <vector>

class AcDbPolyline;

namespace omrc::test {

/// How a script run in-process ended.
struct ScriptRun {
    bool isOk = false;
    std::wstring diagnostic;
};

class ScriptSession : public EditorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    using Run = ScriptRun;
    /// Runs `script` as cadhost runs a script file named test.scr.
    Run runScript(const std::wstring& script);

    /// The live entities of the current drawing's model space, in order.
    std::vector<AcDbObjectId> modelSpaceEntities() const;
    /// Those of them whose run-time class is named `className`.
    std::vector<AcDbObjectId> modelSpaceEntitiesOf(const wchar_t* className) const;

    /// The object's stream through the undo filer, and whether it is erased.
    std::pair<std::vector<Adesk::UInt8>, bool> stateOf(AcDbObjectId id) const;
};

/// Runs `script` as cadhost runs a script file named test.scr.
ScriptRun runScriptText(const std::wstring& script);

/// The live entities of the working drawing's model space, in order.
std::vector<AcDbObjectId> modelSpaceIds();

/// Closes every open drawing as the host closes one, the modules told
/// first.
void closeEveryDrawing();

/// The object's handle as a script picks it ("h:2A").
std::wstring handlePick(AcDbObjectId id);

} // namespace omrc::test
