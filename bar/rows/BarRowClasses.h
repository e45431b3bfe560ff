// Registration of the bar row's classes with the host.
#pragma once

/// Registers OmRcBarRowReference and OmRcBarRowVarReference below it, as the product's bar module
/// does when it loads. Its parent must be registered first (registerBarPlacementClasses). A class
/// registered already is left as it is.
void registerBarRowClasses();
