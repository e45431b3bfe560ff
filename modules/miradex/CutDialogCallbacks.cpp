// The exports the cut dialogs call back while they are open. GenCutView makes
// a cut view from formwork cuts that the caller names by id.
#include "modules/miradex/CutDialogCallbacks.h"

#include "cutview/CutViewCreation.h"
#include "cutview/CutViewState.h"
#include "host/ge/AcGePoint3d.h"

#include <type_traits>

OM_EXPORT void GenCutView(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                          AcGePoint3d* position) {
    // A missing list is taken as an empty one rather than read through.
    if (settings == nullptr || formworkCuts == nullptr || formworkCuts->isEmpty())
        return;
    currentCutViewSettings = settings;
    cutViewFormworkCuts = *formworkCuts;
    cutViewCreationMode = 3;
    createCutView(position, /*viewId=*/nullptr, /*fixedStartAngle=*/true);
}

static_assert(std::is_same_v<decltype(&GenCutView), GenCutViewFunction>);
