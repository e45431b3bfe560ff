// The system's classes for the drawing-file fuzz targets, registered in the
// order the bar module registers them, so the readers make the system's own
// objects instead of proxies, as in a session with the modules loaded.
#pragma once

/// Registers every class the bar module registers; once per process.
void registerSystemClasses();
