// How many class objects the stand-in's class registry holds, listed and
// retired: a module that registers and deletes its classes at each load and
// unload keeps the same count after its first load.
#pragma once

#include <cstddef>

/// The classes listed in the class dictionary and the deleted ones kept for
/// a name registered again.
size_t acrxClassObjectCount();
