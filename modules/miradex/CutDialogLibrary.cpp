// Loading the cut-view dialog library for one command.
#include "modules/miradex/CutDialogLibrary.h"

#include "host/db/AcutPrintf.h"
#include "host/win/WinModule.h"

#include <string>

CutDialogLibrary::CutDialogLibrary() : library(LoadLibraryW(kCutDialogLibrary)) {
    if (library == nullptr)
        acutPrintf(L"\nLibrary 'Miradex.dll' not found!");
}

CutDialogLibrary::~CutDialogLibrary() {
    if (library != nullptr)
        FreeLibrary(library);
}

FARPROC CutDialogLibrary::find(const char* name) const {
    if (library == nullptr || name == nullptr)
        return nullptr;
    const FARPROC function = GetProcAddress(library, name);
    if (function == nullptr) {
        // The name goes in as an argument, never as part of the format.
        const std::wstring wide(name, name + std::char_traits<char>::length(name));
        acutPrintf(L"\nFunction '%s' not found!", wide.c_str());
    }
    return function;
}
