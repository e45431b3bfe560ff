// Opening the figure of a closed bar: the user picks a summary and a point
// near where its figure opens, and the opening dialog of the summary dialog
// library edits the summary's opening parameters.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

/// The command body: 0 when no summary was picked; the point input's status
/// when it ended other than with a point or Enter; the message box's answer
/// when the dialog library is missing; otherwise what freeing the library
/// answered. The record is written back whatever the dialog answers.
OM_EXPORT Adesk::Int32 StirrupOpening();
