// The registry calls over the host's settings store: keys and values in any
// letter case, the size protocol of RegQueryValueExW, refused writes and
// handles that are not open.
#include "host/win/WinRegistry.h"

#include "host/rx/AcRxProductKey.h"
#include "host/win/RegistryStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the registry calls against the host's settings store, which each test starts with two
// values under one key: a named one and the key's default value. Tests open a key, query it by
// handle and close it, then see that a closed or made-up handle is refused. Since the store is
// shared, the fixture clears it both before and after each test. Keys open for reading only, and
// sizes are counted in bytes.
class WinRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostRegistry().clear();
        hostRegistry().setValue(HKEY_CURRENT_USER, general, L"ISOLinetype", L"iso.lin");
        // A value with an empty name is the key's default value, which a query with a null name
        // reads later.
        hostRegistry().setValue(HKEY_CURRENT_USER, general, L"", L"default");
    }
    void TearDown() override { hostRegistry().clear(); }

    const std::wstring general = std::wstring(acrxProductKey()) + L"\\FixedProfile\\General";
};

TEST_F(WinRegistryTest, OpensKeysInAnyCaseAndBelowOpenKeys) {
    HKEY key = nullptr;
    // The trailing backslash must not count as another, empty key level.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (general + L"\\").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    HKEY product = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\host", 0, KEY_READ, &product),
              ERROR_SUCCESS)
        << "a key with values only below it exists";
    HKEY below = nullptr;
    // Cuts the 14 characters of "Software\Host\" so that the rest is relative to the key opened
    // above. The product key has to begin with that prefix for this to work.
    const std::wstring rest = general.substr(std::wstring(L"Software\\Host\\").size());
    ASSERT_EQ(RegOpenKeyExW(product, rest.c_str(), 0, KEY_QUERY_VALUE, &below), ERROR_SUCCESS);
    wchar_t value[20];
    // The size goes in as bytes, not characters, so sizeof is right here.
    DWORD size = sizeof(value);
    EXPECT_EQ(RegQueryValueExW(below, L"isolinetype", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(value), L"iso.lin");
    EXPECT_EQ(RegCloseKey(below), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(product), ERROR_SUCCESS);
}

TEST_F(WinRegistryTest, OpenFailuresAnswerTheirStatusAndNoKey) {
    struct Case {
        HKEY root;
        std::wstring subKey;
        REGSAM desired;
        LSTATUS status;
    };
    // "Software\Hos" is only the beginning of a key's name, and names must match level by level.
    // The same path under another root is not found either, and asking for write access to an
    // existing key is denied.
    const Case cases[] = {
        {HKEY_CURRENT_USER, general + L"\\Missing", KEY_READ, ERROR_FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, L"Software\\Hos", KEY_READ, ERROR_FILE_NOT_FOUND},
        {HKEY_LOCAL_MACHINE, general, KEY_READ, ERROR_FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, general, KEY_WRITE, ERROR_ACCESS_DENIED},
        {HKEY_CURRENT_USER, general, KEY_SET_VALUE, ERROR_ACCESS_DENIED},
        {reinterpret_cast<HKEY>(uintptr_t{0x77}), L"", KEY_READ, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // Starts as some non-null key, so null afterwards shows that a failed open clears it.
        HKEY key = HKEY_USERS;
        EXPECT_EQ(RegOpenKeyExW(c.root, c.subKey.c_str(), 0, c.desired, &key), c.status);
        EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, general.c_str(), 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(WinRegistryTest, QueryFollowsTheSizeProtocol) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, general.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // Seven characters and the terminator, so eight times the size of wchar_t.
    const DWORD needed = sizeof(L"iso.lin");

    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer the call only reports the type and the bytes needed, and that counts
    // as success.
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, needed);

    wchar_t small[4] = L"abc";
    // Four characters are offered where eight are needed, so the call fails but still reports the
    // full size for a retry.
    size = sizeof(small);
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(std::wstring(small), L"abc") << "a buffer too small is left as it was";

    wchar_t exact[8];
    // Set anew before the call because the parameter works both ways: capacity going in, bytes of
    // the value coming out.
    size = needed;
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(exact), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(exact), L"iso.lin");

    size = sizeof(exact);
    EXPECT_EQ(
        RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(exact), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(exact), L"default");

    size = sizeof(exact);
    EXPECT_EQ(RegQueryValueExW(key, L"ANSILinetype", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(exact), &size),
              ERROR_FILE_NOT_FOUND);
    DWORD reserved = 0;
    // The reserved parameter must be null; any pointer there is refused, even one to a zero.
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", &reserved, nullptr, nullptr, &size),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(exact), nullptr),
              ERROR_INVALID_PARAMETER);

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing ends the handle, so a second close and a later query both report it as invalid.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, L"ISOLinetype", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
}

} // namespace
