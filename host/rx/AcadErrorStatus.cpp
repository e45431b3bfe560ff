// Texts of the status numbers, built from the same list as the enumeration so
// the two can never disagree.
#include "host/rx/AcadErrorStatus.h"

namespace {

struct StatusText {
    Acad::ErrorStatus status;
    const ACHAR* name;
    const ACHAR* meaning;
};

#define ACAD_ERROR_STATUS_TEXT(name, value, text) {Acad::name, L## #name, L##text},
constexpr StatusText kStatusTexts[] = {ACAD_ERROR_STATUSES(ACAD_ERROR_STATUS_TEXT)};
#undef ACAD_ERROR_STATUS_TEXT

const StatusText* findStatus(Acad::ErrorStatus es) {
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == es)
            return &entry;
    return nullptr;
}

} // namespace

const ACHAR* acadErrorStatusText(Acad::ErrorStatus es) {
    const StatusText* entry = findStatus(es);
    return entry != nullptr ? entry->name : L"eUnknownStatus";
}

const ACHAR* acadErrorStatusMeaning(Acad::ErrorStatus es) {
    const StatusText* entry = findStatus(es);
    return entry != nullptr ? entry->meaning : L"unknown status";
}
