// The hooks through which the lower host layers reach the user.
#include "host/win/UserHooks.h"

UserHooks& hostUserHooks() {
    static UserHooks hooks;
    return hooks;
}

void showToUser(std::wstring_view text) {
    if (const auto show = hostUserHooks().show)
        show(text);
}

std::optional<int> askUserInteger(std::wstring_view question, std::span<const int> allowed,
                                  std::wstring_view names) {
    if (const auto askInteger = hostUserHooks().askInteger)
        return askInteger(question, allowed, names);
    return std::nullopt;
}
