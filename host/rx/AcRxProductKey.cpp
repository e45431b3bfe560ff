// The registry root of the host release this stand-in plays.
#include "host/rx/AcRxProductKey.h"

const ACHAR* acrxProductKey() {
    return L"Software\\Host\\R18.0\\Host-0001:409";
}
