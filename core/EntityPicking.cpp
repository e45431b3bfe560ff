// Picking an entity with its selection marker.
#include "core/EntityPicking.h"

#include "host/db/ResultBuffers.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

namespace {

/// ERRNO after an input function met an empty answer.
constexpr Adesk::Int16 kErrnoEmptyAnswer = 52;

/// The value of a host variable of type RTSHORT; 0 when it cannot be read.
Adesk::Int16 shortVariable(const ACHAR* name) {
    resbuf value{};
    if (acedGetVar(name, &value) != RTNORM || value.restype != RTSHORT)
        return 0;
    return value.resval.rint;
}

void setShortVariable(const ACHAR* name, Adesk::Int16 number) {
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = number;
    acedSetVar(name, &value);
}

/// acedEntSel until it answers something other than a miss; an empty answer
/// turns into RTNONE.
int askForEntity(const ACHAR* prompt, ads_name entity, ads_point point) {
    for (;;) {
        const int result = acedEntSel(prompt, entity, point);
        if (result != RTERROR)
            return result;
        if (isEmptyAnswer())
            return RTNONE;
    }
}

/// The entity and the selection marker of the first member of the set, as
/// acedSSNameX describes it: the selection method, the entity name and the
/// marker follow the opening RTLB. False when the description lacks them.
bool readPickDetails(const ads_name selection, ads_name entity, Adesk::Int32* marker) {
    resbuf* details = nullptr;
    if (acedSSNameX(&details, selection, 0) != RTNORM)
        return false;
    const resbuf* method = details != nullptr ? details->rbnext : nullptr;
    const resbuf* name = method != nullptr ? method->rbnext : nullptr;
    const resbuf* pickMarker = name != nullptr ? name->rbnext : nullptr;
    const bool complete = name != nullptr && name->restype == RTENAME && pickMarker != nullptr &&
                          pickMarker->restype == RTSHORT;
    if (complete) {
        entity[0] = name->resval.rlname[0];
        entity[1] = name->resval.rlname[1];
        *marker = pickMarker->resval.rint;
    }
    acutRelRb(details);
    return complete;
}

} // namespace

bool isEmptyAnswer() {
    return shortVariable(L"ERRNO") == kErrnoEmptyAnswer;
}

int pickEntityWithMarker(const ACHAR* prompt, AcDbObjectId* entityId, Adesk::Int32* marker) {
    const Adesk::Int16 savedSnapModes = shortVariable(L"OSMODE");
    setShortVariable(L"OSMODE", /*number=*/0);
    ads_name entity = {0, 0};
    ads_point point = {0.0, 0.0, 0.0};
    int result = askForEntity(prompt, entity, point);
    ads_name selection = {0, 0};
    if (result == RTNORM)
        result = acedSSGet(/*mode=*/nullptr, point, nullptr, /*filter=*/nullptr, selection);
    setShortVariable(L"OSMODE", savedSnapModes);
    if (result != RTNORM)
        return result;

    // Without the details the marker is unknown; a pick answered without it
    // would send the caller to the wrong part of the entity.
    const bool described = readPickDetails(selection, entity, marker);
    acedSSFree(selection);
    if (!described)
        return RTERROR;
    acdbGetObjectId(*entityId, entity);
    return RTNORM;
}
