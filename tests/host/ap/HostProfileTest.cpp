// The host's profile is read through the registry calls, under the host's own
// key, as the modules read it.
#include "host/ap/HostProfile.h"

#include "host/rx/AcRxProductKey.h"
#include "host/win/RegistryStore.h"
#include "host/win/WinRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// The profile value as a module reads it; empty when absent.
std::wstring readProfileValue(const ACHAR* name) {
    const std::wstring key = std::wstring(acrxProductKey()) + L"\\FixedProfile\\General";
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), /*options=*/0, KEY_READ, &opened) !=
        ERROR_SUCCESS)
        return {};
    wchar_t text[195] = L"";
    DWORD size = sizeof text;
    DWORD type = 0;
    const LSTATUS found = RegQueryValueExW(opened, name, /*reserved=*/nullptr, &type,
                                           reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(opened);
    return found == ERROR_SUCCESS && type == REG_SZ ? std::wstring(text) : std::wstring();
}

TEST(HostProfileTest, EachMeasurementNamesItsOwnLinetypeFile) {
    hostRegistry().clear();
    EXPECT_EQ(readProfileValue(L"ISOLinetype"), L"") << "a fresh host names no file";
    setProfileLinetypeFile(/*metric=*/true, L"metric.lin");
    setProfileLinetypeFile(/*metric=*/false, L"inch.lin");
    EXPECT_EQ(readProfileValue(L"ISOLinetype"), L"metric.lin");
    EXPECT_EQ(readProfileValue(L"ANSILinetype"), L"inch.lin");
    hostRegistry().clear();
}

} // namespace
