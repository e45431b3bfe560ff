// A drawing for the bar tests: the system's classes registered as the bar
// module registers them, and a database that is the working drawing while the
// test runs.
#pragma once

#include "host/db/AcDbDatabase.h"

namespace omrc::test {

/// Registers the object model's, the bar definition's, the bar family's, the
/// placement's and the row's classes; safe to call again.
void registerBarClasses();

/// A fresh default drawing, the working drawing from construction to
/// destruction.
class BarDrawing {
public:
    BarDrawing();
    ~BarDrawing();
    BarDrawing(const BarDrawing&) = delete;
    BarDrawing& operator=(const BarDrawing&) = delete;

    AcDbDatabase db;

private:
    AcDbDatabase* previousWorking;
};

} // namespace omrc::test
