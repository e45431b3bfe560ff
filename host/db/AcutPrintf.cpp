// acutPrintf writes to the transcript through the safe formatter.
#include "host/ed/AcutPrintf.h"

#include "host/ed/Transcript.h"

int acutPrintfArgs(const ACHAR* format, std::span<const FormatArg> args) {
    if (format == nullptr)
        return RTERROR;
    const std::optional<std::wstring> text = formatQuotedArgs(format, args);
    if (!text)
        return RTERROR;
    hostTranscript().append(*text);
    return RTNORM;
}

int acedPrompt(const ACHAR* text) {
    if (text == nullptr)
        return RTERROR;
    hostTranscript().append(text);
    return RTNORM;
}
