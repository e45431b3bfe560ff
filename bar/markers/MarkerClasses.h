// Registration of the marker entities with the host.
#pragma once

/// Registers the arrow and cross markers, as the product's bar module does
/// when it loads. A class registered already is left as it is.
void registerMarkerClasses();
