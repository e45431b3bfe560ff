// The shared polyline: the host's lightweight polyline as the system's owner
// entities hold it.
#pragma once

#include "host/db/AcDbPolyline.h"
#include "host/rx/AcRxClass.h"

/// A host polyline with a base grip count. Drawing files hold exactly the host
/// polyline; copy, undo and clone streams carry the count after it.
class OmShPolyline : public AcDbPolyline {
    ACRX_DECLARE_MEMBERS(OmShPolyline);

    OmShPolyline() = default;
    /// The constructor for converting a plain host polyline: with
    /// `skipNextRead`, the next dwgInFields reads only the polyline's own
    /// fields, since a plain polyline writes no base grip count.
    explicit OmShPolyline(bool skipNextRead);

    /// Registers the class below "AcDbPolyline" (1/0, proxy flags 125,
    /// "OMSHPOLYLINE") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The polyline's fields (their failure is answered); then, unless the
    /// skip flag is set (it is cleared instead), the Int32 base grip count for
    /// every filer but a file filer. Answers the filer's status.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    /// The mirror of dwgInFields: a reader that expects the count after the
    /// polyline's fields must find it there.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    /// The grips the host's polyline gives; -1 while not known.
    Adesk::Int32 baseGripCount = -1;
    bool skipNextRead = false;
};

/// The system's shared polyline (OmShPolyline) with the data of `polyline`: the status
/// of its loading. eProductRefused (20092) for null.
Acad::ErrorStatus convertToShPolyline(const AcDbPolyline* polyline, OmShPolyline** shared);
