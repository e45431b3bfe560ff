// The conflict question: the bar library's dialog for the three length
// conflicts a definition may be accepted with. It lives beside the definition
// because a refused definition is asked to erase itself.
#include "bar/definition/ConflictQuestion.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ErrorReports.h"

#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinUser.h"

namespace {

constexpr int kUnknownConflict = 5311;

/// The bar library's question for a length conflict; 0 for any other code.
int questionFor(int code) {
    switch (code) {
    case Acad::eAboveMaxBarLength:
        return 5339;
    case Acad::eBelowMinSegment:
        return 5340;
    case Acad::eRingBendCheck:
        return 5341;
    default:
        return 0;
    }
}

} // namespace

int askConflictQuestion(OmRcBarDefinition* definition, int code) {
    if (code == Acad::eOk)
        return kConflictGoOn;
    const int question = questionFor(code);
    if (question == 0) {
        QTRError(kUnknownConflict, MB_ICONERROR, /*extra=*/0);
        return -1;
    }
    if (errBar(adsw_acadMainWnd(), question, /*flags=*/1) == IDYES)
        return kConflictGoOn;
    if (definition != nullptr)
        definition->eraseDefinition(false);
    return 0;
}
