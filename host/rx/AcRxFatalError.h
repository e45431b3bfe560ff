// The host's way out when a module breaks a rule it cannot recover from
// ("Class mismatch", an access assertion that fails). Callers can rely on:
// acrx_abort never returns; by default it throws AcRxFatalError with the
// message, so tests can catch it; a hook installed by the application can
// replace that (it must not return either).
#pragma once

#include "host/rx/Adesk.h"

#include <stdexcept>
#include <string>

/// Thrown by the default fatal-error hook. Carries the host's wide message.
class AcRxFatalError : public std::runtime_error {
public:
    explicit AcRxFatalError(const std::wstring& message);

    const std::wstring& message() const { return text; }

private:
    std::wstring text;
};

/// A replacement for the default fatal-error handling. It receives the
/// message and must not return (throw or end the process).
using AcRxFatalErrorHook = void (*)(const ACHAR* message);

/// Installs `hook` and answers the one it replaces; null restores the default
/// (throw AcRxFatalError).
AcRxFatalErrorHook acrxSetFatalErrorHook(AcRxFatalErrorHook hook);

/// Stops the host with `message`. The text is used as given, never as a
/// format, so a message with "%" in it is safe. Should a hook return anyway,
/// the process is aborted.
[[noreturn]] void acrx_abort(const ACHAR* message);
