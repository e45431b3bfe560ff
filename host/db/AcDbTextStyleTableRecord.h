// A text style: the font files and the size, width factor and slant that
// texts drawn in it take. Callers can rely on: a text size of 0 means that
// each text gives its own height; the width factor is above 0; angles are in
// radians; "STANDARD" is in every database and can be neither renamed nor
// erased.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"

#include <string>

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);

    AcDbTextStyleTableRecord() = default;

    /// The record's own texts, valid while it lives and keeps them.
    Acad::ErrorStatus fileName(const ACHAR*& name) const;
    Acad::ErrorStatus setFileName(const ACHAR* name);
    Acad::ErrorStatus bigFontFileName(const ACHAR*& name) const;
    Acad::ErrorStatus setBigFontFileName(const ACHAR* name);

    /// True when the style holds shapes, not characters: no text can use it.
    bool isShapeFile() const;
    void setIsShapeFile(bool shapeFile);
    /// True when texts in the style run downwards, character under character.
    bool isVertical() const;
    void setIsVertical(bool vertical);

    double textSize() const;
    /// eInvalidInput below 0.
    Acad::ErrorStatus setTextSize(double size);
    double xScale() const;
    /// eInvalidInput at 0 or below.
    Acad::ErrorStatus setXScale(double factor);
    double obliquingAngle() const;
    Acad::ErrorStatus setObliquingAngle(double angle);

    /// DWG: font file, big-font file (texts), flags (a byte: 1 shape file,
    /// 4 vertical), text size, x scale, oblique angle (doubles). DXF: 100
    /// "AcDbTextStyleTableRecord", 2 name, 70 flags (1 shape file, 4
    /// vertical), 40 text size, 41 width factor, 50
    /// oblique angle in degrees, 71 generation flags (0), 42 last height
    /// used (the text size), 3 font file, 4 big-font file.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool isPermanent() const override;

private:
    /// The flags of group 70 that the record keeps, and their reading.
    Adesk::Int16 dxfFlags() const;
    void takeDxfFlags(Adesk::Int16 flags);

    std::wstring fontFile;
    std::wstring bigFontFile;
    bool shapeFile = false;
    bool vertical = false;
    double size = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
};
