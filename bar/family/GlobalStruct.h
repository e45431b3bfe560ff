// The bar insertion workflow's module-wide state.
#pragma once

/// Built empty when the module loads and destroyed when it unloads (the one
/// instance is globalStruct, below). The insertion workflow keeps its
/// work lists and its recent insertions here; a class of its own, with a
/// virtual destructor, so that what the workflow adds is released with it.
class GlobalStruct {
public:
    GlobalStruct() = default;
    virtual ~GlobalStruct() = default;

    GlobalStruct(const GlobalStruct&) = delete;
    GlobalStruct& operator=(const GlobalStruct&) = delete;
};

/// The bar insertion workflow's state, built after the library cache (see
/// core/ModuleObjects.h).
extern GlobalStruct globalStruct;
