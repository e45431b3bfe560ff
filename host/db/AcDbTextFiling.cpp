// Saving and loading of a text in the DWG and DXF formats.
//
// DXF keeps the points in the object coordinate system of the normal and the
// angles in degrees; the style travels by name and is looked up in the
// filer's database (else the text's) when read.
#include "host/db/AcDbText.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"

namespace {

// Writes a text to DWG and DXF filers and rebuilds it from them. The DWG pair relies on position
// alone, so dwgInFields must read the fields in the order dwgOutFields writes them. The DXF pair
// goes by group codes, which one handler takes for both runs of the subclass, and the points are
// turned to world coordinates only when the normal is known. Both readers put values into the
// members first and check them with hasValidValues last.
constexpr const ACHAR* kSubclassName = L"AcDbText";
constexpr const ACHAR* kDefaultStyleName = L"STANDARD";

constexpr AcDb::DxfCode kDxfWidthFactor = AcDb::kDxfTxtStyleXScale;
constexpr AcDb::DxfCode kDxfOblique = static_cast<AcDb::DxfCode>(51);
constexpr AcDb::DxfCode kDxfGenerationFlags = static_cast<AcDb::DxfCode>(71);
constexpr AcDb::DxfCode kDxfHorizontalMode = static_cast<AcDb::DxfCode>(72);
constexpr AcDb::DxfCode kDxfVerticalMode = static_cast<AcDb::DxfCode>(73);
constexpr AcDb::DxfCode kDxfAlignmentPoint = static_cast<AcDb::DxfCode>(11);
// The generation flags ride above the horizontal mode in the DWG form, so
// that a text without them files as before.
constexpr int kFlagsShift = 8;
// The low byte is the horizontal mode and the bits above it are the flags: mode 4 with flags 2
// files as 2 * 256 + 4 = 516, and 516 & 0xFF gives back 4, 516 >> 8 gives 2.
constexpr Adesk::Int16 kHorizontalMask = 0xFF;

} // namespace

Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
    // Passed to the helpers for the points and the angles, which take the kind of filer into
    // account; height, width factor and normal go out as they are.
    const bool isFile = db::writesDrawingFile(filer, *this);
    return dwgOutWithEntityFields(filer, [this, isFile](auto& out) {
        db::writeReals(out, db::pointDxfHolds(textPosition, textNormal, isFile),
                       db::pointDxfHolds(alignment, textNormal, isFile));
        out.writeString(text.c_str());
        out.writeHardPointerId(style);
        db::writeReals(out, textHeight, db::radiansDxfHolds(textRotation, isFile), textWidthFactor,
                       db::radiansDxfHolds(textOblique, isFile), textNormal);
        // The shift binds tighter than the bitwise or, so the flags are moved up before the mode
        // is joined to them.
        out.writeInt16(static_cast<Adesk::Int16>(horizontal | generationFlags << kFlagsShift));
        out.writeInt16(static_cast<Adesk::Int16>(vertical));
    });
}

Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
    // The style and the two modes wait in locals and reach the members only after a successful
    // read. The points, the string and the reals are read straight into the members, so a failed
    // read can leave those changed.
    AcDbHardPointerId readStyle;
    Adesk::Int16 readHorizontal = 0;
    Adesk::Int16 readVertical = 0;
    const Acad::ErrorStatus es = dwgInWithEntityFields(filer, [&](auto& in) {
        db::readReals(in, textPosition, alignment);
        db::readTextFrom(in, text);
        in.readHardPointerId(&readStyle);
        db::readReals(in, textHeight, textRotation, textWidthFactor, textOblique, textNormal);
        in.readInt16(&readHorizontal);
        in.readInt16(&readVertical);
    });
    if (es != Acad::eOk)
        return es;
    style = readStyle;
    // Must come before hasValidValues, so that the check sees the normal the text will keep.
    db::makeNormalUsable(textNormal);
    horizontal = static_cast<AcDb::TextHorzMode>(readHorizontal & kHorizontalMask);
    generationFlags = static_cast<Adesk::Int16>(readHorizontal >> kFlagsShift);
    vertical = static_cast<AcDb::TextVertMode>(readVertical);
    return hasValidValues() ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // The point is expressed in the system of textNormal, which itself goes out later, so a reader
    // can't convert the point when it meets it.
    filer->writePoint3d(AcDb::kDxfXCoord, db::ecsDxfHolds(textPosition, textNormal));
    filer->writeDouble(AcDb::kDxfTxtSize, textHeight);
    filer->writeString(AcDb::kDxfText, text.c_str());
    filer->writeDouble(AcDb::kDxfAngle, db::toDegrees(textRotation));
    filer->writeDouble(kDxfWidthFactor, textWidthFactor);
    filer->writeDouble(kDxfOblique, db::toDegrees(textOblique));
    // A text without a style of its own is written with the drawing's
    // default style under the name that record has, so that it reads back as
    // the same text whatever case another program gave the record.
    const AcDbObjectId writtenStyle =
        !style.isNull() ? style
                        : db::recordNamed(kDefaultStyleName, &AcDbDatabase::textStyleTableId,
                                          filer->database(), database());
    // The default name also stands in when writtenStyle leads to no text style record, so the
    // group is written in either case.
    filer->writeString(
        AcDb::kDxfTextStyleName,
        db::recordNameOr(writtenStyle, AcDbTextStyleTableRecord::desc(), kDefaultStyleName));
    filer->writeInt16(kDxfGenerationFlags, generationFlags);
    filer->writeInt16(kDxfHorizontalMode, static_cast<Adesk::Int16>(horizontal));
    filer->writePoint3d(kDxfAlignmentPoint, db::ecsDxfHolds(alignment, textNormal));
    filer->writeVector3d(AcDb::kDxfNormalX, textNormal);
    // The marker is repeated because the vertical mode belongs to a second run of the subclass;
    // dxfInFields looks for it there with its second readGroups call.
    filer->writeSubclassData(kSubclassName);
    filer->writeInt16(kDxfVerticalMode, static_cast<Adesk::Int16>(vertical));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* filer) {
    // An id translation filer may run over a text that is not open for write, so the check is
    // skipped for it.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Both points stay in the object coordinate system until all groups are in, since the normal
    // that defines that system comes after them.
    AcGePoint3d ecsPosition;
    AcGePoint3d ecsAlignment;
    bool alignmentGiven = false;
    // A file without a normal group means the Z axis, whatever normal this object had before.
    // Members such as the height have no such reset and keep their value when their group is
    // absent.
    textNormal = AcGeVector3d::kZAxis;
    // Returns true when the members now hold all that the group says, false when readGroups must
    // treat the group as not taken.
    auto take = [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            ecsPosition = db::pointOf(item);
            return true;
        case AcDb::kDxfTxtSize:
            textHeight = item.resval.rreal;
            return true;
        case AcDb::kDxfText:
            text = item.resval.rstring;
            return true;
        case AcDb::kDxfAngle:
            textRotation = db::toRadians(item.resval.rreal);
            return true;
        case kDxfWidthFactor:
            textWidthFactor = item.resval.rreal;
            return true;
        case kDxfOblique:
            textOblique = db::toRadians(item.resval.rreal);
            return true;
        case AcDb::kDxfTextStyleName:
            // The name is resolved at once, so the style's record has to be in the table by the
            // time the text is read.
            style = db::recordNamed(item.resval.rstring, &AcDbDatabase::textStyleTableId,
                                    filer->database(), database());
            return true;
        case kDxfGenerationFlags:
            // Other flags leave the text to be kept whole.
            generationFlags = item.resval.rint;
            return (item.resval.rint & ~kMirrorFlags) == 0;
        case kDxfHorizontalMode:
            horizontal = static_cast<AcDb::TextHorzMode>(item.resval.rint);
            return true;
        case kDxfAlignmentPoint:
            ecsAlignment = db::pointOf(item);
            // Remembered apart from the point, because an alignment point at the origin looks the
            // same as none.
            alignmentGiven = true;
            return true;
        case AcDb::kDxfNormalX:
            textNormal = db::usableNormal(db::vectorOf(item));
            return true;
        case kDxfVerticalMode:
            vertical = static_cast<AcDb::TextVertMode>(item.resval.rint);
            return true;
        default:
            return false;
        }
    };
    Acad::ErrorStatus es = db::readGroups(filer, take);
    // The vertical mode comes after a second marker of the same subclass.
    if (es == Acad::eOk && filer->atSubclassData(kSubclassName))
        es = db::readGroups(filer, take);
    if (es != Acad::eOk)
        return es;
    // Done after both readGroups calls, when textNormal is final. Without an alignment group the
    // alignment takes the position, so the two points coincide.
    textPosition = db::ecsToWorld(ecsPosition, textNormal);
    alignment = db::ecsToWorld(alignmentGiven ? ecsAlignment : ecsPosition, textNormal);
    // The members already hold what was read when eInvalidInput is returned.
    return hasValidValues() ? Acad::eOk : Acad::eInvalidInput;
}
