// Loading the summary dialog library for one command, and the numbered texts
// its commands show.
#include "modules/korvane/KorvaneDialogs.h"

#include "core/ProductMessageBox.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"
#include "modules/korvane/KorvaneUtilities.h"

#include <array>

namespace {

/// A loaded text holds at most this many characters.
constexpr int kTextSize = 300;

} // namespace

bool ConcreteTexts::load(std::initializer_list<UINT> ids) {
    const HMODULE library = LoadLibraryW(L"OmRcConcrete.vxr");
    if (library == nullptr) {
        showMessage(L"Can't load library OmRcConcrete.vxr", MB_ICONERROR);
        return false;
    }
    for (const UINT id : ids) {
        std::array<ACHAR, kTextSize> buffer{};
        const int length = LoadStringW(library, id, buffer.data(), kTextSize);
        // LoadStringW answers 0 for an id the library lacks, which stores an empty text. A text of
        // 350 characters is cut to 299, as the buffer also holds the terminator.
        texts[id].assign(buffer.data(), static_cast<std::size_t>(length > 0 ? length : 0));
    }
    // The texts were copied into the map, so they remain usable after the library is gone.
    FreeLibrary(library);
    return true;
}

std::wstring ConcreteTexts::text(UINT id, std::wstring_view suffix) const {
    const auto found = texts.find(id);
    std::wstring whole = found != texts.end() ? found->second : std::wstring();
    whole += suffix;
    return whole;
}

int ConcreteTexts::show(UINT id, UINT flags, std::wstring_view suffix) const {
    return showMessage(text(id, suffix).c_str(), flags);
}

SummaryDialogLibrary::SummaryDialogLibrary(std::wstring missingLibrary,
                                           std::wstring missingFunction)
    : library(LoadLibraryW(kSummaryDialogLibrary)), missingFunction(std::move(missingFunction)) {
    // With an empty message the library is missing silently, and missingLibraryAnswer stays 0;
    // callers have to ask isLoaded.
    if (library == nullptr && !missingLibrary.empty())
        missingAnswer = showMessage(missingLibrary.c_str(), MB_ICONERROR);
}

// `missingFunction` stays without a value, which makes find use the module's resource message.
SummaryDialogLibrary::SummaryDialogLibrary() : library(LoadLibraryW(kSummaryDialogLibrary)) {
    if (library == nullptr)
        missingAnswer = messageByResource(kMissingLibraryText, MB_ICONERROR, kSummaryDialogLibrary);
}

SummaryDialogLibrary::~SummaryDialogLibrary() {
    free();
}

// Clearing the handle makes a second call harmless: it answers 0, and the destructor has nothing
// left to free. Function pointers obtained earlier must not be called after this.
BOOL SummaryDialogLibrary::free() {
    if (library == nullptr)
        return 0;
    const BOOL freed = FreeLibrary(library);
    library = nullptr;
    return freed;
}

FARPROC SummaryDialogLibrary::find(const char* name, bool quietly) const {
    if (library == nullptr)
        return nullptr;
    const FARPROC function = GetProcAddress(library, name);
    if (function == nullptr && !quietly) {
        // A missing function has three outcomes: a given text is shown, an empty one silences the
        // message, and no value falls back to the resource message.
        if (missingFunction) {
            if (!missingFunction->empty())
                showMessage(missingFunction->c_str(), MB_ICONERROR);
        } else
            messageByResource(kMissingFunctionText, MB_ICONERROR, kSummaryDialogLibrary);
    }
    return function;
}
