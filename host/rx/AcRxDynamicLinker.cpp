// Application modules started and stopped through their entry point, each
// step written to the transcript. An entry point may load or unload other
// applications while it runs, so no reference into the list of applications
// is kept across a call into a module.
#include "host/rx/AcRxDynamicLinker.h"

#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/ModuleTable.h"
#include "host/win/UserHooks.h"
#include "host/win/WinModule.h"

#include <string_view>

// Keeps the list of started modules, each identified by its module handle. Loading checks the two
// required exports, lists the module and sends kInitAppMsg, and a refusal takes it out again.
// Unloading asks with kUnloadAppMsg before the module is delisted and freed. The ForDrawings
// variants add the drawing messages around these steps, reaching the drawings through a visitor
// set from outside. Since a module may change the list during a call, the code carries handles
// across calls and looks the application up again afterwards.
ACRX_DEFINE_HOST_MEMBERS(AcRxDynamicLinker, AcRxObject, nullptr, nullptr);

namespace {

void report(std::wstring_view line) {
    showToUser(L"cadhost: " + std::wstring(line) + L"\n");
}

std::wstring fileNameOf(HMODULE module) {
    const std::wstring path = ModuleTable::instance().fileName(module).value_or(L"");
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name; "/apps/a.arx" gives "a.arx".
    return path.substr(path.find_last_of(L'/') + 1);
}

/// The application of that module in apps (const or not), or null.
template <class Apps> auto findIn(Apps& apps, HMODULE module) -> decltype(&apps.front()) {
    for (auto& app : apps) {
        // The null test makes a file name that resolves to no module match no application.
        if (app.module == module && module != nullptr)
            return &app;
    }
    return nullptr;
}

/// A host message by its name, and what a module refuses by refusing it.
struct MessageWords {
    AcRx::AppMsgCode message;
    const wchar_t* name;
    const wchar_t* refused;
};

constexpr MessageWords kMessageWords[] = {
    {AcRx::kInitAppMsg, L"kInitAppMsg", L"to start and is unloaded again"},
    {AcRx::kUnloadAppMsg, L"kUnloadAppMsg", L"to stop"},
    {AcRx::kLoadDwgMsg, L"kLoadDwgMsg", L"the drawing made current"},
    {AcRx::kUnloadDwgMsg, L"kUnloadDwgMsg", L"to let the current drawing go"},
};

MessageWords wordsOf(AcRx::AppMsgCode message) {
    for (const MessageWords& words : kMessageWords)
        if (words.message == message)
            return words;
    // Both texts stay non-null for codes outside the table, since send builds its report from
    // them.
    return {message, L"unknown", L"a message"};
}

// Puts the linker in the system registry while the library loads, without waiting for a first
// caller.
[[maybe_unused]] AcRxDynamicLinker* const linkerAtLoad = acrxDynamicLinkerObject();

} // namespace

AcRxDynamicLinker* acrxDynamicLinkerObject() {
    static AcRxDynamicLinker* const linker = [] {
        auto* created = new AcRxDynamicLinker();
        acrxSysRegistry()->atPut(ACRX_DYNAMIC_LINKER, created);
        return created;
    }();
    return linker;
}

bool acrxUnlockApplication(void* appId) {
    return acrxDynamicLinker->unlockApplication(appId);
}

AcRxDynamicLinker::App* AcRxDynamicLinker::findApp(HMODULE module) {
    return findIn(apps, module);
}

// The name is resolved to a handle first, so different spellings that resolve to one module find
// the same application.
const AcRxDynamicLinker::App* AcRxDynamicLinker::findApp(const ACHAR* fileName) const {
    return fileName == nullptr ? nullptr : findIn(apps, GetModuleHandleW(fileName));
}

AcRx::AppRetCode AcRxDynamicLinker::send(const App& app, AcRx::AppMsgCode message) {
    // Copied before the call: the entry point may change the list, after which `app` could dangle.
    // Nothing below the call reads `app`.
    const std::wstring fileName = app.fileName;
    const AcRx::AppRetCode answer = app.entryPoint(message, app.module);
    const std::wstring answered = L"answered " + std::to_wstring(answer) + L" to message " +
                                  std::to_wstring(message) + L", " + wordsOf(message).name;
    // Refusals are always reported, acceptances only when reportsEveryAnswer is set.
    if (answer != AcRx::kRetOK)
        report(fileName + L" refused " + wordsOf(message).refused + L" (" + answered +
               L"); the module's own messages above say why");
    else if (reportsEveryAnswer)
        report(fileName + L" " + answered);
    return answer;
}

void AcRxDynamicLinker::unload(HMODULE module) {
    // A module that was already unloaded during its own message is no longer listed, and must not
    // be freed a second time.
    const App* app = findApp(module);
    if (app == nullptr)
        return;
    const std::wstring fileName = app->fileName;
    // Erasing ends the life of `app`, hence the copied name. It comes before FreeLibrary so that
    // the list never holds an entry point into a freed library.
    std::erase_if(apps, [module](const App& each) { return each.module == module; });
    FreeLibrary(module);
    report(L"unloaded " + fileName);
}

bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printit, bool) {
    if (fileName == nullptr)
        return false;
    // Returning before LoadLibraryW keeps one library reference per listed application, matching
    // the single FreeLibrary in unload.
    if (findApp(fileName) != nullptr)
        return true;
    const HMODULE module = LoadLibraryW(fileName);
    if (module == nullptr) {
        if (printit)
            report(L"cannot load " + std::wstring(fileName));
        return false;
    }
    const auto entryPoint =
        reinterpret_cast<AcRxEntryPointFunction>(GetProcAddress(module, kAcRxEntryPointExport));
    const auto apiVersion = reinterpret_cast<AcRxGetApiVersionFunction>(
        GetProcAddress(module, kAcRxGetApiVersionExport));
    const std::wstring name = fileNameOf(module);
    if (entryPoint == nullptr || apiVersion == nullptr) {
        FreeLibrary(module);
        if (printit)
            report(name + L" is no application: it lacks " +
                   (entryPoint == nullptr ? L"acrxEntryPoint" : L"acrxGetApiVersion"));
        return false;
    }
    // Listed before kInitAppMsg, because registerAppMDIAware and unlockApplication look the caller
    // up in the list and would answer false to a module calling them from its entry point.
    apps.push_back({module, name, entryPoint});
    report(L"loaded " + name + L" (interface " + std::to_wstring(apiVersion()) + L")");
    if (send(apps.back(), AcRx::kInitAppMsg) != AcRx::kRetOK) {
        unload(module);
        return false;
    }
    return true;
}

// The pointer answered points into the list, so it holds only until the next call into a module.
const AcRxDynamicLinker::App* AcRxDynamicLinker::unloadable(const ACHAR* fileName,
                                                            bool printit) const {
    const App* app = findApp(fileName);
    if (app == nullptr) {
        if (printit && fileName != nullptr)
            report(std::wstring(fileName) + L" is not loaded");
        return nullptr;
    }
    if (app->isLocked) {
        if (printit)
            report(app->fileName + L" is locked and stays loaded");
        return nullptr;
    }
    // Such an object would lose its code: the next call into it, from any
    // module or the host, would crash.
    if (drawingsHoldObjectsOf && drawingsHoldObjectsOf(app->module)) {
        if (printit)
            report(app->fileName + L" has objects in an open drawing and stays loaded");
        return nullptr;
    }
    return app;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool printit, bool) {
    const App* app = unloadable(fileName, printit);
    if (app == nullptr)
        return false;
    // Taken before the message, since `app` may be gone when send returns. On refusal the module
    // stays listed and loaded.
    const HMODULE module = app->module;
    if (send(*app, AcRx::kUnloadAppMsg) != AcRx::kRetOK)
        return false;
    unload(module);
    return true;
}

bool AcRxDynamicLinker::loadApp(const ACHAR* appName, AcadApp::LoadReasons, bool printit,
                                bool asCmd) {
    const std::wstring_view name = appName != nullptr ? appName : L"";
    // Only a bare name passes: "tools" becomes "tools.arx", while an empty name, "..", or
    // "sub/tools" is turned down before any load.
    if (name.empty() || name == L"." || name == L".." ||
        name.find_first_of(L"/\\") != std::wstring_view::npos) {
        if (printit)
            report(L"no application named \"" + std::wstring(name) + L"\"");
        return false;
    }
    return loadModule((std::wstring(name) + L".arx").c_str(), printit, asCmd);
}

// `appId` is the handle that send passes to the entry point as its second argument.
bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
    App* app = findApp(static_cast<HMODULE>(appId));
    if (app != nullptr)
        app->isMDIAware = true;
    return app != nullptr;
}

bool AcRxDynamicLinker::isAppMDIAware(const ACHAR* fileName) const {
    const App* app = findApp(fileName);
    return app != nullptr && app->isMDIAware;
}

bool AcRxDynamicLinker::isAppLoaded(const ACHAR* fileName) const {
    return findApp(fileName) != nullptr;
}

bool AcRxDynamicLinker::unlockApplication(void* appId) {
    App* app = findApp(static_cast<HMODULE>(appId));
    if (app != nullptr)
        app->isLocked = false;
    return app != nullptr;
}

bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* fileName) const {
    const App* app = findApp(fileName);
    return app != nullptr && app->isLocked;
}

bool AcRxDynamicLinker::sendMessageToApps(AcRx::AppMsgCode message) {
    // Handles are copied first because a module may load or unload others while answering. One
    // unloaded meanwhile is skipped, and one loaded meanwhile does not get this message.
    std::vector<HMODULE> modules;
    for (const App& app : apps)
        modules.push_back(app.module);
    bool isAllOk = true;
    for (HMODULE module : modules) {
        if (const App* app = findApp(module))
            isAllOk = send(*app, message) == AcRx::kRetOK && isAllOk;
    }
    return isAllOk;
}

void AcRxDynamicLinker::unloadAllApps() {
    // Goes from the last listed to the first and reads the list afresh each round, so applications
    // loaded during the shutdown are taken too. Locks, held objects and refusals do not count
    // here; unload removes the module whatever it answered.
    while (!apps.empty()) {
        const HMODULE module = apps.back().module;
        sendForDrawings(module, AcRx::kUnloadDwgMsg);
        if (const App* app = findApp(module))
            send(*app, AcRx::kUnloadAppMsg);
        unload(module);
    }
}

void AcRxDynamicLinker::setDrawingVisit(DrawingVisit visit) {
    visitDrawings = std::move(visit);
}

void AcRxDynamicLinker::setHeldObjectsCheck(HeldObjectsCheck check) {
    drawingsHoldObjectsOf = std::move(check);
}

void AcRxDynamicLinker::sendForDrawings(HMODULE module, AcRx::AppMsgCode message) {
    if (!visitDrawings)
        return;
    visitDrawings([&] {
        // Looked up at each visit, as an earlier message may have unloaded the module.
        if (const App* app = findApp(module))
            send(*app, message);
    });
}

bool AcRxDynamicLinker::loadForDrawings(const ACHAR* fileName) {
    if (fileName == nullptr)
        return false;
    // Unlike loadModule, an application already loaded answers false, and its drawings are not
    // sent kLoadDwgMsg again.
    if (const App* app = findApp(fileName)) {
        report(app->fileName + L" is already loaded");
        return false;
    }
    if (!loadModule(fileName, /*printit=*/true, /*asCmd=*/true))
        return false;
    // The answers to kLoadDwgMsg do not change the result: a module that refuses a drawing stays
    // loaded.
    if (const App* app = findApp(fileName))
        sendForDrawings(app->module, AcRx::kLoadDwgMsg);
    return true;
}

bool AcRxDynamicLinker::unloadForDrawings(const ACHAR* fileName) {
    // Checked before any message, so a locked module is not told to let its drawings go.
    // unloadModule checks again, because handling those messages may have changed the state.
    const App* app = unloadable(fileName, /*printit=*/true);
    if (app == nullptr)
        return false;
    const HMODULE module = app->module;
    sendForDrawings(module, AcRx::kUnloadDwgMsg);
    if (unloadModule(fileName, /*printit=*/true, /*asCmd=*/true))
        return true;
    // It stays: its drawings get back what it let go of at message 4.
    sendForDrawings(module, AcRx::kLoadDwgMsg);
    return false;
}
