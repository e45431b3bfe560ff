// The bar scheme exports of Korvane.arx: other product modules call them by
// name to draw a bar definition's scheme into a box, to record it as proxy
// graphics, and to show and move the grips of its texts. Each drawing call
// builds a BarSchemeContext for itself and keeps nothing afterwards but what
// it writes into the caller's scheme-data stream (SchemeStream.h).
//
// The drawing exports answer 0 (drawn with the stored grips, or nothing
// drawn for a reason below), 1 (drawn, the grip list written), 2 (nothing
// drawn: the box is too small for the texts) or 3 (nothing drawn: no stream,
// or the layout failed). Nothing is drawn, answering 0, while a variable
// definition is dragged, when the stream cannot be read or written, and when
// a stirrup drawn for the first time has neither a placement in model space
// nor a formwork count to open it by. Colours use their low 16 bits.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

class AcGiWorldDraw;
struct BarSchemeContext;

OM_EXPORT int drawBarScheme(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                            AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y, int outlineColor,
                            int textColor, double textHeight, AcDbDwgFiler* stream,
                            int numberingStyle);
/// `straightBar` nonzero lays a two-vertex bar horizontally when it runs more
/// vertically than horizontally.
OM_EXPORT int drawBarScheme01(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar);
/// The texts in the text style record `textStyleId` at the text height with
/// `widthFactor`.
OM_EXPORT int drawBarScheme02(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                              double widthFactor, AcDbObjectId* textStyleId);
/// With the line weights of the texts and of the outline.
OM_EXPORT int drawBarScheme03(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                              double widthFactor, AcDbObjectId* textStyleId, int textLineWeight,
                              int outlineLineWeight);
/// The proxy graphics of a scheme without a stream: computed text places, a
/// stirrup opened at its start. Always 0.
OM_EXPORT int saveAsBarScheme(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight);
/// drawBarScheme03's proxy graphics; drawn even while dragging.
OM_EXPORT int saveAsBarScheme03(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                                AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                                int outlineColor, int textColor, double textHeight,
                                AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                                double widthFactor, AcDbObjectId* textStyleId, int textLineWeight,
                                int outlineLineWeight);

/// Appends the stored grips, read from the stream's position (the caller
/// sets it at the start), to `grips`; answers the filer's status. A count
/// that runs past the stream's end appends the pairs read before it.
OM_EXPORT int getSchemeGripPoints(AcDbDwgFiler* stream, AcGePoint3d* origin, AcGeVector3d* x,
                                  AcGeVector3d* y, AcGePoint3dArray* grips);
/// Moves the grips `indices` by `offset`, read and written from the stream's
/// position; answers the filer's status, 0 with nothing read for a box side
/// shorter than 1e-6. A grip list that cannot be read whole is not written.
OM_EXPORT int moveSchemeGripPointsAt(AcDbDwgFiler* stream, AcGeVector3d* x, AcGeVector3d* y,
                                     AcDbIntArray* indices, AcGeVector3d* offset);

// The stream steps of a drawing call.

/// Reads the opening state of an existing stream into the context; starts a
/// new one: status 1, the opening end of a stirrup from its first placement
/// in model space, and the opening state written. A stirrup with neither a
/// placement nor a formwork count answers eInvalidInput, writing nothing.
/// Otherwise the filer's status.
Acad::ErrorStatus readOrInitState(AcDbDwgFiler* stream, BarSchemeContext& context);
/// After a build: writes the grips of a new stream or one whose count
/// differs from the scheme's, else puts the texts at the stored grips.
void syncGripData(AcDbDwgFiler* stream, BarSchemeContext& context);
bool gripCountChanged(AcDbDwgFiler* stream, const BarSchemeContext& context);
void writeGripData(AcDbDwgFiler* stream, BarSchemeContext& context);
void applyGripData(AcDbDwgFiler* stream, BarSchemeContext& context);
