// Wide reads of the process environment.
#include "host/win/WinEnvironment.h"

#include "host/win/Utf8Text.h"

#include <cstdlib>
#include <map>
#include <string>

const wchar_t* _wgetenv(const wchar_t* name) {
    if (name == nullptr)
        return nullptr;
    const char* const value = std::getenv(toUtf8(name).c_str());
    if (value == nullptr)
        return nullptr;
    // One wide copy per variable, as the runtime keeps its wide environment.
    static std::map<std::wstring, std::wstring> wideValues;
    std::wstring& wide = wideValues[name];
    wide = fromUtf8(value);
    return wide.c_str();
}
