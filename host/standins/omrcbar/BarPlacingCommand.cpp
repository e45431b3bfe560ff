// The bar module's placing command, its drawing-unit and scale commands,
// and its summary command, which stands in for the summary module's
// scheme commands until they exist: it makes the summary the definition's
// class asks for and labels it with its bar description.
#include "host/standins/omrcbar/BarFilingCommand.h"

#include "bar/definition/SpaceEntityIterator.h"
#include "bar/family/OmRcBarDefinitionRing.h"
#include "bar/family/OmRcBarDefinitionSpatial.h"
#include "bar/family/OmRcBarDefinitionSpring.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/DictionaryUtilities.h"
#include "core/ProductSettings.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "formwork/OmRcFormwork.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/ed/ScriptedAnswers.h"
#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryParameters.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <optional>

namespace {

/// A point asked for in the UCS, in world coordinates; nothing for a
/// cancelled prompt.
std::optional<AcGePoint3d> askWorldPoint(const ACHAR* prompt) {
    ads_point picked = {};
    if (acedGetPoint(nullptr, prompt, picked) != RTNORM ||
        acdbUcs2Wcs(picked, picked, false) != RTNORM)
        return std::nullopt;
    return AcGePoint3d(picked[0], picked[1], picked[2]);
}

/// The Z axis of the current UCS in world coordinates.
AcGeVector3d ucsZAxis() {
    ads_point z = {0.0, 0.0, 1.0};
    acdbUcs2Wcs(z, z, true);
    return AcGeVector3d(z[0], z[1], z[2]).normal();
}

/// The actual cut of the current formwork element; null when the base
/// module reports no formwork element or it has no cut.
AcDbObjectId actualFormworkCut() {
    const AcDbObjectId formworkId = getActualFormwork();
    if (formworkId.isNull())
        return AcDbObjectId::kNull;
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
    return formwork.openStatus() == Acad::eOk ? formwork->actualCutId() : AcDbObjectId::kNull;
}

/// Adds the new placement to its owner cut, or without one to the current
/// space; once added the drawing owns it.
Acad::ErrorStatus addPlacement(std::unique_ptr<OmRcBarReference> placement, AcDbObjectId cutId) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = cutId.isNull()
                                     ? appendToSpace(placement.get(), &id, /*blockName=*/nullptr,
                                                     /*closeEntity=*/true, /*reuseOpenBlock=*/false)
                                     : placement->addNewToOwner(placement.get(), &id);
    if (!placement->objectId().isNull())
        placement.release();
    return es;
}

void placeBarCommand() {
    int item = 0;
    if (acedGetInt(L"\nItem: ", &item) != RTNORM)
        return;
    const std::optional<AcGePoint3d> origin = askWorldPoint(L"\nOrigin: ");
    const std::optional<AcGePoint3d> onXAxis =
        origin ? askWorldPoint(L"\nPoint on the X axis: ") : std::nullopt;
    if (!onXAxis)
        return;
    const AcGeVector3d zAxis = ucsZAxis();
    const AcGeVector3d xAxis = (*onXAxis - *origin).orthoProject(zAxis);
    if (xAxis.isZeroLength()) {
        acutPrintf(L"\n*Invalid point*\n");
        hostScriptedAnswers().refuseLast(L"Invalid point");
        return;
    }
    AcDbObjectId definitionId;
    Acad::ErrorStatus es = getDefinitionIdByNumber(item, &definitionId, nullptr);
    if (es == Acad::eOk) {
        const AcDbObjectId cutId = actualFormworkCut();
        es = addPlacement(std::make_unique<OmRcBarReference>(
                              *origin, xAxis, zAxis.crossProduct(xAxis), zAxis, cutId, definitionId,
                              /*covers=*/nullptr, /*scale=*/1.0),
                          cutId);
    }
    acutPrintf(L"\nItem %d placed with status %d\n", item, static_cast<int>(es));
}

/// Asks for a factor above 0 and writes it into the base module's current
/// record; anything else is refused as the `refusal`.
void setUnitFactor(const ACHAR* prompt, double UnitSettings::*field, const ACHAR* refusal) {
    ACHAR text[64] = {};
    if (acedGetString(0, prompt, text, 64) != RTNORM)
        return;
    ACHAR* end = nullptr;
    const double factor = std::wcstod(text, &end);
    UnitsAndInputs units;
    UnitSettings* settings = units.getSettingPtr();
    if (end == text || *end != L'\0' || !std::isfinite(factor) || !(factor > 0.0) ||
        settings == nullptr) {
        acutPrintf(L"\n*%ls*\n", refusal);
        hostScriptedAnswers().refuseLast(refusal);
        return;
    }
    settings->*field = factor;
    acutPrintf(L"%ls%ls\n", prompt, text);
}

void setDrawingUnitsCommand() {
    setUnitFactor(L"\nDrawing units per metre: ", &UnitSettings::unitsPerMetre, L"Invalid units");
}

/// The scale the drawing is plotted at, as its denominator: texts sized on
/// paper are drawn that much larger.
void setDrawingScaleCommand() {
    setUnitFactor(L"\nDrawing scale 1:", &UnitSettings::drawingScale, L"Invalid scale");
}

/// The formworks of model space, and the placements of the definition there.
void scanModelSpace(AcDbObjectId definitionId, AcDbObjectIdArray* formworks, SchemeGroup* group) {
    SpaceEntityIterator entities;
    AcDbObjectId id;
    while (entities.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (OmRcFormwork::cast(object) != nullptr)
            formworks->append(id);
        const OmRcBarReference* placement = OmRcBarReference::cast(object);
        if (placement != nullptr && placement->getDefinitionId() == definitionId)
            group->addIds(id, &id);
        object->close();
    }
}

/// The height of the summary's texts in drawing units: small enough that the
/// lengths of a ring a few hundred across fit their chords, and still read
/// beside the legs of a bent bar.
constexpr double kSummaryTextHeight = 30.0;

/// The summary a definition of `definitionClass` asks for, by its exact
/// class: a spring definition is a ring definition too, but gets a spring
/// summary. A plain summary is laid into the plan.
std::unique_ptr<Korvane> summaryFor(AcRxClass* definitionClass, const SummaryParameters& parameters,
                                    const SchemeGroup& group, const AcGeMatrix3d& placement,
                                    AcDbObjectId textStyleId) {
    std::unique_ptr<Korvane> summary;
    if (definitionClass == OmRcBarDefinitionRing::desc()) {
        summary = std::make_unique<KorvaneRing>(parameters, group, placement, textStyleId,
                                                AcDbObjectId::kNull);
    } else if (definitionClass == OmRcBarDefinitionSpring::desc()) {
        summary = std::make_unique<KorvaneSpring>(parameters, group, placement, textStyleId,
                                                  AcDbObjectId::kNull);
    } else if (definitionClass == OmRcBarDefinitionSpatial::desc()) {
        summary = std::make_unique<KorvaneSpatial>(parameters, group, placement, textStyleId,
                                                   AcDbObjectId::kNull);
    } else {
        summary = std::make_unique<Korvane>(parameters, group, placement, textStyleId,
                                            AcDbObjectId::kNull);
        summary->orientPlacement(0);
    }
    summary->setColorIndex(256);
    return summary;
}

/// A summary of the definition with the default settings (but the text
/// height) at `point`, in the current space, entered in its definition and
/// labelled with its bar description on the summary's layer.
Acad::ErrorStatus makeSummary(int item, AcDbObjectId definitionId, const AcGePoint3d& point) {
    AcRxClass* definitionClass = nullptr;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        definitionClass = definition->isA();
    }
    SummaryParameters parameters;
    // The summary takes its text height in the settings' form, on paper.
    double textHeight = kSummaryTextHeight;
    UnitsAndInputs units;
    units.loadTextSizeFunctions();
    units.RozmerTextuProUlozeniAcad(nullptr, &textHeight);
    parameters.textHeight = textHeight;
    SchemeGroup group(item, definitionId);
    scanModelSpace(definitionId, &parameters.formworkFilter, &group);
    std::unique_ptr<Korvane> summary =
        summaryFor(definitionClass, parameters, group, AcGeMatrix3d::translation(point.asVector()),
                   acdbHostApplicationServices()->workingDatabase()->textstyle());
    AcDbObjectId id;
    Acad::ErrorStatus es = appendToSpace(summary.get(), &id, /*blockName=*/nullptr,
                                         /*closeEntity=*/false, /*reuseOpenBlock=*/false);
    if (es != Acad::eOk)
        return es;
    Korvane* added = summary.release();
    es = added->attachToDefinition(true);
    if (es == Acad::eOk) {
        // The description goes beside the figure, so the figure is built
        // first; the first drawing rebuilds it again with the label texts.
        added->rebuildGeometry();
        const AcDbObjectId layer = added->layerId();
        double size[2] = {0.0, 0.0};
        es = added->createDescription(&parameters, currentDataItemingBar(), /*layoutAngle=*/0.0,
                                      size, &layer, &layer, &layer);
    }
    added->close();
    return es;
}

void summaryCommand() {
    int item = 0;
    if (acedGetInt(L"\nItem: ", &item) != RTNORM)
        return;
    const std::optional<AcGePoint3d> point = askWorldPoint(L"\nSummary point: ");
    if (!point)
        return;
    AcDbObjectId definitionId;
    Acad::ErrorStatus es = getDefinitionIdByNumber(item, &definitionId, nullptr);
    if (es == Acad::eOk)
        es = makeSummary(item, definitionId, *point);
    acutPrintf(L"\nSummary of item %d made with status %d\n", item, static_cast<int>(es));
}

} // namespace

void registerBarPlacingCommands(const ACHAR* group) {
    acedRegCmds->addCommand(group, L"OMRCPLACE", L"OMRCPLACE", ACRX_CMD_MODAL, placeBarCommand);
    acedRegCmds->addCommand(group, L"OMRCUNITS", L"OMRCUNITS", ACRX_CMD_MODAL,
                            setDrawingUnitsCommand);
    acedRegCmds->addCommand(group, L"OMRCSCALE", L"OMRCSCALE", ACRX_CMD_MODAL,
                            setDrawingScaleCommand);
    acedRegCmds->addCommand(group, L"OMRCSUMMARY", L"OMRCSUMMARY", ACRX_CMD_MODAL, summaryCommand);
}
