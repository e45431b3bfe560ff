// The yard definition: a bar shape kept for the yard list.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

/// A bar shape kept for the yard list: filed in "OMRC_YARD_DICT" and booked in
/// the yard register instead of the bar dictionary and register, as is every
/// class derived from it. It stands for one base definition, which it names
/// by a soft link; it does not own it.
///
/// While linked, each change notification of one of its placements raises
/// the base definition's count for it by one, and each erase of a placement
/// and each split lowers it by one. Undo, redo and explode leave the counts
/// alone.
class OmRcBarYardDefinition : public OmRcBarDefinition {
    ACRX_DECLARE_MEMBERS(OmRcBarYardDefinition);

    /// The class version a yard definition is built and written with; a
    /// record of a later one is left out of the drawing it is read into.
    static constexpr Adesk::Int16 kClassVersion = 0;

    // Construction. Every form starts with the class version and no base
    // definition, except the copy of a yard definition, which keeps both.

    OmRcBarYardDefinition() = default;
    /// The plain definition's full constructors, passed on unchanged.
    OmRcBarYardDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                          const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                          const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                          const OmRcBarEnd* endEnd, double startValue, double endValue,
                          double diameter, const ACHAR* combinedText, double totalStep,
                          double segmentStep, double arcStep, const ACHAR* item,
                          Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
                          Adesk::Int32 measuredOnAxis, Adesk::Int32 segmentRoundingMode,
                          Adesk::Int32 endRoundingMode, const ACHAR* name,
                          double minBendFactorSmall, double minBendFactorLarge)
        : OmRcBarDefinition(chain, placement, planePoint, startVector, endVector, startEnd, endEnd,
                            startValue, endValue, diameter, combinedText, totalStep, segmentStep,
                            arcStep, item, shapeType, reservedId, closure, measuredOnAxis,
                            segmentRoundingMode, endRoundingMode, name, minBendFactorSmall,
                            minBendFactorLarge) {}
    OmRcBarYardDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                          const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                          const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                          const OmRcBarEnd* endEnd, double startValue, double endValue,
                          double diameter, const ACHAR* combinedText, const ACHAR* item,
                          Adesk::Int32 shapeType, AcDbObjectId reservedId, Adesk::Int32 closure,
                          const ACHAR* name, const VxDataBar& settings)
        : OmRcBarDefinition(chain, placement, planePoint, startVector, endVector, startEnd, endEnd,
                            startValue, endValue, diameter, combinedText, item, shapeType,
                            reservedId, closure, name, settings) {}
    /// The plain copy of `source` with its optional replacements.
    OmRcBarYardDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                          const AcGePoint3dArray* points = nullptr,
                          const AcGeDoubleArray* offsetLengths = nullptr,
                          const double* startValue = nullptr, const double* endValue = nullptr)
        : OmRcBarDefinition(source, item, points, offsetLengths, startValue, endValue) {}
    /// A yard definition copied from `source` under `item` with a copy of
    /// `chain` as its shape, not yet linked to a base definition.
    OmRcBarYardDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                          const OmRcBarVertexArray& chain)
        : OmRcBarDefinition(source, item, chain) {}
    /// The plain copy of another yard definition with nothing replaced (so
    /// under the next free item), keeping its version and its base definition.
    explicit OmRcBarYardDefinition(const OmRcBarYardDefinition& source)
        : OmRcBarDefinition(source, /*item=*/nullptr), version(source.version),
          baseDefinition(source.baseDefinition) {}
    OmRcBarYardDefinition& operator=(const OmRcBarYardDefinition&) = delete;
    ~OmRcBarYardDefinition() override = default;

    /// Registers the class below "OmRcBarDefinition" (23/0, "OMRCBARYARDDEFINITION") unless the
    /// kept class is still the one listed; another class under the name stops
    /// the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The plain record with the chain, then the mark, the class version and
    /// the base definition. Both readers keep the class version they read
    /// and leave a record of one they do not read out of the drawing.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// The plain definition's values and a class version this code reads.
    std::wstring heldValueFault() const override;

    /// The plain bookkeeping; a placement erased outside undo, redo and
    /// explode also lowers the base definition's count by one.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Overrides of the plain definition's operations, in slot order.

    /// The base definition's line: its item, name, diameter and total
    /// length; nothing without a base definition.
    void printList() override;
    /// A change of a placement outside undo, redo and explode raises the
    /// base definition's count by one.
    void onReferenceModified(AcDbObject* placement) override;
    /// Code 8 is the base definition's total length when it can answer.
    Acad::ErrorStatus getValueText(int code, std::wstring* text) override;
    /// Splits as the plain definition, a piece into the yard numbered from
    /// the yard register. The base definition's count is lowered by one
    /// when the split made or matched a piece.
    int splitAtPoint(AcGePoint3d& point, int item1, int item2, AcGeMatrix3d& matrix1,
                     AcGeMatrix3d& matrix2, AcDbObjectId* id1, AcDbObjectId* id2, bool yardPieces,
                     int segment) override;
    /// Hands the change to the base definition, which applies it to the
    /// whole family. This definition is closed meanwhile and opened for
    /// write again before returning.
    Acad::ErrorStatus setDiameter(double newDiameter, bool force, std::wstring* itemBuffer,
                                  AcDbObjectId* equalId, AcGeMatrix3d* transform) override;
    /// Answers 0 and reports nothing: a yard definition is filed as it is,
    /// never replaced by an equal filed one.
    Acad::ErrorStatus findEqualDefinition(std::wstring* itemBuffer, AcDbObjectId* equalId,
                                          AcGeMatrix3d* transform) override;

    // Own virtual operations, in slot order.

    /// Links the yard definition to `id`. It asks for no write access: the
    /// splits and the insertion link pieces they hold open for read.
    virtual void setBaseDefinition(AcDbObjectId id);
    /// The linked base definition; the null id when it is not linked.
    virtual AcDbObjectId getBaseDefinition() const;
    /// Splits at two points into yard pieces, the plain split's arguments
    /// without its last vector; answers the plain split's flags. Flags that
    /// name a piece made or matched lower the base definition's count by one.
    virtual int splitAtPointsInYard(AcGePoint3d& point1, AcGePoint3d& point2, int item1, int item2,
                                    AcGeMatrix3d& matrix1, AcGeMatrix3d& matrix2, AcDbObjectId* id1,
                                    AcDbObjectId* id2, bool yardPieces, bool closedMode,
                                    int segment1, int segment2, AcGeVector3d* offset);

    /// The item number to show: the base definition's when it opens, else
    /// this definition's own (leading digits; 0 without any).
    int yardItemNumber() const;

    Adesk::Int16 version = kClassVersion;
    AcDbObjectId baseDefinition;

private:
    /// Raises (`raise`) or lowers the base definition's count for this
    /// definition by one; nothing when the base definition does not open.
    void stepBaseCount(bool raise);
};
