// Feeds arbitrary bytes to the two drawing-file readers, shared by the
// libFuzzer targets and the seed replay of the test build.
#pragma once

#include <cstddef>
#include <cstdint>

/// Reads `data` as a binary container into a fresh database. The length and
/// checksum in the head are set to match the content first, so the input
/// reaches the reader behind them. Answers 0; a fault shows as a crash or a
/// sanitizer report, never as a result.
int readDwgContainerInput(const std::uint8_t* data, std::size_t size);

/// Reads `data` as a DXF file into a fresh database. Answers 0.
int readDxfFileInput(const std::uint8_t* data, std::size_t size);
