// One entry that feeds an arbitrary stream to the DWG and DXF readers of the
// system's classes, shared by the libFuzzer target and the corpus replay test.
#pragma once

#include <cstddef>
#include <cstdint>

/// The first byte picks a reader; the rest is its stream. DWG readers get the
/// bytes as they are; DXF readers get them decoded into (group code, value)
/// items (see ReaderHarness.cpp). Answers 0; a fault shows as a crash or a
/// sanitizer report, never as a result.
int runReaders(const std::uint8_t* data, std::size_t size);
