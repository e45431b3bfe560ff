// The bar definition: the bent shape of one bar item, with its diameter, ends,
// texts, rounding rules, variants and the ids of the objects that use it.
//
// One class spread over several sources by concern: construction and copying
// (OmRcBarDefinition.cpp), filing (OmRcBarDefinitionFiling.cpp), variants
// (OmRcBarDefinitionVariants.cpp), and the geometry concerns in the files
// named after them.
#pragma once

#include "bar/definition/OmRcBarEnd.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarVariant.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "core/OmRcObject.h"

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeTol.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcRxClass.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AcDbCurve;
class AcGeLineSeg3d;
class AcGiViewportDraw;
class AcGiWorldDraw;
class OmRcDrawContext;
class OmRcFormworkCut;
class VxDataBar;
struct OmRcBarSegmentLengths;

/// The variants of a variable-length bar. A null entry is a missing record:
/// old drawings may hold one, and the readers and writers keep its place.
using OmRcBarVariantList = std::vector<std::unique_ptr<OmRcBarVariant>>;

/// One bar item. Placements and rows draw it by id, summaries and cuts read
/// its values, and the subclasses of the bar family reuse its fields and its
/// record. The fields are public: the family's subclasses and the modules
/// built on the definition read them directly, as the product always has.
///
/// Texts that "may be missing" are held as optional owned strings; a missing
/// text is saved as an empty one.
class OmRcBarDefinition : public OmRcObject {
    ACRX_DECLARE_MEMBERS(OmRcBarDefinition);

    /// The data version a definition built here carries.
    static constexpr Adesk::Int16 kDataVersion = 6;
    /// The data versions that add fields to the record, and the one that
    /// changes how a segment is measured.
    static constexpr Adesk::Int16 kVersionWithPlacement = 1;
    static constexpr Adesk::Int16 kVersionWithPlanePoint = 2;
    static constexpr Adesk::Int16 kVersionWithShown = 3;
    static constexpr Adesk::Int16 kVersionWithRequestedLengths = 4;
    static constexpr Adesk::Int16 kVersionWithCountedByFormwork = 5;
    /// From here on a spatial segment between two legs that leave it to the
    /// same side is measured to the outer faces of both bends.
    static constexpr Adesk::Int16 kVersionWithOuterFaceSegments = 6;
    /// The mark in front of the record.
    static constexpr Adesk::Int16 kClassMark = 23;
    /// The requested end lengths a record older than data version 4 loads
    /// with: 5 cm, and no length in diameters.
    static constexpr double kOlderRequestedLength = 0.05;
    static constexpr double kOlderRequestedLengthInDiameters = -1.0;

    /// The characters a variant label buffer holds.
    static constexpr int kItemBufferSize = 64;

    // Construction. Every constructor gives previousItem "-1", takes
    // isolines from the working drawing, sets checkFlags to 7 and leaves
    // variableTransient, countedByFormwork, segmentLengths and namePartBuffer
    // clear.

    /// Every field at its default; data version 6.
    OmRcBarDefinition();
    /// A new definition from its parts. A null chain gives an empty one, a
    /// null end record keeps the default record, a null combined text leaves
    /// both texts missing (otherwise it is split at its first comma). Repeated
    /// consecutive points are merged and the end records completed from the
    /// diameter.
    OmRcBarDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                      const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                      const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                      const OmRcBarEnd* endEnd, double startValue, double endValue, double diameter,
                      const ACHAR* combinedText, double totalStep, double segmentStep,
                      double arcStep, const ACHAR* item, Adesk::Int32 shapeType,
                      AcDbObjectId reservedId, Adesk::Int32 closure, Adesk::Int32 measuredOnAxis,
                      Adesk::Int32 segmentRoundingMode, Adesk::Int32 endRoundingMode,
                      const ACHAR* name, double minBendFactorSmall, double minBendFactorLarge);
    /// The same with the steps, modes and bend factors of the bar settings.
    OmRcBarDefinition(const OmRcBarVertexArray* chain, const AcGeMatrix3d& placement,
                      const AcGePoint3d& planePoint, const AcGeVector3d& startVector,
                      const AcGeVector3d& endVector, const OmRcBarEnd* startEnd,
                      const OmRcBarEnd* endEnd, double startValue, double endValue, double diameter,
                      const ACHAR* combinedText, const ACHAR* item, Adesk::Int32 shapeType,
                      AcDbObjectId reservedId, Adesk::Int32 closure, const ACHAR* name,
                      const VxDataBar& settings);
    /// A copy of `source`. Without an item it takes the next free item of the
    /// working drawing's register. Given points or offset lengths replace
    /// those of the copied chain position by position and must number as many
    /// as the chain (OmRcException 15003 otherwise); given values replace the
    /// source's start and end values.
    OmRcBarDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                      const AcGePoint3dArray* points = nullptr,
                      const AcGeDoubleArray* offsetLengths = nullptr,
                      const double* startValue = nullptr, const double* endValue = nullptr);
    /// A copy of `source` under `item` with a copy of `chain` as its shape.
    OmRcBarDefinition(const OmRcBarDefinition& source, const ACHAR* item,
                      const OmRcBarVertexArray& chain);
    /// A plain definition of one variant of a variable `source`, under the
    /// next free item, rebuilt. OmRcException 15005 when the source is not
    /// variable, 15006 when it has no chain or no such variant.
    OmRcBarDefinition(const OmRcBarDefinition& source, int variantIndex);

    OmRcBarDefinition(const OmRcBarDefinition&) = delete;
    OmRcBarDefinition& operator=(const OmRcBarDefinition&) = delete;
    ~OmRcBarDefinition() override;

    // Registration.

    /// Registers the class below "OmRcObject" (23/6, DXF name
    /// "OMRCBARDEFINITION") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// Point and vector tolerance 1e-5, for splitting and matching shapes.
    static AcGeTol smallTolerance();

    // Host operations.

    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A data version this code reads; a diameter above 0; an item, when
    /// given, a whole number from 1 as the items register keeps them; a
    /// chain whose points lie within the drawing's reach, none the point
    /// before it again (a leg of no length, which OMRCBAR refuses typed),
    /// with bend radii of 0 or more; ends, steps, vectors and points within
    /// reach; a placement frame of three axes of length; variants of no
    /// negative bar count that move the chain's points within reach. Every
    /// real within reach: a bar no drawing could draw, count or save
    /// otherwise.
    std::wstring heldValueFault() const override;
    Adesk::Int32 capabilityA(void* argument) override;
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order. Commit arguments: itemBuffer
    // (the equal definition's item text, may be null), equalId, transform.

    /* 1 */ virtual Acad::ErrorStatus
    worldDrawShape(AcGiWorldDraw* worldDraw, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                   const AcGeVector3d& yAxis, const AcGeVector3d& zAxis, int* marker, int variant,
                   double scale);
    /* 2 */ virtual Acad::ErrorStatus
    viewportDrawShape(AcGiViewportDraw* viewportDraw, const AcGePoint3d& origin,
                      const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                      const AcGeVector3d& zAxis, int* marker, int variant, double scale);
    /* 3 */ virtual bool matchShape(OmRcBarDefinition& other, AcGeMatrix3d* transform);
    /* 4 */ virtual bool isEqualShape(const OmRcBarDefinition& other, bool compareEnds) const;
    /* 5 */ virtual Acad::ErrorStatus addToDictionary(std::wstring* itemBuffer,
                                                      AcDbObjectId* equalId,
                                                      AcGeMatrix3d* transform, AcGeVector3d* shift,
                                                      bool checkKey);
    /// Asked with the status a filing found, before anything is filed: false
    /// gives the filing up.
    using FilingGate = std::function<bool(Acad::ErrorStatus)>;
    /// addToDictionary that files the definition only when `mayFile` lets
    /// the accepted status it found stand (eOk, a length conflict, the same
    /// shape under another text): a definition given up there is neither
    /// filed nor booked, and the drawing gains no dictionary or register for
    /// it. The status is answered either way.
    Acad::ErrorStatus addToDictionaryIf(std::wstring* itemBuffer, AcDbObjectId* equalId,
                                        AcGeMatrix3d* transform, AcGeVector3d* shift, bool checkKey,
                                        const FilingGate& mayFile);
    /* 6 */ virtual int eraseDefinition(bool force);
    /* 7 */ virtual int getIsolineCount() const;
    /* 8 */ virtual void printList();
    /* 9 */ virtual void getShapeCopy(OmRcBarVertexArray& out, AcGeVector3d* startVector,
                                      AcGeVector3d* endVector, double* startValue, double* endValue,
                                      int* closure);
    /* 10 */ virtual void getShape(OmRcBarVertexArray** chain, AcGeVector3d* startVector,
                                   AcGeVector3d* endVector, double* startValue, double* endValue,
                                   int* closure);
    /* 11 */ virtual void getDefiningShapeCopy(OmRcBarVertexArray& out, AcGeVector3d* startVector,
                                               AcGeVector3d* endVector, double* startValue,
                                               double* endValue, int* closure);
    /* 12 */ virtual void getDefiningShape(OmRcBarVertexArray** chain, AcGeVector3d* startVector,
                                           AcGeVector3d* endVector, double* startValue,
                                           double* endValue, int* closure);
    /* 13 */ virtual Acad::ErrorStatus setPoints(const AcGePoint3dArray& points,
                                                 AcDbObjectId placementId, int mode,
                                                 AcDbObjectId* newId, AcGeMatrix3d* transform);
    /* 14 */ virtual Acad::ErrorStatus setVertices(const OmRcBarVertexArray& chain,
                                                   AcDbObjectId placementId, int mode,
                                                   AcDbObjectId* newId, AcGeMatrix3d* transform);
    /* 15 */ virtual void onReferenceModified(AcDbObject* placement);
    /* 16 */ virtual Acad::ErrorStatus addOwnerId(AcDbObjectId id);
    /* 17 */ virtual Acad::ErrorStatus removeOwnerId(AcDbObjectId id);
    /* 18 */ virtual Acad::ErrorStatus getOwnerIds(AcDbObjectIdArray& ids) const;
    /* 19 */ virtual Acad::ErrorStatus getOwnerIdAt(int index, AcDbObjectId* id);
    /* 20 */ virtual Acad::ErrorStatus setVertexAngle(int vertex, double angle,
                                                      std::wstring* itemBuffer,
                                                      AcDbObjectId* equalId,
                                                      AcGeMatrix3d* transform);
    /* 21 */ virtual Acad::ErrorStatus setBoundaryFlags(const OmRcBarVertexArray& chain);
    /* 22 */ virtual void setName(const ACHAR* text);
    /* 23 */ virtual int getClosure() const;
    /* 24 */ virtual double getVertexAngle(int vertex) const;
    /* 25 */ virtual double getArcLength(AcGeCircArc3d arc) const;
    /* 26 */ virtual double getSegmentLength(int segment, bool stored, int variant) const;
    /* 27 */ virtual int getSegmentCount() const;
    /* 28 */ virtual double getLength(bool stored, bool withEnds, bool byVariant,
                                      int variant) const;
    /* 29 */ virtual int getBoundaryVertexCount() const;
    /* 30 */ virtual bool isSegmentVariable(int segment) const;
    /* 31 */ virtual const ACHAR* getNameCode();
    /* 32 */ virtual const ACHAR* getNameParams();
    /* 33 */ virtual Acad::ErrorStatus fitToSegments(AcGePoint3d* origin, AcGeVector3d* xAxis,
                                                     AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                                                     double scale,
                                                     const AcArray<AcGeLineSeg3d*>& lines);
    /* 34 */ virtual Acad::ErrorStatus fitToPolylines(AcGePoint3d* origin, AcGeVector3d* xAxis,
                                                      AcGeVector3d* yAxis, AcGeVector3d* zAxis,
                                                      double scale,
                                                      const AcDbObjectIdArray& polylineIds);
    /* 35 */ virtual void setMemberName(const ACHAR* text);
    /* 36 */ virtual void setMemberName2(const ACHAR* text);
    /* 37 */ virtual int crossesPlanes(AcGePlane cutPlane, AcGePlane depthPlane,
                                       AcGeVector3d* depthDirection) const;
    /* 38 */ virtual void getShapeVectors(AcGeVector3d* startVector, AcGeVector3d* endVector,
                                          double* startValue, double* endValue) const;
    /* 39 */ virtual Acad::ErrorStatus makeVariable(int firstNumber, int numbering,
                                                    const ACHAR* item, AcDbObjectId* newId,
                                                    bool copyIsVariable);
    /* 40 */ virtual bool isVariable() const;
    /* 41 */ virtual void markVariableTransient();
    /* 42 */ virtual void setVariable();
    /* 43 */ virtual void clearVariants();
    /// The value text of `code` into `text`, which an answer without a text
    /// leaves as it was.
    /* 44 */ virtual Acad::ErrorStatus getValueText(int code, std::wstring* text);
    /* 45 */ virtual Acad::ErrorStatus setItem(const ACHAR* text);
    /* 46 */ virtual bool getPoints(AcGePoint3dArray& out, int variant, bool drawn) const;
    /* 47 */ virtual Acad::ErrorStatus renameItem(const ACHAR* text, bool viaTemporaryEntry);
    /* 48 */ virtual int setCheckFlags(int flags);
    /* 49 */ virtual Acad::ErrorStatus getSegmentPoints(int segment, AcGePoint3dArray& out) const;
    /* 50 */ virtual Acad::ErrorStatus addSummaryId(AcDbObjectId id);
    /* 51 */ virtual Acad::ErrorStatus removeSummaryId(AcDbObjectId id);
    /* 52 */ virtual AcDbObjectIdArray* getSummaryIds() const;
    /// How many formwork cuts holding its placements the file the
    /// definition was read from named and lacked: the reader leaves them out
    /// of the list.
    int lostOwnerCount() const { return lostOwners; }
    /// Forgets the lost formwork cuts once they were followed.
    void forgetLostOwners() { lostOwners = 0; }
    /// How many summaries the file the definition was read from named and
    /// lacked: the reader leaves them out of the list.
    int lostSummaryCount() const { return lostSummaries; }
    /// Forgets the lost summaries once they were followed.
    void forgetLostSummaries() { lostSummaries = 0; }
    /* 53 */ virtual Acad::ErrorStatus renumber(const ACHAR* oldItem, const ACHAR* newItem);
    /* 54 */ virtual void getRoundingSteps(double* total, double* segment, double* arc) const;
    /* 55 */ virtual void getBendRadii(AcGeDoubleArray& radii) const;
    /* 56 */ virtual void setVariantTransformed(AcArray<AcDbCurve*> curves, AcArray<int> sides,
                                                AcGeMatrix3d* matrix, int* variant,
                                                AcGeMatrix3d* rotation);
    /* 57 */ virtual void setVariant(AcArray<AcDbCurve*> curves, AcArray<AcDbCurve*> secondCurves,
                                     AcGeMatrix3d* matrix, int* variant);
    /* 58 */ virtual Acad::ErrorStatus
    removeVariants(AcArray<int>& indices, AcArray<int>& oldIndices, std::wstring* itemBuffer,
                   AcDbObjectId* equalId, AcGeMatrix3d* transform, AcGeVector3dArray* shifts);
    /* 59 */ virtual void buildPlacementMatrix(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                               const AcGeVector3d& yAxis, const AcGeVector3d& zAxis,
                                               double scale, AcGeMatrix3d* matrix) const;
    /* 60 */ virtual int getVariantNumbering(int* firstNumber, int* numbering) const;
    /* 61 */ virtual int getVariantQuantity(int index) const;
    /* 62 */ virtual int splitAtPoints(AcGePoint3d& point1, AcGePoint3d& point2, int item1,
                                       int item2, AcGeMatrix3d& matrix1, AcGeMatrix3d& matrix2,
                                       AcDbObjectId* id1, AcDbObjectId* id2, bool yardPieces,
                                       bool closedMode, int segment1, int segment2,
                                       AcGeVector3d* offset, AcGeVector3d* chord);
    /* 63 */ virtual int splitAtPoint(AcGePoint3d& point, int item1, int item2,
                                      AcGeMatrix3d& matrix1, AcGeMatrix3d& matrix2,
                                      AcDbObjectId* id1, AcDbObjectId* id2, bool yardPieces,
                                      int segment);
    /// Releases everything `other` owns, as its destructor would, and leaves
    /// it an empty definition; answers -1.
    /* 64 */ virtual int destroyCopy(OmRcBarDefinition* other);
    /* 65 */ virtual Acad::ErrorStatus setBendRadii(AcGeDoubleArray radii, bool force,
                                                    std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                    AcGeMatrix3d* transform);
    /* 66 */ virtual Acad::ErrorStatus setClosure(int closure, bool force, std::wstring* itemBuffer,
                                                  AcDbObjectId* equalId, AcGeMatrix3d* transform);
    /* 67 */ virtual Acad::ErrorStatus setEnds(const OmRcBarEnd* ends, bool force,
                                               std::wstring* itemBuffer, AcDbObjectId* equalId,
                                               AcGeMatrix3d* transform);
    /* 68 */ virtual Acad::ErrorStatus
    setShapeVectors(const AcGeVector3d* startVector, const AcGeVector3d* endVector,
                    const double* startValue, const double* endValue, bool force,
                    std::wstring* itemBuffer, AcDbObjectId* equalId, AcGeMatrix3d* transform);
    /* 69 */ virtual Acad::ErrorStatus setText1(const ACHAR* text, bool force,
                                                std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                AcGeMatrix3d* transform);
    /* 70 */ virtual Acad::ErrorStatus setText2(const ACHAR* text, bool force,
                                                std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                AcGeMatrix3d* transform);
    /* 71 */ virtual Acad::ErrorStatus setDiameter(double diameter, bool force,
                                                   std::wstring* itemBuffer, AcDbObjectId* equalId,
                                                   AcGeMatrix3d* transform);
    /* 72 */ virtual Acad::ErrorStatus setMeasuredOnAxis(bool onAxis, bool force,
                                                         std::wstring* itemBuffer,
                                                         AcDbObjectId* equalId,
                                                         AcGeMatrix3d* transform);
    /* 73 */ virtual Acad::ErrorStatus
    setRoundingSteps(const double* total, const double* segment, const double* arc, bool force,
                     std::wstring* itemBuffer, AcDbObjectId* equalId, AcGeMatrix3d* transform);
    /* 74 */ virtual Acad::ErrorStatus setRoundingModes(int segmentMode, int endMode,
                                                        std::wstring* itemBuffer,
                                                        AcDbObjectId* equalId,
                                                        AcGeMatrix3d* transform);
    /* 75 */ virtual void getRoundingModes(int* segmentMode, int* endMode) const;
    /* 76 */ virtual void setVariants(const OmRcBarVariantList* list);
    /// The label of variant `index`; the buffer holds kItemBufferSize characters.
    /* 77 */ virtual void getVariantLabel(int index, ACHAR* buffer) const;
    /* 78 */ virtual void setShown(bool shown);
    /* 79 */ virtual void setHidden(int hidden);
    /* 80 */ virtual bool isHidden() const;
    /* 81 */ virtual Acad::ErrorStatus checkSegmentConstant(int segment) const;
    /* 82 */ virtual void idleHook(int value);
    /* 83 */ virtual Acad::ErrorStatus getVariantTable(AcArray<int>& table);
    /* 84 */ virtual Acad::ErrorStatus
    getSlantedSegmentLengths(AcGeVector3d* viewDirection, bool skipFirst, bool skipLast,
                             AcArray<OmRcBarSegmentLengths*>& records);
    /* 85 */ virtual Acad::ErrorStatus applyPlacement(const AcGeVector3d* shift);
    /* 86 */ virtual AcGePoint3d getClosestPoint(int segment, AcGePoint3d& point,
                                                 int* segmentOut) const;
    /* 87 */ virtual bool isCountedByFormwork() const;
    /* 88 */ virtual void setCountedByFormwork(bool counted);
    /* 89 */ virtual void clearVariantList();
    /* 90 */ virtual void getStartTangent(AcGeVector3d* tangent, int variant) const;
    /* 91 */ virtual void collectPlacementIds(AcDbObjectIdArray& ids) const;
    /* 92 */ virtual void copyFormworkCounts(AcDbObjectId sourceDefinitionId);
    /* 93 */ virtual Acad::ErrorStatus rebuildGeometry(bool check, bool lengthsOnly);
    /* 94 */ virtual Acad::ErrorStatus computeSegmentLengths(bool keepEndLengths);
    /* 95 */ virtual Acad::ErrorStatus drawWire(OmRcDrawContext& context,
                                                const AcGeMatrix3d& matrix,
                                                AcGeVector3d viewDirection, int oblique,
                                                int* marker);
    /* 96 */ virtual Acad::ErrorStatus drawBody(OmRcDrawContext& context,
                                                const AcGeMatrix3d& matrix);
    /* 97 */ virtual Acad::ErrorStatus removeRedundantVertices(int* segment, int* vertex);
    /* 98 */ virtual Acad::ErrorStatus applyPoints(const AcGePoint3dArray& points,
                                                   AcDbObjectId placementId, int mode,
                                                   AcDbObjectId* newId, AcGeMatrix3d* transform);
    /* 99 */ virtual Acad::ErrorStatus applyVertices(const OmRcBarVertexArray& chain,
                                                     AcDbObjectId placementId, int mode,
                                                     AcDbObjectId* newId, AcGeMatrix3d* transform);
    /* 100 */ virtual Acad::ErrorStatus
    findEqualDefinition(std::wstring* itemBuffer, AcDbObjectId* equalId, AcGeMatrix3d* transform);
    /* 101 */ virtual Acad::ErrorStatus findEqualVariableDefinition(std::wstring* itemBuffer,
                                                                    AcDbObjectId* equalId,
                                                                    AcGeMatrix3d* transform,
                                                                    bool* reversed);
    /* 102 */ virtual Acad::ErrorStatus commitChange(std::wstring* itemBuffer,
                                                     AcDbObjectId* equalId, AcGeMatrix3d* transform,
                                                     int flag);
    /* 103 */ virtual Acad::ErrorStatus resolveConflict(int status, int* answered);
    /* 104 */ virtual Acad::ErrorStatus
    setProperties(int* closure, OmRcBarEnd** ends, AcGeVector3d* startVector,
                  AcGeVector3d* endVector, double* startValue, double* endValue, ACHAR* text1,
                  ACHAR* text2, double* diameter, bool* measuredOnAxis, double* totalStep,
                  double* segmentStep, double* arcStep, AcGeDoubleArray* bendRadii,
                  std::wstring* itemBuffer, AcDbObjectId* equalId, AcGeMatrix3d* transform);
    /* 105 */ virtual void moveToOrigin(AcGeVector3d* shift);
    /* 106 */ virtual bool matchEnds(const OmRcBarDefinition& other, AcGeMatrix3d* transform) const;

    // The record, for this class and the family's subclasses, which file
    // their own fields after it and may leave the chain out.

    Acad::ErrorStatus dwgOutBarFields(AcDbDwgFiler* filer, bool withVertices) const;
    Acad::ErrorStatus dwgInBarFields(AcDbDwgFiler* filer, bool withVertices);
    Acad::ErrorStatus dxfOutBarFields(AcDbDxfFiler* filer, bool withVertices) const;
    Acad::ErrorStatus dxfInBarFields(AcDbDxfFiler* filer, bool withVertices);
    /// True when every real of the record is finite; the readers refuse a
    /// record that is not (eInvalidInput).
    bool hasFiniteReals() const;

    // Accessors.

    /// The item text; null when it is missing.
    const ACHAR* getItem() const;
    /// Copies the item text into `buffer` of `size` characters, cut to fit
    /// and always terminated; false when it had to be cut or there is no
    /// buffer.
    bool copyItem(ACHAR* buffer, size_t size) const;
    /// The number at the start of the item text as the C library reads it
    /// (0 when there is none).
    void getItemNumber(int* number) const;
    int itemAsInt() const;
    const ACHAR* getText2() const;
    int getVertexCount() const;
    int getShapeType() const { return shapeType; }
    void setShapeType(int value);
    /// closure := value; the write check only once the definition is in a drawing.
    void setClosureDirect(int value);
    void setPlanePoint(const AcGePoint3d& point);
    AcGePoint3d getPlanePoint() const { return planePoint; }
    void setStartVector(const AcGeVector3d& vector);
    void setEndVector(const AcGeVector3d& vector);
    void setStartValue(double value);
    void setEndValue(double value);
    void setStartEnd(const OmRcBarEnd& end);
    void setEndEnd(const OmRcBarEnd& end);
    void getEnds(OmRcBarEnd (&out)[2]) const;
    AcGeMatrix3d placementMatrix() const { return placement; }
    /// The stored first text and name; null when missing.
    const ACHAR* getText1() const { return text1 ? text1->c_str() : nullptr; }
    const ACHAR* getName() const { return name ? name->c_str() : nullptr; }
    /// The stored closure value (-1 open), whatever the shape says.
    Adesk::Int32 closureValue() const { return closure; }
    /// The bar diameter in stored units.
    double getDiameter() const { return diameter; }
    void reverseVariants();
    /// The name's code (before the first ";", the whole name without one) and
    /// its length; an empty code and 0 for a missing or empty name.
    int copyNameCode(std::wstring* code) const;
    /// The name's parameters (after the first ";"); false when there are none.
    bool copyNameParams(std::wstring* params) const;
    /// The parameters read as "%d,%d"; true only when both are above 0.
    bool parseNameSize(int* first, int* second) const;
    /// 0 no code; "TT2" (any case) 3 with a size, else 0; "TT3"/"TT4" 2; 1 otherwise.
    int getShapeKind() const;
    /// 16 when the name has no code, else 0 with shapeType.
    Acad::ErrorStatus getShapeNumber(int* number) const;
    /// Variant `index`; null without a list, outside it, or for a missing record.
    const OmRcBarVariant* variantAt(int index) const;
    /// The end's lengths become its requested pair; then a length in
    /// diameters below 0 is derived from the length, else a length below 0
    /// from the length in diameters. Without a finite, non-zero diameter
    /// nothing is derived.
    static void lengthsFromRequested(OmRcBarEnd* end, double diameter);
    /// The parameters when they read as a size, else the item text (types 26
    /// and 27: the item text, "," and the parameters); false when a size
    /// number is below 1.
    bool getShapeLabel(std::wstring* label) const;

    // Shape rebuild and lengths.

    void recomputeSegmentLengths();
    void roundEndLengths();
    static double getMinSegmentLength();

    // Closure.

    void removeDuplicatePoints();
    void checkClosure(int vertexCount);

    // Drawing.

    Acad::ErrorStatus drawPlaced(OmRcDrawContext& context, const AcGePoint3d& origin,
                                 const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                 const AcGeVector3d& zAxis, int* marker, int variant, double scale);
    Acad::ErrorStatus drawInContext(OmRcDrawContext& context, int* marker,
                                    const AcGeMatrix3d& matrix, int variant);
    Acad::ErrorStatus drawVariant(OmRcDrawContext& context, const AcGeMatrix3d& matrix, int* marker,
                                  int variant);

    // Filing under the item number.

    Acad::ErrorStatus validateForDictionary(std::wstring* itemBuffer, AcDbObjectId* equalId,
                                            AcGeMatrix3d* transform, bool checkKey);
    Acad::ErrorStatus setItemKeepPrevious(const ACHAR* text);
    Acad::ErrorStatus bookItemNumber(const ACHAR* text);
    Acad::ErrorStatus freeItemNumber(const ACHAR* text);
    Acad::ErrorStatus storeClosure(int closure, std::wstring* itemBuffer, AcDbObjectId* equalId,
                                   AcGeMatrix3d* transform);

    // Variants.

    /// Deletes the records and the list.
    void deleteVariants();
    /// Replaces the list by copies of the present, non-empty records of
    /// `source`, each sized to this chain.
    void copyVariants(const OmRcBarVariantList* source);
    /// Moves every vertex point by its offset; nothing when the record is
    /// missing or shorter than the chain.
    void applyVariant(const OmRcBarVariant* variant);
    void bakeFirstVariant(AcGeVector3d* shift);

    // Counts and lengths.

    double averagePlacedLength() const;
    Acad::ErrorStatus countBarsByOwners(int code, double* count,
                                        const AcDbObjectIdArray* formworkIds) const;
    Acad::ErrorStatus countBarsByFormworks(int code, double* count,
                                           const AcDbObjectIdArray* formworkIds) const;
    Acad::ErrorStatus countBarsInOwner(int code, AcDbObjectId ownerId, double* count,
                                       const AcDbObjectIdArray* formworkIds) const;
    Acad::ErrorStatus countBarsInCut(int code, OmRcFormworkCut* cut, double* count,
                                     const AcDbObjectIdArray* formworkIds) const;

    // Shape access.

    bool getEndSegmentVectors(AcGeVector3d* start, AcGeVector3d* end) const;
    void keepEndSides(OmRcBarDefinition* newDefinition) const;
    bool endPlaneFlipped(const OmRcBarDefinition& other, int endVertex, int nextVertex) const;

protected:
    /// text1 up to the first comma, text2 after it; all of it text1 without
    /// a comma, only text2 after a leading one.
    void splitCombinedText(const ACHAR* combinedText);

private:
    /// The copy rules the three copy constructors share.
    void copyCommonFields(const OmRcBarDefinition& source);
    void copyVariantRecords(const OmRcBarDefinition& source);
    /// Of two consecutive vertices at one point the later one stays.
    void removeCoincidentVertices();

public:
    // Fields, in declaration order.

    /// Additional rounding step of the total length; not saved.
    double extraTotalStep = 0.0;
    std::unique_ptr<OmRcBarVertexArray> vertices;
    /// Bar diameter in metres, the length unit of the whole definition.
    double diameter = 0.0;
    std::optional<std::wstring> text1;
    std::optional<std::wstring> text2;
    /// Start, then end.
    OmRcBarEnd ends[2];
    /// -1 open (not determined), -2 open, 0 or more closed.
    Adesk::Int32 closure = -1;
    Adesk::Int32 effectiveClosure = -1;
    Adesk::Int32 measuredOnAxis = 1;
    double totalStep = 0.0;
    double segmentStep = 0.0;
    double arcStep = 0.0;
    /// The key of the definition in the bar dictionary.
    std::optional<std::wstring> item;
    /// The item text before the last renumbering; not saved.
    std::wstring previousItem = L"-1";
    /// Code ";" parameters.
    std::optional<std::wstring> name;
    /// Hands out the parts of the name; not saved.
    std::optional<std::wstring> namePartBuffer;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
    double startValue = 0.0;
    double endValue = 0.0;
    Adesk::Int32 segmentRoundingMode = -1;
    /// Bit 1: split a total difference in whole steps; bit 2: the whole-step
    /// half goes to the start.
    Adesk::Int32 endRoundingMode = 0;
    Adesk::Int32 isolines = 0;
    /// The isoline count the last drawing built the tube with (the host's
    /// ISOLINES, or 8 for the body); not saved. While set, the rebuild and
    /// getIsolineCount use it instead of `isolines`, so drawing a definition
    /// opened for read never writes its saved fields.
    std::optional<Adesk::Int32> drawingIsolines;
    std::unique_ptr<AcDbObjectIdArray> ownerIds;
    std::unique_ptr<AcDbObjectIdArray> summaryIds;
    /// Counted by the file readers; never filed.
    int lostSummaries = 0;
    /// Counted by the file readers; never filed.
    int lostOwners = 0;
    double minBendFactorSmall = -1.0;
    double minBendFactorLarge = -1.0;
    /// The anchoring shift last applied to the drawn points; not saved.
    AcGeVector3d drawnShift;
    std::optional<std::wstring> memberName = std::wstring(L"?");
    std::optional<std::wstring> memberName2 = std::wstring(L"?");
    AcGePoint3d reservedPoint;
    Adesk::Int32 variable = 0;
    /// A variable mark that is not saved.
    Adesk::Int32 variableTransient = 0;
    Adesk::Int32 firstVariantNumber = 0;
    /// 0 digits, 1 lowercase letters, 2 capitals.
    Adesk::Int32 variantNumbering = 0;
    /// Checks of a rebuild: 1 maximum bar length, 2 minimum segment length.
    Adesk::Int32 checkFlags = kCheckAll;
    AcDbObjectId reservedId;
    Adesk::Int32 shapeType = kShapeCodeNone;
    /// Rounded segment lengths, one per segment; not saved.
    AcGeDoubleArray segmentLengths{0, 8};
    std::unique_ptr<OmRcBarVariantList> variants;
    AcGeMatrix3d placement;
    AcGePoint3d planePoint;
    bool shown = true;
    bool countedByFormwork = false;
    Adesk::Int16 dataVersion = kDataVersion;
};
