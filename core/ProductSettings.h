// The current settings and states that the product's other modules keep: the
// settings records and concrete standard of the base module, the current
// formwork, the longest bar of the concrete library. Each call resolves its
// export anew; a missing module or export answers as each function says.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

class VxDataBar;
class VxDataBarDraw;
class VxDataConcrete;
class VxDataFormworkDraw;
class VxDataItemingBar;
class VxDataItemingNet;

/// Export signatures, shared with the modules that provide them.
using GetConcreteSettingsFunction = Adesk::Int32 (*)(VxDataConcrete* settings);
using GetConcreteStandardFunction = Adesk::Int32 (*)();
using GetDataBarFunction = VxDataBar* (*)();
using GetDataConcreteFunction = VxDataConcrete* (*)();
using GetDataBarDrawFunction = VxDataBarDraw* (*)();
using GetDataItemingBarFunction = VxDataItemingBar* (*)();
using GetDataItemingNetFunction = VxDataItemingNet* (*)();
using GetDataFormworkDrawFunction = VxDataFormworkDraw* (*)();
using GetActualFormworkFunction = AcDbObjectId (*)();
using ReadMaxLengthFunction = double (*)(Adesk::Int32 standard, double diameterMm);
using GetActualElementNameFunction = const ACHAR* (*)();

/// Fills the record with the base module's current concrete settings and
/// answers what the base module answers. Without the module or its export the
/// record keeps what it held, "Unable to find : %s" is shown with the error
/// icon, and the answer is the message box's.
int loadConcreteSettings(VxDataConcrete* settings);

/// The code of the current design standard; 0 when missing.
Adesk::Int32 currentConcreteStandard();

/// The base module's live records, not copies and not freed by the caller;
/// null when missing. Only the cut-view module asks for the formwork drawing
/// record.
VxDataBar* currentDataBar();
VxDataConcrete* currentDataConcrete();
VxDataBarDraw* currentDataBarDraw();
VxDataItemingBar* currentDataItemingBar();
VxDataItemingNet* currentDataItemingNet();
VxDataFormworkDraw* currentDataFormworkDraw();

/// The longest bar the current standard allows for the diameter (in
/// millimetres), in the unit of bar lengths; 0 when "OmRcConcrete.dll" or its
/// export is missing. A result not above 1e-10 means no limit.
double readMaxBarLength(double diameterMm);

/// The id of the current formwork element; without the base module or its
/// export "Unable to find : %s" is shown and the id is null.
AcDbObjectId getActualFormwork();

/// The name of the current formwork element, owned by "OmRcFormwork.arx";
/// without it or its export "Unable to find : %s" is shown and null answered.
const ACHAR* getActualElementName();

/// Checks a bar spacing (user units) against the bar settings' limits for the
/// diameter: 2 above the upper limit, else 1 below the minimum (factor times
/// diameter, at least the lower limit), else 0.
int compareWithBarLimits(double spacing, double diameter);
