// The data version that opens the records of the system's classes.
#pragma once

#include "host/db/HeldValues.h"
#include "host/rx/AcadErrorStatus.h"

#include <string>
#include <utility>

/// What a reader answers right after a record's data version: eOk for a
/// version it reads (0 to `known`), else the record is left out of the
/// drawing the file opens into, named in the words of the class's
/// statement. A later version lays its fields out in a way this program
/// does not know, so nothing after the version is read: a record another
/// program raised costs that object alone, not the whole file.
template <class Filer>
Acad::ErrorStatus refuseUnknownVersion(Filer* filer, long long version, long long known) {
    std::wstring fault = HeldValues().version(version, known).fault();
    return fault.empty() ? Acad::eOk : filer->refuseValue(std::move(fault));
}
