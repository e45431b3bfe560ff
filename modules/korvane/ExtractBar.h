// Extracting bar summaries one item at a time: the items still without a
// summary are listed in the modeless extension dialog; the user picks a bar
// cut (or a cut summary) or types an item text, and drags the new summary
// and its description into place.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

class OmRcBarCut;

/// The command body: the extension dialog, then selection and drag until the
/// user ends a selection or a drag.
OM_EXPORT void ExtractBar();

/// Every bar definition of "OMRC_BAR_DICT" into `definitions`; into
/// `offered` those without a summary made from summary parameters whose
/// (linked) definition a bar placement of a formwork cut places, in the
/// dictionary's order. The host's status when the dictionary cannot be read.
Acad::ErrorStatus collectExtractItems(AcDbObjectIdArray* definitions, AcDbObjectIdArray* offered);

/// The first placement that a formwork cut owning the definition holds of
/// it, searched owner by owner; eNullObjectId (16), `placement` null, when
/// there is none.
Acad::ErrorStatus findExtractSource(AcDbObjectId definitionId, AcDbObjectId* placement);

/// Whether the summary is dragged by the bar's first vertex: true for a row
/// cut and for a cut without vertices, false exactly when `point` is
/// strictly nearer the last vertex.
bool nearerBarEnd(const OmRcBarCut* cut, const AcGePoint3d& point);
