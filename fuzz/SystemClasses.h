// Every class of the system, registered as in a session with all modules
// loaded, for the drawing-file fuzz targets.
#pragma once

/// Registers the bar module's classes and those the formwork, cut-view,
/// description and summary modules register, once; later calls do nothing.
void registerSystemClasses();
