// The module-wide objects every module that carries the core owns: built
// when the module loads, before the host calls its entry point, and destroyed
// when it unloads, in the reverse order. The library cache comes first
// (DllArray::instance()); each later subsystem defines its own objects in its
// own folder and asks for the cache before them (see
// buildLibraryCacheFirst), so whatever order the linker gives their files,
// the cache outlives every one of them. None is shared between two modules:
// each has its own set.
#pragma once

class DllArray;

/// The module's library cache, built on first use. A file that defines a
/// module-wide object initialises a variable of its own from this call
/// before that object, so the cache is built before the object and destroyed
/// after it: what the object holds may come from a library the cache keeps
/// loaded.
DllArray& buildLibraryCacheFirst();
