// A linetype: a description and a dash pattern. Callers can rely on: a dash
// length above 0 is a dash, below 0 a gap, 0 a dot; the pattern length is
// what the record was given (the sum of the absolute dash lengths for the
// linetypes the host makes); "ByBlock", "ByLayer" and "Continuous" are in
// every database and can be neither renamed nor erased.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"

#include <string>
#include <vector>

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);

    AcDbLinetypeTableRecord() = default;

    /// The description, the record's own text.
    Acad::ErrorStatus comments(const ACHAR*& text) const;
    Acad::ErrorStatus setComments(const ACHAR* text);

    double patternLength() const;
    /// eInvalidInput below 0.
    Acad::ErrorStatus setPatternLength(double length);

    int numDashes() const;
    /// Grows (new dashes of length 0) or shrinks the pattern; eInvalidInput below 0.
    Acad::ErrorStatus setNumDashes(int count);
    /// 0 for an index outside the pattern.
    double dashLengthAt(int index) const;
    /// eInvalidInput for an index outside the pattern.
    Acad::ErrorStatus setDashLengthAt(int index, double length);

    /// DWG: comments (text), pattern length (double), dash count (Int32),
    /// the dash lengths (doubles). DXF: 100 "AcDbLinetypeTableRecord", 2
    /// name, 70 flags (0), 3 description, 72 alignment 65 ('A'), 73 dash
    /// count, 40 pattern length, then per dash 49 its length and 74 0 (a
    /// simple dash).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool isPermanent() const override;

private:
    std::wstring description;
    double pattern = 0.0;
    std::vector<double> dashes;
};
