// The redirect of the host's sub-entity marker writer for one polyline drawn
// through a world draw: the host's polyline primitive writes markers of its
// own into its drawing stream, and while the redirect lives every one of them
// is replaced by the caller's selection marker.
#pragma once

#include "host/gi/AcGi.h"
#include "host/gi/Whip.h"
#include "host/win/ImportTable.h"

/// The address-table entry of the import `name` of `library`. Only the first
/// descriptor whose library name equals `library` without regard to case is
/// searched, its name table and address table entry by entry together until
/// either ends; entries imported by ordinal are passed over, and a name is
/// compared exactly after its two-byte hint. Null when not found.
FARPROC* findImportEntry(const ImportDescriptor* directory, const char* library, const char* name);

/// Takes the place of the host's marker writer while redirected: calls the
/// saved writer with the stream and the drawing mode unchanged and the saved
/// selection marker in place of `marker`. Left in the entry after a redirect
/// whose restore was refused, it passes `marker` through to the saved writer.
void plineMarkerTrampoline(Whip* stream, DrawingMode mode, Adesk::Int64 marker);

/// Redirects the main program's import of the marker writer ("dswhip.dll")
/// to plineMarkerTrampoline for its own lifetime, on the stack of one
/// plineWithMarker call. When the import is missing or its memory cannot be
/// made writable, nothing is redirected and the host keeps its markers. When
/// the memory cannot be made writable again at the end, the entry keeps the
/// trampoline and the saved writer is kept with it, so the entry never points
/// to a trampoline without a writer to call; the next redirect takes the
/// entry over and tries the restore again. The state is process-wide: one
/// redirect at a time, on the host's drawing thread.
class PlineMarkerRedirect {
public:
    explicit PlineMarkerRedirect(Adesk::LongPtr marker);
    ~PlineMarkerRedirect();
    PlineMarkerRedirect(const PlineMarkerRedirect&) = delete;
    PlineMarkerRedirect& operator=(const PlineMarkerRedirect&) = delete;

    /// True when the host's markers are being replaced.
    bool isActive() const { return entry != nullptr; }

private:
    FARPROC* entry = nullptr;
};
