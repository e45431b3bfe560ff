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
// and 71 the DXF version (4), and nothing more. The text form carries none
// of this class's members; other modules and releases read it as it is.
#include "description/OmShBarDescription.h"

#include "core/DxfCodes.h"
#include "core/ReadFailure.h"
#include "description/DescriptionDxf.h"

#include "host/db/AcDbHostApplicationServices.h"

#include <cmath>

namespace {

constexpr Adesk::Int32 kClassMark = 23;
constexpr Adesk::Int32 kClassVersion = 7;
constexpr Adesk::Int32 kOldestVersion = 4;
/// The first versions that file the stored flag and the repeated count.
constexpr Adesk::Int32 kStoredFlagVersion = 6;
constexpr Adesk::Int32 kCountRepeatedVersion = 7;
/// The version the DXF form writes.
constexpr Adesk::Int16 kDxfFormVersion = 4;
/// The bubble texts a record keeps; the layout places no more.
constexpr int kMostBubbleTexts = 2;

constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;                     // 70
constexpr AcDb::DxfCode kDxfVersion = dxfCodeAfter(AcDb::kDxfInt16, 1); // 71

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

/// A count of the stream: a negative one fails the filer.
Acad::ErrorStatus readCount(AcDbDwgFiler* filer, Adesk::Int32* count) {
    *count = 0;
    filer->readInt32(count);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (*count < 0)
        return failedRead(filer, Acad::eInvalidInput);
    return Acad::eOk;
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
    filer->readInt32(&barLoadedMark);
    filer->readInt32(&barLoadedVersion);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (barLoadedVersion < kOldestVersion || barLoadedVersion > kClassVersion)
        return Acad::eNewerDataVersion;
    userSized = readFlag(filer);
    AcDbSoftPointerId described;
    filer->readSoftPointerId(&described);
    describedId = described;
    landingOnLeft = readFlag(filer);
    autoSide = readFlag(filer);

    // The counts come from the file: each entity and id is made only once
    // the stream has held the one before, so a count beyond the stream ends
    // the read at its end instead of sizing anything.
    Adesk::Int32 count = 0;
    if (Acad::ErrorStatus es = readCount(filer, &count); es != Acad::eOk)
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
    if (Acad::ErrorStatus es = readCount(filer, &count); es != Acad::eOk)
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

Acad::ErrorStatus OmShBarDescription::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"OmShBarDescription");
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kClassMark));
    filer->writeInt16(kDxfVersion, kDxfFormVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShBarDescription::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShDescription::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"OmShBarDescription");
        es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfMark, &barLoadedMark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfVersion, &barLoadedVersion);
    if (es != Acad::eOk)
        return es;
    return filer->filerStatus();
}
