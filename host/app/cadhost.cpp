// cadhost: the headless host. It loads the two deliverables from its module
// folder, starts them, opens a drawing for them and closes everything again,
// writing each step to its transcript.
//
//   cadhost [--transcript FILE] [--module-dir DIR]
//
// The transcript goes to standard output unless a file is named; the module
// folder is the executable's own unless another is named. The exit status is
// 0 when every module loaded and answered every message with success, 1
// otherwise, and 2 for a usage error.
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

constexpr const wchar_t* kModules[] = {L"Korvane.arx", L"Miradex.arx"};

struct Options {
    std::string transcript;
    std::string moduleFolder;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        std::string* value = option == "--transcript"   ? &options.transcript
                             : option == "--module-dir" ? &options.moduleFolder
                                                        : nullptr;
        if (value == nullptr || i + 1 >= argc || *argv[i + 1] == '\0')
            return std::nullopt;
        *value = argv[++i];
    }
    return options;
}

/// Makes a new drawing, lets the applications see it arrive and go, and
/// closes it.
bool runDrawing(AcRxDynamicLinker& linker) {
    Transcript& transcript = hostTranscript();
    auto drawing = std::make_unique<AcDbDatabase>();
    transcript.append(L"cadhost: new drawing\n");
    bool isOk = linker.sendMessageToApps(AcRx::kLoadDwgMsg);
    isOk = linker.sendMessageToApps(AcRx::kUnloadDwgMsg) && isOk;
    drawing.reset();
    transcript.append(L"cadhost: drawing closed\n");
    return isOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: cadhost [--transcript FILE] [--module-dir DIR]\n", stderr);
        return 2;
    }
    Transcript& transcript = hostTranscript();
    if (options->transcript.empty()) {
        transcript.attachStandardOutput();
    } else if (!transcript.attachFile(options->transcript)) {
        std::fprintf(stderr, "cadhost: cannot write the transcript %s\n",
                     options->transcript.c_str());
        return 2;
    }
    if (!options->moduleFolder.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(options->moduleFolder, error)) {
            std::fprintf(stderr, "cadhost: no module folder %s\n", options->moduleFolder.c_str());
            return 2;
        }
        ModuleTable::instance().setModuleFolder(fromUtf8(options->moduleFolder));
    }

    AcRxDynamicLinker& linker = *acrxDynamicLinker;
    bool isOk = true;
    for (const wchar_t* module : kModules)
        isOk = linker.loadModule(module, /*printit=*/true) && isOk;
    if (isOk)
        isOk = runDrawing(linker);
    linker.unloadAllApps();
    transcript.detach();
    return isOk ? 0 : 1;
}
