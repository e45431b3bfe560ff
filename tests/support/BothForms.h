// The frame of a test that files an object, or saves a whole drawing, in
// both forms and checks what comes back: each form runs under its name in
// the trace, so a failure says which form broke.
#pragma once

#include "tests/support/DrawingFiles.h"

#include "host/db/AcDb.h"
#include "host/rx/AcadErrorStatus.h"

#include <functional>

class AcDbDatabase;
class AcDbObject;

namespace omrc::test {

/// The two forms an object files itself in.
enum class FilerForm { dwg, dxf };

/// "DWG" or "DXF", for traces.
const char* formName(FilerForm form);

/// Runs `body` for the DWG form, then the DXF form.
void forBothForms(const std::function<void(FilerForm)>& body);

/// Writes `source` in `form` with a filer of `type` on `database` and reads
/// `target` from it (dwgRoundTripOn or dxfRoundTripOn).
Acad::ErrorStatus roundTripOn(FilerForm form, const AcDbObject& source, AcDbObject& target,
                              AcDb::FilerType type, AcDbDatabase* database);

/// What a drawing's round trip in the frame below promises.
enum class DrawingTrip {
    /// Saved, opened and saved again to the same bytes.
    sameBytes,
    /// The same after a first pass through a file, for a drawing built with
    /// values filing never makes.
    settledSameBytes,
    /// Saved and opened; the second save may differ.
    opens,
};

/// For the container, then the DXF form, in a folder of its own: `db` goes
/// through a file as `trip` says, and `check` sees the trip, whose drawing
/// opened. The test fails for a form whose drawing does not open, or whose
/// second save breaks the promise.
void forBothDrawingForms(AcDbDatabase& db, DrawingTrip trip,
                         const std::function<void(const DrawingRoundTrip&, DrawingForm)>& check);

} // namespace omrc::test
