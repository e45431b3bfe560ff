// The scale text: its label, drawing, explode, filing and grip move.
#include "cutview/MiradexScale.h"

#include "core/ClassRegistration.h"
#include "core/OmRcDrawContext.h"
#include "core/PositionalDxf.h"
#include "core/RecordReading.h"
#include "core/UnitsAndInputs.h"
#include "cuts/HeldParts.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeMatrix3d.h"

#include <cmath>
#include <cstdio>

// Turns a stored prefix and a scale into one visible label that is composed anew for each draw,
// explode and extents request, so the stored string stays the bare prefix. labelText builds the
// string; formatScaleText draws it through whichever context the caller has made, after
// syncTextStyle has refreshed the draw style from the text. Filing adds a class mark, the version
// and the scale to the text's own data, while the style fields are rebuilt instead. The readers
// depend on the exact order in which the writers put these items.
OMRC_DEFINE_MEMBERS(MiradexScale)
// Proxy flags 0x7D: a proxy may be erased and change colour, layer,
// linetype, linetype scale and visibility, but not be transformed or cloned.
OMRC_DEFINE_REGISTRATION(MiradexScale, L"AcDbText", 23, 0, 0x7D, createObject, L"MIRADEXSCALE",
                         L"MiradexScale")

namespace {

constexpr const ACHAR* kSubclassName = L"MiradexScale";
// The class mark written ahead of the version.
constexpr Adesk::UInt32 kClassMark = 23;

/// `value` with `decimals` decimals.
std::wstring fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so a sign, the point, two decimals and
    // the terminator bring it to 314 places. The size passed below counts wide characters, not
    // bytes.
    wchar_t buffer[400]; // the longest double printed in full
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%.*f", decimals, value);
    return buffer;
}

} // namespace

AcRxObject* MiradexScale::createObject() {
    return new MiradexScale();
}

MiradexScale::MiradexScale() {
    syncTextStyle();
}

MiradexScale::MiradexScale(const AcGePoint3d& position, const ACHAR* text, double scale,
                           AcDbObjectId textStyleId, double height, double rotation)
    : AcDbText(position, text, textStyleId, height, rotation), scale(scale) {
    syncTextStyle();
}

double MiradexScale::getScale() const {
    assertReadEnabled();
    return scale;
}

void MiradexScale::setScale(double value) {
    assertWriteEnabled();
    scale = value;
}

// The unit settings are read on each call, so a changed drawing scale shows at the next draw. A
// drawing scale of 50 and a scale of 4 give 12.5; 12.5 * 100 + 0.5 = 1250.5 is cut to 1250, and
// 12.5 is printed as "12.50", then as "12.5".
std::wstring MiradexScale::labelText() const {
    const std::wstring prefix = textStringConst();
    // Hundredths, halves upwards; truncated in floating point, so a quotient
    // of any size keeps its value.
    const double quotient = UnitsAndInputs().drawingScale() / scale;
    const double rounded = std::trunc(quotient * 100.0 + 0.5) / 100.0;
    // A scale of 0 makes the quotient infinite or not a number, which has no decimal form to show.
    if (!std::isfinite(rounded))
        return prefix;
    std::wstring number = fixed(rounded, 2);
    // Two zeros are tested first: "25.00" also ends in a single zero and would otherwise stop at
    // "25.0" instead of "25".
    if (number.ends_with(L"00"))
        number = fixed(rounded, 0);
    else if (number.ends_with(L"0"))
        number = fixed(rounded, 1);
    return prefix + L" 1:" + number;
}

// The style is synced before the draw call because both drawStyle and textStyleId are handed to
// it.
void MiradexScale::formatScaleText(const OmRcDrawContext& context) {
    const std::wstring label = labelText();
    syncTextStyle();
    // The baseline is the X axis turned about the text's normal: a quarter turn about Z draws the
    // label along Y.
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    direction.rotateBy(rotation(), normal());
    context.text(position(), normal(), direction, label.c_str(), -1, Adesk::kFalse, drawStyle,
                 textStyleId);
}

void MiradexScale::syncTextStyle() {
    textStyleId = textStyle();
    // The fallback to the working database's current style serves this lookup alone; textStyleId
    // itself stays null for a text that has no style.
    AcDbObjectId record = textStyleId;
    if (record.isNull())
        if (AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase())
            record = working->textstyle();
    fromAcDbTextStyle(drawStyle, record);
    drawStyle.loadStyleRec();
    // The text's own height and width factor override those of the style record, so they have to
    // be set after the record has been read.
    drawStyle.setTextSize(height());
    drawStyle.setXScale(widthFactor());
    const std::wstring fontFile = drawStyle.fileName();
    const std::wstring bigFontFile = drawStyle.bigFontFileName();
    drawStyle.setFileName(fontFile.c_str());
    drawStyle.setBigFontFileName(bigFontFile.c_str());
}

// The label is the same in every viewport, so the world draw draws it and
// answers true: asking for the viewport draw as well would draw it twice in
// one place.
Adesk::Boolean MiradexScale::subWorldDraw(AcGiWorldDraw* worldDraw) {
    OmRcDrawContext context(worldDraw);
    formatScaleText(context);
    return Adesk::kTrue;
}

void MiradexScale::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    OmRcDrawContext context(viewportDraw);
    formatScaleText(context);
}

void MiradexScale::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    OmRcDrawContext context(mode);
    formatScaleText(context);
}

Acad::ErrorStatus MiradexScale::subExplode(AcDbVoidPtrArray& entitySet) const {
    AcArray<AcDbEntity*> exploded;
    // This context collects what is drawn as new entities in the array, so exploding reuses the
    // normal drawing path and gives the same label.
    OmRcDrawContext context(&exploded);
    context.setEntityTraits(*this);
    // Drawing only refreshes the label's style from its own text.
    const_cast<MiradexScale*>(this)->formatScaleText(context);
    for (AcDbEntity* entity : exploded)
        entitySet.append(entity);
    return Acad::eOk;
}

Acad::ErrorStatus MiradexScale::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // The inherited string is only the prefix, so the complete label is passed for measuring.
    return getExtentsShowing(labelText().c_str(), extents);
}

Acad::ErrorStatus MiradexScale::subMoveGripPointsAt(const AcDbIntArray&,
                                                    const AcGeVector3d& offset) {
    transformBy(AcGeMatrix3d::translation(offset));
    return Acad::eOk;
}

Acad::ErrorStatus MiradexScale::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                             AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    // Cleared first, so that a base call failing early does not leave the caller with an old
    // pointer.
    clone = nullptr;
    return AcDbText::subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus MiradexScale::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbText::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // dwgInFields reads these three in the same order and with the same types; a change here needs
    // the same change there.
    filer->writeUInt32(kClassMark);
    filer->writeUInt32(version);
    filer->writeDouble(scale);
    return filer->filerStatus();
}

Acad::ErrorStatus MiradexScale::dwgInFields(AcDbDwgFiler* filer) {
    // A copy's ids are translated while it is open for read.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbText::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    // Checked before the version is compared, so that a record which ends too soon reports the
    // filer's own error and not a newer version.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (version != kVersion)
        return Acad::eNewerDataVersion;
    filer->readDouble(&scale);
    return filer->filerStatus();
}

std::wstring MiradexScale::heldValueFault() const {
    // The text's own fault is the starting point, and the checks for the label's values are added
    // to it.
    HeldValues held(AcDbText::heldValueFault());
    held.aboveZero(L"height", height()).aboveZero(L"width factor", widthFactor());
    holdText(held, L"text", *this);
    held.version(version, kVersion);
    holdScale(held, L"scale", scale);
    return std::move(held).fault();
}

Acad::ErrorStatus MiradexScale::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbText::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, kSubclassName);
    filer->writeBoolean(AcDb::kDxfInt16, static_cast<Adesk::Boolean>(kClassMark));
    filer->writeUInt32(AcDb::kDxfInt16, version);
    filer->writeDouble(AcDb::kDxfReal, scale);
    return Acad::eOk;
}

Acad::ErrorStatus MiradexScale::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbText::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return missingSubclassStatus(filer);
    Adesk::Int32 value = 0;
    // Mark and version share one group code, so only their order tells them apart. This first
    // value is the mark and is overwritten by the next read; without a second value the version
    // stays as it was.
    readPositional(filer, AcDb::kDxfInt16, &value);
    if (readPositional(filer, AcDb::kDxfInt16, &value) == Acad::eOk)
        version = static_cast<Adesk::UInt32>(value);
    readPositional(filer, AcDb::kDxfReal, &scale);
    return Acad::eOk;
}
