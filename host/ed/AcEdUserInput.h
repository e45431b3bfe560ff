// The editor's prompting input functions for points, texts, keywords and
// integers, answered from the host's scripted answers (ScriptedAnswers) as
// acedEntSel is. Callers can rely on: the prompt goes to the transcript and
// becomes the question; an empty answer is RTNONE (RTERROR where the
// function has no empty result, see each); a keyword is RTKWORD and is kept
// for acedGetInput; a prompt the script has no fitting answer for is
// cancelled, RTCAN, so no loop that asks again can hang.
#pragma once

#include "host/rx/AdsDefs.h"

#include <cstddef>
#include <string>

/// acedInitGet flags the host honours: an empty answer refused, and any word
/// taken as a keyword (arbitrary input).
constexpr int RSG_NONULL = 0x0001;
constexpr int RSG_OTHER = 0x0080;

/// Sets the flags and keywords ("Close Undo": words separated by spaces, the
/// capitals of each the shortest abbreviation) of the next input call only.
/// RTNORM.
int acedInitGet(int flags, const ACHAR* keywords);

/// What acedInitGet set for the next input call.
struct InputSettings {
    int flags = 0;
    std::wstring keywords;
};

/// Uses up the settings of acedInitGet, for the host's input functions that
/// live elsewhere (acedEntSel, the base module's input stand-ins).
InputSettings takeInputSettings();

/// Asks for a point (UCS). RTNORM with the point; RTNONE for an empty
/// answer; RTKWORD; RTCAN. The base point only draws the rubber band, which
/// the stand-in has not; it may be null. A null `result` is RTERROR.
int acedGetPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result);

/// Asks for the opposite corner of a rectangle from `basePoint`, in the UCS
/// as acedGetPoint does; a null base point is RTERROR.
int acedGetCorner(const ads_point basePoint, const ACHAR* prompt, ads_point result);

/// Asks for a text of at most bufLen - 1 characters. RTNORM with the text
/// (an empty answer is the empty text); RTCAN; RTERROR for a null `result`
/// or a zero bufLen, and for an answer that does not fit or holds a null
/// character, which is refused in words (refuseAnswer) and never cut short
/// (a file name cut short would name another file). `cronly` is the host's
/// "spaces allowed" switch; a scripted answer holds spaces only when quoted.
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen);

/// Asks for a text as acedGetString does, taken whole whatever its length,
/// for the callers that keep it in a string of their own (a number typed
/// with many digits is still a number). RTNORM with the text in `result`;
/// RTCAN; RTERROR for a text holding a null character, refused in words.
int getWholeString(const ACHAR* prompt, std::wstring& result);

/// Asks for one of the keywords of acedInitGet. RTNORM with the keyword;
/// RTNONE for an empty answer; RTCAN; RTERROR as acedGetString, a word of
/// arbitrary input too long for the buffer refused in words.
int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen);

/// Asks for an integer. RTNORM with it; RTNONE for an empty answer; RTKWORD;
/// RTCAN. A null `result` is RTERROR.
int acedGetInt(const ACHAR* prompt, int* result);
