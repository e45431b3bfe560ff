// The fatal-error hook: a throw by default, so tests can observe it.
#include "host/rx/AcRxFatalError.h"

#include "host/win/Utf8Text.h"

#include <cstdlib>

namespace {

[[noreturn]] void throwFatalError(const ACHAR* message) {
    // A null message becomes an empty text, because building a std::wstring from a null pointer is
    // undefined.
    throw AcRxFatalError(message != nullptr ? std::wstring(message) : std::wstring());
}

// Initialised with a function's address, a constant, so the hook is in place before any load-time
// initialiser runs.
AcRxFatalErrorHook currentHook = &throwFatalError;

} // namespace

// The base gets the text as UTF-8 for what(); message() keeps the wide original.
AcRxFatalError::AcRxFatalError(const std::wstring& message)
    : std::runtime_error(toUtf8(message)), text(message) {}

AcRxFatalErrorHook acrxSetFatalErrorHook(AcRxFatalErrorHook hook) {
    AcRxFatalErrorHook previous = currentHook;
    // Null is replaced by the default here, so currentHook is never null and acrx_abort can call
    // it unchecked. Passing the returned hook back in restores the earlier handling.
    currentHook = hook != nullptr ? hook : &throwFatalError;
    return previous;
}

void acrx_abort(const ACHAR* message) {
    currentHook(message);
    // Reached only when a hook returns; it keeps the [[noreturn]] promise the callers are compiled
    // against.
    std::abort();
}
