// The bar scheme exports and the steps that reconcile a scheme's computed
// text places with the caller's scheme-data stream.
#include "modules/korvane/BarSchemeExports.h"

#include "modules/korvane/BarSchemeContext.h"
#include "modules/korvane/SchemeStream.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/gi/AcGiWorldDraw.h"
#include "summary/HooksAndOpening.h"
#include "summary/SpringDimensionRecord.h"

#include <vector>

namespace {

/// What one drawing export passes; the variants that pass less leave the
/// defaults.
struct SchemeCall {
    // Checked by hasBox, with the origin and both axes, before anything is dereferenced.
    AcGiWorldDraw* worldDraw = nullptr;
    // A null pointer is passed on as a null id by definitionOf.
    AcDbObjectId* definitionId = nullptr;
    AcGePoint3d* origin = nullptr;
    AcGeVector3d* x = nullptr;
    AcGeVector3d* y = nullptr;
    int outlineColor = 0;
    int textColor = 0;
    double textHeight = 0.0;
    // Required by runSchemeCall; saveAsBarScheme leaves it null and never goes through there.
    AcDbDwgFiler* stream = nullptr;
    int numberingStyle = 0;
    int straightBar = 0;
    /// Unset: the host's default style at the text height, width factor 0.8.
    bool setsTextStyle = false;
    AcDbObjectId* textStyleId = nullptr;
    double widthFactor = 0.8;
    /// The host's by-layer line weight unless given.
    int textLineWeight = -1;
    int outlineLineWeight = -1;
};

// Proxy output goes through saveAs instead of draw and ignores dragging.
enum class SchemeOutput { draw, proxy };

// Higher bits are dropped: 0x10007 becomes 7. A value of 0xFFFF becomes -1 here, and the drawing
// code's cast to an unsigned 16-bit value brings back 65535.
Adesk::Int16 lowColorBits(int color) {
    return static_cast<Adesk::Int16>(color & 0xFFFF);
}

// A definition that cannot be opened counts as not variable, so the call goes on. The read lock
// ends with this function, before the scheme is built.
bool isDefinitionVariable(AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    return definition.openStatus() == Acad::eOk && definition->isVariable();
}

// The frame for turning grips into stored pairs and back. Writing and applying both take it from
// here, so that a stored pair returns to the place it came from.
SchemeBox boxOf(const BarSchemeContext& context) {
    return {context.origin, context.xRaw, context.yRaw};
}

// The pointers are borrowed and hold only while the context and its list of records stay
// unchanged.
std::vector<SpringDimensionRecord*> springRecords(const BarSchemeContext& context) {
    std::vector<SpringDimensionRecord*> records;
    records.reserve(context.springDimensions.items.size());
    for (const std::unique_ptr<SpringDimensionRecord>& record : context.springDimensions.items)
        records.push_back(record.get());
    return records;
}

/// The number of grips the scheme would store for the count read: texts,
/// or records for a spring, whose grips come in pairs.
bool gripCountFits(const BarSchemeContext& context, Adesk::Int32 count) {
    // Three records fit a stored count of 6, two grips for each.
    if (context.kind == kSpringScheme)
        return static_cast<size_t>(count / 2) == context.springDimensions.items.size();
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    return count >= 0 && static_cast<size_t>(count) == context.texts.positions.size();
}

bool hasBox(const SchemeCall& call) {
    return call.worldDraw != nullptr && call.origin != nullptr && call.x != nullptr &&
           call.y != nullptr;
}

AcDbObjectId definitionOf(const SchemeCall& call) {
    return call.definitionId != nullptr ? *call.definitionId : AcDbObjectId::kNull;
}

/// Steps shared by the drawing exports and saveAsBarScheme03.
int runSchemeCall(const SchemeCall& call, SchemeOutput output) {
    // Must come first, since the context is built from the dereferenced origin and axes.
    if (call.stream == nullptr || !hasBox(call))
        return kSchemeFailed;
    BarSchemeContext context(definitionOf(call), *call.origin, *call.x, *call.y, call.textHeight,
                             call.straightBar);
    // Decided before the stream is touched, so dragging a variable definition neither reads nor
    // writes its stored state.
    if (output == SchemeOutput::draw && call.worldDraw->isDragging() &&
        isDefinitionVariable(context.definitionId))
        return kSchemeDrawn;
    // The opening state has to be in the context before build lays out the scheme. The answer for
    // a stream failure is the same 0 as for a finished drawing.
    if (readOrInitState(call.stream, context) != Acad::eOk)
        return kSchemeDrawn;
    // The settings go in before build, so that the layout is made with them.
    context.setNumberingStyle(call.numberingStyle);
    context.setOutlineColor(lowColorBits(call.outlineColor));
    context.setTextColor(lowColorBits(call.textColor));
    // Calls that pass no style leave the context's own default; a null style pointer from a fuller
    // call becomes a null id.
    if (call.setsTextStyle)
        context.setTextStyle(call.textStyleId != nullptr ? *call.textStyleId : AcDbObjectId::kNull,
                             call.widthFactor);
    context.setTextLineWeight(call.textLineWeight);
    context.setOutlineLineWeight(call.outlineLineWeight);
    context.build();
    // With another status neither the stream nor the drawing is touched, so a failed layout cannot
    // overwrite grips stored earlier.
    if (context.status == kSchemeDrawn || context.status == kSchemeGripsWritten) {
        // Comes before the drawing because it may move the texts or the spring's dimensions to
        // their stored places.
        syncGripData(call.stream, context);
        if (output == SchemeOutput::draw)
            context.draw(call.worldDraw);
        else
            context.saveAs(call.worldDraw);
    }
    // Read after the sync, which turns the status into kSchemeGripsWritten when it writes the grip
    // list.
    return context.status;
}

// Fills the arguments that the exports have in common. The rest keep the defaults of SchemeCall:
// no stream, no text style and line weights by layer.
SchemeCall commonCall(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId, AcGePoint3d* origin,
                      AcGeVector3d* x, AcGeVector3d* y, int outlineColor, int textColor,
                      double textHeight) {
    SchemeCall call;
    call.worldDraw = worldDraw;
    call.definitionId = definitionId;
    call.origin = origin;
    call.x = x;
    call.y = y;
    call.outlineColor = outlineColor;
    call.textColor = textColor;
    call.textHeight = textHeight;
    return call;
}

// Marks the text style as given even when textStyleId is null, so that the width factor still
// takes effect.
SchemeCall fullCall(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId, AcGePoint3d* origin,
                    AcGeVector3d* x, AcGeVector3d* y, int outlineColor, int textColor,
                    double textHeight, AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                    double widthFactor, AcDbObjectId* textStyleId, int textLineWeight,
                    int outlineLineWeight) {
    SchemeCall call =
        commonCall(worldDraw, definitionId, origin, x, y, outlineColor, textColor, textHeight);
    call.stream = stream;
    call.numberingStyle = numberingStyle;
    call.straightBar = straightBar;
    call.setsTextStyle = true;
    call.widthFactor = widthFactor;
    call.textStyleId = textStyleId;
    call.textLineWeight = textLineWeight;
    call.outlineLineWeight = outlineLineWeight;
    return call;
}

} // namespace

Acad::ErrorStatus readOrInitState(AcDbDwgFiler* stream, BarSchemeContext& context) {
    if (!isSchemeStreamEmpty(stream)) {
        context.streamWasEmpty = 0;
        // The opening state lies at the start of the stream, wherever the position was before.
        stream->seek(0, AcDb::kSeekFromStart);
        SchemeOpeningState state;
        // If the state cannot be read, the context keeps its own opening values, and the filer's
        // status tells the caller of the failure.
        if (readSchemeState(stream, &state) == Acad::eOk) {
            context.stirrupOpening = state.openingOn;
            context.openingAtStart = state.atStart;
            context.openingAngleAbsolute = state.angleAbsolute;
            context.openingAngle = state.angle;
        }
        return stream->filerStatus();
    }
    // Remembered for syncGripData, which then writes the grip list without looking for an old one.
    context.streamWasEmpty = 1;
    context.status = kSchemeGripsWritten;
    // Only a stirrup needs an end to open at, so other bars skip the search for a placement.
    if (context.stirrupOpening != 0) {
        AcDbObjectId placementId;
        findReferenceOfDefinition(context.definitionId, &placementId);
        // Leaves before anything is written, so the stream stays empty and the next call starts
        // afresh, perhaps with a placement by then.
        if (placementId.isNull() && context.countedByFormworks == 0)
            return Acad::eInvalidInput;
        int end = 0;
        // The end is taken over only when the pick succeeds. Otherwise, as with a formwork count
        // and no placement, openingAtStart keeps the value it had.
        int closure = 0;
        if (!placementId.isNull() &&
            pickSchemeEnd(context.definitionId, placementId, &end, &closure) == Acad::eOk)
            context.openingAtStart = end;
    }
    // Set in the context as well as written below, so this first drawing uses the same opening
    // that later calls will read back.
    context.openingAngle = BarSchemeContext::kDefaultOpeningAngle;
    context.openingAngleAbsolute = 0;
    stream->seek(0, AcDb::kSeekFromStart);
    // The braces fill the state by position, so their order must follow the declaration of
    // SchemeOpeningState.
    return writeSchemeState(stream, {context.stirrupOpening, context.openingAtStart,
                                     context.openingAngleAbsolute, context.openingAngle});
}

// Needs a finished build, because the stored count is compared with the texts or spring records it
// made. The test for a new stream comes first, so no count is looked for in one.
void syncGripData(AcDbDwgFiler* stream, BarSchemeContext& context) {
    if (context.streamWasEmpty != 0 || gripCountChanged(stream, context))
        writeGripData(stream, context);
    else
        applyGripData(stream, context);
}

// A count that cannot be read is treated as changed, which makes the caller write a new list.
bool gripCountChanged(AcDbDwgFiler* stream, const BarSchemeContext& context) {
    Adesk::Int32 count = 0;
    return !peekGripCount(stream, &count) || !gripCountFits(context, count);
}

// Replaces the stored grips with the computed places. The status set here becomes the drawing
// call's answer, telling its caller that the stream has changed.
void writeGripData(AcDbDwgFiler* stream, BarSchemeContext& context) {
    context.status = kSchemeGripsWritten;
    // A spring's grips come from its dimension records and the shared dimension; for other kinds
    // each text position is one grip.
    const std::vector<AcGePoint3d> grips =
        context.kind == kSpringScheme
            ? springGripPoints(springRecords(context), context.labelDimension.get())
            : context.texts.positions;
    // Grips are stored as 2D pairs taken through the box, not as world points, so readers must
    // supply the box to get points back.
    const SchemeBox box = boxOf(context);
    std::vector<AcGePoint2d> pairs;
    pairs.reserve(grips.size());
    for (const AcGePoint3d& grip : grips)
        pairs.push_back(box.pairOf(grip));
    writeGripPairs(stream, pairs);
}

void applyGripData(AcDbDwgFiler* stream, BarSchemeContext& context) {
    // Starts at zero, so a read that delivers no count fits only a scheme without grips.
    Adesk::Int32 count = 0;
    std::vector<AcGePoint2d> pairs;
    if (readGripPairs(stream, &count, &pairs) != Acad::eOk) {
        // A grip list cut short places the texts it holds; the stream's
        // end-of-file would keep every later call from reading it at all.
        stream->resetFilerStatus();
    }
    // The count is compared, not the number of pairs read. A list that announces 5 but ends after
    // 3 pairs still fits five texts, and the 3 pairs are passed on.
    if (!gripCountFits(context, count))
        return;
    if (context.kind == kSpringScheme)
        applySpringGrips(springRecords(context), context.labelDimension.get(), pairs,
                         boxOf(context));
    else
        applyTextGrips(context.texts.positions, pairs, boxOf(context));
}

OM_EXPORT int drawBarScheme(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                            AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y, int outlineColor,
                            int textColor, double textHeight, AcDbDwgFiler* stream,
                            int numberingStyle) {
    // Each export without its own setup forwards to a fuller one, so the work is done once in
    // runSchemeCall.
    return drawBarScheme01(worldDraw, definitionId, origin, x, y, outlineColor, textColor,
                           textHeight, stream, numberingStyle, /*straightBar=*/0);
}

OM_EXPORT int drawBarScheme01(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar) {
    // The text style is left unset here, which gives the default style, and both line weights stay
    // at -1.
    SchemeCall call =
        commonCall(worldDraw, definitionId, origin, x, y, outlineColor, textColor, textHeight);
    call.stream = stream;
    call.numberingStyle = numberingStyle;
    call.straightBar = straightBar;
    return runSchemeCall(call, SchemeOutput::draw);
}

OM_EXPORT int drawBarScheme02(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                              double widthFactor, AcDbObjectId* textStyleId) {
    // Shares the full export and passes -1 for both line weights, which is by layer.
    return drawBarScheme03(worldDraw, definitionId, origin, x, y, outlineColor, textColor,
                           textHeight, stream, numberingStyle, straightBar, widthFactor,
                           textStyleId, /*textLineWeight=*/-1, /*outlineLineWeight=*/-1);
}

OM_EXPORT int drawBarScheme03(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight,
                              AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                              double widthFactor, AcDbObjectId* textStyleId, int textLineWeight,
                              int outlineLineWeight) {
    return runSchemeCall(fullCall(worldDraw, definitionId, origin, x, y, outlineColor, textColor,
                                  textHeight, stream, numberingStyle, straightBar, widthFactor,
                                  textStyleId, textLineWeight, outlineLineWeight),
                         SchemeOutput::draw);
}

// Works without a stream, so no opening state is read and no grips are stored or applied. The
// texts are recorded at the places build computes.
OM_EXPORT int saveAsBarScheme(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                              AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                              int outlineColor, int textColor, double textHeight) {
    const SchemeCall call =
        commonCall(worldDraw, definitionId, origin, x, y, outlineColor, textColor, textHeight);
    // Unlike the calls through runSchemeCall, a null definition id is turned away here before a
    // context is built.
    if (definitionOf(call).isNull() || !hasBox(call))
        return 0;
    BarSchemeContext context(definitionOf(call), *origin, *x, *y, textHeight,
                             /*straightBar=*/0);
    context.setOutlineColor(lowColorBits(outlineColor));
    context.setTextColor(lowColorBits(textColor));
    context.build();
    // A layout that failed or did not fit records nothing, and the answer is 0 all the same.
    if (context.status == kSchemeDrawn || context.status == kSchemeGripsWritten)
        context.saveAs(worldDraw);
    return 0;
}

OM_EXPORT int saveAsBarScheme03(AcGiWorldDraw* worldDraw, AcDbObjectId* definitionId,
                                AcGePoint3d* origin, AcGeVector3d* x, AcGeVector3d* y,
                                int outlineColor, int textColor, double textHeight,
                                AcDbDwgFiler* stream, int numberingStyle, int straightBar,
                                double widthFactor, AcDbObjectId* textStyleId, int textLineWeight,
                                int outlineLineWeight) {
    // Takes the same path as drawBarScheme03 up to the output, so it too can start a new stream or
    // rewrite the grip list.
    return runSchemeCall(fullCall(worldDraw, definitionId, origin, x, y, outlineColor, textColor,
                                  textHeight, stream, numberingStyle, straightBar, widthFactor,
                                  textStyleId, textLineWeight, outlineLineWeight),
                         SchemeOutput::proxy);
}

OM_EXPORT int getSchemeGripPoints(AcDbDwgFiler* stream, AcGePoint3d* origin, AcGeVector3d* x,
                                  AcGeVector3d* y, AcGePoint3dArray* grips) {
    // The error status is returned as a plain int, like the filer's status from the read.
    if (stream == nullptr || origin == nullptr || x == nullptr || y == nullptr || grips == nullptr)
        return Acad::eInvalidInput;
    return readSchemeGrips(stream, {*origin, *x, *y}, grips);
}

// Takes no origin, because an offset is a difference between points and needs only the box's two
// axes.
OM_EXPORT int moveSchemeGripPointsAt(AcDbDwgFiler* stream, AcGeVector3d* x, AcGeVector3d* y,
                                     AcDbIntArray* indices, AcGeVector3d* offset) {
    if (stream == nullptr || x == nullptr || y == nullptr || indices == nullptr ||
        offset == nullptr)
        return Acad::eInvalidInput;
    return moveSchemeGrips(stream, *x, *y, *indices, *offset);
}
