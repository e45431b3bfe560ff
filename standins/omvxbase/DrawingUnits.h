// The drawing's own settings: the base module keeps the drawing units per
// metre, the drawing scale and the current formwork element in the drawing, so that they are saved
// and opened with it, and so that every module reads the same settings whichever release of the
// base module it loads.
#pragma once

#include "core/UnitSettings.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

#include <optional>

/// Takes the working drawing's units per metre and drawing scale into
/// `record`; its size factor follows the units, since bar definitions keep
/// metres. A drawing that never had them set has 1 and 1. Without a working
/// drawing, or while its named-object dictionary cannot be read, `record`
/// keeps what it has.
void readDrawingUnits(UnitSettings* record);

/// Files the units per metre and the drawing scale in the working drawing.
/// eNoDatabase without one; the host's status when the record cannot be
/// opened or made.
Acad::ErrorStatus writeDrawingUnits(double unitsPerMetre, double drawingScale);

/// The working drawing's current formwork element (null: none); nothing
/// without a working drawing or while its record cannot be read.
std::optional<AcDbObjectId> readActualFormwork();

/// Files the current formwork element (null: none) in the working drawing,
/// its units kept. eNoDatabase without one.
Acad::ErrorStatus writeActualFormwork(AcDbObjectId formworkId);
