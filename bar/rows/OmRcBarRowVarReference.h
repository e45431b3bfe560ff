// The variable bar row: a row whose bars change shape from bar to bar,
// following guide curves the row owns beside its path.
//
// One class over several sources: construction, registration and the simple
// members (OmRcBarRowVarReference.cpp), filing
// (OmRcBarRowVarReferenceFiling.cpp) and the guide curves with the rebuild
// of the bars' variants (OmRcBarRowVarReferenceGuides.cpp).
#pragma once

#include "bar/rows/OmRcBarRowReference.h"

#include "host/rx/AcArray.h"

class AcDbCurve;
class AcDbObject;

/// A bar row with two lists of guide curves, each with one curve state per
/// entry: 0 a curve of the first list, 1 of the second, 2 none (the entry may
/// still hold a placeholder, which readers of the lists treat as empty).
///
/// Mode 0: the curves are planar polylines, one entry per segment of the bar
/// shape (an arc counts as one); a first-list curve guides the segment's
/// start side, a second-list curve its end side. Mode 1: the curves are 3D
/// polylines, one entry per shape point; the curve through point 0 of every
/// bar is entry 0 of the first list, the curve through point i entry i of the
/// second list.
///
/// The row owns every curve in its lists (none is in a drawing). Each curve
/// list is as long as its state list, and the two curve lists are as long as
/// each other once set.
class OmRcBarRowVarReference : public OmRcBarRowReference {
    ACRX_DECLARE_MEMBERS(OmRcBarRowVarReference);

    /// Guide-curve modes.
    enum GuideMode : Adesk::Int16 {
        kPlanarCurves = 0,
        k3dCurves = 1,
    };
    /// Curve states.
    enum CurveState : int {
        kFirstList = 0,
        kSecondList = 1,
        kNoCurve = 2,
    };

    /// A row without guide curves, mode 0.
    OmRcBarRowVarReference();
    /// A variable row with every saved member of `row`; a plain row gives
    /// one without guide curves, mode 0. The auxiliary id is copied.
    explicit OmRcBarRowVarReference(const OmRcBarRowReference& row);
    /// A copy of `row` as the row split makes its second part: `dropCuts` 1
    /// leaves it without bar cuts; a `scale` other than 1 scales the origin
    /// about the path's first vertex and rescales the spacings (unchecked).
    OmRcBarRowVarReference(const OmRcBarRowVarReference& row, Adesk::Int32 dropCuts, double scale);
    /// The same for a variable row source, which brings its guide curves.
    explicit OmRcBarRowVarReference(const OmRcBarRowVarReference& row)
        : OmRcBarRowVarReference(static_cast<const OmRcBarRowReference&>(row)) {}
    OmRcBarRowVarReference& operator=(const OmRcBarRowVarReference&) = delete;
    ~OmRcBarRowVarReference() override;

    /// Registers the class below "OmRcBarRowReference" (23/1, proxy flags
    /// 125, "OMRCBARROWVARREFERENCE") unless the kept class is still the one
    /// listed; another class under the name stops the host ("Class
    /// mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations.

    /// After the row's fields: the mode (Int16), then per list its state
    /// count (Int32), the states (UInt32 each) and one curve per entry: in
    /// mode 1 its point count (Int32) and points, in mode 0 its image (a
    /// counted block) with its layer and linetype. A null planar entry is
    /// filed as the row's path. Every count read is checked against the
    /// stream: a block size beyond it or of 0 answers 301, any other count
    /// the filer's status. A mode other than 0 or 1 leaves the record out of
    /// the drawing, as a later version does: its curves are not read.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// After the row's groups: 100 "OmRcBarRowVarReference", 70 mode, 71 and
    /// 72 per state of the first list, its curves (75 and 10 per point, or 90
    /// and the image in 310 items), then 73, 74 and 76/11 or 91/310 for the
    /// second. An image of up to 65535 bytes is one 310 item; a longer one
    /// goes on in further 310 items.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The row's values, a guide-curve mode of 0 or 1, curve states from 0
    /// to 2 and guide curves whose points and arcs lie within the drawing's
    /// reach.
    std::wstring heldValueFault() const override;

protected:
    /// The row's transform, then the guide curves'; notifies unless the
    /// one-shot skip mark was set. The bar cuts' row dimensions are not
    /// told.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

public:
    // Overrides of the row's slots.

    /// As the row, except question 12: 15 in mode 1, else 14.
    int classify(int question) override;
    /// 0 for a zero vector; else moves the guide curves (when
    /// `guideCurves` is set) and the path, answering the path's status.
    Acad::ErrorStatus translate(const AcGeVector3d& vector, int notify, int guideCurves) override;
    /// As the row, then the bars' variants rebuilt from the guide curves
    /// (without a middle chain).
    void divideBarCounts(double divisor) override;

    // Own virtual operations, in slot order.

    /// Sets the guide curves from `curves` (one per entry, null allowed)
    /// with their `states`; the row keeps copies. `threeD` selects mode 1.
    /// 3 when a planar curve would stay in a row of mode 1; else 0 or the
    /// status of a copy that cannot be read back.
    virtual Acad::ErrorStatus setGuideCurves(const AcArray<AcDbCurve*>& curves,
                                             const AcArray<int>& states, bool threeD);
    /// The row's own curves of the first (or second) list with their states;
    /// an entry of state 2 comes out as null with state 0.
    virtual AcArray<AcDbCurve*> getGuideCurves(AcArray<int>* states, bool first) const;
    /// Copies the curves in use into model space: the first list's in colour
    /// 2, the second list's in colour 3.
    virtual void showGuideCurves() const;
    /// Splits every curve where the bar plane through `point` crosses it;
    /// the row keeps the first parts, the second parts go to the caller.
    virtual Acad::ErrorStatus splitGuideCurves(const AcGePoint3d& point, int unused,
                                               AcArray<AcDbCurve*>* firstParts,
                                               AcArray<AcDbCurve*>* secondParts,
                                               AcArray<int>* firstStates,
                                               AcArray<int>* secondStates);
    /// Turns the guide curves into a variant of the definition per bar.
    /// `middleChain` guides a one-arc bar's middle; without it such a bar is
    /// not turned.
    virtual void rebuildVariants(const AcGePoint3dArray* middleChain);
    /// Deletes the guide curves and empties the lists; the mode stays.
    virtual void clearGuideCurves();
    /// The guide-curve mode (0 or 1).
    virtual int getMode() const;
    /// One 3D curve per shape point through that point of every bar,
    /// lengthened to the planes of the path's ends. 3 when a bar has fewer
    /// shape points than the first list has entries plus one (nothing
    /// changes then); else 0 or the status of a bar's shape points.
    virtual Acad::ErrorStatus buildGuideCurvesFromBars();

    /// Transforms the curves of entry i of both lists for each index i.
    static void transformGuideCurvesAt(OmRcBarRowVarReference* row, const AcGeMatrix3d& xform,
                                       const AcArray<int>& indices);

protected:
    friend Acad::ErrorStatus transformGuideCurves(OmRcBarRowVarReference* row,
                                                  const AcGeMatrix3d& xform);

    /// Deletes every curve of `curves` and nulls the entries.
    static void deleteGuideCurves(AcArray<AcDbCurve*>& curves);
    /// The curves of both lists deleted and all four lists emptied.
    void releaseGuideCurves();
    /// One curve of a list read from DXF into its next entry: 51 past the
    /// entries announced.
    Acad::ErrorStatus storeReadCurve(AcArray<AcDbCurve*>& curves, int* next, AcDbCurve* curve);

    Adesk::Int16 guideMode = kPlanarCurves;
    AcArray<int> firstStates;
    AcArray<AcDbCurve*> firstCurves;
    AcArray<int> secondStates;
    AcArray<AcDbCurve*> secondCurves;
};

/// Every guide curve of the row, the first list's then the second's,
/// transformed; the status of the first that fails.
Acad::ErrorStatus transformGuideCurves(OmRcBarRowVarReference* row, const AcGeMatrix3d& xform);

/// The guide-curve mode of a variable row; 0 for any other object.
int getGuideCurveMode(const AcDbObject* row);
