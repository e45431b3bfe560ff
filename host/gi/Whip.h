// The drawing stream of the host's drawing-stream library "dswhip.dll", as
// far as the host's polyline primitive uses it: the sub-entity markers it
// writes. The host imports the marker writer by name, so every marker goes
// through the main program's import table (host/win/ImportTable.h), where a
// module may redirect it.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <vector>

/// How the stream draws what follows; the host's polyline draws in the
/// standard mode.
enum class DrawingMode : Adesk::Int32 {
    standard = 0,
};

/// One drawing stream, owned by whoever draws into it. Keeps the markers
/// written to it, in order.
class Whip {
public:
    void AddSubentityMarker(DrawingMode mode, Adesk::Int64 marker);
    const std::vector<Adesk::Int64>& markers() const { return written; }

private:
    std::vector<Adesk::Int64> written;
};

/// The marker writer as the library exports it: the member function's
/// object, then its arguments.
using WhipAddSubentityMarker = void (*)(Whip* stream, DrawingMode mode, Adesk::Int64 marker);

constexpr char kWhipLibrary[] = "dswhip.dll";
constexpr char kAddSubentityMarkerImport[] = "?AddSubentityMarker@Whip@@QEAAXVDrawingMode@@_J@Z";

/// The main program's import of the marker writer, bound when first asked
/// for; null only when the import table has no room for it.
FARPROC* addSubentityMarkerEntry();

/// Writes a marker as the host's polyline does: through whatever function
/// the import entry holds at the moment of the call.
void writeSubentityMarker(Whip& stream, DrawingMode mode, Adesk::Int64 marker);
