// Result-buffer chains as the host hands them out and takes them back.
// Callers can rely on: a buffer from acutNewRb is zeroed apart from its type;
// acutRelRb frees a whole chain, with the text of every buffer whose type
// holds text (RTSTR and the DXF text group codes) and the bytes of binary
// chunks, so a text put into a buffer must be a malloc'd copy; acutBuildList
// copies the texts it is given.
#pragma once

#include "host/rx/AdsDefs.h"

/// A new buffer of that type, next null; null when memory runs out.
resbuf* acutNewRb(int type);

/// Frees every buffer of the chain that starts at `chain`; null is ignored.
/// Answers RTNORM.
int acutRelRb(resbuf* chain);

/// A malloc'd copy of `text` for a result buffer; null for null.
ACHAR* acutNewString(const ACHAR* text);

/// A new chain from (type, value) pairs ended by a 0 type. The value's C type
/// follows the type, result type or DXF group code: a text (const ACHAR*,
/// copied; null for none), an int for 16-bit and 8-bit integers, an
/// Adesk::Int32 for 32-bit integers, a double for reals and angles, an
/// ads_point (a pointer to three doubles, a 2D point's third ignored) for
/// points, an ads_name for entity names; RTLB, RTLE, RTDOTE, RTNIL, RTT and
/// RTVOID take no value. Null, with nothing kept, for a type it does not
/// know or when memory runs out.
resbuf* acutBuildList(int type, ...);
