// Handles as hexadecimal text.
#include "host/db/AcDbHandle.h"

#include <array>
#include <cwchar>

namespace {

// 64 bits at four bits a digit.
constexpr size_t kMaxHexDigits = 16;

int hexDigitValue(ACHAR c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

/// Spells `value` at the end of `digits`; answers where the spelling starts.
const ACHAR* spellHexadecimal(Adesk::UInt64 value, std::array<ACHAR, kMaxHexDigits>& digits) {
    static constexpr ACHAR kDigits[] = L"0123456789ABCDEF";
    ACHAR* first = digits.data() + digits.size();
    // The digits come out lowest first, so they are written backwards from the end: 77 gives D,
    // then 4, and reads "4D". The test comes after the first digit, so 0 is spelt "0" and not as
    // an empty text.
    do {
        *--first = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return first;
}

} // namespace

AcDbHandle::AcDbHandle(const ACHAR* hexText) {
    if (hexText == nullptr || *hexText == 0)
        return;
    Adesk::UInt64 parsed = 0;
    size_t digits = 0;
    for (const ACHAR* c = hexText; *c != 0; ++c) {
        const int digit = hexDigitValue(*c);
        // The value is stored only after the whole text has been read, so a bad character or a
        // 17th digit leaves the handle null. Leading zeros count towards the 16.
        if (digit < 0 || ++digits > kMaxHexDigits)
            return;
        parsed = (parsed << 4) | static_cast<Adesk::UInt64>(digit);
    }
    value = parsed;
}

std::wstring AcDbHandle::asText() const {
    std::array<ACHAR, kMaxHexDigits> digits{};
    const ACHAR* const first = spellHexadecimal(value, digits);
    return std::wstring(first, static_cast<size_t>(digits.data() + digits.size() - first));
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const {
    if (buffer == nullptr || bufferLength == 0)
        return false;
    std::array<ACHAR, kMaxHexDigits> digits{};
    const ACHAR* const first = spellHexadecimal(value, digits);
    const auto length = static_cast<size_t>(digits.data() + digits.size() - first);
    // The terminator needs its own place: "4D" fits a buffer of 3 but not one of 2.
    if (length + 1 > bufferLength) {
        buffer[0] = 0;
        return false;
    }
    std::wmemcpy(buffer, first, length);
    buffer[length] = 0;
    return true;
}
