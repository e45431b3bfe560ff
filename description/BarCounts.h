// How many bars a description's reference lines point at in cut views,
// where bars drawn at one place with one orientation count together.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

/// Counts the bars of the same definition drawn at the place of the cut
/// `barCutId` (for a row cut, of its bar `barIndex`, else its first crossing
/// bar) in the cut's one cut view into `count`, appending the other cuts that
/// contributed to `foundCuts`, and gives the place. eOk; a failed open's
/// status; eNotThatKindOfClass (46) with "Cannot get a cutView" shown when
/// the cut does not name exactly one cut view.
int countBarsInCutViews(int& count, const AcDbObjectId& barCutId, int barIndex,
                        AcDbObjectIdArray& foundCuts, AcGePoint3d& referencePoint);

/// Counts over the reference lines (their ids and bar indices): `total` the
/// common count (1 without lines, 0 when the counts differ), `groupCounts`
/// (when given) one count per group of lines. Without `countRepeated` a cut
/// found at the place of an earlier line is not counted again. False when a
/// count failed.
bool countCutBars(unsigned& total, const AcDbObjectIdArray& referencedIds,
                  const AcArray<int>& barIndices, AcArray<int>* groupCounts, bool countRepeated,
                  int referencePointCount);
