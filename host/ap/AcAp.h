// The host's application enumerations: document lock modes. Callers can rely
// on the numbers: write 4, not locked 2.
#pragma once

namespace AcAp {

enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x08,
    kRead = 0x10,
    kXWrite = 0x20,
};

} // namespace AcAp
