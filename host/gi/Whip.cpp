// The drawing stream's marker writer and the host's import of it.
#include "host/gi/Whip.h"

#include "host/win/ImportTable.h"

namespace {

// A plain function taking the object first, because a pointer to a member function cannot be cast
// to FARPROC.
void exportedAddSubentityMarker(Whip* stream, DrawingMode mode, Adesk::Int64 marker) {
    stream->AddSubentityMarker(mode, marker);
}

} // namespace

void Whip::AddSubentityMarker(DrawingMode, Adesk::Int64 marker) {
    written.push_back(marker);
}

FARPROC* addSubentityMarkerEntry() {
    // The static makes the binding run once; a null result is kept too and not retried.
    static FARPROC* const entry =
        ImportTable::mainProgram().bind(kWhipLibrary, /*hint=*/0, kAddSubentityMarkerImport,
                                        reinterpret_cast<FARPROC>(&exportedAddSubentityMarker));
    return entry;
}

void writeSubentityMarker(Whip& stream, DrawingMode mode, Adesk::Int64 marker) {
    FARPROC* entry = addSubentityMarkerEntry();
    // Only the slot's address is cached, so its content is read anew here; with no slot, the
    // marker still reaches the stream directly.
    const auto writer = entry != nullptr ? reinterpret_cast<WhipAddSubentityMarker>(*entry)
                                         : &exportedAddSubentityMarker;
    writer(&stream, mode, marker);
}
