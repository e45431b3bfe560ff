// Changes to a definition that every placement of its item shares: each is
// tried on a copy first, applied only when its outcome is acceptable, and
// told to the bar cuts that show the definition.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"

#include "core/ConflictQuestion.h"

int confirmDefinitionConflict(OmRcBarDefinition* definition, int status, bool passObject) {
    const int answer = askConflictQuestion(passObject ? definition : nullptr, status);
    if (answer == 1 && status == Acad::eAboveMaxBarLength)
        definition->setCheckFlags(definition->checkFlags ^ 1);
    return answer;
}
