// Settings under key paths spelt one way: one '\' between names, none around.
#include "host/win/RegistryStore.h"

#include <algorithm>

std::wstring RegistryStore::joinKey(std::wstring_view key, std::wstring_view sub) {
    std::wstring path;
    for (std::wstring_view part : {key, sub}) {
        size_t start = 0;
        while (start <= part.size()) {
            const size_t end = std::min(part.find(L'\\', start), part.size());
            if (end > start) {
                if (!path.empty())
                    path += L'\\';
                path += part.substr(start, end - start);
            }
            start = end + 1;
        }
    }
    return path;
}

void RegistryStore::setValue(HKEY root, std::wstring_view key, std::wstring_view name,
                             std::wstring_view value) {
    roots[root][joinKey(key, {})].insert_or_assign(std::wstring(name), std::wstring(value));
}

bool RegistryStore::hasKey(HKEY root, std::wstring_view key) const {
    const std::wstring path = joinKey(key, {});
    if (path.empty())
        return true;
    const auto rootIt = roots.find(root);
    if (rootIt == roots.end())
        return false;
    // Keys below path sort right after it: path itself, then path + '\' ...
    for (auto it = rootIt->second.lower_bound(path); it != rootIt->second.end(); ++it) {
        const std::wstring_view stored = it->first;
        if (stored.size() < path.size() || compareNoCase(stored.substr(0, path.size()), path) != 0)
            return false;
        if (stored.size() == path.size() || stored[path.size()] == L'\\')
            return true;
    }
    return false;
}

const std::wstring* RegistryStore::findValue(HKEY root, std::wstring_view key,
                                             std::wstring_view name) const {
    const auto rootIt = roots.find(root);
    if (rootIt == roots.end())
        return nullptr;
    const auto keyIt = rootIt->second.find(joinKey(key, {}));
    if (keyIt == rootIt->second.end())
        return nullptr;
    const auto valueIt = keyIt->second.find(name);
    return valueIt == keyIt->second.end() ? nullptr : &valueIt->second;
}

RegistryStore& hostRegistry() {
    static RegistryStore* const store = new RegistryStore();
    return *store;
}
