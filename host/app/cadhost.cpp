// cadhost: the headless host. It loads the product's bar module and the two
// deliverables from its module folder, starts them, opens a new drawing for
// them, runs a command script on it when one is named, and closes everything
// again, writing each step to its transcript.
//
//   cadhost [--transcript FILE] [--module-dir DIR] [--verbose] [SCRIPT]
//
// The transcript goes to standard output unless a file is named; the module
// folder is the executable's own unless another is named. With --verbose the
// transcript also shows every answer of a module's entry point, not only
// its refusals. A script stops at
// its first failure, with a diagnostic naming its line on standard error and
// in the transcript; the drawing is not saved then. The exit status is 0
// when every module loaded and answered every message with success and the
// script ran to its end, 1 otherwise, and 2 for a usage error or a script
// that cannot be read; 3 when all went well but a drawing the script opened
// lacked objects that others in it name (each loss is named in the
// transcript, "cadhost: lost ...").
#include "host/app/CommandScript.h"
#include "host/app/DrawingSession.h"
#include "host/app/HostCommands.h"
#include "host/db/AcDbDatabase.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTable.h"
#include "host/win/Utf8Text.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

/// The product's bar module first: it registers the classes the others use.
/// The formwork module registers the formwork's classes below them; the
/// description module adds the bar description command.
constexpr const wchar_t* kModules[] = {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                       L"OmRcFormwork.arx", L"OmShDescription.arx"};

struct Options {
    std::string transcript;
    std::string moduleFolder;
    std::string script;
    bool isVerbose = false;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--verbose") {
            options.isVerbose = true;
            continue;
        }
        if (!option.starts_with("--")) {
            if (!options.script.empty() || option.empty())
                return std::nullopt;
            options.script = option;
            continue;
        }
        std::string* value = option == "--transcript"   ? &options.transcript
                             : option == "--module-dir" ? &options.moduleFolder
                                                        : nullptr;
        if (value == nullptr || i + 1 >= argc || *argv[i + 1] == '\0')
            return std::nullopt;
        *value = argv[++i];
    }
    return options;
}

/// Says what stopped the script, in the transcript and on standard error.
void reportFailure(const std::wstring& diagnostic) {
    hostTranscript().appendLine(diagnostic);
    std::fprintf(stderr, "%s\n", toUtf8(diagnostic).c_str());
}

/// Opens a new drawing, runs the script on it, and closes the drawing open
/// at the end.
bool runSession(std::optional<CommandScript>& loaded) {
    DrawingSession& session = hostDrawingSession();
    bool isOk = session.open(std::make_unique<AcDbDatabase>(), L"new drawing");
    if (loaded) {
        CommandScript& script = *loaded;
        if (!script.run()) {
            reportFailure(script.diagnostic());
            isOk = false;
        }
    }
    return session.closeCurrent() && isOk;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: cadhost [--transcript FILE] [--module-dir DIR] [--verbose] [SCRIPT]\n",
                   stderr);
        return 2;
    }
    std::optional<CommandScript> script;
    if (!options->script.empty()) {
        std::wstring diagnostic;
        script = loadCommandScript(options->script, &diagnostic);
        if (!script) {
            std::fprintf(stderr, "%s\n", toUtf8(diagnostic).c_str());
            return 2;
        }
    }
    Transcript& transcript = hostTranscript();
    if (options->transcript.empty()) {
        transcript.attachStandardOutput();
    } else if (!transcript.attachFile(options->transcript)) {
        std::fprintf(stderr, "cadhost: cannot write the transcript %s\n",
                     options->transcript.c_str());
        return 2;
    }
    // The transcript goes to its file as it is written, and nothing here
    // reads it back.
    transcript.keepInMemory(false);
    if (!options->moduleFolder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(options->moduleFolder, error)) {
            std::fprintf(stderr, "cadhost: no module folder %s\n", options->moduleFolder.c_str());
            return 2;
        }
        ModuleTable::instance().setModuleFolder(fromUtf8(options->moduleFolder));
    }

    registerHostCommands();
    AcRxDynamicLinker& linker = *acrxDynamicLinker;
    linker.setReportsEveryAnswer(options->isVerbose);
    bool isOk = true;
    for (const wchar_t* module : kModules)
        isOk = linker.loadModule(module, /*printit=*/true) && isOk;
    if (isOk)
        isOk = runSession(script);
    linker.unloadAllApps();
    removeHostCommands();
    transcript.detach();
    if (!isOk)
        return 1;
    return hostDrawingSession().openedWithLosses() ? 3 : 0;
}
