// The state of one bar scheme call: a bar definition laid out as a flat figure
// with its texts, hooks, radius marks and the special figures of rings,
// springs and spatial bars, fitted into the caller's box and then drawn or
// recorded as proxy graphics. A context lives on the stack of one export call;
// nothing of it survives the call except what the export writes into the
// caller's scheme-data stream.
#pragma once

#include "core/AngleUtilities.h"
#include "summary/SpatialArc.h"
#include "summary/SpringOutline.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/SummaryLabelRecords.h"

#include "bar/definition/OmRcBarEnd.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class AcDbAlignedDimension;
class AcGiWorldDraw;
class OmRcBarDefinition;
class UnitsAndInputs;
class VariableLengthList;

/// Kinds of scheme, chosen by the class of the definition.
enum BarSchemeKind : Adesk::Int32 {
    kPlainScheme = 0,
    kRingScheme = 1,
    kSpringScheme = 2,
    kSpatialScheme = 3,
};

/// Answers of the scheme calls (the context's status).
enum BarSchemeStatus : Adesk::Int32 {
    kSchemeDrawn = 0,
    /// Drawn, and the grip list was (or is to be) written.
    kSchemeGripsWritten = 1,
    kSchemeBoxTooSmall = 2,
    kSchemeFailed = 3,
};

/// The per-call scheme. Its lists are public: the export that owns the
/// context reads and replaces text positions and spring dimension records
/// when it reconciles them with the caller's stream.
struct BarSchemeContext {
    // Vertex flags of the outline.
    static constexpr Adesk::Int32 kStraightVertex = 1;
    static constexpr Adesk::Int32 kArcVertex = 2;
    static constexpr Adesk::Int32 kHookStraightVertex = 8;
    static constexpr Adesk::Int32 kHookBendVertex = 16;
    static constexpr Adesk::Int32 kLastVertex = 32;
    /// An arc of a spatial bar, drawn as its projected arc.
    static constexpr Adesk::Int32 kSpatialArcVertex = 64;

    // Text flags.
    /// The text lies on the far side of its line (its height away).
    static constexpr Adesk::Int32 kTextFarSide = 1;
    /// The text starts at its anchor.
    static constexpr Adesk::Int32 kTextStartsAtAnchor = 2;
    /// The text ends at its anchor.
    static constexpr Adesk::Int32 kTextEndsAtAnchor = 4;

    /// Status of a layout that could not make a text, an arc or a label.
    static constexpr Acad::ErrorStatus kLayoutTextFailed = Acad::eOutOfMemory;

    /// The stirrup-opening angle of a new stream: 30 degrees.
    static constexpr double kDefaultOpeningAngle = kThirtyDegrees13Places;

    /// All defaults, then the definition's flags (readDefinitionFlags).
    /// `x` and `y` are the raw box sides: their lengths are the box size.
    BarSchemeContext(AcDbObjectId definition, const AcGePoint3d& origin, const AcGeVector3d& x,
                     const AcGeVector3d& y, double textHeight, Adesk::Int32 straightBar);
    ~BarSchemeContext();

    BarSchemeContext(const BarSchemeContext&) = delete;
    BarSchemeContext& operator=(const BarSchemeContext&) = delete;

    /// Takes the stirrup-opening and formwork flags of the definition; a
    /// definition that does not open changes nothing.
    void readDefinitionFlags();

    void setNumberingStyle(Adesk::Int32 style) { numberingStyle = style; }
    void setOutlineColor(Adesk::Int16 color) { outlineColor = color; }
    void setTextColor(Adesk::Int16 color) { textColor = color; }
    void setTextLineWeight(Adesk::Int32 weight) { textLineWeight = weight; }
    void setOutlineLineWeight(Adesk::Int32 weight) { outlineLineWeight = weight; }
    /// The text style from a text style record, at the context's text
    /// height and with `widthFactor`. A record that does not open leaves the
    /// font as the host's conversion set it.
    void setTextStyle(AcDbObjectId styleId, double widthFactor);

    /// Lays the scheme out and fits it into the box; the answer is `status`.
    void build();
    /// Draws the fitted scheme; the draw's colour and line weight are kept.
    void draw(AcGiWorldDraw* worldDraw);
    /// Records the fitted scheme as proxy graphics.
    void saveAs(AcGiWorldDraw* worldDraw);

    // Layout steps, in the order build runs them.

    /// The outline, the texts and the figure data of the definition, in the
    /// local frame. eOk, the host's open status, or kLayoutTextFailed.
    Acad::ErrorStatus layoutFromDefinition(OmRcBarEnd* startEnd, OmRcBarEnd* endEnd,
                                           double* barDiameterOut, std::vector<double>* lengths,
                                           std::vector<double>* radii);
    /// The segment texts' places by kind.
    void placeSegmentTexts();
    /// The hooks of both ends with their length texts (not for springs).
    void addHooks(OmRcBarEnd* startEnd, OmRcBarEnd* endEnd, double diameter);
    /// A radius text and a radius mark per bend, `radii` in bend order.
    void addRadiusMarks(std::span<const double> radii);
    /// Sizes and minima of the shape and of the shape with its texts.
    void measureExtents(AcGePoint2d* shapeSize, AcGePoint3d* shapeMinimum, AcGePoint2d* totalSize,
                        AcGePoint3d* totalMinimum) const;
    /// Moves the figure into the box, keeping the texts at their size.
    void transformScheme(const AcGeMatrix3d& fit);
    /// The variable-length list of a variable plain bar.
    void buildVariableLengthList(OmRcBarDefinition* definition);

    // Text placing.

    /// Whether a text along `direction` reads upright against `reference`.
    static bool readsUpright(const AcGeVector3d& reference, const AcGeVector3d& direction);
    /// A text of `size` beside the segment A–B; `side`, when given, asks
    /// for the side it points to. Answers whether the text went to the far
    /// side of the line.
    bool placeStraightText(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint2d& size,
                           const AcGeVector3d* side, AcGePoint3d* position,
                           AcGeVector3d* direction) const;
    /// A text of `size` at the arc of the chord A–B with `bulge`, outside or
    /// (`inner`) inside it. Answers the far-side flag.
    bool placeArcText(const AcGePoint3d& a, const AcGePoint3d& b, double bulge,
                      const AcGePoint2d& size, bool inner, AcGePoint3d* position,
                      AcGeVector3d* direction) const;
    /// A radius text running from near the arc start P towards the centre C;
    /// answers the text flags.
    Adesk::Int32 placeRadiusText(const AcGePoint3d& centre, const AcGePoint3d& p,
                                 const AcGePoint3d& q, const AcGePoint2d& size,
                                 AcGePoint3d* position, AcGeVector3d* direction) const;
    /// The text's width and height in the context's style.
    AcGePoint2d textSize(const std::wstring& text) const;

    // Output.

    void createLabelDimension();
    void drawTexts(AcGiWorldDraw* worldDraw);
    void drawDashedItems(AcGiWorldDraw* worldDraw);
    void drawRingDiameter(AcGiWorldDraw* worldDraw);
    void drawSpringDimensions(AcGiWorldDraw* worldDraw);

    /// The spring's frame for the spring figure routines.
    SpringFrame springFrame() const;

    Adesk::Int32 status = kSchemeDrawn;
    Adesk::Int32 kind = kPlainScheme;
    double gap = 0.0;
    double textHeight = 0.0;
    Adesk::Int32 textLineWeight = -1;
    Adesk::Int32 outlineLineWeight = -1;
    Adesk::Int16 textColor = 0;
    Adesk::Int16 outlineColor = 0;
    AcGePoint3d origin;
    AcGeVector3d xUnit;
    AcGeVector3d yUnit;
    AcGeVector3d xRaw;
    AcGeVector3d yRaw;
    std::vector<AcGePoint3d> outlinePoints;
    /// Texts with their positions, directions and flags, index for index.
    SummaryTextList texts;
    std::vector<double> bulges;
    std::vector<Adesk::Int32> vertexFlags;
    AcGiTextStyle textStyle;
    AcDbObjectId definitionId;
    double barDiameter = 0.006;
    Adesk::Int32 lengthsOnAxis = 1;
    double openingAngle = kDefaultOpeningAngle;
    Adesk::Int32 stirrupOpening = 0;
    Adesk::Int32 openingAngleAbsolute = 0;
    Adesk::Int32 openingAtStart = 1;
    ObliqueLabelDirections directionRecords;
    ObliqueLabels obliqueLabels;
    std::vector<std::unique_ptr<DimensionItem>> radiusMarks;
    double diameter = 0.0;
    double ringSweep = 0.0;
    AcGePoint3d centre;
    std::vector<std::unique_ptr<SpatialArc>> spatialArcs;
    std::vector<double> springHeights;
    std::vector<double> springPitches;
    /// The spring's dimension records and their texts, index for index.
    SpringDimensions springDimensions;
    /// Draws the spring's dimension records; outside any database.
    std::unique_ptr<AcDbAlignedDimension> labelDimension;
    Adesk::UInt8 streamWasEmpty = 0;
    Adesk::Int32 numberingStyle = 0;
    /// 2 not determined, 1 counterclockwise, 0 clockwise.
    Adesk::Int32 turning = 2;
    Adesk::Int32 closedOutline = 0;
    Adesk::Int32 startHookReversed = 0;
    Adesk::Int32 endHookReversed = 0;
    Adesk::Int32 countedByFormworks = 0;
    Adesk::Int32 straightBarFlag = 0;
    Adesk::UInt8 projectionMirrored = 0;
    std::unique_ptr<VariableLengthList> variableLengths;
    Adesk::Int32 shapeType = 0;

private:
    Acad::ErrorStatus layoutPlain(OmRcBarDefinition* definition, std::vector<double>* lengths,
                                  std::vector<double>* radii);
    Acad::ErrorStatus layoutRing(OmRcBarDefinition* definition);
    void layoutSpring(OmRcBarDefinition* definition);
    Acad::ErrorStatus layoutSpatial(OmRcBarDefinition* definition, std::vector<double>* lengths,
                                    std::vector<double>* radii);
    void openStirrup();
    void clearLayout();
    /// The formatted dimension text of a length; nothing without memory.
    std::optional<std::wstring> lengthText(double length) const;

    UnitsAndInputs* units() const;
    mutable std::unique_ptr<UnitsAndInputs> unitFacade;
};
