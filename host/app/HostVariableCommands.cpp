// SETVAR: a host variable set from a script, with the type it already has.
// SETQ: an AutoLISP symbol bound or unbound from a script.
#include "host/app/CommandFrame.h"
#include "host/app/HostCommandBodies.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/HostVariables.h"
#include "host/ed/LispSymbols.h"
#include "host/ed/Transcript.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <optional>
#include <string>

namespace {

/// The typed text read as a value of the variable's type; nothing for a
/// text that is not such a value as a whole.
std::optional<resbuf> parsedValue(short type, ACHAR* text) {
    resbuf value{};
    value.restype = type;
    if (type == RTSTR) {
        value.resval.rstring = text;
        return value;
    }
    ACHAR* end = nullptr;
    if (type == RTSHORT) {
        const long whole = std::wcstol(text, &end, 10);
        if (end == text || *end != L'\0' || whole < std::numeric_limits<short>::min() ||
            whole > std::numeric_limits<short>::max())
            return std::nullopt;
        value.resval.rint = static_cast<short>(whole);
        return value;
    }
    const double real = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !std::isfinite(real))
        return std::nullopt;
    value.resval.rreal = real;
    return value;
}

} // namespace

void setvarCommand() {
    std::array<ACHAR, 64> name{};
    if (acedGetString(0, L"\nEnter variable name: ", name.data(), name.size()) != RTNORM)
        return;
    resbuf current{};
    if (acedGetVar(name.data(), &current) != RTNORM) {
        failCurrentCommand(L"unknown variable: \"" + std::wstring(name.data()) + L"\"");
        return;
    }
    if (current.restype == RTSTR)
        std::free(current.resval.rstring);
    std::array<ACHAR, 256> text{};
    if (acedGetString(1, L"\nEnter new value: ", text.data(), text.size()) != RTNORM)
        return;
    const std::optional<resbuf> value = parsedValue(current.restype, text.data());
    if (!value || acedSetVar(name.data(), &*value) != RTNORM) {
        failCurrentCommand(L"value refused for " + std::wstring(name.data()) + L": \"" +
                           std::wstring(text.data()) + L"\"");
        return;
    }
    hostTranscript().append(std::wstring(name.data()) + L" set to " + text.data() + L"\n");
}

void setqCommand() {
    std::array<ACHAR, 64> name{};
    if (acedGetString(0, L"\nEnter symbol name: ", name.data(), name.size()) != RTNORM)
        return;
    std::array<ACHAR, 256> text{};
    if (acedGetString(1, L"\nEnter value: ", text.data(), text.size()) != RTNORM)
        return;
    // T and nil as LISP reads them; a number as a real; anything else as text.
    resbuf value{};
    ACHAR* end = nullptr;
    const double real = std::wcstod(text.data(), &end);
    if (_wcsicmp(text.data(), L"T") == 0) {
        value.restype = RTT;
    } else if (_wcsicmp(text.data(), L"nil") == 0) {
        value.restype = RTNIL;
    } else if (end != text.data() && *end == L'\0' && std::isfinite(real)) {
        value.restype = RTREAL;
        value.resval.rreal = real;
    } else {
        value.restype = RTSTR;
        value.resval.rstring = text.data();
    }
    if (acedPutSym(name.data(), &value) != RTNORM) {
        failCurrentCommand(L"symbol refused: \"" + std::wstring(name.data()) + L"\"");
        return;
    }
    hostTranscript().append(std::wstring(name.data()) + L" set to " + text.data() + L"\n");
}
