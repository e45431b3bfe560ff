// Registration of the description subsystem's classes with the host.
#pragma once

/// Registers the bar description and the bar row dimension, as the modules
/// that make them do when they load. The core's bases must be registered
/// first (registerCoreClasses). A class registered already is left as it is.
void registerDescriptionClasses();
