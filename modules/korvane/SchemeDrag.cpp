// The extracted summary's drag: the summary made, dragged by its end vertex
// (or held to the ortho guide through its source cut), its description made,
// dragged and turned, and the whole appended and linked at the end.
#include "modules/korvane/SchemeDrag.h"

#include "modules/korvane/KorvaneUtilities.h"
#include "modules/korvane/SchemeCreation.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/UnitsAndInputs.h"
#include "core/VxConcreteLayer.h"
#include "description/OmShBarDescription.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGeTol.h"
#include "summary/Korvane.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryParameters.h"

#include <array>
#include <cmath>
#include <new>
#include <string>

namespace {

/// Moves below this are no move; turns below it no turn.
constexpr double kSampleTolerance = 1e-6;
/// Units of a formatted number, terminator included.
constexpr std::size_t kTextUnits = 300;

OmShBarDescription* allocateDescription() {
    return new (std::nothrow) OmShBarDescription();
}

std::wstring textOf(const char16_t* text) {
    return text != nullptr ? textOfField(std::span(text, std::char_traits<char16_t>::length(text)))
                           : std::wstring();
}

/// Sets the jig's prompt to "\r" + `prompt`; a null prompt keeps the host's.
void setDragPrompt(VxDragScheme* jig, const char16_t* prompt, const std::wstring& suffix = {}) {
    if (prompt != nullptr)
        jig->setDispPrompt((L"\r" + textOf(prompt) + suffix).c_str());
}

void deleteSummary(VxDragScheme* jig) {
    delete jig->summary;
    jig->summary = nullptr;
    jig->description = nullptr;
}

AcGePoint3d flat(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

/// The distance from `point` to the line through `origin` along `axis`.
double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& origin,
                      const AcGeVector3d& axis) {
    const AcGeVector3d unit = axis.normal();
    const AcGeVector3d offset = point - origin;
    return (offset - unit * offset.dotProduct(unit)).length();
}

AcGePoint3d closestOnLine(const AcGePoint3d& point, const AcGePoint3d& origin,
                          const AcGeVector3d& axis) {
    const AcGeVector3d unit = axis.normal();
    return origin + unit * (point - origin).dotProduct(unit);
}

/// The angle from world X to `direction` about world Z.
double angleFromWorldX(const AcGeVector3d& direction) {
    return AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis);
}

} // namespace

DragDescriptionAllocator allocateDragDescription = allocateDescription;

VxDragScheme::VxDragScheme() {
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return;
    const AcGeVector3d ucsX = database->ucsxdir();
    const AcGeVector3d ucsY = database->ucsydir();
    if (ucsX.isPerpendicularTo(AcGeVector3d::kZAxis) &&
        ucsY.isPerpendicularTo(AcGeVector3d::kZAxis)) {
        xAxis = ucsX;
        yAxis = ucsY;
    }
}

VxDragScheme::~VxDragScheme() {
    deleteSummary(this);
}

AcEdJig::DragStatus VxDragScheme::sampler() {
    setKeywordList(L"DBOX");
    if (inputKind == 0) {
        AcGePoint3d point;
        const DragStatus status = acquirePoint(point);
        if (status != kNormal)
            return status;
        AcGePoint3d& last = target == 0 ? schemePoint : descriptionPoint;
        if (point.distanceTo(last) < kSampleTolerance)
            return kNoChange;
        last = point;
        return kNormal;
    }
    if (inputKind == 1) {
        setUserInputControls(kNullResponseAccepted);
        double angle = 0.0;
        const DragStatus status = acquireAngle(angle, descriptionPoint);
        if (status == kNull) {
            currentAngle = defaultAngle;
            return kNormal;
        }
        if (status != kNormal)
            return status;
        if (std::abs(angle - currentAngle) < kSampleTolerance)
            return kNoChange;
        currentAngle = angle;
        return kNormal;
    }
    return kCancel;
}

Adesk::Boolean VxDragScheme::update() {
    if (target == 0) {
        rebuildDraggedScheme();
    } else if (target == 1 && description != nullptr) {
        if (inputKind == 0)
            description->setPosition(descriptionPoint);
        else
            description->setAngle(currentAngle);
    }
    return Adesk::kTrue;
}

AcDbEntity* VxDragScheme::entity() const {
    return target == 0 || target == 1 ? summary : nullptr;
}

void VxDragScheme::rebuildDraggedScheme() {
    if (summary == nullptr)
        return;
    AcGePoint3d end;
    summary->getEndPoint(&end, startAtFirstVertex);
    const AcGePoint3d p = flat(end);
    const AcGePoint3d q = flat(summary->firstVertex);

    AcGeVector3d displacement = schemePoint - p;
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (hasSourcePoint && group != nullptr && database != nullptr && database->orthomode()) {
        AcGePoint3d origin;
        AcGeVector3d axes[3];
        group->matrix.getCoordSystem(origin, axes[0], axes[1], axes[2]);
        for (AcGeVector3d& axis : axes)
            axis.normalize();
        AcGeMatrix3d frame;
        frame.setCoordSystem(origin, axes[0], axes[1], axes[2]);
        AcGeVector3d d = (p - q).transformBy(frame);
        d.z = 0.0;
        const AcGePoint3d shifted = sourcePoint + d;
        const AcGeVector3d guide = distanceToLine(schemePoint, shifted, yAxis) >
                                           distanceToLine(schemePoint, shifted, xAxis)
                                       ? xAxis
                                       : yAxis;
        const AcGePoint3d r = closestOnLine(schemePoint + (q - p), sourcePoint, guide);
        displacement = r - q;
    }
    if (displacement.length() > kSampleTolerance)
        summary->moveBy(displacement);
}

namespace {

/// dragExtractedScheme's answer for a failure.
constexpr int kFailed = -1;

/// The layers a scheme goes on, as the layer manager gives them for the
/// parameters' keywords.
struct SchemeLayers {
    AcDbObjectId summary;
    AcDbObjectId bubbleText;
    AcDbObjectId description;
    AcDbObjectId text;
};

/// The scheme's four layers, each keyword in its group (made when missing);
/// false when the layer manager gives none for one of them.
bool makeSchemeLayers(VxConcreteLayer& layers, const SummaryParameters& parameters,
                      SchemeLayers* out) {
    const std::array<std::pair<const char16_t*, Adesk::Int16>, 4> keywords{{
        {parameters.summaryLayerKeyword, kSummaryLayerGroup},
        {parameters.descriptionLayer3Keyword, kBubbleTextLayerGroup},
        {parameters.descriptionLayerKeyword, kDescriptionLayerGroup},
        {parameters.descriptionLayer4Keyword, kTextLayerGroup},
    }};
    std::array<AcDbObjectId, 4> layerIds;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const std::wstring keyword =
            textOfField(std::span(keywords[i].first, SummaryParameters::kTextUnits));
        layerIds[i] = layers.makeConcreteLayer(keyword.c_str(), keywords[i].second, /*value=*/0,
                                               /*extra=*/nullptr);
        if (layerIds[i].isNull())
            return false;
    }
    *out = SchemeLayers{layerIds[0], layerIds[1], layerIds[2], layerIds[3]};
    return true;
}

/// kFailed, the command refused in words: `why` no summary is made. The
/// command is taken back whole, so the layers and linetype made for the
/// summary before it failed go with it.
int refuseExtraction(const std::wstring& why) {
    refuseAnswer(why + L"; no summary is made");
    return kFailed;
}

/// The text style the parameters name and the dashed linetype (loaded when
/// missing); false, the extraction refused in words, when either is not
/// there.
bool findSchemeStyles(const SummaryParameters& parameters, AcDbObjectId* textStyleId,
                      AcDbObjectId* linetypeId) {
    const std::wstring styleName = textOfField(parameters.summaryTextStyle);
    if (findTextStyleId(styleName.c_str(), textStyleId) != Acad::eOk) {
        refuseExtraction(L"The drawing has no text style " + styleName +
                         L", which the summary settings name");
        return false;
    }
    if (loadLinetype(L"DASHED", linetypeId) != Acad::eOk) {
        refuseExtraction(L"The DASHED linetype cannot be loaded");
        return false;
    }
    return true;
}

/// A new summary of the group's definition as the jig's, rebuilt and on its
/// layer; false when the definition does not open or no summary is made.
bool createSchemeSummary(VxDragScheme* jig, const SchemeLayers& layers, AcDbObjectId textStyleId,
                         AcDbObjectId linetypeId) {
    SchemeGroup* group = jig->group;
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, group->definitionId, AcDb::kForRead) != Acad::eOk)
        return false;
    const Adesk::Int32 viewKind = viewKindOf(group->matrix);
    jig->summary = createSummaryFor(definition, jig->parameters, group, group->matrix, textStyleId,
                                    linetypeId, viewKind);
    definition->close();
    if (jig->summary == nullptr)
        return false;
    jig->summary->rebuildGeometry();
    jig->summary->setLayer(layers.summary, Adesk::kTrue, /*allowHiddenLayer=*/false);
    return true;
}

/// Runs one drag of the jig. A click that leaves the sample as it was (the
/// angle offered typed again) is the user's answer all the same: the jig is
/// brought up to it and the drag is kNormal, so the summary is made.
AcEdJig::DragStatus dragToAnswer(VxDragScheme* jig) {
    const AcEdJig::DragStatus status = jig->drag();
    if (status != AcEdJig::kNoChange)
        return status;
    jig->update();
    return AcEdJig::kNormal;
}

/// Places the summary: a repeat rebuilds it at the last point; otherwise
/// the user drags it by its end vertex, held to the ortho guide through the
/// source cut when the group has one. The drag's status.
AcEdJig::DragStatus placeSchemeSummary(VxDragScheme* jig, bool isRepeat) {
    SchemeGroup* group = jig->group;
    jig->hasSourcePoint = group->secondId.isValid();
    if (jig->hasSourcePoint)
        jig->sourcePoint = flat(AcGePoint3d(AcGePoint3d::kOrigin).transformBy(group->matrix));
    if (isRepeat) {
        jig->rebuildDraggedScheme();
        return AcEdJig::kNormal;
    }
    jig->target = 0;
    jig->inputKind = 0;
    setDragPrompt(jig, jig->parameters->summaryDragPrompt);
    const AcEdJig::DragStatus status = dragToAnswer(jig);
    acutPrintf(L"\n");
    return status;
}

/// The description's first angle: along the summary's placement, or the
/// UCS X axis turned by the parameters' angle.
double schemeDescriptionAngle(const SummaryParameters& parameters, const AcGeVector3d& placementX) {
    if (parameters.descriptionAngleMode != 0)
        return angleFromWorldX(placementX);
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    const AcGeVector3d ucsX = database != nullptr ? database->ucsxdir() : AcGeVector3d::kXAxis;
    return angleFromWorldX(ucsX) + parameters.descriptionAngle;
}

/// The summary's description: its label on the description layers at the
/// first angle, handed to the summary and the jig; the summary is secondary
/// when its definition has a summary already. False when no description is
/// made.
bool makeSchemeDescription(VxDragScheme* jig, Korvane* summary, const SchemeLayers& layers) {
    const SummaryParameters* parameters = jig->parameters;
    std::wstring label;
    summary->buildLabelText(&label);
    AcGeVector3d placementX;
    summary->placementXDirection(&placementX);

    OmShBarDescription* description = allocateDragDescription();
    if (description == nullptr)
        return false;
    const std::wstring labelTemplate = textOfField(parameters->mainLabelTemplate);
    description->initialize(jig->itemSettings, labelTemplate.c_str(), AcDbObjectId());
    description->setLayers(layers.description, layers.description, layers.bubbleText, layers.text);
    description->setLayer(layers.description, Adesk::kTrue, /*allowHiddenLayer=*/false);
    description->setTextLines(label.c_str(), /*second=*/nullptr);

    const double angle = schemeDescriptionAngle(*parameters, placementX);
    description->setAngle(angle);
    jig->currentAngle = angle;
    jig->defaultAngle = angle;

    summary->setDescription(description);
    jig->description = description;
    if (hasSummary(jig->group->definitionId))
        summary->setSecondary(1);
    return true;
}

/// When the summary shows its description: the user drags it to its point
/// and then turns it, the prompt offering the first angle in degrees. The
/// last drag's status; kNormal when nothing is dragged.
AcEdJig::DragStatus dragSchemeDescription(VxDragScheme* jig, Korvane* summary) {
    if (!summary->isDescriptionShown())
        return AcEdJig::kNormal;
    const SummaryParameters* parameters = jig->parameters;
    jig->target = 1;
    jig->inputKind = 0;
    setDragPrompt(jig, parameters->descriptionPointPrompt);
    AcEdJig::DragStatus status = dragToAnswer(jig);
    acutPrintf(L"\n");
    if (status != AcEdJig::kNormal)
        return status;
    jig->inputKind = 1;
    if (parameters->descriptionAnglePrompt != nullptr) {
        ACHAR degrees[kTextUnits] = {};
        UnitsAndInputs units;
        units.loadFormatFunctions().FormatujDouble(degrees, 180.0 * jig->defaultAngle / kHalfTurn,
                                                   /*decimals=*/3);
        setDragPrompt(jig, parameters->descriptionAnglePrompt,
                      L" <" + std::wstring(degrees) + L">:");
    }
    status = dragToAnswer(jig);
    acutPrintf(L"\n");
    return status;
}

/// The summary appended to its space and linked to its definition; from
/// then on the database owns it. 0, or kFailed (the summary erased when it
/// cannot be linked).
int appendScheme(VxDragScheme* jig, Korvane* summary) {
    SchemeGroup* group = jig->group;
    if (appendToSpace(summary, &group->summaryId, /*blockName=*/nullptr, /*closeEntity=*/false,
                      /*reuseOpenBlock=*/false) != Acad::eOk)
        return kFailed;
    jig->summary = nullptr;
    jig->description = nullptr;
    if (summary->attachToDefinition(true) != Acad::eOk) {
        summary->erase();
        summary->close();
        group->summaryId = AcDbObjectId();
        return kFailed;
    }
    summary->close();
    return 0;
}

} // namespace

int dragExtractedScheme(VxDragScheme* jig) {
    if (jig == nullptr || jig->group == nullptr || jig->parameters == nullptr ||
        jig->itemSettings == nullptr)
        return kFailed;
    // The layer manager stays loaded for the whole extraction.
    VxConcreteLayer layers;
    const bool isRepeat = jig->summary != nullptr;
    deleteSummary(jig);
    if (!layers.isLoaded())
        return refuseExtraction(L"The layer manager is not loaded");
    SchemeLayers schemeLayers;
    if (!makeSchemeLayers(layers, *jig->parameters, &schemeLayers))
        return refuseExtraction(L"The layer manager gives no layer for the summary");
    AcDbObjectId textStyleId;
    AcDbObjectId linetypeId;
    if (!findSchemeStyles(*jig->parameters, &textStyleId, &linetypeId))
        return kFailed;
    if (!createSchemeSummary(jig, schemeLayers, textStyleId, linetypeId))
        return refuseExtraction(L"The item's bar gives no summary");
    Korvane* summary = jig->summary;

    AcEdJig::DragStatus status = placeSchemeSummary(jig, isRepeat);
    if (status != AcEdJig::kNormal) {
        deleteSummary(jig);
        return status;
    }
    if (!makeSchemeDescription(jig, summary, schemeLayers))
        return refuseExtraction(L"The summary's description cannot be made");
    status = dragSchemeDescription(jig, summary);
    // A keyword keeps the summary for a repeat; any other end deletes it.
    if (status > AcEdJig::kNormal)
        return status;
    if (status != AcEdJig::kNormal) {
        deleteSummary(jig);
        return status;
    }
    if (appendScheme(jig, summary) != 0)
        return refuseExtraction(L"The summary cannot be linked to its bar");
    return 0;
}
