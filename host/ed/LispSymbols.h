// AutoLISP symbols as the modules read and set them with acedGetSym and
// acedPutSym. Callers can rely on: names compare without regard to case; a
// symbol holds a copy of the chain it was given; a symbol never set, or set
// to nil, reads as one RTNIL buffer; the chain acedGetSym hands out is a new
// copy, which the caller frees with acutRelRb.
#pragma once

#include "host/rx/AdsDefs.h"

#include <string_view>

/// The value of the symbol, a new chain, in *value: RTNORM; RTERROR for a
/// null or empty name or a null `value`.
int acedGetSym(const ACHAR* name, resbuf** value);

/// Binds the symbol to a copy of `value`; a null value or one whose first
/// buffer is RTNIL unbinds it. RTNORM; RTERROR for a null or empty name.
int acedPutSym(const ACHAR* name, resbuf* value);

/// Unbinds every symbol (a new session's state).
void clearLispSymbols();
