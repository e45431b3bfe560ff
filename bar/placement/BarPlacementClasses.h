// Registration of the bar placement's classes with the host.
#pragma once

/// Registers OmRcBarReference, as the product's bar module does when it
/// loads. Its parent must be registered first (registerCoreClasses). A class
/// registered already is left as it is.
void registerBarPlacementClasses();
