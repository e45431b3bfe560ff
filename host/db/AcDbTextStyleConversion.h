// Conversions between a text style record of a database and the drawing
// interface's text style (AcGiTextStyle), which drawing routines fill from a
// record and explode writes back into one. Where a record must be found by
// name or made, the database given serves, else the host's working database.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbDatabase;
class AcGiTextStyle;

/// Fills `style` from the record `styleId`: style name, font file, big-font
/// file, text size, x scale and oblique angle. The statuses of opening the
/// record for read (eNullObjectId, eWasErased, eNotThatKindOfClass for
/// another object, eWasOpenForWrite ...); `style` is unchanged then.
Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& styleId);

/// Writes `style` into a text style record: the record `styleId` when it is
/// a live text style; otherwise the live record of `database` (null: the
/// working database) named after the style, made when there is none (a
/// style without a name gets the first free "GiTextStyle<n>"). `styleId`
/// receives the record. eNoDatabase when a record must be found or made and
/// there is no database; the statuses of opening the record or its table
/// for write otherwise.
Acad::ErrorStatus toAcDbTextStyle(const AcGiTextStyle& style, AcDbObjectId& styleId,
                                  AcDbDatabase* database = nullptr);

/// The same for the record named `styleName` (the style's own name when
/// null), made when there is none.
Acad::ErrorStatus toAcDbTextStyle(const AcGiTextStyle& style, const ACHAR* styleName,
                                  AcDbDatabase* database = nullptr);
