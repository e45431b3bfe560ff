// acutPrintf: messages to the host's text window, which is the transcript.
// The format is a text in the host's printf style (formatQuoted), taken as
// quoted, so "%s" takes wide text and nothing is read past the arguments.
#pragma once

#include "host/rx/AdsDefs.h"
#include "host/win/QuotedFormat.h"

#include <array>
#include <span>

/// Writes the formatted text to the transcript: RTNORM; RTERROR, with
/// nothing written, for a null format or one the arguments do not fit.
int acutPrintfArgs(const ACHAR* format, std::span<const FormatArg> args);

template <class... Args> int acutPrintf(const ACHAR* format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return acutPrintfArgs(format, list);
}

/// Writes the text as it is (no format) to the transcript: RTNORM; RTERROR
/// for null.
int acedPrompt(const ACHAR* text);
