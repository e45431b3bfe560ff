// Every class the product's bar module registers, in one call.
#pragma once

/// Registers the object model's bases and the bar subsystems' classes,
/// parents first, and rebuilds the class hierarchy: what the bar module does
/// when it loads, and what a program without the module does to read the
/// system's objects. A class registered already is left as it is.
void registerBarModuleClasses();
