// The file names that differ between the host releases a deliverable is built
// for. The core is compiled once, so the names come from ProductRelease.cpp,
// which every module that links the core compiles itself with its own
// OMRC_HOST_RELEASE (18 when the module does not set it).
#pragma once

/// The host release this module is built for: 18 or 17.
int productHostRelease();

/// The product's base module: "OmVxBase18.dbx", or "OmVxBase17.dbx" for 17.
const wchar_t* baseModuleFileName();

/// The product-wide resource library: "OmVxBase18.vxr", or "OmVxBase17.vxr".
const wchar_t* baseResourceFileName();
