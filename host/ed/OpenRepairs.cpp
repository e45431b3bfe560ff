// Repairs a module makes to a drawing as it opens.
#include "host/ed/OpenRepairs.h"

#include "host/ed/Transcript.h"

#include <string>

namespace {

bool& repaired() {
    static bool any = false;
    return any;
}

} // namespace

void reportOpenRepair(std::wstring_view what) {
    hostTranscript().appendLine(L"cadhost: repaired " + std::wstring(what));
    repaired() = true;
}

bool hadOpenRepairs() {
    return repaired();
}
