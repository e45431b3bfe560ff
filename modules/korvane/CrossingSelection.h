// The crossing selection of the product's description module
// "OmShDescription.arx": items picked by class, or a word typed instead.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <functional>

class AcDbObject;
class AcRxClass;

/// Units of the buffer that takes a typed word, terminator included.
inline constexpr std::size_t kCrossingTextUnits = 300;

/// A selection was made (the ids are in the list).
inline constexpr Adesk::Int32 kCrossingSelected = 0;
/// A keyword or other text was typed (into the text buffer).
inline constexpr Adesk::Int32 kCrossingTyped = 18;
/// The module or the function is missing.
inline constexpr Adesk::Int32 kCrossingMissing = 8;

/// SelectByCrossing: prompt; picked ids (out); pick point (out); two unused
/// pointers; a flag; the item class; two flags; the further classes; the
/// keyword list; the text buffer of kCrossingTextUnits (out); an unused
/// pointer; a flag; an unused pointer; 0. Answers kCrossingSelected,
/// kCrossingTyped, or another value that ends the caller's selection.
using SelectByCrossingFunction = Adesk::Int32 (*)(const ACHAR* prompt, AcDbObjectIdArray* picked,
                                                  AcGePoint3d* pickPoint, void*, void*, bool,
                                                  AcRxClass* itemClass, bool, bool,
                                                  const AcArray<AcRxClass*>* classes,
                                                  const ACHAR* keywords, ACHAR* typedText, void*,
                                                  bool, void*, Adesk::Int32);

/// Runs SelectByCrossing of "OmShDescription.arx", loaded for this call, as
/// the item relaying uses it (no keywords, no text buffer); kCrossingMissing
/// when the module or the function is missing.
Adesk::Int32 selectItemsByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                                   AcRxClass* itemClass, const AcArray<AcRxClass*>& classes);

/// Runs SelectByCrossing of "OmShDescription.arx", loaded for this call, with
/// a keyword list and a text buffer of kCrossingTextUnits that takes a typed
/// keyword or other word (kCrossingTyped); the point of the first pick goes
/// to `pickPoint`. kCrossingMissing when the module or the function is
/// missing.
Adesk::Int32 selectByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                              AcGePoint3d* pickPoint, AcRxClass* itemClass,
                              const AcArray<AcRxClass*>& classes, const ACHAR* keywords,
                              ACHAR* typedText);

/// The entities of the implied selection (made before the command) that
/// open for read and that `wanted` accepts, in selection order.
AcDbObjectIdArray impliedSelection(const std::function<bool(const AcDbObject*)>& wanted);
