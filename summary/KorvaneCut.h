// The cut summary: the schedule figure of the bar behind a bar cut, laid
// flat beside the cut in a cut view and owned by an annotation entity.
#pragma once

#include "summary/Korvane.h"

class OmRcBarCut;
struct CutSchemeParameters;

/// A summary of kind 3 of the bar seen in a bar cut (`sourceId`), or of one
/// bar (`barIndex`) of a row cut. It is always secondary, carries no
/// description, follows its bar cut instead of bar placements and is erased
/// with its owner (`ownerEntityId`).
class KorvaneCut : public Korvane {
    ACRX_DECLARE_MEMBERS(KorvaneCut);

public:
    /// A cut summary for loading.
    KorvaneCut();
    /// A new cut summary with the exchanged settings; the definition is not
    /// opened. Every update flag is set.
    KorvaneCut(const CutSchemeParameters& parameters, AcDbObjectId definition,
               const AcGeMatrix3d& placementMatrix);
    ~KorvaneCut() override;

    /// Registers the class below "Korvane" (23/0, proxy flags 1,
    /// "KORVANECUT", "KorvaneCut") unless the kept class is still the one
    /// listed; another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations.

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The summary's values, a bar index from -1 (the bar cut's own bar)
    /// to the last bar a row holds, and an alignment line within the
    /// drawing's reach.
    std::wstring heldValueFault() const override;

    /// The owner's erase: an erasing description or dimension erases the
    /// cut summary without telling the owner back or erasing the bar cut.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Korvane's operations answered differently.

    Acad::ErrorStatus attachToDefinition(bool assertWrite) override;
    Acad::ErrorStatus detachFromDefinition() override;
    /// Only the geometry flag does work; the others are dropped.
    void updateIfFlagged() override;
    /// Answers 0 and does nothing.
    Acad::ErrorStatus transformKeepingDescription(const AcGeMatrix3d& matrix) override;
    void setOwnerEntity(AcDbObjectId owner) override;
    AcDbObjectId ownerEntity() const override;
    AcDbObjectId remapIds(AcDbIdMapping& mapping) override;
    void loadDefinitionVertices(OmRcBarDefinition* definition, OmRcBarVertexArray* vertices,
                                std::vector<double>* lengths) override;
    void updateFromSource() override;

    // Own operations.

    void setBarIndex(int index);
    /// The alignment line; both points are kept with z = 0.
    void setAlignLine(const double start[3], const double end[3]);
    /// Appends a bar placement to the references unless it is there.
    bool addReferenceId(AcDbObjectId placementId);
    /// The bar placement behind the bar cut; null when the cut does not open.
    AcDbObjectId barPlacementId() const;
    /// The variant index of the row's bar `barIndex`; -1 when there is none.
    int barVariantIndex() const;
    /// The offset that moves the figure, folded about `direction` through
    /// `origin`, onto the alignment line; `offset` is left alone when the
    /// two alignment points are equal.
    void alignOffset(const AcGePoint3d& origin, const AcGeVector3d& direction,
                     AcGeVector3d* offset) const;
    /// The settings in the exchanged form; nothing for a null record.
    void getCutSchemeParameters(CutSchemeParameters* parameters) const;
    /// The matrix that places the figure of a bar cut: its draw matrix, or
    /// for a row cut its placement times the matrix of bar `barIndex` (the
    /// first bar that has one when that bar has none); a row cut without bar
    /// matrices answers its draw matrix.
    static AcGeMatrix3d barMatrix(const OmRcBarCut& cut, int barIndex);
    /// When the matrix stands the figure on edge (its Z axis lies in the
    /// drawing plane), turns it a quarter turn about the horizontal `axis`
    /// through `base` into the drawing plane, so that it reads upright, and
    /// answers true; otherwise changes nothing and answers false.
    static bool foldUpright(AcGeMatrix3d* matrix, AcGePoint3d* base, AcGeVector3d* axis);

    // Members.

    Adesk::Int32 barIndex = -1;
    bool showSegmentTexts = false;
    AcGePoint3d alignLineStart;
    AcGePoint3d alignLineEnd;
    AcDbObjectId ownerEntityId;

    // Not saved.

    bool erasingFromOwner = false;

protected:
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;

private:
    static bool isCloned(AcDbIdMapping& idMap, AcDbObjectId id);
    void cloneBarCuts(AcDbObjectId cutId, AcDbObject* owner, AcDbIdMapping& idMap) const;
};
