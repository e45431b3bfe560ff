// The host's profile values in its settings store.
#include "host/ap/HostProfile.h"

#include "host/rx/AcRxProductKey.h"
#include "host/win/RegistryStore.h"
#include "host/win/WinRegistry.h"

// Joins the profile's key to the product key and writes linetype file names under it.
std::wstring hostProfileGeneralKey() {
    return RegistryStore::joinKey(acrxProductKey(), L"FixedProfile\\General");
}

void setProfileLinetypeFile(bool metric, std::wstring_view fileName) {
    // Each call writes one value: true sets ISOLinetype and leaves ANSILinetype as it was.
    hostRegistry().setValue(HKEY_CURRENT_USER, hostProfileGeneralKey(),
                            metric ? L"ISOLinetype" : L"ANSILinetype", fileName);
}
