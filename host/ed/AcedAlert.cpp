// The alert box, written to the transcript.
#include "host/ed/AcedAlert.h"

#include "host/ed/Transcript.h"

#include <string>

int acedAlert(const ACHAR* message) {
    const std::wstring text = message != nullptr ? message : L"";
    hostTranscript().append(L"[alert]\n" + text + L"\n");
    return RTNORM;
}
