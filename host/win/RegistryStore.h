// The host's settings as the registry shows them to the modules.
#pragma once

#include "host/win/WinCrt.h"
#include "host/win/WinTypes.h"

#include <map>
#include <string>
#include <string_view>

/// The settings the host offers through the registry calls, which only read
/// them: text values under keys, below the predefined roots. Key paths and
/// value names compare without regard to case, as in the registry; a key
/// exists when a value lies in it or in a key below it. The host and the
/// tests fill it; there is one store per process (hostRegistry()).
class RegistryStore {
public:
    /// Sets a text value; key is a path of names separated by '\'.
    void setValue(HKEY root, std::wstring_view key, std::wstring_view name,
                  std::wstring_view value);

    /// Forgets every value.
    void clear() { roots.clear(); }

    bool hasKey(HKEY root, std::wstring_view key) const;

    /// The value, or null when the key or the value does not exist. An empty
    /// name is the key's default value.
    const std::wstring* findValue(HKEY root, std::wstring_view key, std::wstring_view name) const;

    /// The path of sub below key, with one '\' between names and none around.
    static std::wstring joinKey(std::wstring_view key, std::wstring_view sub);

private:
    using Values = std::map<std::wstring, std::wstring, NoCaseLess>;
    using Keys = std::map<std::wstring, Values, NoCaseLess>;
    std::map<HKEY, Keys> roots;
};

/// The host's one settings store.
RegistryStore& hostRegistry();
