// Registration of the bar family's classes with the host.
#pragma once

#include "host/rx/AcRxClass.h"

/// Registers the item register object and the definition subclasses, parent
/// first, as the product's bar module does when it loads. The bar definition
/// must be registered first (registerBarDefinitionClasses). A class
/// registered already is left as it is. The item registers pass
/// `appNameChange` on to the host with their registration.
/// Beside it stand the rows of barKinds (bar/definition/BarKindTraits.h):
/// what the bar definition reads of each kind, so a new kind gets a row.
void registerBarFamilyClasses(AppNameChangeFuncPtr appNameChange = nullptr);
