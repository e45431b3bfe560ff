// Copies of text into fixed buffers.
#pragma once

#include "host/rx/Adesk.h"

#include <span>
#include <string_view>

/// Copies `text` into `buffer` and terminates it. A text longer than the
/// buffer's room is cut to buffer.size() - 1 characters, so nothing is
/// written past the buffer; an empty buffer is left alone.
void copyBounded(std::wstring_view text, std::span<ACHAR> buffer);
