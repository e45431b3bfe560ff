// The bar description's DWG and DXF records.
//
// DWG, after the description base's data: Int32 23 and the class version
// (7); user sized (Boolean); the described object (soft pointer); landing
// on the left and automatic side (Booleans); Int32 n and the n bubble text
// entities' own records; the bubble factor; the bubble text style (hard
// pointer); the bubble height vector; the four layers (hard pointers); the
// index record's own record; the bubble radius; circle mode (Boolean);
// Int32 m and m further described objects (soft pointers); hidden texts and
// automatic box width (Booleans); the box half width; from version 6 the
// stored flag and from version 7 the repeated count (Booleans).
//
// DXF, after the description base's groups: 100 "OmShBarDescription", 70 23
// and 71 the DXF version (5), then the members the DWG record holds, in its
// order, under codes no other group of the record uses: 290 user sized, 331
// the described object, 291 landing on the left, 292 automatic side; 90 n
// and per bubble text 300 its text, 16 position, 17 alignment point, 42
// height, 43 width factor, 50 rotation, 51 oblique angle, 76 and 77 its
// horizontal and vertical mode; 44 the bubble factor, 342 the bubble text
// style, 18 the bubble height vector, 343 to 346 the four layers; 293 whether
// the index record holds the two row dimension indices, and then 170 and 171
// those; 45 the bubble radius, 294 circle mode; 91 m and m times 332 the
// further described objects; 295 hidden texts, 296 automatic box width, 46
// the box half width, 297 the stored flag, 298 the repeated count. A form of
// version 4 ends after its version and leaves the members as they were.
#include "description/OmShBarDescription.h"

#include "core/DxfCodes.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "cuts/HeldParts.h"
#include "description/DescriptionDxf.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/HeldValues.h"

#include <cmath>
#include <string>

namespace {

constexpr Adesk::Int32 kClassMark = 23;
constexpr Adesk::Int32 kClassVersion = 7;
constexpr Adesk::Int32 kOldestVersion = 4;
/// The first versions that file the stored flag and the repeated count.
constexpr Adesk::Int32 kStoredFlagVersion = 6;
constexpr Adesk::Int32 kCountRepeatedVersion = 7;
/// The version the DXF form writes; from this version on it carries the
/// members, which version 4 left out.
constexpr Adesk::Int16 kDxfFormVersion = 5;
constexpr Adesk::Int32 kDxfMembersVersion = 5;
/// The bubble texts a record keeps; the layout places no more.
constexpr int kMostBubbleTexts = 2;

constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;                     // 70
constexpr AcDb::DxfCode kDxfVersion = dxfCodeAfter(AcDb::kDxfInt16, 1); // 71
// The members' groups, apart from every code the base's groups use.
constexpr AcDb::DxfCode kDxfUserSized = AcDb::kDxfBool;                             // 290
constexpr AcDb::DxfCode kDxfDescribed = dxfCodeAfter(AcDb::kDxfSoftPointerId, 1);   // 331
constexpr AcDb::DxfCode kDxfLandingOnLeft = dxfCodeAfter(AcDb::kDxfBool, 1);        // 291
constexpr AcDb::DxfCode kDxfAutoSide = dxfCodeAfter(AcDb::kDxfBool, 2);             // 292
constexpr AcDb::DxfCode kDxfBubbleTexts = AcDb::kDxfInt32;                          // 90
constexpr AcDb::DxfCode kDxfBubbleText = AcDb::kDxfXTextString;                     // 300
constexpr AcDb::DxfCode kDxfTextPosition = dxfCodeAfter(AcDb::kDxfXCoord, 6);       // 16
constexpr AcDb::DxfCode kDxfTextAlignment = dxfCodeAfter(AcDb::kDxfXCoord, 7);      // 17
constexpr AcDb::DxfCode kDxfTextHeight = dxfCodeAfter(AcDb::kDxfReal, 2);           // 42
constexpr AcDb::DxfCode kDxfTextWidth = dxfCodeAfter(AcDb::kDxfReal, 3);            // 43
constexpr AcDb::DxfCode kDxfTextRotation = AcDb::kDxfAngle;                         // 50
constexpr AcDb::DxfCode kDxfTextOblique = dxfCodeAfter(AcDb::kDxfAngle, 1);         // 51
constexpr AcDb::DxfCode kDxfTextHorizontal = dxfCodeAfter(AcDb::kDxfInt16, 6);      // 76
constexpr AcDb::DxfCode kDxfTextVertical = dxfCodeAfter(AcDb::kDxfInt16, 7);        // 77
constexpr AcDb::DxfCode kDxfBubbleFactor = dxfCodeAfter(AcDb::kDxfReal, 4);         // 44
constexpr AcDb::DxfCode kDxfBubbleStyle = dxfCodeAfter(AcDb::kDxfHardPointerId, 2); // 342
constexpr AcDb::DxfCode kDxfBubbleHeight = dxfCodeAfter(AcDb::kDxfXCoord, 8);       // 18
constexpr AcDb::DxfCode kDxfFirstLayer = dxfCodeAfter(AcDb::kDxfHardPointerId, 3);  // 343 to 346
constexpr AcDb::DxfCode kDxfHasIndices = dxfCodeAfter(AcDb::kDxfBool, 3);           // 293
constexpr AcDb::DxfCode kDxfFirstIndex = AcDb::kDxfXInt16;                          // 170
constexpr AcDb::DxfCode kDxfSecondIndex = dxfCodeAfter(AcDb::kDxfXInt16, 1);        // 171
constexpr AcDb::DxfCode kDxfBubbleRadius = dxfCodeAfter(AcDb::kDxfReal, 5);         // 45
constexpr AcDb::DxfCode kDxfCircleMode = dxfCodeAfter(AcDb::kDxfBool, 4);           // 294
constexpr AcDb::DxfCode kDxfDescribedCount = dxfCodeAfter(AcDb::kDxfInt32, 1);      // 91
constexpr AcDb::DxfCode kDxfFurtherDescribed = dxfCodeAfter(AcDb::kDxfSoftPointerId, 2); // 332
constexpr AcDb::DxfCode kDxfHideTexts = dxfCodeAfter(AcDb::kDxfBool, 5);                 // 295
constexpr AcDb::DxfCode kDxfBoxAutoWidth = dxfCodeAfter(AcDb::kDxfBool, 6);              // 296
constexpr AcDb::DxfCode kDxfBoxHalfWidth = dxfCodeAfter(AcDb::kDxfReal, 6);              // 46
constexpr AcDb::DxfCode kDxfStoredFlag = dxfCodeAfter(AcDb::kDxfBool, 7);                // 297
constexpr AcDb::DxfCode kDxfCountRepeated = dxfCodeAfter(AcDb::kDxfBool, 8);             // 298

Adesk::Boolean asBoolean(bool value) {
    return value ? Adesk::kTrue : Adesk::kFalse;
}

/// A Boolean of the stream: true only when the filer answers 1.
bool readFlag(AcDbDwgFiler* filer) {
    Adesk::Boolean value = Adesk::kFalse;
    filer->readBoolean(&value);
    return value == 1;
}

bool isFinite(const AcGePoint3d& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

/// What a count below 0 says, when the reader leaves its description out.
std::wstring negativeCount(const wchar_t* name, Adesk::Int32 count) {
    return L"its " + std::wstring(name) + L" count " + std::to_wstring(count) + L" is below 0";
}

/// A count of the stream: a negative one is a value no description holds,
/// and leaves the description out of the drawing.
Acad::ErrorStatus readCount(AcDbDwgFiler* filer, const wchar_t* name, Adesk::Int32* count) {
    *count = 0;
    filer->readInt32(count);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (*count < 0)
        return filer->refuseValue(negativeCount(name, *count));
    return Acad::eOk;
}

/// The members' groups read in their written order through
/// readExpectedGroup: the first that fails stops the rest and is the answer.
class ExpectedGroups {
public:
    explicit ExpectedGroups(AcDbDxfFiler* filer) : filer(filer) {}

    bool ok() const { return status == Acad::eOk; }
    template <class T> bool read(AcDb::DxfCode code, T* value) {
        if (ok())
            status = readExpectedGroup(filer, code, value);
        return ok();
    }
    /// A count of entries that follow: a negative one stops the reading
    /// and leaves the description out of the drawing.
    bool count(AcDb::DxfCode code, const wchar_t* name, Adesk::Int32* value) {
        *value = 0;
        if (read(code, value) && *value < 0)
            status = filer->refuseValue(negativeCount(name, *value));
        return ok();
    }

    Acad::ErrorStatus status = Acad::eOk;

private:
    AcDbDxfFiler* filer;
};

void writeBubbleText(AcDbDxfFiler* filer, const AcDbText& text) {
    const ACHAR* string = text.textStringConst();
    filer->writeString(kDxfBubbleText, string != nullptr ? string : L"");
    filer->writePoint3d(kDxfTextPosition, text.position());
    filer->writePoint3d(kDxfTextAlignment, text.alignmentPoint());
    filer->writeDouble(kDxfTextHeight, text.height());
    filer->writeDouble(kDxfTextWidth, text.widthFactor());
    filer->writeDouble(kDxfTextRotation, text.rotation());
    filer->writeDouble(kDxfTextOblique, text.oblique());
    filer->writeInt16(kDxfTextHorizontal, static_cast<Adesk::Int16>(text.horizontalMode()));
    filer->writeInt16(kDxfTextVertical, static_cast<Adesk::Int16>(text.verticalMode()));
}

/// A bubble text's groups into `text`. A point that is not finite leaves
/// the text at the origin, and a value the text refuses leaves its own, as
/// the DWG record's reading does.
bool readBubbleText(ExpectedGroups& in, AcDbText* text) {
    std::wstring string;
    AcGePoint3d position;
    AcGePoint3d alignment;
    double height = 0.0;
    double width = 0.0;
    double rotation = 0.0;
    double oblique = 0.0;
    Adesk::Int16 horizontal = 0;
    Adesk::Int16 vertical = 0;
    in.read(kDxfBubbleText, &string);
    in.read(kDxfTextPosition, &position);
    in.read(kDxfTextAlignment, &alignment);
    in.read(kDxfTextHeight, &height);
    in.read(kDxfTextWidth, &width);
    in.read(kDxfTextRotation, &rotation);
    in.read(kDxfTextOblique, &oblique);
    in.read(kDxfTextHorizontal, &horizontal);
    if (!in.read(kDxfTextVertical, &vertical))
        return false;
    text->setTextString(string.c_str());
    text->setPosition(isFinite(position) ? position : AcGePoint3d::kOrigin);
    text->setAlignmentPoint(isFinite(alignment) ? alignment : AcGePoint3d::kOrigin);
    text->setHeight(height);
    text->setWidthFactor(width);
    if (std::isfinite(rotation))
        text->setRotation(rotation);
    if (std::isfinite(oblique))
        text->setOblique(oblique);
    text->setHorizontalMode(static_cast<AcDb::TextHorzMode>(horizontal));
    text->setVerticalMode(static_cast<AcDb::TextVertMode>(vertical));
    return true;
}

} // namespace

Acad::ErrorStatus OmShBarDescription::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(kClassMark);
    filer->writeInt32(kClassVersion);
    filer->writeBoolean(asBoolean(userSized));
    filer->writeSoftPointerId(describedId);
    filer->writeBoolean(asBoolean(landingOnLeft));
    filer->writeBoolean(asBoolean(autoSide));
    filer->writeInt32(bubbleTextCount);
    for (int i = 0; i < bubbleTextCount; ++i)
        bubbleTexts.at(i)->dwgOutFields(filer);
    filer->writeDouble(bubbleFactor);
    filer->writeHardPointerId(bubbleTextStyleId);
    filer->writeVector3d(bubbleHeightVector);
    filer->writeHardPointerId(descriptionLayerId);
    filer->writeHardPointerId(lineLayerId);
    filer->writeHardPointerId(bubbleTextLayerId);
    filer->writeHardPointerId(textLayerId);
    indexRecord.dwgOutFields(filer);
    filer->writeDouble(bubbleRadius);
    filer->writeBoolean(asBoolean(circleMode));
    filer->writeInt32(describedIds.length());
    for (const AcDbObjectId& id : describedIds)
        filer->writeSoftPointerId(id);
    filer->writeBoolean(asBoolean(hideTexts));
    filer->writeBoolean(asBoolean(boxAutoWidth));
    filer->writeDouble(boxHalfWidth);
    filer->writeBoolean(asBoolean(storedFlag6));
    filer->writeBoolean(asBoolean(countRepeated));
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::dwgInFields(AcDbDwgFiler* filer) {
    // A copy's ids are translated while it is open for read.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dwgInFields(filer); es != Acad::eOk)
        return es;
    takeLeaderExtensionFromLanding();
    filer->readInt32(&barLoadedMark);
    filer->readInt32(&barLoadedVersion);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (barLoadedVersion < kOldestVersion || barLoadedVersion > kClassVersion)
        return Acad::eNewerDataVersion;
    userSized = readFlag(filer);
    describedId = readSoftPointer(filer);
    landingOnLeft = readFlag(filer);
    autoSide = readFlag(filer);

    // The counts come from the file: each entity and id is made only once
    // the stream has held the one before, so a count beyond the stream ends
    // the read at its end instead of sizing anything.
    Adesk::Int32 count = 0;
    if (Acad::ErrorStatus es = readCount(filer, L"bubble text", &count); es != Acad::eOk)
        return es;
    for (AcDbText* text : bubbleTexts)
        delete text;
    bubbleTexts.setLogicalLength(0);
    bubbleTextCount = 0;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbText* text = newBubbleText(AcGePoint3d::kOrigin);
        text->dwgInFields(filer);
        if (filer->filerStatus() != Acad::eOk) {
            delete text;
            return filer->filerStatus();
        }
        if (!isFinite(text->position()))
            text->setPosition(AcGePoint3d::kOrigin);
        // A bubble text lies in the description's plane: the DXF form
        // carries no normal of its own, and a file's other one would draw
        // the description otherwise than its DXF save does. An undo or a
        // copy keeps the text whole.
        if (filer->filerType() == AcDb::kFileFiler)
            text->setNormal(AcGeVector3d::kZAxis);
        // The layout shows two bubble texts at most: further ones are read
        // past and dropped.
        if (bubbleTexts.length() < kMostBubbleTexts)
            bubbleTexts.append(text);
        else
            delete text;
    }
    bubbleTextCount = bubbleTexts.length();

    filer->readDouble(&bubbleFactor);
    AcDbHardPointerId style;
    filer->readHardPointerId(&style);
    bubbleTextStyleId = style;
    filer->readVector3d(&bubbleHeightVector);
    for (AcDbObjectId* layer :
         {&descriptionLayerId, &lineLayerId, &bubbleTextLayerId, &textLayerId}) {
        AcDbHardPointerId id;
        filer->readHardPointerId(&id);
        *layer = id;
    }
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    indexRecord.dwgInFields(filer);
    filer->readDouble(&bubbleRadius);
    circleMode = readFlag(filer);

    describedIds.setLogicalLength(0);
    if (Acad::ErrorStatus es = readCount(filer, L"described object", &count); es != Acad::eOk)
        return es;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbSoftPointerId id;
        if (filer->readSoftPointerId(&id) != Acad::eOk || filer->filerStatus() != Acad::eOk)
            return failedRead(filer, Acad::eEndOfFile);
        describedIds.append(id);
    }
    hideTexts = readFlag(filer);
    boxAutoWidth = readFlag(filer);
    filer->readDouble(&boxHalfWidth);
    if (barLoadedVersion >= kStoredFlagVersion)
        storedFlag6 = readFlag(filer);
    countRepeated = barLoadedVersion >= kCountRepeatedVersion && readFlag(filer);
    return filer->filerStatus();
}

std::wstring OmShBarDescription::heldValueFault() const {
    HeldValues held(OmShDescription::heldValueFault());
    held.version(barLoadedVersion, kClassVersion);
    for (const AcDbText* text : bubbleTexts) {
        held.aboveZero(L"bubble text's height", text->height())
            .aboveZero(L"bubble text's width factor", text->widthFactor());
        holdText(held, L"bubble text", *text);
    }
    held.real(L"bubble factor", bubbleFactor)
        .vector(L"bubble height vector", bubbleHeightVector)
        .real(L"bubble radius", bubbleRadius)
        .real(L"box half width", boxHalfWidth);
    return std::move(held).fault();
}

Acad::ErrorStatus OmShBarDescription::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"OmShBarDescription");
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kClassMark));
    filer->writeInt16(kDxfVersion, kDxfFormVersion);
    filer->writeBool(kDxfUserSized, userSized);
    filer->writeObjectId(kDxfDescribed, describedId);
    filer->writeBool(kDxfLandingOnLeft, landingOnLeft);
    filer->writeBool(kDxfAutoSide, autoSide);
    filer->writeInt32(kDxfBubbleTexts, bubbleTextCount);
    for (int i = 0; i < bubbleTextCount; ++i)
        writeBubbleText(filer, *bubbleTexts.at(i));
    filer->writeDouble(kDxfBubbleFactor, bubbleFactor);
    filer->writeObjectId(kDxfBubbleStyle, bubbleTextStyleId);
    filer->writeVector3d(kDxfBubbleHeight, bubbleHeightVector);
    const AcDbObjectId layers[] = {descriptionLayerId, lineLayerId, bubbleTextLayerId, textLayerId};
    for (int i = 0; i < 4; ++i)
        filer->writeObjectId(dxfCodeAfter(kDxfFirstLayer, i), layers[i]);
    int first = 0;
    int second = 0;
    const bool hasIndices = getXrecordValues(&first, &second);
    filer->writeBool(kDxfHasIndices, hasIndices);
    if (hasIndices) {
        filer->writeInt16(kDxfFirstIndex, static_cast<Adesk::Int16>(first));
        filer->writeInt16(kDxfSecondIndex, static_cast<Adesk::Int16>(second));
    }
    filer->writeDouble(kDxfBubbleRadius, bubbleRadius);
    filer->writeBool(kDxfCircleMode, circleMode);
    filer->writeInt32(kDxfDescribedCount, describedIds.length());
    for (const AcDbObjectId& id : describedIds)
        filer->writeObjectId(kDxfFurtherDescribed, id);
    filer->writeBool(kDxfHideTexts, hideTexts);
    filer->writeBool(kDxfBoxAutoWidth, boxAutoWidth);
    filer->writeDouble(kDxfBoxHalfWidth, boxHalfWidth);
    filer->writeBool(kDxfStoredFlag, storedFlag6);
    filer->writeBool(kDxfCountRepeated, countRepeated);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShBarDescription::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dxfInFields(filer); es != Acad::eOk)
        return es;
    takeLeaderExtensionFromLanding();
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShBarDescription");
        es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfMark, &barLoadedMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfVersion, &barLoadedVersion);
    if (es != Acad::eOk)
        return es;
    if (barLoadedVersion >= kDxfMembersVersion)
        es = dxfInMembers(filer);
    if (es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

// Each landing reaches the leader extension beyond the marker, so the first
// one read gives it back; a record without a layout keeps the extension as
// it was.
void OmShBarDescription::takeLeaderExtensionFromLanding() {
    const AcGeLineSeg3d* landing = layout.getSegment(0);
    if (landing == nullptr)
        return;
    const double length = landing->length();
    if (std::isfinite(length))
        leaderExtension = length;
}

Acad::ErrorStatus OmShBarDescription::dxfInMembers(AcDbDxfFiler* filer) {
    ExpectedGroups in(filer);
    in.read(kDxfUserSized, &userSized);
    in.read(kDxfDescribed, &describedId);
    in.read(kDxfLandingOnLeft, &landingOnLeft);
    in.read(kDxfAutoSide, &autoSide);

    // As in the DWG record, a text is made only once the groups before it
    // were there, and texts past the two the layout places are dropped.
    Adesk::Int32 count = 0;
    if (!in.count(kDxfBubbleTexts, L"bubble text", &count))
        return in.status;
    for (AcDbText* text : bubbleTexts)
        delete text;
    bubbleTexts.setLogicalLength(0);
    bubbleTextCount = 0;
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbText* text = newBubbleText(AcGePoint3d::kOrigin);
        if (!readBubbleText(in, text) || bubbleTexts.length() >= kMostBubbleTexts) {
            delete text;
            if (!in.ok())
                return in.status;
            continue;
        }
        bubbleTexts.append(text);
    }
    bubbleTextCount = bubbleTexts.length();

    in.read(kDxfBubbleFactor, &bubbleFactor);
    in.read(kDxfBubbleStyle, &bubbleTextStyleId);
    // A bubble text draws in the bubble style, which is all the file holds
    // of its style.
    for (AcDbText* text : bubbleTexts)
        text->setTextStyle(bubbleTextStyleId);
    in.read(kDxfBubbleHeight, &bubbleHeightVector);
    AcDbObjectId* const layers[] = {&descriptionLayerId, &lineLayerId, &bubbleTextLayerId,
                                    &textLayerId};
    for (int i = 0; i < 4; ++i)
        in.read(dxfCodeAfter(kDxfFirstLayer, i), layers[i]);
    bool hasIndices = false;
    if (in.read(kDxfHasIndices, &hasIndices) && hasIndices) {
        Adesk::Int16 first = 0;
        Adesk::Int16 second = 0;
        in.read(kDxfFirstIndex, &first);
        if (in.read(kDxfSecondIndex, &second))
            setXrecordValues(first, second);
    }
    in.read(kDxfBubbleRadius, &bubbleRadius);
    in.read(kDxfCircleMode, &circleMode);
    if (!in.count(kDxfDescribedCount, L"described object", &count))
        return in.status;
    describedIds.setLogicalLength(0);
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcDbObjectId id;
        if (!in.read(kDxfFurtherDescribed, &id))
            return in.status;
        describedIds.append(id);
    }
    in.read(kDxfHideTexts, &hideTexts);
    in.read(kDxfBoxAutoWidth, &boxAutoWidth);
    in.read(kDxfBoxHalfWidth, &boxHalfWidth);
    in.read(kDxfStoredFlag, &storedFlag6);
    in.read(kDxfCountRepeated, &countRepeated);
    return in.status;
}
