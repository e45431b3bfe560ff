// The host's dynamic linker: application modules loaded by name, started and
// stopped through their entry point.
#pragma once

#include "host/rx/AcRxEntryPoint.h"
#include "host/rx/AcRxObject.h"
#include "host/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

/// The application modules the host runs. Loading one loads its file (by the
/// rules of LoadLibraryW), checks its two exports and sends it kInitAppMsg;
/// unloading sends kUnloadAppMsg and frees the file. Every step is written to
/// the transcript; an entry point's answer is written when it refuses a
/// message, or every answer once asked for (cadhost --verbose). An application
/// is locked (the user cannot unload it) until it unlocks itself.
///
/// One linker per process, in the system registry under "DynamicLinker" from
/// the moment libcadhost is loaded; reach it with acrxDynamicLinker.
class AcRxDynamicLinker : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);

    /// Loads and starts an application module. True when it runs (also when it
    /// ran already); false when the file cannot be loaded, lacks
    /// acrxEntryPoint or acrxGetApiVersion, or answers kInitAppMsg with other
    /// than kRetOK, and then the file is freed again. With printit a failure
    /// is written to the transcript.
    bool loadModule(const ACHAR* fileName, bool printit, bool asCmd = false);

    /// Stops and unloads an application module. False, leaving it running,
    /// when it is not loaded, is locked, an open drawing holds an object of
    /// its code (which would be left without it), or it answers
    /// kUnloadAppMsg with other than kRetOK.
    bool unloadModule(const ACHAR* fileName, bool printit, bool asCmd = false);

    /// loadModule of the application's module, appName + ".arx" in the module
    /// folder. False for a name that is not a bare name.
    bool loadApp(const ACHAR* appName, AcadApp::LoadReasons reason, bool printit,
                 bool asCmd = false);

    /// Declares the application able to work with several documents. False
    /// for an appId that is no running application.
    bool registerAppMDIAware(void* appId);
    bool isAppMDIAware(const ACHAR* fileName) const;

    /// True while the application of that file name runs.
    bool isAppLoaded(const ACHAR* fileName) const;

    /// Lets the user unload the application. False for an unknown appId.
    bool unlockApplication(void* appId);
    bool isApplicationLocked(const ACHAR* fileName) const;

    /// Sends a message to every running application, in the order they were
    /// loaded; true when every one answered kRetOK.
    bool sendMessageToApps(AcRx::AppMsgCode message);

    /// Stops and unloads every application, the last loaded first, locked or
    /// not and whatever they answer: the host is quitting. Each first hears
    /// message 4 for every open drawing, then message 2.
    void unloadAllApps();

    // The ARX command's loading and unloading, which also tell the
    // application of the drawings open at that moment.

    /// loadModule, then message 3 for each open drawing. A module loaded
    /// already is reported, and nothing else happens: false.
    bool loadForDrawings(const ACHAR* fileName);
    /// Message 4 for each open drawing, then unloadModule. A module not
    /// loaded, locked, or with objects in an open drawing, is reported and
    /// stays as it is: false. One that refuses message 2 hears message 3
    /// for each open drawing again.
    bool unloadForDrawings(const ACHAR* fileName);

    /// Writes every answer of an entry point to the transcript, not only the
    /// refusals.
    void setReportsEveryAnswer(bool isReported) { reportsEveryAnswer = isReported; }

    /// How the linker reaches the open drawings: `visit` calls its argument
    /// once for each, with that drawing's database working. The document
    /// manager sets it; without it the linker knows of no drawing.
    using DrawingVisit = std::function<void(const std::function<void()>& eachDrawing)>;
    void setDrawingVisit(DrawingVisit visit);
    /// How the linker learns whether an open drawing holds an object whose
    /// code lies in `module`, erased ones too. The document manager sets
    /// it; without it no drawing holds any.
    using HeldObjectsCheck = std::function<bool(HMODULE module)>;
    void setHeldObjectsCheck(HeldObjectsCheck check);

private:
    struct App {
        HMODULE module;
        std::wstring fileName;
        AcRxEntryPointFunction entryPoint;
        bool isLocked = true;
        bool isMDIAware = false;
    };

    App* findApp(HMODULE module);
    const App* findApp(const ACHAR* fileName) const;
    AcRx::AppRetCode send(const App& app, AcRx::AppMsgCode message);
    void unload(HMODULE module);
    /// The application of `fileName` when the user may unload it; else null,
    /// with the reason written to the transcript when printit.
    const App* unloadable(const ACHAR* fileName, bool printit) const;
    /// Sends `message` to the application of `module` once per open drawing,
    /// while it is still loaded.
    void sendForDrawings(HMODULE module, AcRx::AppMsgCode message);

    std::vector<App> apps;
    DrawingVisit visitDrawings;
    HeldObjectsCheck drawingsHoldObjectsOf;
    bool reportsEveryAnswer = false;
};

/// The name of the dynamic linker in the system registry.
#define ACRX_DYNAMIC_LINKER L"DynamicLinker"

/// The host's one dynamic linker.
AcRxDynamicLinker* acrxDynamicLinkerObject();
#define acrxDynamicLinker acrxDynamicLinkerObject()

/// unlockApplication of the host's dynamic linker.
bool acrxUnlockApplication(void* appId);
