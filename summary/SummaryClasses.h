// Registration of the summary's classes with the host.
#pragma once

/// Registers the summary, as the summary module does when it loads. The
/// core's bases must be registered first (registerCoreClasses). A class
/// registered already is left as it is.
void registerSummaryClasses();
