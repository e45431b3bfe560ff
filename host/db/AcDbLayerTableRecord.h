// A layer: a name, a colour and the states that govern the entities on it.
// Callers can rely on: a write open or upgrade of an entity on a locked
// layer answers eOnLockedLayer (87); a new layer is on, thawed, unlocked,
// plotted and white (colour 7); a layer's colour is a palette or true
// colour, never by layer or by block; layer "0" is in every database and can
// be neither renamed nor erased.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"
#include "host/gi/AcCmColor.h"

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);

    AcDbLayerTableRecord();

    bool isFrozen() const;
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isOff() const;
    void setIsOff(bool off);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isPlottable() const;
    Acad::ErrorStatus setIsPlottable(bool plottable);

    AcCmColor color() const;
    /// eInvalidInput for a colour by layer or by block.
    Acad::ErrorStatus setColor(const AcCmColor& color);

    /// True when `layerId` is a locked layer, read without opening it (the
    /// host's own test while an entity is being opened).
    static bool isLockedLayer(AcDbObjectId layerId);

    /// DWG: flags (Int16: 1 frozen, 2 off, 4 locked, 8 not plotted), colour
    /// method (UInt8), colour index (Int16), red, green, blue (UInt8 each).
    /// DXF: 100 "AcDbLayerTableRecord", 2 name, 70 flags (1 frozen, 4
    /// locked), 62 colour index (negative while the layer is off), 420 the
    /// true colour as 0x00RRGGBB when it has one, 6 linetype "Continuous",
    /// 290 plotted.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool isPermanent() const override;

private:
    bool frozen = false;
    bool off = false;
    bool locked = false;
    bool plottable = true;
    AcCmColor layerColor;
};
