// The bar summary: the figure of one bar definition with its dimensions and
// description, drawn beside the element as in a bending schedule.
#pragma once

#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/OmRcEntity.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/SummaryLabelRecords.h"

#include "bar/definition/OmRcBarEnd.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcRxClass.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AcDbDeepCloneFiler;
class AcDbIdMapping;
class AcDbPolyline;
class AcDbTransactionManager;
class HeldValues;
class OmRcBarBaseDefinition;
class OmRcBarDefinition;
class OmRcBarVertexArray;
class OmRcFormwork;
class OmShBarDescription;
class VxConcreteLayer;
class VxDataItemingBar;
class UnitsAndInputs;
class VariableLengthList;
struct OpeningParameters;
struct SchemeGroup;
struct SummaryArcRecord;
struct SummaryParameters;

/// A corner drawn with a given fillet instead of the computed one: the
/// points where the fillet leaves the two legs and its bulge, whose sign
/// the corner's turn decides.
struct FilletOverride {
    int vertexIndex = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    double bulge = 0.0;
};

/// The summary entity. It never edits its figure as free geometry: its
/// editing operations, its definition's notifications and the summary
/// module's end-of-command pass only set update flags, and the next drawing
/// rebuilds the figure from the definition (`updateIfFlagged`).
///
/// Among the kind-1 summaries of one definition at most one is the main
/// summary (`secondary` 0): it counts the bars and shows the full label.
class AcDbDeepCloneFiler;

class Korvane : public OmRcEntity {
    ACRX_DECLARE_MEMBERS(Korvane);

    /// Length of the label templates' fixed saved form, terminator included:
    /// a template keeps at most kTemplateLength - 1 characters.
    static constexpr std::size_t kTemplateLength = 200;
    using Template = BoundedString<kTemplateLength>;

    /// Update flag: rebuild the geometry and the description text.
    static constexpr Adesk::UInt32 kUpdateText = 1;
    /// Update flag: rebuild the geometry.
    static constexpr Adesk::UInt32 kUpdateGeometry = 2;
    /// Update flag: recompute the label directions marked for it.
    static constexpr Adesk::UInt32 kUpdateLabelDirections = 4;
    /// Update flag: the definition changed.
    static constexpr Adesk::UInt32 kUpdateDefinition = 8;

    /// Vertex kinds.
    static constexpr int kStraight = 1;
    static constexpr int kShapeArc = 2;
    static constexpr int kBendFillet = 4;
    static constexpr int kHookStraight = 8;
    static constexpr int kHookArc = 16;
    static constexpr int kLastVertex = 32;

    /// Bit of `textFlags`: the text is hidden.
    static constexpr Adesk::Int32 kTextHidden = 1;
    /// Bit of `summaryKind` set by the text layout for a degenerate segment.
    static constexpr Adesk::UInt32 kDegenerateSegment = 0x20;
    /// How a summary was made, the low four bits of `summaryKind` (madeFrom).
    static constexpr Adesk::UInt32 kMadeFromParameters = 1;
    static constexpr Adesk::UInt32 kMadeFromDefinition = 2;
    static constexpr Adesk::UInt32 kMadeFromCut = 3;
    /// Selection marker of the outline; the texts follow from 10001.
    static constexpr int kOutlineMarker = 10000;

    /// The object version this release writes.
    static constexpr Adesk::UInt32 kCurrentVersion = 9;
    /// The most bars a label counts: the counts of bars the drawing keeps
    /// are 32-bit numbers.
    static constexpr double kMostShownBars = 2147483647.0;
    /// A count of bars this little above a whole number is that number; a
    /// greater part of a bar counts as one more bar.
    static constexpr double kPartOfABar = 1e-6;
    /// The stirrup-opening angle of a new summary: 30 degrees.
    static constexpr double kDefaultOpeningAngle = kThirtyDegrees13Places;

    /// A summary for loading: the members the creating code or the loader
    /// set are 0, the bend-diameter template is resource text 5952 when the
    /// product's library supplies it, else "dbr=&D1".
    Korvane();
    /// The summary the factory makes for a plain bar definition.
    Korvane(const SummaryParameters& parameters, const SchemeGroup& group,
            const AcGeMatrix3d& placement, AcDbObjectId textStyleId, AcDbObjectId linetypeId);
    /// A summary of kind 2 (a temporary scheme, or a subclass's base); the
    /// definition is not opened.
    explicit Korvane(AcDbObjectId definitionId);
    ~Korvane() override;

    Korvane(const Korvane&) = delete;
    Korvane& operator=(const Korvane&) = delete;

    /// Registers the class below "OmRcEntity" (23/0, proxy flags 1,
    /// "KORVANE", "Korvane") unless the kept class is still the one listed;
    /// another class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    // Host operations, in slot order.

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// Draws nothing.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The host's audit.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    /// A data version this code reads; a text height and width factor above
    /// 0 whose product, the width of a character, stays within the
    /// drawing's reach; a gap, bar and fillet diameter of 0 or above; every
    /// point, vector, angle and matrix entry within reach, the base
    /// direction of length and the placement of a scale above 0; opening
    /// counts from 0; each label record's own values; the description's;
    /// and, once the summary has built its label, a bar count it shows that
    /// is whole (kPartOfABar), from 0 to kMostShownBars, and a length
    /// within reach: a summary no drawing could draw, save or read back
    /// otherwise.
    std::wstring heldValueFault() const override;
    /// The proxy graphics: outline, texts and description.
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override;

    /* 1 */ Adesk::Int32 capabilityA(void* argument) override;
    /* 2 */ Adesk::Int32 capabilityB(void* argument) override;
    /// A change of the summary's definition. The list holds a pointer to
    /// the change kind (Int32) and a pointer to its data: kind 1 a matrix
    /// the definition was transformed by, kind 2 a vector its vertices were
    /// shifted by. Both mark the figure for a rebuild; a shift also moves
    /// the placement back by (−x, −y, 0) so the figure stays where it is.
    /// The summary raises itself to write and does nothing when it cannot.
    /* 3 */ void relatedObjectModified(const AcDbObject* source,
                                       AcDbVoidPtrArray* changes) override;
    /// Does nothing: the summary's own bookkeeping follows an erase.
    /* 4 */ void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order; other modules and the
    // subclasses rely on it.

    /// Shifts the placement by the vector in the drawing plane and flags a
    /// geometry rebuild; answers the summary.
    /* 1 */ virtual Korvane* moveBy(const AcGeVector3d& vector);
    /// Rebuilds outline, texts, labels and dimension items from the
    /// definition.
    /* 2 */ virtual Acad::ErrorStatus rebuildGeometry();
    /// Rebuilds the outline and hooks only, appending to the outline.
    /* 3 */ virtual Acad::ErrorStatus rebuildOutline();
    /// The figure's centre into `point`, which is answered: the origin.
    /* 4 */ virtual AcGePoint3d& centre(AcGePoint3d& point) const;
    /// The first (`first`) or last outline vertex; false, the point
    /// untouched, without a vertex.
    /* 5 */ virtual bool getEndPoint(AcGePoint3d* point, bool first) const;
    /// The figure's size along `u` and `v` and its corners.
    /* 6 */ virtual void getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v,
                                         double size[2], AcGePoint3d* corner,
                                         AcGePoint3d* outlineCorner,
                                         bool outlineAndLabelsOnly) const;
    /// Replaces an exploded placement by the new placements of the same
    /// definition; false when the summary did not follow it.
    /* 7 */ virtual bool onReferenceExploded(const AcDbObjectId& oldReference,
                                             const AcDbObjectIdArray& newReferences);
    /// Relinks to the definition the placements moved to, or drops the
    /// placements of other definitions.
    /* 8 */ virtual void updateFromReferences();
    /// Appends a new polyline of the outline to the explode's list.
    /* 9 */ virtual Acad::ErrorStatus makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const;
    /// Appends every outline vertex with its bulge; answers their number.
    /* 10 */ virtual int appendOutlineVertices(AcDbPolyline* polyline) const;
    /// Enters the summary in its definition's summary list, taking the main
    /// role when no other kind-1 summary has it.
    /* 11 */ virtual Acad::ErrorStatus attachToDefinition(bool assertWrite);
    /// Removes the summary from that list and hands the main role on.
    /* 12 */ virtual Acad::ErrorStatus detachFromDefinition();
    /* 13 */ virtual Acad::ErrorStatus getParameters(SummaryParameters* parameters) const;
    /* 14 */ virtual Acad::ErrorStatus setParameters(const SummaryParameters* parameters);
    /// The lazy update run before drawing: follows the placements, erases
    /// an obsolete summary, rebuilds what the flags ask, clears them.
    /* 15 */ virtual void updateIfFlagged();
    /// Stores the planar frame of the matrix as the second pending transform.
    /* 16 */ virtual void setPendingTransform(const AcGeMatrix3d& matrix);
    /// Transforms the summary leaving the description where it is.
    /* 17 */ virtual Acad::ErrorStatus transformKeepingDescription(const AcGeMatrix3d& matrix);
    /// Whether a definition of the class can be summarised by this class.
    /* 18 */ virtual bool canSummarize(AcRxClass* definitionClass) const;
    /// Relinks to the definition that replaced the erased one under the same
    /// item number; flags 11 are set whatever the answer.
    /* 19 */ virtual bool relinkToSameNumberedDefinition(const OmRcBarDefinition* erasedDefinition);
    /// The entity a summary belongs to (a cut summary's cut view); does
    /// nothing here. Named apart from the host's own owner, which the
    /// database sets.
    /* 20 */ virtual void setOwnerEntity(AcDbObjectId owner);
    /// The null id here.
    /* 21 */ virtual AcDbObjectId ownerEntity() const;
    /// Replaces the ids a deep clone mapped; answers the new `sourceId`, or
    /// null when it was not remapped.
    /* 22 */ virtual AcDbObjectId remapIds(AcDbIdMapping& mapping);
    /// Index of the main segment nearest the point, -1 when none; the second
    /// argument is not read.
    /* 23 */ virtual int segmentAtPoint(const AcGePoint3d& point, int unused) const;
    /// Empties the geometry; the text flags and matrices, the label
    /// directions and the dimension items stay for the rebuild to resize.
    /* 24 */ virtual void clearGeometry();
    /* 25 */ virtual void addStartHook(OmRcBarEnd end, std::vector<double>* segmentValues,
                                       bool flip);
    /* 26 */ virtual void addEndHook(OmRcBarEnd end, std::vector<double>* segmentValues, bool flip);
    /* 27 */ virtual void layoutTexts(bool bendLabels, bool showBends,
                                      const std::vector<double>& segmentValues,
                                      const std::vector<double>& arcRadii,
                                      const std::vector<double>& cornerRadii, double step);
    /* 28 */ virtual void placeSegmentText(const AcGePoint3d& start, const AcGePoint3d& end,
                                           double bulge, double radius, const ACHAR* text,
                                           int arcIndex);
    /// Transforms the outline by the placement; a mirroring placement
    /// negates every bulge.
    /* 29 */ virtual void applyPlacement();
    /// An arc of the shape through three points, as the outline is loaded;
    /// nothing here.
    /* 30 */ virtual void addArcSegment(const AcGePoint3d& start, const AcGePoint3d& middle,
                                        const AcGePoint3d& end);
    /// Draws texts, dimension items, oblique labels and arc records.
    /* 31 */ virtual void drawTexts(AcGiWorldDraw* worldDraw);
    /// The definition's vertices and segment lengths, and `variableLengths`.
    /* 32 */ virtual void loadDefinitionVertices(OmRcBarDefinition* definition,
                                                 OmRcBarVertexArray* vertices,
                                                 std::vector<double>* lengths);
    /// Does nothing here.
    /* 33 */ virtual void updateFromSource();
    /// The arc annotation of one segment (createArcItem); null when none.
    /* 34 */ virtual std::unique_ptr<SummaryArcRecord>
    getArcRecord(const AcGePoint3d& first, const AcGePoint3d& second, double bulge, double width,
                 const double textExtents[2], double textOffset, AcGePoint3d* textPosition,
                 AcGeVector3d* textDirection, int arcIndex);

    // Small operations.

    /// Stores `value` in `secondary` and answers it.
    int setSecondary(int value);
    /// Applies a stirrup-opening record (angles kept as their absolute
    /// value, reduced only above a full turn) and flags a geometry rebuild;
    /// a null record changes nothing.
    void setOpeningParameters(const OpeningParameters* parameters);
    void getOpeningParameters(OpeningParameters* parameters) const;
    /// The selection markers of the segment texts: 10001 to 10000 + count.
    void getTextMarkerRange(int* first, int* last) const;
    /// Lays the placement into the drawing plane for the view kind (0 plan,
    /// 1 side, 2 oblique), then flattens it.
    void orientPlacement(int viewKind);

    // Update flags and version.

    void setUpdateFlags(Adesk::UInt32 bits);
    void clearUpdateFlags();
    /// Raises the object version to the current one, before saved data
    /// changes.
    void setCurrentVersion();

    // The outline.

    /// What a definition's outline gives the figure: its two ends, the
    /// segment values, arc radii, corner radii and angles, and the step the
    /// segment values are rounded to.
    struct OutlineSource {
        OmRcBarEnd ends[2];
        std::vector<double> values, arcRadii, cornerRadii, cornerAngles;
        double segmentStep = 0.0;
    };
    Acad::ErrorStatus loadOutline(OmRcBarDefinition* definition, OutlineSource* outline);
    Acad::ErrorStatus loadOutline(OmRcBarDefinition* definition, OmRcBarEnd* startEnd,
                                  OmRcBarEnd* endEnd, std::vector<double>* segmentValues,
                                  std::vector<double>* arcRadii, std::vector<double>* cornerRadii,
                                  std::vector<double>* cornerAngles);
    void roundCorners(bool adjustValues, std::vector<double>* segmentValues,
                      const std::vector<double>& cornerRadii,
                      const std::vector<double>& cornerAngles, const double* step,
                      const std::vector<FilletOverride>* overrides);

    // Texts and layout.

    void placeStraightText(const AcGePoint3d& start, const AcGePoint3d& end, const ACHAR* text,
                           const AcGeVector3d* side);
    void placeArcText(const AcGePoint3d& start, const AcGePoint3d& end, double bulge, double radius,
                      const ACHAR* text, bool inside);
    void placeRadiusText(const AcGePoint3d& centre, const AcGePoint3d& start,
                         const AcGePoint3d& end, const ACHAR* text);
    void refreshLabelDirections();
    void extendBoundsByDescription(const AcGeVector3d& u, const AcGeVector3d& v,
                                   const double descriptionSize[2], AcGePoint3d* corner,
                                   double extent[2]) const;
    /// The description's insertion point; false without a description.
    bool descriptionPosition(AcGePoint3d* point) const;
    /// Makes, fills and places the summary's description: the parameters'
    /// label template, the settings, the three layers (bubble text,
    /// description and its lines, text), the side and angle from the angle
    /// mode; `size` receives its width and height. eOutOfMemory, nothing
    /// changed, when it cannot be allocated.
    Acad::ErrorStatus createDescription(const SummaryParameters* parameters,
                                        const VxDataItemingBar* settings, double layoutAngle,
                                        double size[2], const AcDbObjectId* bubbleTextLayer,
                                        const AcDbObjectId* descriptionLayer,
                                        const AcDbObjectId* textLayer);
    /// Puts the description beside a figure of `size` along u and v from
    /// `corner`: side 1 below it and centred, side 0 beyond its far end.
    void placeDescription(const double size[2], const AcGePoint3d& corner, const AcGeVector3d& u,
                          const AcGeVector3d& v, double angle, int side);
    /// Whether a corner of a segment text's box lies in the description's box.
    bool textsOverlapDescription() const;
    /// Takes the description; one held before is not deleted.
    OmShBarDescription* setDescription(OmShBarDescription* made);
    /// Moves the description in the drawing plane; answers 0.
    int moveDescriptionBy(const AcGeVector3d& vector);
    /// Resolves a selection marker to an oblique label.
    bool getItemAtMarker(int marker, int* index, AcGePoint3d* first, AcGePoint3d* second,
                         AcGeVector3d* direction) const;
    /// Makes `textStyle` from `textStyleId`, `textHeight` and
    /// `textWidthFactor`.
    Acad::ErrorStatus reloadTextStyle();
    /// Takes the text style and remakes `textStyle`; answers how that went.
    Acad::ErrorStatus setTextStyle(AcDbObjectId styleId);
    /// The description's item settings into the record, setting a bit of
    /// `bits` for each field the record held otherwise; nothing without a
    /// description.
    void getDescriptionSettings(VxDataItemingBar* settings, int* bits) const;
    /// Applies the record's fields whose bit is clear in `mask` to the
    /// description, which keeps its readable text direction.
    void setDescriptionSettings(const VxDataItemingBar* settings, int mask);

    // Label placeholders: each reads one text and answers another of at most
    // kTemplateLength - 1 characters.

    /// Position of the first "&T", npos when none; `kind` 1 for "&T1", 2 for
    /// "&T2", else 0.
    static std::size_t findCountToken(std::wstring_view text, int* kind);
    /// Position of the first "&L1" (kind 1), else "&L2" (0), else "&L4" (4),
    /// else "&L3" (2); npos when none.
    static std::size_t findLengthToken(std::wstring_view text, int* kind);
    std::wstring expandCountPlaceholders(std::wstring_view labelTemplate, double count,
                                         const std::vector<double>& multipliers,
                                         const std::vector<int>& counts) const;
    std::wstring expandBarCountPlaceholder(std::wstring_view text) const;
    std::wstring expandLengthListPlaceholder(std::wstring_view text,
                                             const std::vector<double>& multipliers,
                                             const std::vector<int>& counts) const;
    std::wstring expandLengthProductPlaceholder(std::wstring_view text,
                                                const std::vector<double>& multipliers,
                                                const std::vector<int>& counts) const;
    std::wstring expandLengthPlaceholders(std::wstring_view text) const;

    // References and counts.

    /// The bars of the definition over the formworks, with one multiplier
    /// (element count) and one bar count per formwork opened.
    double countBars(std::vector<double>* multipliers, std::vector<int>* counts,
                     bool* incomplete) const;
    /// The bars of the definition placed in the formwork's cuts on the
    /// layers of the filter (all without one).
    int countPlaced(const OmRcFormwork& formwork) const;
    /// The formworks to count in; false when the list may be incomplete.
    bool getFormworkIds(AcDbObjectIdArray* ids) const;
    /// What a label is built from: the count of bars, rounded up to whole
    /// bars (kPartOfABar), and the length in the formworks of a base
    /// definition's.
    struct LabelFigures {
        double barCount = 0.0;
        double length = 0.0;
    };
    /// The label the description shows; `figures`, when given, receives
    /// what it was built from.
    void buildLabelText(std::wstring* text, LabelFigures* figures = nullptr) const;
    bool isObsolete(bool* incomplete) const;
    /// Says, before a main summary follows its bars to the definition
    /// `followed`, that the bars its definition keeps are left without one.
    void reportItemLeftWithoutSummary(AcDbObjectId followed) const;
    int followReferenceChanges(const AcDbObjectId& erasedReference,
                               const AcDbObjectIdArray& oldReferences,
                               const AcDbObjectIdArray& newReferences);
    Acad::ErrorStatus setDefinition(AcDbObjectId id);
    /// The bar definition the summary stands for.
    AcDbObjectId getDefinitionId() const { return definitionId; }
    double followDefinitionMatrix();
    void setSourceTransform(const AcGeMatrix3d& matrix);
    void flattenPlacement();
    void loadMiddleVariant(OmRcBarDefinition* definition, OmRcBarVertexArray* vertices,
                           std::vector<double>* lengths);
    void buildVariableLengthList(OmRcBarDefinition* definition);

    // Editing utilities.

    /// Brings the text matrices and flags to the text count; an unchanged
    /// count keeps them. Answers the count.
    int resizeTextArrays();
    /// Brings the dimension items to the arcs and (when asked) bends;
    /// answers the number of bend items.
    int resizeDimensionItems(bool withBends);
    int toggleTextsByMarkers(const AcArray<int>& markers);
    int setAllTextsHidden(bool hidden);
    int setShowHiddenTexts(int value);
    /// Removes an oblique label and its two texts; answers false.
    bool removeObliqueLabel(int index);
    void removeAllObliqueLabels();
    bool setObliqueDirection(int labelIndex, const AcGeVector3d& direction);
    /// Turns every oblique label whose segment the direction can dimension.
    void setAllObliqueDirections(const AcGeVector3d& direction);
    /// True when legs along and across the direction dimension the segment:
    /// the direction runs neither along it nor across it.
    static bool dimensionsObliquely(const AcGeVector3d& segment, const AcGeVector3d& direction);
    AcGeVector3d placementXDirection(AcGeVector3d* direction) const;
    void resetPlacementToDefinition();
    double outlineWidth(UnitsAndInputs* units) const;
    static void roundToMultiple(double step, double* value);
    void findOpeningPosition(const AcGePoint3d& point, int* position, int* countAfter) const;
    /// Whether the description is drawn, exploded and gripped.
    bool isDescriptionShown() const;
    /// Brings the figure up to date and draws outline, texts and
    /// description, unless it is erased, its definition hidden or its
    /// outline shorter than `minimumVertices`.
    void drawFigure(AcGiWorldDraw* worldDraw, std::size_t minimumVertices);
    /// Each text with its selection marker, hidden ones only when shown.
    void drawSegmentTexts(AcGiWorldDraw* worldDraw) const;
    void drawDescription(AcGiWorldDraw* worldDraw) const;
    void drawDescriptionProxy(AcGiWorldDraw* worldDraw, int unused) const;
    Acad::ErrorStatus explodeDescription(AcDbVoidPtrArray& entitySet) const;
    /// Appends the shown texts as single-line texts in the summary's colour.
    void explodeTexts(AcDbVoidPtrArray& entitySet) const;
    Acad::ErrorStatus getDescriptionGrips(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                          AcDbIntArray& geomIds) const;
    Acad::ErrorStatus moveDescriptionGrips(const AcDbIntArray& indices, const AcGeVector3d& offset);

    // Members, in the saved record's own order of meaning.

    double textOffset = 0.0;
    double textHeight = 0.0;
    double textWidthFactor = 0.0;
    double filletDiameter = 0.0;
    Adesk::Int32 createdFlag = 0;
    double barDiameter = 0.0;
    double openingAngle1 = kDefaultOpeningAngle;
    Template labelTemplate;
    Template secondaryLabelTemplate;
    Template radiusTemplate;
    Adesk::Int16 itemColor = 0;
    /// What the next drawing must rebuild.
    Adesk::UInt32 updateFlags = 0;
    /// Low four bits: how the summary was made (kMadeFromParameters and on).
    Adesk::UInt32 summaryKind = kMadeFromParameters;
    Adesk::UInt32 madeFrom() const { return summaryKind & 0xF; }
    bool hasStartHook = false;
    bool hasEndHook = false;
    bool drawBarWidth = false;
    bool labelBends = false;
    bool autoLabelDirections = false;
    bool secondary = false;
    bool openingOn = false;
    bool showHiddenTexts = true;
    AcDbObjectIdArray referenceIds;
    AcDbObjectIdArray formworkIds;
    AcDbObjectId definitionId;
    AcDbObjectId sourceId;
    AcDbObjectId linetypeId;
    AcDbObjectId textStyleId;
    std::unique_ptr<OmShBarDescription> description;
    std::vector<AcGePoint3d> vertices;
    std::vector<AcGePoint3d> textPositions;
    std::vector<AcGeVector3d> textDirections;
    std::vector<double> bulges;
    std::vector<int> vertexKinds;
    std::vector<Adesk::Int32> textFlags;
    std::vector<std::wstring> texts;
    /// Per text an optional transform; null: none.
    std::vector<std::unique_ptr<AcGeMatrix3d>> textMatrices;
    /// Entries may be null.
    std::vector<std::unique_ptr<DimensionItem>> arcDimensions;
    std::vector<std::unique_ptr<DimensionItem>> bendDimensions;
    ObliqueLabelDirections labelDirections;
    ObliqueLabels obliqueLabels;
    /// Maps the definition's coordinates into the drawing.
    AcGeMatrix3d placement;
    AcGeVector3d baseDirection;
    AcGePoint3d referencePoint;
    AcGeMatrix3d definitionMatrix;
    std::unique_ptr<VariableLengthList> variableLengths;
    bool isBaseDefinition = false;
    double openingAngle2 = kDefaultOpeningAngle;
    bool descriptionOnMain = true;
    bool descriptionOnSecondary = true;
    Adesk::Int32 labelBendDiameters = 0;
    std::vector<std::unique_ptr<SummaryArcRecord>> arcRecords;
    Adesk::Int32 openingCount1 = 0;
    Adesk::Int32 openingCount2 = 0;
    Template bendDiameterTemplate;
    AcDbObjectIdArray layerFilter;
    Adesk::UInt32 version = kCurrentVersion;

    // Not saved.

    AcGiTextStyle textStyle;
    /// The last transform the definition reported; null before any.
    std::unique_ptr<AcGeMatrix3d> sourceTransform;
    bool endHookMirrored = false;
    /// An open definition the rebuild uses instead of opening its own; not
    /// owned.
    OmRcBarBaseDefinition* cachedDefinition = nullptr;
    bool keepDescription = false;
    /// Side of the segment texts: 2 centred, 0 or 1 from the winding.
    Adesk::Int32 textSide = 2;
    std::unique_ptr<AcGeMatrix3d> pendingTransform;
    Adesk::Int32 openingFlag1 = 0;
    Adesk::Int32 openingFlag2 = 0;
    double lengthInForms = 0.0;
    AcGePoint3d firstVertex;
    /// What the label the description shows was built from; none before
    /// the summary built one since it was read.
    std::optional<LabelFigures> shownFigures;

protected:
    /// States every entry of `matrix` within the drawing's reach.
    static void stateMatrix(HeldValues& held, std::wstring_view name, const AcGeMatrix3d& matrix);
    /// States the values of each record of `records` that is there, as the
    /// record states them (its stateHeldValues).
    template <class Records> static void stateRecords(HeldValues& held, const Records& records) {
        for (const auto& record : records)
            if (record != nullptr)
                record->stateHeldValues(held);
    }

    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary = Adesk::kTrue) const override;
    /// Takes a settings record's text height (converted from the settings'
    /// form into the drawing), gap ratio, width factor and colour index.
    void takeTextSettings(double height, double gapRatio, double widthFactor,
                          Adesk::Int32 colourIndex);
    /// The copy of a deep clone: a new object of this class appended to the
    /// block table record `owner`, this summary's data copied into it through
    /// `filer` (whose owned-object queue the caller may walk), its ids in flux
    /// and the pair entered as cloned. `*copy` stays null when this summary
    /// was cloned already; 221 for an owner that is no block table record.
    Acad::ErrorStatus cloneIntoOwner(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     Adesk::Boolean isPrimary, AcDbDeepCloneFiler& filer,
                                     Korvane** copy) const;
    void subList() const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    /// No points.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    /// Does nothing.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override;
    /// Leaves the extents unchanged.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    /// The explode's texts (hidden ones and those without a direction
    /// left out), dimension items and arc records.
    void explodeTextsAndItems(AcDbVoidPtrArray& entitySet) const;
    /// Reloads the text style and runs the lazy update; false when the
    /// summary is erased or its definition says it is hidden.
    bool updateForDrawing();

    // Shared with the subclasses.

    /// Bit of a label direction's flags: the direction was changed and is
    /// examined again by the next rebuild.
    static constexpr Adesk::Int32 kDirectionChanged = 2;

    /// Appends an outline vertex.
    void appendVertex(const AcGePoint3d& point, int kind, double bulge);
    /// The hook of `end` at `endPoint` (its neighbour `neighbour`, the end
    /// segment's bulge `bulge`) worked out in the figure's unrotated plane
    /// and turned back into the drawing; answers the hook arc's bulge.
    double computeHook(const OmRcBarEnd& end, const AcGePoint3d& endPoint,
                       const AcGePoint3d& neighbour, double bulge, bool flip,
                       AcGePoint3d points[3]) const;
    /// Whether a text along `direction` is turned to read upright.
    bool turnsForReading(const AcGeVector3d& direction) const;
    /// The unit direction from `start` to `end`; X, with the degenerate
    /// segment bit set, for a segment shorter than 1e-6.
    AcGeVector3d segmentDirection(const AcGePoint3d& start, const AcGePoint3d& end);
    /// The text's extents in the summary's style, pen-ups counted.
    AcGePoint2d textExtents(const std::wstring& text, bool raw) const;
    /// Appends a text with its position and direction.
    void appendText(const std::wstring& text, const AcGePoint3d& position,
                    const AcGeVector3d& direction);
    /// The length as the base module writes a figure's text, in the unit
    /// of the label's lengths.
    std::wstring lengthText(UnitsAndInputs* units, double value) const;
    /// The base module's unit of the lengths of the label the summary
    /// shows: that of its template's first length placeholder, in the order
    /// the label's expansion finds them, else millimetres. The figure's
    /// texts take it too, so that figure and label read in one unit.
    Adesk::Int32 labelLengthUnit() const;
    /// The template of the label the summary shows.
    std::wstring_view shownLabelTemplate() const;
    /// The variable-length text of main segment `index`; false without one.
    bool variableText(UnitsAndInputs* units, std::size_t index, std::wstring* text) const;
    /// The drawn position and direction of text `index` (its transform
    /// applied); false when it is hidden and hidden texts are not shown.
    bool textPlacement(std::size_t index, AcGePoint3d* position, AcGeVector3d* direction) const;

private:
    /// Whether the filed forms carry the description: one is held and the
    /// definition is still there.
    bool hasDescriptionToFile() const;
    // The steps of setParameters; each takes the record's fields whose
    // change bit is clear.

    /// The drawn bar width, fillet diameter, label directions and the
    /// radius and bend templates.
    void takeShapeParameters(const SummaryParameters& record);
    /// Switches the label directions between automatic and default ones,
    /// worked out anew when the choice changes.
    void setAutoLabelDirections(bool automatic);
    /// The text height, width factor, colour, gap, text style and the
    /// summary's layer.
    void takeTextParameters(const SummaryParameters& record, VxConcreteLayer& layers);
    /// The description's angle and its layers.
    void takeDescriptionParameters(const SummaryParameters& record, VxConcreteLayer& layers);
    /// The description's angle: from the UCS's X plus the record's angle,
    /// or along the placement.
    void takeDescriptionAngle(const SummaryParameters& record);
    /// The label templates, what the labels show and the filters.
    void takeLabelParameters(const SummaryParameters& record);
    /// What the segment texts are laid out with, and how far they got.
    struct TextLayout;
    /// The length text of a straight segment.
    void layoutStraightText(TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                            bool interior);
    /// The length text of a bend when bends are shown, and its label.
    void layoutBendText(TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                        double bulge);
    /// The length text of an arc of the shape and its label.
    void layoutArcText(TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                       double bulge, bool interior);
    /// The label of an arc or bend: a radius text with its dimension `item`
    /// (null for none), or a bend-diameter text with its arc record.
    void addRadiusLabel(const TextLayout& layout, const AcGePoint3d& start, const AcGePoint3d& end,
                        double bulge, double radius, double roundedRadius, DimensionItem* item,
                        bool ownRecord);
    /// Appends the texts of the hook on vertices `a`, `b`, `c` of `length`.
    void addHookText(UnitsAndInputs* units, std::size_t a, std::size_t b, std::size_t c,
                     double length);
    /// Places a straight segment's length text on the side `textSide` says.
    void placeStraightLengthText(const AcGePoint3d& start, const AcGePoint3d& end,
                                 const std::wstring& text);
    /// The radius text of an arc or bend, `sizeFactor` scaling its radius,
    /// and the dimension `item` (null for none) set to it.
    void addRadiusText(UnitsAndInputs* units, const AcGePoint3d& start, const AcGePoint3d& end,
                       double bulge, double radius, double roundedRadius, double sizeFactor,
                       DimensionItem* item);
    /// The bend-diameter text of an arc or bend and its arc record: the
    /// record of arc `arcIndex` with `ownRecord`, else a new arc item.
    void addBendDiameterText(UnitsAndInputs* units, const AcGePoint3d& start,
                             const AcGePoint3d& end, double bulge, double roundedRadius,
                             double width, int arcIndex, bool ownRecord);
};

/// The transaction manager of the host's current document; null without one.
AcDbTransactionManager* currentTransactionManager();
