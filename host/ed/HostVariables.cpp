// The host variables: the editor's own, kept here, and the drawing's and the
// view's, read from where they live so that no copy can fall out of step.
#include "host/ed/HostVariables.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/ActiveViewport.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

/// Where a variable lives and what it takes.
enum class Home { editor, drawing, view };

// The limits are read by acedSetVar for RTSHORT rows alone, so the zeros in the text and real rows
// restrict nothing. Both ends are included in the range.
struct VariableRule {
    const ACHAR* name;
    Home home;
    short type;
    bool readOnly;
    int lowest;
    int highest;
};

// The largest value a short can hold, so a row with this upper limit is bounded only from below:
// CVPORT refuses 0 but takes anything from 1 up.
constexpr int kNoLimit = std::numeric_limits<Adesk::Int16>::max();

// One line per variable the modules read or set.
constexpr std::array<VariableRule, 12> kRules = {{
    {L"CMDACTIVE", Home::editor, RTSHORT, true, 0, kNoLimit},
    {L"CMDNAMES", Home::editor, RTSTR, true, 0, 0},
    {L"CVPORT", Home::editor, RTSHORT, false, 1, kNoLimit},
    {L"ERRNO", Home::editor, RTSHORT, false, 0, kNoLimit},
    {L"INSUNITS", Home::drawing, RTSHORT, false, AcDb::kUnitsUndefined, AcDb::kUnitsMax},
    {L"OSMODE", Home::editor, RTSHORT, false, 0, kNoLimit},
    {L"PICKBOX", Home::editor, RTSHORT, false, 0, 50},
    {L"ISOLINES", Home::drawing, RTSHORT, false, 0, 2047},
    {L"MEASUREMENT", Home::drawing, RTSHORT, false, 0, 1},
    {L"ORTHOMODE", Home::drawing, RTSHORT, false, 0, 1},
    {L"TILEMODE", Home::drawing, RTSHORT, false, 0, 1},
    {L"VIEWSIZE", Home::view, RTREAL, true, 0, 0},
}};

const VariableRule* ruleOf(std::wstring_view name) {
    // The pointer handed out goes into the constant table, so it stays valid for the whole run.
    // Callers pass on the rule's name, the table's own spelling, instead of what the module typed.
    const auto it = std::ranges::find_if(
        kRules, [name](const VariableRule& rule) { return compareNoCase(rule.name, name) == 0; });
    return it == kRules.end() ? nullptr : &*it;
}

// Asked anew on each use, so a change of working database shows in the next read or write.
AcDbDatabase* workingDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

/// A drawing value; nullopt without a working database.
std::optional<Adesk::Int16> drawingValue(std::wstring_view name) {
    const AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return std::nullopt;
    if (compareNoCase(name, L"TILEMODE") == 0)
        return static_cast<Adesk::Int16>(db->tilemode() ? 1 : 0);
    if (compareNoCase(name, L"MEASUREMENT") == 0)
        return static_cast<Adesk::Int16>(db->measurement());
    if (compareNoCase(name, L"INSUNITS") == 0)
        return static_cast<Adesk::Int16>(db->insunits());
    if (compareNoCase(name, L"ORTHOMODE") == 0)
        return static_cast<Adesk::Int16>(db->orthomode() ? 1 : 0);
    // ISOLINES is the one drawing row left at this point. A new drawing row needs its own branch
    // above, or it would read as the isolines.
    return db->isolines();
}

bool setDrawingValue(std::wstring_view name, Adesk::Int16 value) {
    AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return false;
    if (compareNoCase(name, L"TILEMODE") == 0)
        return db->setTilemode(value != 0) == Acad::eOk;
    // The cast itself checks nothing; the row's range of 0 to 1 has been applied by acedSetVar
    // before the value arrives.
    if (compareNoCase(name, L"MEASUREMENT") == 0)
        return db->setMeasurement(static_cast<AcDb::MeasurementValue>(value)) == Acad::eOk;
    if (compareNoCase(name, L"INSUNITS") == 0)
        return db->setInsunits(static_cast<AcDb::UnitsValue>(value)) == Acad::eOk;
    if (compareNoCase(name, L"ORTHOMODE") == 0)
        return db->setOrthomode(value != 0) == Acad::eOk;
    // As in drawingValue, what falls through is taken to be ISOLINES, so the two chains of names
    // must be extended together.
    return db->setIsolines(value) == Acad::eOk;
}

/// Writes `value` into `result` in the form of its type.
int answer(const HostVariables::Value& value, resbuf* result) {
    // The answer is a single buffer, so a link left in the caller's result is dropped.
    result->rbnext = nullptr;
    if (const auto* number = std::get_if<Adesk::Int16>(&value)) {
        result->restype = RTSHORT;
        result->resval.rint = *number;
    } else if (const auto* real = std::get_if<double>(&value)) {
        result->restype = RTREAL;
        result->resval.rreal = *real;
    } else {
        ACHAR* copy = acutNewString(std::get<std::wstring>(value).c_str());
        // Tested before the type is written, so a failed copy never leaves a result marked RTSTR
        // without its text.
        if (copy == nullptr)
            return RTERROR;
        result->restype = RTSTR;
        result->resval.rstring = copy;
    }
    return RTNORM;
}

} // namespace

HostVariables::HostVariables() {
    reset();
}

void HostVariables::reset() {
    // Needed because emplace leaves an existing key alone: without it, values changed since the
    // start would survive the reset. The names below must match the editor rows of kRules, and the
    // type given here is the one set() holds each variable to.
    values.clear();
    values.emplace(L"CMDACTIVE", Adesk::Int16{0});
    values.emplace(L"CMDNAMES", std::wstring());
    values.emplace(L"CVPORT", Adesk::Int16{2});
    values.emplace(L"ERRNO", Adesk::Int16{0});
    values.emplace(L"OSMODE", Adesk::Int16{0});
    // Half the pick box's side, in pixels.
    values.emplace(L"PICKBOX", Adesk::Int16{3});
}

// The pointer goes into the map: a later set() changes the value it shows, and reset() leaves it
// dangling.
const HostVariables::Value* HostVariables::find(std::wstring_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

bool HostVariables::set(std::wstring_view name, Value value) {
    const auto it = values.find(name);
    // The index tells which alternative the variant holds, so a double (1) offered to CMDACTIVE, a
    // short (0), is refused. Neither range nor read-only state is checked here; acedSetVar does
    // that for the modules.
    if (it == values.end() || it->second.index() != value.index())
        return false;
    it->second = std::move(value);
    return true;
}

bool HostVariables::isReadOnly(std::wstring_view name) {
    const VariableRule* rule = ruleOf(name);
    return rule != nullptr && rule->readOnly;
}

HostVariables& hostVariables() {
    // Made at the first call and never deleted, so code running while the process shuts down can
    // still use it.
    static HostVariables* const variables = new HostVariables();
    return *variables;
}

int acedGetVar(const ACHAR* name, resbuf* result) {
    if (name == nullptr || result == nullptr)
        return RTERROR;
    const VariableRule* rule = ruleOf(name);
    if (rule == nullptr)
        return RTERROR;
    switch (rule->home) {
    case Home::editor: {
        const HostVariables::Value* value = hostVariables().find(rule->name);
        return value != nullptr ? answer(*value, result) : RTERROR;
    }
    case Home::drawing: {
        const std::optional<Adesk::Int16> value = drawingValue(rule->name);
        return value ? answer(*value, result) : RTERROR;
    }
    case Home::view:
        // The view is a drawing's: without one open there is none to read.
        if (workingDatabase() == nullptr)
            return RTERROR;
        return answer(hostActiveViewport().height, result);
    }
    return RTERROR;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
    if (name == nullptr || value == nullptr)
        return RTERROR;
    const VariableRule* rule = ruleOf(name);
    if (rule == nullptr)
        return RTERROR;
    // Type comes before range because rint means something only in a short buffer. Every row that
    // is not read-only is RTSHORT, so whatever passes here is a short.
    if (rule->readOnly || value->restype != rule->type)
        return RTREJ;
    // For PICKBOX, 0 and 50 pass while -1 and 51 are rejected, and the stored value stays as it
    // was.
    if (rule->type == RTSHORT &&
        (value->resval.rint < rule->lowest || value->resval.rint > rule->highest))
        return RTREJ;
    switch (rule->home) {
    case Home::editor:
        return hostVariables().set(rule->name, Adesk::Int16{value->resval.rint}) ? RTNORM : RTERROR;
    case Home::drawing:
        // setDrawingValue returns false both without a database and when the database refuses the
        // value; testing first keeps RTERROR for the former and RTREJ for the latter.
        if (workingDatabase() == nullptr)
            return RTERROR;
        return setDrawingValue(rule->name, value->resval.rint) ? RTNORM : RTREJ;
    case Home::view:
        return RTREJ;
    }
    return RTERROR;
}
