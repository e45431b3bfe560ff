// The summary command's dialog lists and the texts they own.
#include "summary/SummaryDialogLists.h"

#include "host/rx/Utf16Text.h"

#include <algorithm>

SummaryDialogLists::SummaryDialogLists() = default;

// The texts are freed here too: a command that ends early, before its dialog
// ran, must not leave them behind.
SummaryDialogLists::~SummaryDialogLists() {
    freeTexts();
}

void SummaryDialogLists::appendText(AcArray<char16_t*>* texts, std::wstring_view text) {
    const std::u16string units = toUtf16(text);
    auto* copy = new char16_t[units.size() + 1];
    std::copy(units.begin(), units.end(), copy);
    copy[units.size()] = u'\0';
    try {
        texts->append(copy);
    } catch (...) {
        delete[] copy;
        throw;
    }
}

void SummaryDialogLists::freeTexts() {
    for (AcArray<char16_t*>* texts : {&formworkNames, &layerKeywords}) {
        for (char16_t* text : *texts)
            delete[] text;
        texts->removeAll();
    }
}
