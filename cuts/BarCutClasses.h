// Registration of the bar cut's classes with the host.
#pragma once

/// Registers the bar cut, the ring cut and the row cut, as the cut-view module does when it loads.
/// The core's bases must be registered first (registerCoreClasses). A class registered already is
/// left as it is.
void registerBarCutClasses();
