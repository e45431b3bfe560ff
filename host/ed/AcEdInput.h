// The editor's input functions, answered from the host's scripted answers
// (ScriptedAnswers): the prompt goes to the transcript and becomes the
// question. Callers can rely on the result codes RTNORM 5100, RTNONE 5000,
// RTERROR -5001, RTCAN -5002, RTREJ -5003 and RTKWORD -5005, and on this:
// a prompt the script has no fitting answer for (the script ran out, or its
// next answer is of another kind) is cancelled, RTCAN, so no loop that asks
// again can hang.
#pragma once

#include "host/rx/AdsDefs.h"

class AcDbObjectId;

#include <string>
#include <string_view>

/// Asks for one entity. A pick by handle takes that entity (a handle with no
/// live entity is a miss); a pick without a handle, or a point answer, takes
/// the entity found at the point (EntityPicker). RTNORM with the entity's
/// name and the picked point; a miss gives RTERROR with ERRNO 7; an empty
/// answer RTERROR with ERRNO 52; a keyword RTKWORD (acedGetInput gives it),
/// the keywords and arbitrary input being those acedInitGet set last;
/// a cancel RTCAN. Null `name` or `point` is RTERROR.
int acedEntSel(const ACHAR* prompt, ads_name name, ads_point point);

/// Copies the keyword of the last RTKWORD answer into `keyword` (at most
/// 511 characters and the terminator, the host's limit): RTNORM; RTERROR
/// when there is none or the argument is null.
int acedGetInput(ACHAR* keyword);

/// Forgets the last keyword; the host calls it between commands and tests
/// between cases.
void acedClearLastInput();

// For the host's other input functions.

/// Shows `prompt` (`standard` when it is null) in the transcript and answers
/// it as the question the scripted answers see.
std::wstring showInputPrompt(const ACHAR* prompt, const ACHAR* standard);

/// Keeps `word` as the keyword acedGetInput hands out.
void keepLastKeyword(std::wstring_view word);

/// A prompt as a message quotes it: without the line breaks and blanks
/// around it ("Specify end point of arc:").
std::wstring promptInWords(std::wstring_view prompt);

/// Refuses the answer the last prompt took, which the command cannot take
/// or mean: "*MESSAGE*" goes to the transcript as the host shows a
/// refusal, and a running script stops at the answer's line with the
/// message and fails the command, so nothing after it is read as a
/// command.
void refuseAnswer(std::wstring_view message);

/// Refuses a pick at `prompt` that found `id`, an entity of another kind
/// than `kind` ("bar cut"): the message names what was found and the
/// prompt, as a pick that finds nothing does.
void refusePickOfOtherKind(AcDbObjectId id, const ACHAR* kind, const ACHAR* prompt);
