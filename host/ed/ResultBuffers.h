// Result-buffer chains as the host hands them out and takes them back.
// Callers can rely on: a buffer from acutNewRb is zeroed apart from its type;
// acutRelRb frees a whole chain, with the text of every buffer whose type
// holds text (RTSTR and the DXF text group codes) and the bytes of binary
// chunks, so a text put into a buffer must be a malloc'd copy.
#pragma once

#include "host/rx/AdsDefs.h"

/// A new buffer of that type, next null; null when memory runs out.
resbuf* acutNewRb(int type);

/// Frees every buffer of the chain that starts at `chain`; null is ignored.
/// Answers RTNORM.
int acutRelRb(resbuf* chain);

/// A malloc'd copy of `text` for a result buffer; null for null.
ACHAR* acutNewString(const ACHAR* text);
