// The spring (helical) bar definition.
#pragma once

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/SpringSections.h"

/// A spring: a ring wound as a helix, filed under its item in
/// "OMRC_BAR_DICT". Callers that choose by kind test it before the ring. Its
/// sections, helix and record are those of SpringSections; the class routes
/// the definition's edits to its coil.
class OmRcBarDefinitionSpring
    : public SpringSections<OmRcBarDefinitionSpring, OmRcBarDefinitionRing> {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinitionSpring);

    /// The subclass marker of the record's sections.
    static constexpr const ACHAR* kSpringMarker = L"OmRcBarDefinitionSpring";

    using SpringSections::SpringSections;
    OmRcBarDefinitionSpring() = default;
    ~OmRcBarDefinitionSpring() override = default;

    /// Registers the class below "OmRcBarDefinitionRing" (23/6, "OMRCBARDEFINITIONSPRING") unless
    /// the kept class is still the one listed; another class under the name stops the host ("Class
    /// mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The edit through the three defining points (the placement id is not
    /// used): 3 for fewer, 25 when unmoved, else the coil resized.
    Acad::ErrorStatus applyPoints(const AcGePoint3dArray& points, AcDbObjectId placementId,
                                  int mode, AcDbObjectId* newId, AcGeMatrix3d* transform) override;
    /// The same through a vertex list.
    Acad::ErrorStatus applyVertices(const OmRcBarVertexArray& chain, AcDbObjectId placementId,
                                    int mode, AcDbObjectId* newId,
                                    AcGeMatrix3d* transform) override;
};
