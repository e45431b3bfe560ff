// Writes a whole database into the host's binary container (see
// DwgContainerFormat.h). Callers can rely on: the same database gives the
// same bytes; each object files itself through dwgOutFields with the file
// filer; a proxy is written under the class it was saved with, its data as
// kept; erased objects are left out.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class AcDbDatabase;

class DwgContainerWriter {
public:
    explicit DwgContainerWriter(AcDbDatabase& database) : db(database) {}

    /// The file's bytes into `out`. On failure the status of the object that
    /// could not be written, and message() names it; an object that writes a
    /// real that is not finite, which no reader takes back, fails with
    /// eInvalidInput and the message of a refused save.
    Acad::ErrorStatus write(std::vector<Adesk::UInt8>& out);
    /// The same bytes given to `sink` in pieces as the content is made, the
    /// head's room (zeros) first, and once every object is written the head
    /// given to `putHead`, to be put over that room: a large drawing's
    /// content is never held whole. A failed write stops between pieces, so
    /// that what the sink took is to be dropped.
    Acad::ErrorStatus write(const std::function<void(std::span<const Adesk::UInt8>)>& sink,
                            const std::function<void(std::span<const Adesk::UInt8>)>& putHead);
    const std::wstring& message() const { return failure; }

private:
    AcDbDatabase& db;
    std::wstring failure;
};
