// Getting a new bar definition into the drawing: filing it under the wanted
// item number and settling a clash or a failed check with the user.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/Adesk.h"

#include <string>

class OmRcBarDefinition;

/// Files `definition` (new, open for write, in no drawing) under `itemNumber`
/// and answers the state:
/// - 1: filed under *outItemNumber, and closed;
/// - 2: an identical definition is filed under *outItemNumber; this one is released;
/// - 0: refused by the user or by a check (with a message); erased or released;
/// - -1: failed; erased when filed, else deleted.
/// A taken number asks the clash dialogs and retries after the older item
/// was erased or renumbered. The remembered answers (null, or -1 until asked,
/// 1 accepted, 0 refused) to the conflict codes 20093, 20094 and 20095 let
/// several calls ask each question once. `retryAsOpenShape` books a shape
/// whose closure does not fit once more as open; `reuseExisting` answers 2 for
/// an identical definition and a taken number alike. In every state the
/// caller no longer holds the definition.
int insertDefinition(OmRcBarDefinition* definition, Adesk::Int32 itemNumber,
                     Adesk::Int32* outItemNumber, Adesk::Int32* answerTooLong,
                     Adesk::Int32* answerSegmentTooShort, Adesk::Int32* answerRingTooSmall,
                     AcGeMatrix3d* outMatrix, bool quiet, bool retryAsOpenShape,
                     bool reuseExisting);

/// Why the last insertion has no bar: the message of the check that refused
/// it (state 0 with no answer of the user's behind it: a shape the drawing
/// cannot file), or, when it failed (state -1), why in the user's words as
/// a clause ("the next number 3 is taken too"); empty when it was filed or
/// an answer of the user gave it up.
const std::wstring& lastInsertionRefusal();

/// True when a placement of the definition filed under `itemNumber` lies in
/// the current document's model space (not erased); paper space and blocks
/// do not count. False on any failure.
bool isItemPlaced(Adesk::Int32 itemNumber);

/// Erases the definition filed under `item` (not forced); false when it is
/// missing or cannot be opened for write.
bool eraseItem(const ACHAR* item);

/// The name of the current formwork element's actual cut, for the first
/// member name of a new definition; false without one.
bool getCurrentMemberName(std::wstring* name);

/// Makes the yard copy of `source` (open) and links it to a base definition
/// with `count`: the base filed under `*baseNumber`, or with `makeBase` a new
/// one made from the source, unless the user picks an existing base of the
/// same diameter and first text through the position dialog. The yard
/// definition takes the source's class (spring, ring, binder, spatial or
/// plain) and the yard register's next number (0 under base 0). `*yardId`
/// receives its id, `*baseId` the base's, `*baseNumber` the number chosen.
/// The multiplier is given to a base only when above 1 or within 0.001 of it.
/// Answers 1 when linked, -1 on a failure, -2 when the number holds a base of
/// another diameter or first text, or something else than a base.
int makeYardDefinition(const OmRcBarDefinition* source, Adesk::Int32* baseNumber,
                       AcDbObjectId* yardId, AcDbObjectId* baseId, bool makeBase, double multiplier,
                       int count);
