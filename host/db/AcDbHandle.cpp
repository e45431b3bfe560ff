// Handles as hexadecimal text.
#include "host/db/AcDbHandle.h"

#include <cwchar>

namespace {

constexpr int kMaxHexDigits = 16;

int hexDigitValue(ACHAR c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

} // namespace

AcDbHandle::AcDbHandle(const ACHAR* hexText) {
    if (hexText == nullptr || *hexText == 0)
        return;
    Adesk::UInt64 parsed = 0;
    int digits = 0;
    for (const ACHAR* c = hexText; *c != 0; ++c) {
        const int digit = hexDigitValue(*c);
        if (digit < 0 || ++digits > kMaxHexDigits)
            return;
        parsed = (parsed << 4) | static_cast<Adesk::UInt64>(digit);
    }
    value = parsed;
}

std::wstring AcDbHandle::asText() const {
    static constexpr ACHAR kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    Adesk::UInt64 rest = value;
    do {
        text.insert(text.begin(), kDigits[rest & 0xF]);
        rest >>= 4;
    } while (rest != 0);
    return text;
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const {
    if (buffer == nullptr || bufferLength == 0)
        return false;
    const std::wstring text = asText();
    if (text.size() + 1 > bufferLength) {
        buffer[0] = 0;
        return false;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}
