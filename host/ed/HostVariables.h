// The host variables the modules read and set with acedGetVar and acedSetVar.
// Callers can rely on: names compare without regard to case; each variable
// has one type (RTSHORT, RTREAL or RTSTR) and a write of another type is
// refused with RTREJ; an unknown name answers RTERROR; the drawing's own
// values (TILEMODE, MEASUREMENT, ISOLINES, ORTHOMODE) are those of the working database
// and answer RTERROR while there is none. A text read with acedGetVar is a
// new copy (malloc), which the caller frees with free().
#pragma once

#include "host/rx/AdsDefs.h"
#include "host/win/WinCrt.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

/// The editor's own variables and their values. CMDNAMES (the running
/// command's global name, "" between commands) is read-only to the modules:
/// the host sets it through set(). The others start as CMDACTIVE 0, CVPORT 2
/// (the first model-space viewport; 1 is paper space), ERRNO 0 and OSMODE 0.
/// VIEWSIZE is the height of the editor's viewport (ActiveViewport),
/// read-only, and like the drawing's values answers RTERROR while there is no
/// working database. There is one set per process (hostVariables()).
class HostVariables {
public:
    using Value = std::variant<Adesk::Int16, double, std::wstring>;

    HostVariables();

    /// The value of an editor variable; null for an unknown name (the
    /// drawing's values are not kept here).
    const Value* find(std::wstring_view name) const;

    /// Sets an editor variable, read-only ones included; false for an unknown
    /// name or a value of another type.
    bool set(std::wstring_view name, Value value);

    /// True for the variables the modules may not set.
    static bool isReadOnly(std::wstring_view name);

    /// Restores every variable to its starting value.
    void reset();

private:
    std::map<std::wstring, Value, NoCaseLess> values;
};

/// The host's one set of editor variables.
HostVariables& hostVariables();

/// Reads a variable into `result` (RTSHORT, RTREAL or RTSTR): RTNORM, or
/// RTERROR for an unknown name, a null argument, or a drawing value while
/// there is no working database.
int acedGetVar(const ACHAR* name, resbuf* result);

/// Sets a variable from `value`: RTNORM; RTERROR for an unknown name or a
/// null argument; RTREJ for a read-only variable, a value of another type or
/// one outside the variable's range.
int acedSetVar(const ACHAR* name, const resbuf* value);
