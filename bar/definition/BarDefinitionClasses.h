// Registration of the bar definition's class with the host.
#pragma once

/// Registers OmRcBarDefinition, as the product's bar module does when it
/// loads; the system's own code only looks the class up by name. Its parent
/// must be registered first (registerCoreClasses). A class registered
/// already is left as it is.
void registerBarDefinitionClasses();
