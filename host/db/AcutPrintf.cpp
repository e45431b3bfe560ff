// acutPrintf writes to the transcript through the safe formatter, by the
// hook the editor layer sets (the transcript is the editor's).
#include "host/db/AcutPrintf.h"

#include "host/win/UserHooks.h"

int acutPrintfArgs(const ACHAR* format, std::span<const FormatArg> args) {
    if (format == nullptr)
        return RTERROR;
    const std::optional<std::wstring> text = formatQuotedArgs(format, args);
    if (!text)
        return RTERROR;
    showToUser(*text);
    return RTNORM;
}

int acedPrompt(const ACHAR* text) {
    if (text == nullptr)
        return RTERROR;
    showToUser(text);
    return RTNORM;
}
