// The host's profile in its settings store: the key
// acrxProductKey() + "\FixedProfile\General" below HKEY_CURRENT_USER, where
// the linetype files of the two measurements are named ("ISOLinetype" for
// metric drawings, "ANSILinetype" for English ones). A fresh host names no
// file, and readers then take "acadiso.lin" or "acad.lin".
#pragma once

#include <string>
#include <string_view>

/// The profile's key, below HKEY_CURRENT_USER.
std::wstring hostProfileGeneralKey();

/// Names the linetype file of metric (`metric` true) or English drawings
/// in the profile.
void setProfileLinetypeFile(bool metric, std::wstring_view fileName);
