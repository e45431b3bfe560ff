// Messages sent straight to a loaded module's entry, as the host sends them
// for the drawing that is working at the time.
#pragma once

#include "host/db/AcDbHostApplicationServices.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/rx/Adesk.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

namespace omrc::test {

/// Sends `message` to the entry of the loaded module `fileName` with
/// `database` working, which is put back afterwards; the entry's answer, or
/// -1 (and a failure) when the module or its entry is missing.
inline int sendToEntry(const ACHAR* fileName, int message, AcDbDatabase* database) {
    const HMODULE module = GetModuleHandleW(fileName);
    const auto entry =
        module != nullptr
            ? reinterpret_cast<AcRxEntryPointFunction>(GetProcAddress(module, "acrxEntryPoint"))
            : nullptr;
    EXPECT_NE(entry, nullptr);
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* const working = services->workingDatabase();
    services->setWorkingDatabase(database);
    const int answer =
        entry != nullptr ? entry(static_cast<AcRx::AppMsgCode>(message), nullptr) : -1;
    services->setWorkingDatabase(working);
    return answer;
}

} // namespace omrc::test
