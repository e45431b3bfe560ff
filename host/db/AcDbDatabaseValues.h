// The statement of the header values a drawing can hold: the current layer
// and text style, the tile and ortho modes, the measurement, the unit, the
// isolines and the UCS. Each is one a drawing can draw, save and read back.
// The setters of the database refuse a value it refuses, and both drawing
// readers take what a new drawing has in its place, naming it, so a value a
// file, a command or a variable brings is checked wherever it arrives.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

#include <string>
#include <vector>

/// The most isolines a drawing draws a surface with.
inline constexpr Adesk::Int64 kMostIsolines = 2047;

/// The header values of a drawing as a file gives them, each as wide as a
/// file may write it. A member the file does not give keeps what a new
/// drawing has.
struct DrawingHeaderValues {
    /// The current layer and text style the file names, null when the
    /// drawing lacks them; how it names each, in words for a message
    /// (layer "Walls", object 2A), empty when it names none, which gives
    /// a new drawing's.
    AcDbObjectId currentLayer;
    std::wstring layerNamed;
    AcDbObjectId currentTextStyle;
    std::wstring textStyleNamed;
    Adesk::Int64 tilemode = 1;
    Adesk::Int64 orthomode = 0;
    Adesk::Int64 measurement = AcDb::kEnglish;
    /// An AcDbDatabase::UnitsNaming, and the unit when it is `set`.
    Adesk::Int64 unitsNaming = static_cast<Adesk::Int64>(AcDbDatabase::UnitsNaming::byMeasurement);
    Adesk::Int64 units = AcDb::kUnitsUndefined;
    Adesk::Int64 isolines = 4;
    AcGePoint3d ucsOrigin = AcGePoint3d::kOrigin;
    AcGeVector3d ucsXAxis = AcGeVector3d::kXAxis;
    AcGeVector3d ucsYAxis = AcGeVector3d::kYAxis;
};

/// The header variables of the statement, each as a DXF file names it.
enum class HeaderVariable {
    currentLayer,     // $CLAYER
    currentTextStyle, // $TEXTSTYLE
    orthomode,        // $ORTHOMODE
    tilemode,         // $TILEMODE
    measurement,      // $MEASUREMENT
    isolines,         // $ISOLINES
    units,            // $INSUNITS
    ucsOrigin,        // $UCSORG
    ucsAxes,          // $UCSXDIR and $UCSYDIR, which only hold together
};

/// What `values` holds of `variable` that no drawing (`db`, for the
/// records its current layer and text style name) can hold, in the user's
/// words; empty when the value holds.
std::wstring headerValueFault(const AcDbDatabase& db, const DrawingHeaderValues& values,
                              HeaderVariable variable);

/// Gives `db`, a drawing being read, the header values of its file: each
/// variable that holds as the file gives it, and each other one as a new
/// drawing has it. The current layer and text style a file does not name
/// are "0" and "STANDARD" when the drawing has them. A line for each
/// variable taken anew, naming it and its fault.
std::vector<std::wstring> takeFileHeaderValues(AcDbDatabase& db, DrawingHeaderValues values);

/// True when `recordId` is a live record of the symbol table `tableId`.
bool isLiveRecordOf(AcDbObjectId tableId, AcDbObjectId recordId);
