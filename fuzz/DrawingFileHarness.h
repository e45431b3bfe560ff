// Feeds arbitrary bytes to the two drawing-file readers, shared by the
// libFuzzer targets and the seed replay of the test build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads `data` as a binary container into a fresh database. The length and
/// checksum in the head are set to match the content first, so the input
/// reaches the reader behind them. When the reader accepts the input, the
/// drawing is saved, opened and saved again in both forms, and again after
/// PLINE, ERASE, U and REDO have run on it as the current document (the
/// host's commands are registered for the run). Answers what
/// broke that fixed point (a file that cannot be opened again, or a second
/// save that differs from the first); "" when nothing did or the reader
/// refused the input. A crash or a sanitizer report is a finding too.
std::string containerInputFinding(const std::uint8_t* data, std::size_t size);

/// The same for `data` read as a DXF file.
std::string dxfInputFinding(const std::uint8_t* data, std::size_t size);

/// The libFuzzer targets' answer: 0, after aborting with the finding when
/// there is one, so that the fuzzer keeps the input.
int reportFinding(const std::string& finding);
