// The section mark: construction, label layout, linetypes and properties.
#include "cutview/MiradexMark.h"

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"
#include "core/VxConcreteLayer.h"
#include "cutview/CutViewSettings.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeLine3d.h"
#include "host/gi/AcGiTextStyle.h"

#include <cmath>
#include <string_view>

OMRC_DEFINE_MEMBERS(MiradexMark)
// Proxy flags 0x7D: a proxy may be erased and change colour, layer,
// linetype, linetype scale and visibility, but not be transformed or cloned.
OMRC_DEFINE_REGISTRATION(MiradexMark, L"OmRcEntity", 23, 1, 0x7D, createObject, L"MIRADEXMARK",
                         L"MiradexMark")

namespace {

// Points and vectors of the label layout.
const AcGeTol kLayoutTol = [] {
    // Used where the depth vector is compared with the label directions. Vectors that differ by a
    // rounding error still count as parallel, perpendicular or codirectional, so a label does not
    // jump to the other side of the line because of noise in the last digits.
    AcGeTol tol;
    tol.setEqualPoint(1e-4);
    tol.setEqualVector(1e-4);
    return tol;
}();

// Written by dxfOutFields and required by dxfInFields: if one side changes without the other,
// saved marks no longer read.
constexpr const ACHAR* kSubclassName = L"MiradexMark";
// The class mark written ahead of the version.
constexpr Adesk::UInt32 kClassMark = 23;

/// An Int16 flag: set above 0.
bool readFlag(AcDbDwgFiler* filer) {
    // The writers store 1 or 0; a negative value also reads as unset.
    Adesk::Int16 value = 0;
    filer->readInt16(&value);
    return value > 0;
}

// Widens to the 32-bit fields. The writers narrow the same fields to 16 bits, so only values from
// -32768 to 32767 survive saving and reading.
Adesk::Int32 readInt16(AcDbDwgFiler* filer) {
    Adesk::Int16 value = 0;
    filer->readInt16(&value);
    return value;
}

/// A text into a field, cut to its room; a failed read leaves it as it was.
void readText(AcDbDwgFiler* filer, std::span<ACHAR> field) {
    // The filer allocates the string and this function must release it.
    ACHAR* text = nullptr;
    if (filer->readString(&text) == Acad::eOk && text != nullptr)
        copyBounded(std::wstring_view(text), field);
    // Outside the condition on purpose: delete[] accepts null, so one release serves both success
    // and failure.
    delete[] text;
}

// The DXF counterpart of readText: the field changes only after a successful read.
void readDxfText(AcDbDxfFiler* filer, std::span<ACHAR> field) {
    std::wstring text;
    if (readPositional(filer, AcDb::kDxfText, &text) == Acad::eOk)
        copyBounded(text, field);
}

// A wstring_view must not be built from a null pointer, so null becomes the empty view, which
// empties a field it is copied to.
std::wstring_view viewOf(const ACHAR* text) {
    return text == nullptr ? std::wstring_view() : std::wstring_view(text);
}

/// Angle of `v` from the X axis about the Z axis, 0 to 2 pi.
double planeAngle(const AcGeVector3d& v) {
    // atan2 answers from -pi to pi, so the negative half is moved up one turn: (0, -1) gives -pi/2
    // and comes out as 3 pi/2. A zero vector gives 0.
    const double a = std::atan2(v.y, v.x);
    return a < 0.0 ? a + kTwoPi : a;
}

// Flat unit vector at the angle. Callers add pi/2 to get the normal to the left of a direction.
AcGeVector3d unitAt(double angle) {
    return {std::cos(angle), std::sin(angle), 0.0};
}

/// `v` flat, turned to read from left to right: negated when it falls, and
/// again when it leans 95 degrees or more from the X axis.
AcGeVector3d readingDirection(AcGeVector3d v, const AcGePoint3d& start, const AcGePoint3d& end) {
    // The fall is judged by the two points and not by `v`, so `v` must be the vector from `start`
    // to `end`.
    v.z = 0.0;
    if (start.y > end.y)
        v = -v;
    // angleTo is unsigned, 0 to pi. A line from (0, 1) to (10, 0) falls, so it was negated to
    // (-10, 1); at about 174 degrees it is negated again and reads as (10, -1). A line going
    // straight down becomes (0, 1) times its length, at 90 degrees, and stays so.
    if (v.angleTo(AcGeVector3d::kXAxis) >= kUpsideDownFrom)
        v = -v;
    return v;
}

} // namespace

// The factory named in the registration: a mark starts from the field defaults and is then filled
// by a reader.
AcRxObject* MiradexMark::createObject() {
    return new MiradexMark();
}

MiradexMark::MiradexMark(const AcGePoint3d& start, const AcGePoint3d& end,
                         double endPieceLengthValue, double lineWidthValue, bool wholeLineValue,
                         const AcGeVector3d& depth, const ACHAR* linetype,
                         Adesk::Int32 endMarkStyleValue, double endMarkSizeValue,
                         const ACHAR* label, const ACHAR* textStyle, double textHeightValue,
                         double widthFactorValue, Adesk::Int32 textDirectionModeValue,
                         const ACHAR* layerName, AcDbObjectId sourceView) {
    // A virtual call inside a constructor runs this class's own version, even when a derived class
    // is being built.
    setLayerOfKind(layerName, /*doSubents=*/true);
    sourceViewId = sourceView;
    // The mark is flat: the angles and the label layout below use x and y only.
    startPoint = {start.x, start.y, 0.0};
    endPoint = {end.x, end.y, 0.0};
    // Only angles strictly between 90 and 270 degrees exchange the ends: from (10, 0) to (0, 0)
    // the angle is 180, and the line becomes (0, 0) to (10, 0). The depth vector is not turned
    // with it, since it tells a side of the line and not a direction along it.
    const double angle = planeAngle(endPoint - startPoint);
    if (angle > kPi / 2.0 && angle < 3.0 * kPi / 2.0)
        std::swap(startPoint, endPoint);
    lineWidth = lineWidthValue;
    endPieceLength = endPieceLengthValue;
    depthVector = depth;
    if (linetype != nullptr)
        copyBounded(viewOf(linetype), linetypeName);
    // resolveLinetypes leaves an id alone when its name is not found, so both start as null to
    // show that nothing was resolved.
    sectionLinetypeId = AcDbObjectId::kNull;
    continuousLinetypeId = AcDbObjectId::kNull;
    // Needs linetypeName, so it follows the copy above. Its status is dropped: a missing linetype
    // does not stop the mark from being made.
    resolveLinetypes();
    wholeLine = wholeLineValue;
    endMarkStyle = endMarkStyleValue;
    endMarkSize = endMarkSizeValue;
    if (label != nullptr)
        copyBounded(viewOf(label), labelText);
    textHeight = textHeightValue;
    widthFactor = widthFactorValue;
    textDirectionMode = textDirectionModeValue;
    setDisplayFlags(/*shownValue=*/false, /*endMarksShownValue=*/false, /*labelsShownValue=*/false);
    if (textStyle != nullptr)
        copyBounded(viewOf(textStyle), textStyleName);
    // Last, because the layout reads the points, depth, label text, text height, width factor,
    // direction mode and end mark values set above.
    buildGeometry(true);
}

// Must run again whenever an end point or the mode changes. In the mode along the line, coinciding
// end points give a zero vector, which the layout checks before normalising.
void MiradexMark::updateTextDirection() {
    if (textDirectionMode == 0)
        textDirection = AcGeVector3d::kXAxis;
    else if (textDirectionMode == 1)
        textDirection = AcGeVector3d::kYAxis;
    else
        textDirection = readingDirection(endPoint - startPoint, startPoint, endPoint);
}

void MiradexMark::buildGeometry(bool layoutLabels) {
    // Refreshed even when the labels stay, since the line vector is filed and used apart from the
    // points.
    lineVector = endPoint - startPoint;
    updateTextDirection();
    if (!layoutLabels)
        return;
    // Until the last two statements the label positions stand for the line's ends; the shifts are
    // worked out from them and added only then.
    label1Position = startPoint;
    label2Position = endPoint;

    // Measured by text height and width factor alone; textStyleName has no part in the spacing.
    AcGiTextStyle measure;
    measure.setTextSize(textHeight);
    measure.setXScale(widthFactor);
    const AcGePoint2d extents =
        measure.extents(labelText, Adesk::kTrue, /*length=*/-1, Adesk::kFalse);
    // Gives the average character width: a label of two characters 7 wide gives 3.5. An empty
    // label skips the division by zero.
    const std::size_t characters = std::wstring_view(labelText).size();
    const double cw = characters == 0 ? extents.x : extents.x / static_cast<double>(characters);
    const double ch = extents.y;

    // Angles of the text and of the line. `up` is a quarter turn left of the text direction: (0,
    // 1) for mode 0 and (-1, 0) for mode 1.
    const double aT = planeAngle(textDirection);
    const double aL = planeAngle(lineVector);
    const AcGeVector3d up = unitAt(aT + kPi / 2.0);
    // Labels written along the line already have `up` square to it. Axis-parallel text on a
    // slanted line does not, so the block below finds a normal to the line instead.
    AcGeVector3d side = up;
    const bool axisMode = textDirectionMode == 0 || textDirectionMode == 1;
    if (axisMode) {
        // Drops a perpendicular from a point one text height above the start onto the line; the
        // way back from its foot is the line's normal on the text's upper side. With a 45 degree
        // line from the origin, mode 0 and height 5, the point is (0, 5), the foot (2.5, 2.5) and
        // the side (-0.707, 0.707).
        const AcGePoint3d raised = label1Position + up * textHeight;
        const AcGeLine3d across(raised, unitAt(aL + kPi / 2.0));
        AcGePoint3d crossing;
        // Coinciding ends define no line to intersect, so `side` then stays `up`.
        if (label2Position != label1Position &&
            across.intersectWith(AcGeLine3d(label1Position, label2Position), crossing)) {
            const AcGeVector3d offset = raised - crossing;
            // When the line runs along `up`, as a vertical line does with horizontal text, the
            // raised point lies on it and there is no offset to normalise. The side is then the
            // text direction itself.
            side = offset.length() > 0.001 ? offset.normal() : unitAt(aT);
        }
    }

    // The two candidate shifts off the line. With height 5 they are 1.5 towards `side` and 6.5
    // away from it; the second includes one whole text height on top of the 0.3 gap.
    AcGeVector3d before = side * (0.3 * textHeight);
    AcGeVector3d after = side * (-1.3 * textHeight);
    // A depth oblique to axis-parallel text means a slanted line, whose labels need the larger
    // distance on this side too, or they would come close to the line.
    if (axisMode && !depthVector.isParallelTo(up, kLayoutTol) &&
        !depthVector.isPerpendicularTo(up, kLayoutTol))
        before = side * (1.3 * textHeight);
    // These styles put the labels on the side of the line opposite to the one the depth would
    // otherwise choose.
    switch (endMarkStyle) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        std::swap(before, after);
        break;
    default:
        break;
    }
    // For a horizontal line with mode 0, height 5 and end mark style 0, a depth along +Y shifts
    // the labels by +1.5 in y and a depth along -Y by -6.5. With a swapped style the two results
    // change places.
    const AcGeVector3d shift = depthVector.isCodirectionalTo(side, kLayoutTol) ? before : after;

    const AcGeVector3d span = label2Position - label1Position;
    // A line without length has no direction to normalise. Keeping the zero vector makes every
    // distance along the line vanish, so both labels get the sideways shift alone.
    const AcGeVector3d spanUnit = span.isZeroLength() ? span : span.normal();
    // True when the line already runs the way its text reads. It decides which label gives up one
    // character of distance, since text extends in reading direction from either end.
    const bool forward = span.isCodirectionalTo(readingDirection(lineVector, startPoint, endPoint));
    const double half = endMarkSize / 2.0;
    AcGeVector3d first;
    AcGeVector3d second;
    if (textDirectionMode == 1) {
        // Mode 1 text runs along a line between 67.5 and 112.5 degrees, so character width counts
        // there and text height elsewhere. Both labels move inwards by half the end mark plus 1.5
        // times that measure.
        const double m = aL > 3.0 * kPi / 8.0 && aL < 5.0 * kPi / 8.0 ? cw : ch;
        const AcGeVector3d along = spanUnit * (half + 1.5 * m);
        first = along + shift;
        second = -along + shift;
    } else if (textDirectionMode == 0) {
        // Horizontal text lies across a line between 45 and 135 degrees, so its height counts
        // there and its character width otherwise.
        const double m = aL > kPi / 4.0 && aL < 3.0 * kPi / 4.0 ? ch : cw;
        const AcGeVector3d along = spanUnit * (half + 2.0 * m);
        // For a line from x = 0 to 100 with end mark size 10 and character width 3, the first
        // label goes to 5 + 6 - 3 = 8 and the second to 100 - 11 = 89. A one-character label then
        // keeps equal gaps at both ends.
        first = forward ? -(spanUnit * m) + along + shift : along + shift;
        second = forward ? -along + shift : spanUnit * m - along + shift;
    } else {
        const AcGeVector3d along = spanUnit * (half + 2.0 * cw);
        // The same one-character correction as in mode 0, taken along the reading direction. On a
        // line that runs against it, `-back` points from start to end and moves the second label
        // outwards.
        const AcGeVector3d back =
            textDirection.isZeroLength() ? textDirection : textDirection.normal() * cw;
        first = forward ? -back + along + shift : along + shift;
        second = forward ? -along + shift : -back - along + shift;
    }
    label1Position += first;
    label2Position += second;
}

Acad::ErrorStatus MiradexMark::resolveLinetypes() {
    // A mark that is in no database yet is resolved against the working one.
    AcDbDatabase* db = database();
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Acad::eNoDatabase;
    AcDbLinetypeTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, db->linetypeTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = Acad::eOk;
    // While a clone operation still has ids to translate, a lookup could give ids of the wrong
    // database. Both ids then stay and the answer is eOk.
    if (!table->isAcDbObjectIdsInFlux()) {
        // Both names are tried even when the first is missing, so one absent linetype does not
        // keep the other from being resolved.
        for (auto [name, id] :
             {std::pair{L"CONTINUOUS", &continuousLinetypeId},
              std::pair{static_cast<const ACHAR*>(linetypeName), &sectionLinetypeId}}) {
            // A local, so that a failed lookup cannot disturb the id held so far.
            AcDbObjectId found;
            if (table->getAt(name, found) == Acad::eOk)
                *id = found;
            else
                es = Acad::eNotInList;
        }
    }
    // Every path after the successful open must reach this close, or the table stays open for read
    // and blocks later writers.
    table->close();
    return es;
}

Acad::ErrorStatus MiradexMark::setPropertiesFromEntity(const AcDbEntity* entity, bool doSubents) {
    assertWriteEnabled();
    return AcDbEntity::setPropertiesFrom(entity, doSubents);
}

// A hidden layer is not accepted, here and in the other layer setters.
Acad::ErrorStatus MiradexMark::setLayerId(AcDbObjectId layer, bool doSubents) {
    assertWriteEnabled();
    return AcDbEntity::setLayer(layer, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus MiradexMark::setLayerName(const ACHAR* layerName, bool doSubents) {
    assertWriteEnabled();
    return AcDbEntity::setLayer(layerName, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus MiradexMark::setLayerOfKind(const ACHAR* layerName, bool doSubents) {
    // The name is a keyword that the layer service turns into a layer id within the mark's group;
    // setLayerName takes its argument as the literal layer name.
    VxConcreteLayer layers;
    const AcDbObjectId layer =
        layers.makeConcreteLayer(layerName, kMarkLayerGroup, /*value=*/0, /*extra=*/nullptr);
    return AcDbEntity::setLayer(layer, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus MiradexMark::setColor(const AcCmColor& color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    return AcDbEntity::setColor(color, doSubents);
}

Acad::ErrorStatus MiradexMark::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    return AcDbEntity::setColorIndex(color, doSubents);
}

Acad::ErrorStatus MiradexMark::setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    // linetypeName is not touched, so a later resolveLinetypes, as in applySettings, replaces this
    // id when it finds that name.
    sectionLinetypeId = linetype;
    return AcDbEntity::setLinetype(linetype, doSubents);
}

Acad::ErrorStatus MiradexMark::setLinetype(const ACHAR* name, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    copyBounded(viewOf(name), linetypeName);
    // Follows the copy, since the lookup reads linetypeName. An unknown name leaves the earlier
    // section linetype id in place; the returned status is the base setter's.
    resolveLinetypes();
    return AcDbEntity::setLinetype(name, doSubents);
}

Acad::ErrorStatus MiradexMark::setLinetypeScale(double scale, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    // The mark's own copy is the one its records file as their last item.
    linetypeScale = scale;
    return AcDbEntity::setLinetypeScale(scale, doSubents);
}

// Success is reported so that a caller changing many entities meets no error; `shown` decides
// whether the mark draws.
Acad::ErrorStatus MiradexMark::setVisibility(AcDb::Visibility, Adesk::Boolean) {
    return Acad::eOk;
}

void MiradexMark::setCutViewId(AcDbObjectId id) {
    assertWriteEnabled();
    cutViewId = id;
}

void MiradexMark::getLinePoints(AcGePoint3d& start, AcGePoint3d& end) const {
    start = startPoint;
    end = endPoint;
}

// The record's items, in the order both formats file them.

Acad::ErrorStatus MiradexMark::dwgOutFields(AcDbDwgFiler* filer) const {
    // Nothing in the stream names an item, so dwgInFields must read exactly this sequence and
    // these types. A new item belongs at the end, with a higher kVersion and a version test in
    // both readers.
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeUInt32(kClassMark);
    // The current version and not `version`: a mark read from an older record is saved in the
    // present layout.
    filer->writeUInt32(kVersion);
    filer->writeSoftPointerId(sourceViewId);
    filer->writeSoftPointerId(cutViewId);
    filer->writeInt16(shown ? 1 : 0);
    filer->writePoint3d(startPoint);
    filer->writePoint3d(endPoint);
    filer->writePoint3d(label1Position);
    filer->writePoint3d(label2Position);
    filer->writeDouble(lineWidth);
    filer->writeDouble(endPieceLength);
    filer->writeString(linetypeName);
    filer->writeVector3d(lineVector);
    // A hard pointer keeps the linetype from being purged while the mark uses it; the views above
    // are linked softly, so the mark does not hold them.
    filer->writeHardPointerId(sectionLinetypeId);
    filer->writeInt16(wholeLine ? 1 : 0);
    filer->writeInt16(static_cast<Adesk::Int16>(endMarkStyle));
    filer->writeDouble(endMarkSize);
    filer->writeInt16(endMarksShown ? 1 : 0);
    filer->writeString(labelText);
    filer->writeString(textStyleName);
    filer->writeVector3d(textDirection);
    filer->writeDouble(textHeight);
    filer->writeDouble(widthFactor);
    filer->writeInt16(static_cast<Adesk::Int16>(textDirectionMode));
    filer->writeInt16(labelsShown ? 1 : 0);
    filer->writeVector3d(depthVector);
    filer->writeDouble(linetypeScale);
    return Acad::eOk;
}

Acad::ErrorStatus MiradexMark::dwgInFields(AcDbDwgFiler* filer) {
    // A copy's ids are translated while it is open for read.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Read to get past it to the version.
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    // Checked before the version is judged, since a failed read says nothing about the layout that
    // follows.
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    // A newer layout is unknown, so reading stops before the points, texts and links of this mark
    // are overwritten.
    if (version > kVersion)
        return Acad::eNewerDataVersion;
    sourceViewId = readSoftPointer(filer);
    cutViewId = readSoftPointer(filer);
    shown = readFlag(filer);
    filer->readPoint3d(&startPoint);
    filer->readPoint3d(&endPoint);
    filer->readPoint3d(&label1Position);
    filer->readPoint3d(&label2Position);
    filer->readDouble(&lineWidth);
    filer->readDouble(&endPieceLength);
    readText(filer, linetypeName);
    filer->readVector3d(&lineVector);
    // The filer fills a hard pointer id; the field is a plain id and takes a copy.
    AcDbHardPointerId linetype;
    filer->readHardPointerId(&linetype);
    sectionLinetypeId = linetype;
    wholeLine = readFlag(filer);
    endMarkStyle = readInt16(filer);
    filer->readDouble(&endMarkSize);
    endMarksShown = readFlag(filer);
    readText(filer, labelText);
    readText(filer, textStyleName);
    filer->readVector3d(&textDirection);
    filer->readDouble(&textHeight);
    filer->readDouble(&widthFactor);
    textDirectionMode = readInt16(filer);
    labelsShown = readFlag(filer);
    filer->readVector3d(&depthVector);
    // Version 0 records end before this item; the scale then keeps the value it had, 1.0 in a new
    // mark.
    if (version > 0)
        filer->readDouble(&linetypeScale);
    // A stream that ends early is no record.
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    // The continuous linetype is looked up anew; the section linetype stays
    // the one the record links, as the DXF form keeps it: a name that found
    // no linetype when the mark was made may find one loaded since, and the
    // mark would draw and save otherwise than it was saved.
    if (filer->filerType() == AcDb::kFileFiler) {
        const AcDbObjectId linked = sectionLinetypeId;
        // Sets both ids, hence the saving and restoring around it. The status is dropped, so a
        // missing linetype does not make the record unreadable.
        resolveLinetypes();
        sectionLinetypeId = linked;
    }
    return Acad::eOk;
}

std::wstring MiradexMark::heldValueFault() const {
    // Continues from the base class's finding. The line vector must have length, while the other
    // vectors need only be within reach. The product of width factor and height is checked as
    // well, because two acceptable values can multiply to one that is not.
    return HeldValues(OmRcEntity::heldValueFault())
        .version(version, kVersion)
        .point(L"start point", startPoint)
        .point(L"end point", endPoint)
        .point(L"first label's place", label1Position)
        .point(L"second label's place", label2Position)
        .direction(L"line vector", lineVector)
        .vector(L"depth vector", depthVector)
        .vector(L"text direction", textDirection)
        .real(L"line width", lineWidth)
        .real(L"end piece length", endPieceLength)
        .real(L"end mark size", endMarkSize)
        .aboveZero(L"text height", textHeight)
        .aboveZero(L"width factor", widthFactor)
        .real(L"width factor times its text height", widthFactor * textHeight)
        .aboveZero(L"linetype scale", linetypeScale)
        .fault();
}

Acad::ErrorStatus MiradexMark::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // Items below share group codes, four points in a row among them, so only their order tells
    // them apart. dxfInFields must follow it exactly.
    filer->writeString(AcDb::kDxfSubclass, kSubclassName);
    filer->writeBoolean(AcDb::kDxfInt16, static_cast<Adesk::Boolean>(kClassMark));
    filer->writeUInt32(AcDb::kDxfInt16, kVersion);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, sourceViewId);
    filer->writeObjectId(AcDb::kDxfSoftPointerId, cutViewId);
    filer->writeInt16(AcDb::kDxfInt16, shown ? 1 : 0);
    filer->writePoint3d(AcDb::kDxfXCoord, startPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, endPoint);
    filer->writePoint3d(AcDb::kDxfXCoord, label1Position);
    filer->writePoint3d(AcDb::kDxfXCoord, label2Position);
    filer->writeDouble(AcDb::kDxfReal, lineWidth);
    filer->writeDouble(AcDb::kDxfReal, endPieceLength);
    filer->writeString(AcDb::kDxfText, linetypeName);
    filer->writeVector3d(AcDb::kDxfXCoord, lineVector);
    filer->writeObjectId(AcDb::kDxfHardPointerId, sectionLinetypeId);
    filer->writeInt16(AcDb::kDxfInt16, wholeLine ? 1 : 0);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(endMarkStyle));
    filer->writeDouble(AcDb::kDxfReal, endMarkSize);
    filer->writeInt16(AcDb::kDxfInt16, endMarksShown ? 1 : 0);
    filer->writeString(AcDb::kDxfText, labelText);
    filer->writeString(AcDb::kDxfText, textStyleName);
    filer->writeVector3d(AcDb::kDxfXCoord, textDirection);
    filer->writeDouble(AcDb::kDxfReal, textHeight);
    filer->writeDouble(AcDb::kDxfReal, widthFactor);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(textDirectionMode));
    filer->writeInt16(AcDb::kDxfInt16, labelsShown ? 1 : 0);
    filer->writeVector3d(AcDb::kDxfXCoord, depthVector);
    filer->writeDouble(AcDb::kDxfReal, linetypeScale);
    return Acad::eOk;
}

Acad::ErrorStatus MiradexMark::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmRcEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    // The marker must come first: without it the items that follow would belong to some other
    // class's data.
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    Adesk::Int16 number = 0;
    readPositional(filer, AcDb::kDxfInt16, &number);
    Adesk::Int32 readVersion = 0;
    // Taken over only after a successful read; otherwise `version` stays, and it decides below
    // whether a linetype scale is expected.
    if (readPositional(filer, AcDb::kDxfInt16, &readVersion) == Acad::eOk)
        version = static_cast<Adesk::UInt32>(readVersion);
    // From here on, results are not collected: an item that cannot be read leaves its field at the
    // value it had.
    readPositional(filer, AcDb::kDxfSoftPointerId, &sourceViewId);
    readPositional(filer, AcDb::kDxfSoftPointerId, &cutViewId);
    readPositional(filer, AcDb::kDxfInt16, &shown);
    readPositional(filer, AcDb::kDxfXCoord, &startPoint);
    readPositional(filer, AcDb::kDxfXCoord, &endPoint);
    readPositional(filer, AcDb::kDxfXCoord, &label1Position);
    readPositional(filer, AcDb::kDxfXCoord, &label2Position);
    readPositional(filer, AcDb::kDxfReal, &lineWidth);
    readPositional(filer, AcDb::kDxfReal, &endPieceLength);
    readDxfText(filer, linetypeName);
    readPositional(filer, AcDb::kDxfXCoord, &lineVector);
    readPositional(filer, AcDb::kDxfHardPointerId, &sectionLinetypeId);
    readPositional(filer, AcDb::kDxfInt16, &wholeLine);
    // `number` is shared by several reads, so it is used only after success; otherwise a leftover
    // from an earlier item would become the style.
    if (readPositional(filer, AcDb::kDxfInt16, &number) == Acad::eOk)
        endMarkStyle = number;
    readPositional(filer, AcDb::kDxfReal, &endMarkSize);
    readPositional(filer, AcDb::kDxfInt16, &endMarksShown);
    readDxfText(filer, labelText);
    readDxfText(filer, textStyleName);
    readPositional(filer, AcDb::kDxfXCoord, &textDirection);
    readPositional(filer, AcDb::kDxfReal, &textHeight);
    readPositional(filer, AcDb::kDxfReal, &widthFactor);
    if (readPositional(filer, AcDb::kDxfInt16, &number) == Acad::eOk)
        textDirectionMode = number;
    readPositional(filer, AcDb::kDxfInt16, &labelsShown);
    readPositional(filer, AcDb::kDxfXCoord, &depthVector);
    // The continuous linetype is not filed, so its id has to be found by name here, once
    // linetypeName has been read.
    resolveLinetypes();
    // As in the DWG form, version 0 has no linetype scale.
    if (version != 0)
        readPositional(filer, AcDb::kDxfReal, &linetypeScale);
    return Acad::eOk;
}

Adesk::Int32 MiradexMark::capabilityA(void*) {
    return 1;
}

Adesk::Int32 MiradexMark::capabilityB(void*) {
    return 1;
}

// Changes to a related object, and its erasure below, leave the mark as it is.
void MiradexMark::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}

void MiradexMark::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

void MiradexMark::applySettings(const CutViewSettings* settings) {
    // `settings` is dereferenced without a test and must not be null.
    assertWriteEnabled();
    const CutViewSettings& r = *settings;
    setDisplayFlags(r.markShown != 0, r.endMarksShown != 0, r.labelsShown != 0);
    wholeLine = r.wholeSectionLine != 0;
    copyBounded(textOfField(r.sectionLineLinetype), linetypeName);
    // The temporary string lives until the call returns, so the pointer is valid for just that
    // long.
    setLayerName(textOfField(r.markLayer).c_str(), /*doSubents=*/true);
    lineWidth = r.sectionLineWidth;
    endPieceLength = r.endPieceLength;
    endMarkStyle = r.endMarkStyle;
    endMarkSize = r.endMarkSize;
    textDirectionMode = r.labelDirection;
    copyBounded(textOfField(r.labelTextStyle), textStyleName);
    textHeight = r.labelTextHeight;
    widthFactor = r.labelWidthFactor;
    // After the new linetype name is in place and before the layout; a name that is not found
    // keeps the former id.
    resolveLinetypes();
    // Lays the labels out from the new sizes and modes, which discards places the user gave them
    // by grips.
    buildGeometry(true);
}

void MiradexMark::setSectionName(const ACHAR* text) {
    copyBounded(viewOf(text), labelText);
    // The spacing is not measured again for the new text, so labels moved by hand stay where they
    // are.
    buildGeometry(false);
}

bool MiradexMark::getDisplayFlags(bool* endMarksShownOut, bool* labelsShownOut) const {
    if (endMarksShownOut != nullptr)
        *endMarksShownOut = endMarksShown;
    if (labelsShownOut != nullptr)
        *labelsShownOut = labelsShown;
    return shown;
}

void MiradexMark::setDisplayFlags(bool shownValue, bool endMarksShownValue, bool labelsShownValue) {
    shown = shownValue;
    endMarksShown = endMarksShownValue;
    labelsShown = labelsShownValue;
}
