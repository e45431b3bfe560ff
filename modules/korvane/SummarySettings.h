// The label settings of bar summaries that a drawing remembers, one record per
// design standard: a dictionary "OmRc_SummaryDict" in the named-object
// dictionary of the working database holds an Xrecord under the standard's
// key ("Mask_CSN", "Mask_EURO", "Mask_DIN", "Mask_NEN" for any other code)
// with exactly 90 showMainLabel, 1 mainLabelTemplate, 91 showSecondaryLabel
// and 2 secondaryLabelTemplate. The summary commands read the record before
// their dialog and write it after a confirmed one.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

struct SummaryParameters;

/// The key in the named-object dictionary.
inline constexpr const ACHAR* kSummarySettingsDictionary = L"OmRc_SummaryDict";

/// The record's key for a design standard code: 0 "Mask_CSN", 1 "Mask_EURO",
/// 2 "Mask_DIN", any other "Mask_NEN".
const ACHAR* summarySettingsKey(Adesk::Int32 standard);

/// Writes the four label fields into the record of the current standard,
/// making the dictionary and the Xrecord when missing. An entry under either
/// key that is not what it should be makes it write nothing.
void saveSummarySettings(const SummaryParameters& parameters);

/// Fills the four label fields from the record of the current standard,
/// values in any order; sets settingsFromDrawing to 1 only when all four were
/// there. Creates nothing; a missing or foreign entry leaves the record as
/// it was. Answers the status of opening, at last of closing, the
/// named-object dictionary.
Acad::ErrorStatus loadSummarySettings(SummaryParameters* parameters);
