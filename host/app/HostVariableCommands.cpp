// SETVAR: a host variable set from a script, with the type it already has.
// SETQ: an AutoLISP symbol bound or unbound from a script.
#include "host/app/CommandFrame.h"
#include "host/app/HostCommandBodies.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/HostVariables.h"
#include "host/ed/LispSymbols.h"
#include "host/ed/Transcript.h"
#include "host/rx/NumberText.h"

#include <array>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <optional>
#include <string>

namespace {

/// The typed text read as a value of the variable's type; nothing for a
/// text that is not such a value as a whole. A text value points into
/// `text`.
std::optional<resbuf> parsedValue(short type, std::wstring& text) {
    resbuf value{};
    value.restype = type;
    if (type == RTSTR) {
        value.resval.rstring = text.data();
        return value;
    }
    if (type == RTSHORT) {
        const std::optional<long> whole =
            wholeNumberIn(text, std::numeric_limits<short>::min(),
                          std::numeric_limits<short>::max(), LeadingBlanks::skipped);
        if (!whole)
            return std::nullopt;
        value.resval.rint = static_cast<short>(*whole);
        return value;
    }
    const std::optional<double> real = finiteNumberIn(text, LeadingBlanks::skipped);
    if (!real)
        return std::nullopt;
    value.resval.rreal = *real;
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
    std::wstring text;
    if (getWholeString(L"\nEnter new value: ", text) != RTNORM)
        return;
    const std::optional<resbuf> value = parsedValue(current.restype, text);
    if (!value || acedSetVar(name.data(), &*value) != RTNORM) {
        failCurrentCommand(L"value refused for " + std::wstring(name.data()) + L": \"" + text +
                           L"\"");
        return;
    }
    hostTranscript().append(std::wstring(name.data()) + L" set to " + text + L"\n");
}

void setqCommand() {
    std::array<ACHAR, 64> name{};
    if (acedGetString(0, L"\nEnter symbol name: ", name.data(), name.size()) != RTNORM)
        return;
    std::wstring text;
    if (getWholeString(L"\nEnter value: ", text) != RTNORM)
        return;
    // T and nil as LISP reads them; a number as a real; anything else as text.
    resbuf value{};
    const std::optional<double> real = finiteNumberIn(text, LeadingBlanks::skipped);
    if (_wcsicmp(text.c_str(), L"T") == 0) {
        value.restype = RTT;
    } else if (_wcsicmp(text.c_str(), L"nil") == 0) {
        value.restype = RTNIL;
    } else if (real) {
        value.restype = RTREAL;
        value.resval.rreal = *real;
    } else {
        value.restype = RTSTR;
        value.resval.rstring = text.data();
    }
    if (acedPutSym(name.data(), &value) != RTNORM) {
        failCurrentCommand(L"symbol refused: \"" + std::wstring(name.data()) + L"\"");
        return;
    }
    hostTranscript().append(std::wstring(name.data()) + L" set to " + text + L"\n");
}
