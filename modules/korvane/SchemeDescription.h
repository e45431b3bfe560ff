// Adjusting the texts of a summary's figure by pointing at them: SchemeDesc
// hides or shows segment texts, ObliqueDesc sets or removes the directions of
// oblique labels. A pick is traced to one text or label by the selection
// marker the summary draws it with (Korvane::getTextMarkerRange).
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"
#include "host/rx/AdsDefs.h"
#include "host/win/WinTypes.h"

class UnitsAndInputs;

/// The command body: pick one summary, then its texts one by one; each text
/// picked toggles its hidden bit at the end (Enter). Typed input at the
/// first text prompt hides every text instead. A cancel at a text prompt
/// leaves the summary as it was.
OM_EXPORT void SchemeDesc();

/// The command body: select summaries and set the direction of all their
/// oblique labels (a keyword at the angle removes labels), or, after a
/// keyword at the selection, turn one picked label to the side pointed at.
OM_EXPORT void ObliqueDesc();

/// The module-wide keyword flag of ObliqueDesc's selections: -1 no keyword,
/// 0 a keyword was typed. Set to -1 before each selection, read and reset
/// right after it (the editor runs on one thread).
Adesk::Int32& obliqueKeywordFlag();

/// The selections' keyword callback: sends Enter to the document window,
/// which ends the selection, and sets the keyword flag to 0. Which keyword
/// was typed is not looked at. Answers no result list (null).
resbuf* obliqueKeywordCallback(const ACHAR* keyword);

/// All labels branch: one direction angle (in the UCS) for every oblique
/// label of the listed summaries; a keyword at the angle asks for the labels
/// to remove instead (a keyword there removes all of them).
void setObliqueLabelDirections(UnitsAndInputs& units, const AcDbObjectIdArray& summaries);

/// Single label branch: one picked oblique label is turned to the angle
/// given, along the side of its segment the user points at; a keyword at the
/// angle removes the label.
void placeObliqueLabel(UnitsAndInputs& units);
