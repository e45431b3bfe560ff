// How the host's lower layers (class and module loading, the Windows calls)
// reach the user without knowing the editor: they show text and ask for a
// number through two hooks, which the editor layer (host/ed), owner of the
// transcript and the scripted answers, sets when the host library loads.
#pragma once

#include <optional>
#include <span>
#include <string_view>

/// The two ways down to the user. Either may be unset, and then nothing is
/// shown and no question is answered.
struct UserHooks {
    /// Shows `text` to the user as it is; line breaks are the caller's.
    void (*show)(std::wstring_view text) = nullptr;
    /// The user's answer to `question`; `allowed`, when not empty, lists the
    /// values it accepts, and `names`, when not empty, names them in the
    /// same order, separated by spaces ("Yes No"): a name answers its value.
    /// Nothing when no answer is given.
    std::optional<int> (*askInteger)(std::wstring_view question, std::span<const int> allowed,
                                     std::wstring_view names) = nullptr;
};

/// The host's hooks, set by host/ed.
UserHooks& hostUserHooks();

/// Shows `text` through the show hook; nothing while it is unset.
void showToUser(std::wstring_view text);

/// Asks through the askInteger hook; nothing while it is unset.
std::optional<int> askUserInteger(std::wstring_view question, std::span<const int> allowed,
                                  std::wstring_view names = {});
