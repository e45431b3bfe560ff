// Registration of the object model's classes with the host.
#pragma once

/// Registers the five persistent base classes and VxStringArray, as the
/// product's bar module does when it loads; the system's own classes only
/// ever look them up by name. A class registered already (by another module
/// or an earlier call) is left as it is.
///
/// The bases are abstract: no pseudo-constructor, DWG and maintenance version
/// 0, proxy flags 0, and their names in capitals as DXF names.
void registerCoreClasses();
