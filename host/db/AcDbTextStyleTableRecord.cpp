// Text style values and their filing.
#include "host/db/AcDbTextStyleTableRecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds the values of one text style record, guards them in its setters and files them in DWG and
// DXF. Setters and readers share isValidStyle, so a file can't bring in a number that a setter
// would refuse without the reader answering eInvalidInput. The shape-file and vertical switches
// travel as one flag value, packed by dxfFlags and unpacked by takeDxfFlags in both formats. DWG
// fields must be read in the order they are written, while DXF groups are told apart by code.
AcRxObject* makeTextStyleTableRecord() {
    return new AcDbTextStyleTableRecord();
}

constexpr const ACHAR* kSubclassName = L"AcDbTextStyleTableRecord";
constexpr const ACHAR* kStandard = L"STANDARD";
// The two bits combine freely: a vertical shape file has the flags 1 + 4 = 5.
constexpr Adesk::Int16 kDxfShapeFileBit = 1;
constexpr Adesk::Int16 kDxfVerticalBit = 4;

constexpr AcDb::DxfCode kDxfWidthFactor = AcDb::kDxfTxtStyleXScale;
constexpr AcDb::DxfCode kDxfLastHeight = static_cast<AcDb::DxfCode>(42);
constexpr AcDb::DxfCode kDxfGenerationFlags = static_cast<AcDb::DxfCode>(71);
constexpr AcDb::DxfCode kDxfFontFile = AcDb::kDxfAttributePrompt;
constexpr AcDb::DxfCode kDxfBigFontFile = AcDb::kDxfTextBigFontFile;

// What the setters accept: a file that holds anything else is refused.
bool isValidStyle(double size, double widthFactor, double oblique) {
    // A size of zero passes but a width factor of zero does not. NaN fails the comparisons, and
    // isfinite turns away infinity, which would pass them.
    return size >= 0.0 && std::isfinite(size) && widthFactor > 0.0 && std::isfinite(widthFactor) &&
           std::isfinite(oblique);
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE",
                         &makeTextStyleTableRecord);

bool AcDbTextStyleTableRecord::isPermanent() const {
    return isNamedInDatabase({kStandard});
}

Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& name) const {
    assertReadEnabled();
    // Points into the record's own string, so it holds only until the font file is next changed or
    // the record goes away.
    name = fontFile.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
    assertWriteEnabled();
    // Null clears the name: it is stored as an empty string.
    fontFile = name != nullptr ? name : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(const ACHAR*& name) const {
    assertReadEnabled();
    name = bigFontFile.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* name) {
    assertWriteEnabled();
    bigFontFile = name != nullptr ? name : L"";
    return Acad::eOk;
}

bool AcDbTextStyleTableRecord::isShapeFile() const {
    assertReadEnabled();
    return shapeFile;
}

void AcDbTextStyleTableRecord::setIsShapeFile(bool isShapeFile) {
    assertWriteEnabled();
    shapeFile = isShapeFile;
}

bool AcDbTextStyleTableRecord::isVertical() const {
    assertReadEnabled();
    return vertical;
}

void AcDbTextStyleTableRecord::setIsVertical(bool isVertical) {
    assertWriteEnabled();
    vertical = isVertical;
}

Adesk::Int16 AcDbTextStyleTableRecord::dxfFlags() const {
    // Any other bits the file had are not part of the result, as takeDxfFlags keeps just these
    // two.
    return static_cast<Adesk::Int16>((shapeFile ? kDxfShapeFileBit : 0) |
                                     (vertical ? kDxfVerticalBit : 0));
}

void AcDbTextStyleTableRecord::takeDxfFlags(Adesk::Int16 flags) {
    // Both switches are set from the value, so a cleared bit turns its switch off: flags of 4 give
    // a vertical style that is no shape file.
    shapeFile = (flags & kDxfShapeFileBit) != 0;
    vertical = (flags & kDxfVerticalBit) != 0;
}

double AcDbTextStyleTableRecord::textSize() const {
    assertReadEnabled();
    return size;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double newSize) {
    // The 1.0 and 0.0 are values that always pass, so only the new size is judged. A refused size
    // returns before the write check and leaves the record untouched.
    if (!isValidStyle(newSize, 1.0, 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    size = newSize;
    return Acad::eOk;
}

double AcDbTextStyleTableRecord::xScale() const {
    assertReadEnabled();
    return widthFactor;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double factor) {
    // Only the factor is judged here; zero and negative factors are refused.
    if (!isValidStyle(0.0, factor, 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    widthFactor = factor;
    return Acad::eOk;
}

double AcDbTextStyleTableRecord::obliquingAngle() const {
    assertReadEnabled();
    return oblique;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
    // Any finite angle in radians passes, negative ones included, as there is no range limit.
    if (!isValidStyle(0.0, 1.0, angle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    oblique = angle;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // From here the order is a contract with dwgInFields: two strings, the flag byte, then size,
    // width factor and oblique angle.
    filer->writeString(fontFile.c_str());
    filer->writeString(bigFontFile.c_str());
    // The flags in the byte a drawing without a vertical style holds as its
    // shape-file Boolean, so that such a drawing's bytes stay as they were.
    filer->writeUInt8(static_cast<Adesk::UInt8>(dxfFlags()));
    filer->writeDouble(size);
    filer->writeDouble(widthFactor);
    // The helper is told whether a drawing file is being written, as that bears on the angle's
    // stored value.
    filer->writeDouble(db::radiansDxfHolds(oblique, db::writesDrawingFile(filer, *this)));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    // Id translation is let through without the record being open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    db::readText(filer, fontFile);
    db::readText(filer, bigFontFile);
    // Starts at zero so that takeDxfFlags has a defined value even if the read fails.
    Adesk::UInt8 flags = 0;
    filer->readUInt8(&flags);
    takeDxfFlags(flags);
    filer->readDouble(&size);
    filer->readDouble(&widthFactor);
    filer->readDouble(&oblique);
    // Asked once after all the reads, and before the values are judged, so that a filer's own
    // error is reported rather than eInvalidInput.
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    // The members are already overwritten at this point; the status is what tells the caller to
    // reject them.
    return isValidStyle(size, widthFactor, oblique) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // The flags go out with the record's head, and come back through the kDxfInt16 case of
    // dxfInFields.
    dxfOutRecordHead(filer, kSubclassName, dxfFlags());
    filer->writeDouble(AcDb::kDxfTxtSize, size);
    filer->writeDouble(kDxfWidthFactor, widthFactor);
    filer->writeDouble(AcDb::kDxfAngle, db::toDegrees(oblique));
    // The record has no members for this group or the last height, so it writes 0 here and repeats
    // the size there. dxfInFields tests for these same two values.
    filer->writeInt16(kDxfGenerationFlags, 0);
    filer->writeDouble(kDxfLastHeight, size);
    filer->writeString(kDxfFontFile, fontFile.c_str());
    filer->writeString(kDxfBigFontFile, bigFontFile.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    // Without this record's own marker the groups that follow can't be taken as its values.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfSymbolTableName:
            takeName(item.resval.rstring);
            return true;
        case AcDb::kDxfInt16:
            takeDxfFlags(item.resval.rint);
            return true;
        case AcDb::kDxfTxtSize:
            size = item.resval.rreal;
            return true;
        case kDxfWidthFactor:
            widthFactor = item.resval.rreal;
            return true;
        case AcDb::kDxfAngle:
            // The file has degrees and the member radians: 15 in the file becomes about 0.2618.
            oblique = db::toRadians(item.resval.rreal);
            return true;
        // A value the record does not write so stays with the file's
        // groups, in place of the one it writes.
        case kDxfGenerationFlags:
            // Zero is what dxfOutFields writes anyway, so nothing is lost by taking it.
            return item.resval.rint == 0;
        case kDxfLastHeight:
            // Compared with the size read so far, which works because dxfOutFields writes the size
            // first. With a size of 2.5, a last height of 2.5 is taken and one of 3.0 is kept as a
            // group.
            return item.resval.rreal == size;
        case kDxfFontFile:
            fontFile = item.resval.rstring;
            return true;
        case kDxfBigFontFile:
            bigFontFile = item.resval.rstring;
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // Judged after all groups, since each number arrives alone and is stored unchecked.
    return isValidStyle(size, widthFactor, oblique) ? Acad::eOk : Acad::eInvalidInput;
}
