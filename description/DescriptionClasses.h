// Registration of the description subsystem's classes with the host.
#pragma once

/// Registers the description base, the bar description and the bar row
/// dimension, as the modules that make them do when they load. The core's bases must be registered
/// first (registerCoreClasses). A class registered already is left as it is.
void registerDescriptionClasses();

/// Registers the project's stand-ins of the classes the system only looks
/// up by name ("OmShDimension", "OmShBarDescriptionPlain"), as the stand-in
/// description module does when it loads. registerDescriptionClasses must
/// have run.
void registerDescriptionLookupClasses();
