// The members and operations a spring carries over its ring: the plain spring
// over the ring, the yard spring over the yard ring. Each class declares the
// edits its ring reaches them by; the rest is here.
//
// The members are defined in SpringSectionsMembers.h, which only the two
// spring classes' sources include, each for its own class.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A spring: a coil of `ringDiameter` wound about its own Z axis from
/// (D/2, 0, 0), rising in sections of a pitch and a height each. Its chain
/// is the helix every rebuild generates; its defining shape is the radius leg
/// and the axis, three points.
template <class Derived, class Base> class SpringSections : public Base {
public:
    SpringSections() = default;
    /// The ring part with shape vectors (start and swept angle 0, auxFlag and
    /// auxValue2 0), then copies of the given section lists (empty for null).
    SpringSections(const AcGeDoubleArray* pitches, const AcGeDoubleArray* heights,
                   const AcGeMatrix3d& placement, double ringDiameter, Adesk::Int32 adjustDiameter,
                   const AcGeVector3d& startVector, const AcGeVector3d& endVector, double auxValue1,
                   double startValue, double endValue, double diameter, const ACHAR* combinedText,
                   double step, const ACHAR* item, Adesk::Int32 shapeType, AcDbObjectId reservedId,
                   Adesk::Int32 closure, Adesk::Int32 measuredOnAxis, Adesk::Int32 roundingMode1,
                   const ACHAR* name, double minBendFactorSmall, double minBendFactorLarge);
    /// The same with the rest from the bar settings.
    SpringSections(const AcGeDoubleArray* pitches, const AcGeDoubleArray* heights,
                   const AcGeMatrix3d& placement, double ringDiameter, Adesk::Int32 adjustDiameter,
                   const AcGeVector3d& startVector, const AcGeVector3d& endVector, double auxValue1,
                   double startValue, double endValue, double diameter, const ACHAR* combinedText,
                   const ACHAR* item, Adesk::Int32 shapeType, AcDbObjectId reservedId,
                   Adesk::Int32 closure, const ACHAR* name, const VxDataBar& settings);
    /// The ring copy of `source` under `item`, with its section lists.
    SpringSections(const Derived& source, const ACHAR* item,
                   const AcGePoint3dArray* points = nullptr,
                   const AcGeDoubleArray* offsetLengths = nullptr,
                   const double* startValue = nullptr, const double* endValue = nullptr);

    // Sections. Each list is taken on its own; the walks over the sections
    // take the indices both lists hold.

    int pitchCount() const { return pitches.length(); }
    int heightCount() const { return heights.length(); }
    /// 0 and entry `index`; 20092 when there is no such entry.
    Acad::ErrorStatus getPitch(int index, double* value) const;
    Acad::ErrorStatus getHeight(int index, double* value) const;
    /// Replaces entry `index` and answers it; -1 when there is none.
    int setPitch(int index, double value);
    int setHeight(int index, double value);
    /// -1 on an empty list; before entry `index` when there is one (answering
    /// it), else appended (answering the new last index).
    int insertPitch(int index, double value);
    int insertHeight(int index, double value);
    /// Copies of the two section lists (pitches, then heights).
    AcGeDoubleArray copyFirstSectionList() const { return pitches; }
    AcGeDoubleArray copySecondSectionList() const { return heights; }
    /// The sum of the heights.
    double getTotalHeight() const;
    /// Every height scaled so that they add up to `total`; heights adding
    /// up to 0 stay. Answers the number of heights.
    int scaleHeights(double total);
    /// The same ring (lengths, bar and ring diameters) with the same
    /// sections, each within 1e-10.
    bool isSameSpring(const Derived& other) const;

    // Overrides.

    /// The exact helix length, with the ends when asked; 0 without sections
    /// or with unpaired lists, the ends included.
    double getLength(bool stored, bool withEnds, bool byVariant, int variant) const override;
    /// The ring's rebuild with the helix for the circle.
    Acad::ErrorStatus rebuildGeometry(bool check, bool lengthsOnly) override;
    /// Removes nothing: each given output becomes -1 and the closure -2.
    Acad::ErrorStatus removeRedundantVertices(int* segment, int* vertex) override;
    /// The start of the helix, the foot and the top of the axis.
    void buildDefiningShape() override;

    /// The ring's record, then the sections.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The ring's values, and pitches and heights within the drawing's
    /// reach that wind at most kMostHelixTurns in all: more make no helix.
    std::wstring heldValueFault() const override;

    // Own virtual operations, in slot order.

    /// The coil at `radius` and total height `height`, in place or as a new
    /// spring numbered after the highest item of "ITEMS" (110 and its id).
    virtual Acad::ErrorStatus resizeCoil(int mode, AcDbObjectId* newId, double radius,
                                         double height, AcGeMatrix3d* matrix);
    /// The placement becomes a copy of `matrix`.
    virtual void setPlacementMatrix(const AcGeMatrix3d& matrix);

    AcGeDoubleArray pitches{/*physicalLength=*/0, /*growLength=*/8};
    AcGeDoubleArray heights{/*physicalLength=*/0, /*growLength=*/8};

protected:
    /// The edit through the three defining points: 3 for fewer, 25 when
    /// unmoved, else a resize to the radius and height they give.
    Acad::ErrorStatus editCoilPoints(const AcGePoint3dArray& points, int mode, AcDbObjectId* newId,
                                     AcGeMatrix3d* matrix);
    /// The same through a vertex list.
    Acad::ErrorStatus editCoilVertices(const OmRcBarVertexArray& chain, int mode,
                                       AcDbObjectId* newId, AcGeMatrix3d* matrix);
};
