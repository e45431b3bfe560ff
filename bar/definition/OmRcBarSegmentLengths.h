// The dimensioning record of one bar segment.
#pragma once

#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <string>

class AcDbDwgFiler;
class AcDbDxfFiler;

/// How one segment of a bar shape is dimensioned when it runs at a slant:
/// the axis its length is measured along, and per variant the length along
/// and across that axis. Made by getSlantedSegmentLengths and handed out in
/// an array of record pointers; the receiver owns and deletes the records.
struct OmRcBarSegmentLengths {
    /// The segment is slanted and dimensioned along `direction`.
    static constexpr Adesk::Int32 kSlanted = 1;

    Adesk::Int32 flags = 0;
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    Adesk::Int32 firstValue = 0;
    Adesk::Int32 secondValue = 0;
    /// One entry per variant.
    AcGeDoubleArray alongLengths;
    AcGeDoubleArray acrossLengths;

    /// A direction within the drawing's reach, of length when the segment
    /// is slanted (it is measured along it); "" when the record holds it.
    /// The record is no object of a drawing: its readers ask it of a file's
    /// record and leave the record out (eUndrawableFileValue).
    std::wstring heldValueFault() const;

    // Only the flags and the direction are filed. The DXF reader takes
    // exactly a 90 then a 210 group and answers eUnexpectedDxfGroup (50) for
    // any other group.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
};
