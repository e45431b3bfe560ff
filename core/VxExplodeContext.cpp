// The explode draw's context answers.
#include "core/VxExplodeContext.h"

#include "host/db/AcDbHostApplicationServices.h"

// Answers a drawing routine's questions about its surroundings during explode: the database is
// asked of the host's services at each call, and the rest are constants.
AcDbDatabase* VxExplodeContext::database() const {
    return acdbHostApplicationServices()->workingDatabase();
}

Adesk::Boolean VxExplodeContext::isPsOut() const {
    return Adesk::kFalse;
}

Adesk::Boolean VxExplodeContext::isPlotGeneration() const {
    return Adesk::kFalse;
}

AcCmEntityColor VxExplodeContext::effectiveColor() const {
    return AcCmEntityColor(0, 0, 0);
}
