// Layer states, colour and filing.
#include "host/db/AcDbLayerTableRecord.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbStub.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"
#include "host/win/WinCrt.h"

namespace {

AcRxObject* makeLayerTableRecord() {
    return new AcDbLayerTableRecord();
}

constexpr const ACHAR* kSubclassName = L"AcDbLayerTableRecord";
constexpr const ACHAR* kLayerZero = L"0";
constexpr const ACHAR* kFileLinetype = L"Continuous";

// Tells whether a DXF linetype name is the one this record writes itself, in any letter case; a
// null name is not.
bool isContinuous(const ACHAR* name) {
    return name != nullptr && _wcsicmp(name, kFileLinetype) == 0;
}
constexpr Adesk::UInt16 kWhite = 7;

// Bits of the DWG flags.
constexpr Adesk::Int16 kFrozenBit = 1;
// Only the DWG flags have a bit for this state. DXF shows an off layer by a negative colour
// number.
constexpr Adesk::Int16 kOffBit = 2;
constexpr Adesk::Int16 kLockedBit = 4;
// Stored the other way round from the field: the bit is set when the layer is not plotted, so
// flags of 0 mean a plottable layer.
constexpr Adesk::Int16 kNotPlottedBit = 8;

// Bits of the DXF flags (group 70).
constexpr Adesk::Int16 kDxfFrozenBit = 1;
constexpr Adesk::Int16 kDxfLockedBit = 4;

constexpr AcDb::DxfCode kDxfPlottable = AcDb::kDxfBool;

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER",
                         &makeLayerTableRecord);

AcDbLayerTableRecord::AcDbLayerTableRecord() {
    // Sets the field directly, since setColor would ask for an object open for writing.
    layerColor.setColorIndex(kWhite);
}

bool AcDbLayerTableRecord::isPermanent() const {
    return isNamedInDatabase({kLayerZero});
}

bool AcDbLayerTableRecord::isFrozen() const {
    assertReadEnabled();
    return frozen;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool isFrozen) {
    assertWriteEnabled();
    frozen = isFrozen;
    return Acad::eOk;
}

bool AcDbLayerTableRecord::isOff() const {
    assertReadEnabled();
    return off;
}

void AcDbLayerTableRecord::setIsOff(bool isOff) {
    assertWriteEnabled();
    off = isOff;
}

bool AcDbLayerTableRecord::isLocked() const {
    assertReadEnabled();
    return locked;
}

void AcDbLayerTableRecord::setIsLocked(bool isLocked) {
    assertWriteEnabled();
    locked = isLocked;
}

bool AcDbLayerTableRecord::isPlottable() const {
    assertReadEnabled();
    return plottable;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool isPlottable) {
    assertWriteEnabled();
    plottable = isPlottable;
    return Acad::eOk;
}

AcCmColor AcDbLayerTableRecord::color() const {
    assertReadEnabled();
    return layerColor;
}

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
    // A layer needs a colour of its own, because ByLayer on an entity is resolved through it. The
    // test comes before the write check, so a refused colour changes nothing.
    if (color.isByLayer() || color.isByBlock())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    layerColor = color;
    return Acad::eOk;
}

// Reads the field directly instead of through isLocked, so the question can be asked without
// opening the layer for reading. An id that leads to no layer record answers false.
bool AcDbLayerTableRecord::isLockedLayer(AcDbObjectId layerId) {
    const auto* layer = AcDbLayerTableRecord::cast(AcDbStub::objectOf(layerId.stub()));
    return layer != nullptr && layer->locked;
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // A frozen, locked layer that is not plotted gives 1 + 4 + 8 = 13.
    const Adesk::Int16 flags = (frozen ? kFrozenBit : 0) | (off ? kOffBit : 0) |
                               (locked ? kLockedBit : 0) | (plottable ? 0 : kNotPlottedBit);
    filer->writeInt16(flags);
    // The method, index and three components are written for every kind of colour, so the record
    // has one fixed layout. dwgInFields must read the same values in the same order and widths.
    filer->writeUInt8(layerColor.colorMethod());
    filer->writeInt16(static_cast<Adesk::Int16>(layerColor.colorIndex()));
    filer->writeUInt8(layerColor.red());
    filer->writeUInt8(layerColor.green());
    filer->writeUInt8(layerColor.blue());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    Adesk::Int16 flags = 0;
    Adesk::UInt8 method = 0;
    Adesk::Int16 index = 0;
    Adesk::UInt8 red = 0;
    Adesk::UInt8 green = 0;
    Adesk::UInt8 blue = 0;
    filer->readInt16(&flags);
    filer->readUInt8(&method);
    filer->readInt16(&index);
    filer->readUInt8(&red);
    filer->readUInt8(&green);
    filer->readUInt8(&blue);
    // The values are read into locals and the status is asked once after the last of them, so a
    // failed read leaves the layer's states and colour as they were.
    if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk)
        return es;
    frozen = (flags & kFrozenBit) != 0;
    off = (flags & kOffBit) != 0;
    locked = (flags & kLockedBit) != 0;
    plottable = (flags & kNotPlottedBit) == 0;
    AcCmColor readColor;
    // The method decides which values count: a true colour takes the components and the index
    // beside them, while any other method takes the index alone and ignores the components.
    if (method == AcCmEntityColor::kByColor) {
        // The index written with a true colour is the one it carried.
        readColor.setRGB(red, green, blue);
        if (readColor.setTrueColorIndex(static_cast<Adesk::UInt16>(index)) != Acad::eOk)
            return Acad::eInvalidInput;
    } else if (readColor.setColorIndex(static_cast<Adesk::UInt16>(index)) != Acad::eOk)
        return Acad::eInvalidInput;
    // Going through setColor refuses a ByLayer or ByBlock colour from the file as well.
    return setColor(readColor);
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    const Adesk::Int16 flags = (frozen ? kDxfFrozenBit : 0) | (locked ? kDxfLockedBit : 0);
    dxfOutRecordHead(filer, kSubclassName, flags);
    const auto index = static_cast<Adesk::Int16>(layerColor.colorIndex());
    // The sign carries the off state: an off layer of colour 7 is written as -7, and dxfInFields
    // takes it apart again.
    filer->writeInt16(AcDb::kDxfColor, off ? static_cast<Adesk::Int16>(-index) : index);
    // The colour number above is written in either case; a true colour adds its components in one
    // number, red highest. Red 255, green 128, blue 0 gives 0xFF8000, or 16744448.
    if (layerColor.isByColor())
        filer->writeInt32(AcDb::kDxfColorRGB,
                          static_cast<Adesk::Int32>((layerColor.red() << 16) |
                                                    (layerColor.green() << 8) | layerColor.blue()));
    // The record holds no linetype of its own, so this name is the same for each layer.
    filer->writeString(AcDb::kDxfLinetypeName, kFileLinetype);
    filer->writeBool(kDxfPlottable, plottable);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The groups may come in any order, so the colour is judged only after the last one. A group
    // that is absent leaves its field as it was.
    bool validColor = true;
    // The palette index the file gives with a true colour is kept beside it,
    // before or after it, as the file's own.
    Adesk::Int16 indexRead = -1;
    bool trueColorRead = false;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfSymbolTableName:
            takeName(item.resval.rstring);
            return true;
        case AcDb::kDxfInt16:
            frozen = (item.resval.rint & kDxfFrozenBit) != 0;
            locked = (item.resval.rint & kDxfLockedBit) != 0;
            return true;
        case AcDb::kDxfColor:
            off = item.resval.rint < 0;
            // The sign is taken off before the index is used: -7 means off with colour 7.
            indexRead = static_cast<Adesk::Int16>(off ? -item.resval.rint : item.resval.rint);
            // An index that follows the true colour must not replace it, so it is only remembered
            // here and set beside the colour after the loop.
            if (!trueColorRead)
                validColor =
                    layerColor.setColorIndex(static_cast<Adesk::UInt16>(indexRead)) == Acad::eOk;
            return true;
        case AcDb::kDxfColorRGB:
            // Each cast keeps the lowest eight bits: for 0xFF8000, shifting by 8 gives 0xFF80, of
            // which 0x80 (128) is green.
            layerColor.setRGB(static_cast<Adesk::UInt8>(item.resval.rlong >> 16),
                              static_cast<Adesk::UInt8>(item.resval.rlong >> 8),
                              static_cast<Adesk::UInt8>(item.resval.rlong));
            trueColorRead = true;
            // The true colour takes the place of what an earlier index set, so a failure of that
            // index no longer counts. The index is tested again after the loop, as the true
            // colour's companion.
            validColor = true;
            return true;
        case AcDb::kDxfLinetypeName:
            // Another linetype stays with the file's groups, in place of
            // the one the layer writes.
            return isContinuous(item.resval.rstring);
        case kDxfPlottable:
            plottable = item.resval.rint != 0;
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    // Done after the loop so that the result is the same whichever of the two groups came first.
    // The -1 that indexRead starts with means that the file gave no index, and the true colour
    // then stands alone.
    if (trueColorRead && indexRead >= 0)
        validColor =
            layerColor.setTrueColorIndex(static_cast<Adesk::UInt16>(indexRead)) == Acad::eOk;
    // The colour was set on the field directly, without setColor, so its ban on ByLayer and
    // ByBlock is applied here.
    return validColor && !layerColor.isByLayer() && !layerColor.isByBlock() ? Acad::eOk
                                                                            : Acad::eInvalidInput;
}
