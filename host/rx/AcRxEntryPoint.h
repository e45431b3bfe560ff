// What the host and a module agree on at the module's entry: the messages the
// host sends, the answers, and the two exports every application module has.
//
// A module defines, with C linkage and exported (OM_EXPORT):
//   AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId);
//   int acrxGetApiVersion();   // the host release the module was built for
// appId is the module's own handle, the same for every message.
#pragma once

namespace AcRx {

/// The messages the host sends to acrxEntryPoint. A module ignores any other
/// code, which the fixed type can hold.
enum AppMsgCode : int {
    kInitAppMsg = 1,   // just loaded: initialise
    kUnloadAppMsg = 2, // about to be unloaded
    kLoadDwgMsg = 3,   // a drawing has become the working drawing
    kUnloadDwgMsg = 4, // the working drawing is about to go
};

/// The answers of acrxEntryPoint.
enum AppRetCode {
    kRetOK = 0,
    kRetError = 3,
};

} // namespace AcRx

namespace AcadApp {

/// Why an application is loaded by name.
enum LoadReasons {
    kOnLoadRequest = 0x08, // another application asked for it
};

} // namespace AcadApp

using AcRxEntryPointFunction = AcRx::AppRetCode (*)(AcRx::AppMsgCode message, void* appId);
using AcRxGetApiVersionFunction = int (*)();

constexpr const char* kAcRxEntryPointExport = "acrxEntryPoint";
constexpr const char* kAcRxGetApiVersionExport = "acrxGetApiVersion";
