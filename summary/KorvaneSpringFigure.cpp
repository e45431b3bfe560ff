// The spring's figure: its rebuild from the definition's sections, the
// aligned dimensions and their texts, drawing, explode, grips and transform.
#include "summary/KorvaneSpring.h"

#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/AngleUtilities.h"
#include "core/ProductSettings.h"
#include "core/UnitsAndInputs.h"
#include "core/VxDataConcrete.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <memory>
#include <new>
#include <numeric>
#include <vector>

namespace {

/// Vertices per turn of an exploded or proxy helix.
constexpr int kSegmentsPerTurn = 32;

std::vector<double> scaled(const std::vector<double>& values, double factor) {
    std::vector<double> result(values);
    for (double& value : result)
        value *= factor;
    return result;
}

/// The offset of the dimension line kept in a text matrix: its third column.
AcGeVector3d dimensionLineOffset(const AcGeMatrix3d& matrix) {
    return AcGeVector3d(matrix(0, 2), matrix(1, 2), 0.0);
}

} // namespace

SpringFrame KorvaneSpring::frame(double factor) const {
    return SpringFrame{centrePoint, xAxis, yAxis, diameter * factor};
}

bool KorvaneSpring::isDimensionShown(std::size_t i) const {
    if (i >= dimensions.size() || dimensions[i] == nullptr || i >= texts.size() ||
        i >= textMatrices.size() || textMatrices[i] == nullptr || i >= textPositions.size() ||
        i >= textDirections.size())
        return false;
    return i >= textFlags.size() || (textFlags[i] & kTextHidden) == 0 || showHiddenTexts;
}

// The rebuild.

Acad::ErrorStatus KorvaneSpring::rebuildGeometry() {
    AcDbObjectPointer<OmRcBarDefinitionSpring> spring(definitionId, AcDb::kForRead);
    if (spring.openStatus() != Acad::eOk) {
        // A definition that opens but is no spring is answered with success.
        AcDbObjectPointer<AcDbObject> other(definitionId, AcDb::kForRead);
        return other.openStatus();
    }
    clearGeometry();
    takeSections(spring.object());
    barDiameter = spring->getDiameter();
    heights.resize(kSections, 0.0);
    pitches.resize(kSections, 0.0);

    // The dimensions are laid out in the definition's plane and placed with
    // the figure, so the axes they use are the drawn ones brought back
    // through the placement.
    SpringFrame local = frame(1.0);
    if (!placement.isSingular()) {
        const AcGeMatrix3d back = placement.inverse();
        for (AcGeVector3d* axis : {&local.across, &local.axis}) {
            const AcGeVector3d unplaced = AcGeVector3d(*axis).transformBy(back);
            if (!unplaced.isZeroLength())
                *axis = unplaced.normal();
        }
    }
    UnitsAndInputs units;
    SpringDimensions built;
    buildSpringTurns(&built, heights, pitches, local, textHeight, /*scale=*/1.0, &units);
    for (std::size_t i = 0; i < built.items.size(); ++i) {
        dimensions.push_back(std::move(built.items[i]));
        texts.push_back(built.texts[i]);
    }

    applyPlacement();
    AcGeVector3d x, y, z;
    placement.getCoordSystem(firstVertex, x, y, z);
    resizeTextArrays();
    styleDimension(&dimensionTemplate);

    textPositions.assign(texts.size(), AcGePoint3d::kOrigin);
    textDirections.assign(texts.size(), AcGeVector3d());
    dimensionTemplate.useDefaultTextPosition();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i >= dimensions.size() || dimensions[i] == nullptr || i >= textMatrices.size() ||
            textMatrices[i] == nullptr)
            continue;
        SpringDimensionRecord& record = *dimensions[i];
        const AcGeMatrix3d& offsets = *textMatrices[i];
        dimensionTemplate.setDimensionText(texts[i].c_str());
        dimensionTextPosition(record, &dimensionTemplate, &textPositions[i], &textDirections[i]);
        textPositions[i] += AcGeVector3d(offsets(0, 3), offsets(1, 3), 0.0);
        const double angle = baseDirection.angleTo(textDirections[i], AcGeVector3d::kZAxis);
        if (angle > kUpsideDownFrom && angle < kUpsideDownTo)
            textDirections[i].negate();
        pushDimensionLine(&record, dimensionLineOffset(offsets));
    }
    return Acad::eOk;
}

void KorvaneSpring::applyPlacement() {
    KorvaneRing::applyPlacement();
    const double scale = placement.scale();
    for (std::vector<double>* sections : {&heights, &pitches})
        for (double& value : *sections)
            value *= scale;
    for (const auto& record : dimensions)
        if (record != nullptr)
            record->transformBy(placement);
}

void KorvaneSpring::styleDimension(AcDbAlignedDimension* dimension) const {
    AcDbDatabase* db = database();
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    dimension->setDatabaseDefaults(db);
    dimension->setLayer(layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    dimension->setLinetype(AcDbEntity::linetypeId());
    dimension->setLinetypeScale(linetypeScale());
    dimension->setLineWeight(lineWeight());

    const double t = textHeight;
    const double g = textOffset;
    dimension->setDimasz(t);
    dimension->setDimtxt(t);
    dimension->setDimtmove(2);
    dimension->setDimgap(g);
    dimension->setDimexo(t);
    dimension->setDimexe(g + t);

    const Adesk::UInt16 colourIndex = itemColor != 0 ? static_cast<Adesk::UInt16>(itemColor) : 7;
    dimension->setColorIndex(colourIndex);
    AcCmColor colour;
    colour.setColorIndex(colourIndex);
    dimension->setDimclrt(colour);
    dimension->setDimclrd(colour);
    dimension->setDimclre(colour);

    dimension->setDimblk(L"_Open30");
    dimension->setDimscale(1.0);
    dimension->setDimalt(false);
    dimension->setDimsah(false);

    if (const VxDataConcrete* concrete = currentDataConcrete()) {
        UnitsAndInputs units;
        const double f = units.sizeFactor() * units.drawingScale();
        const VxDataConcreteDim& sizes = concrete->concreteDim;
        dimension->setDimasz(sizes.sizes[VxDataConcreteDim::kArrowSize] * f);
        dimension->setDimexe(sizes.sizes[VxDataConcreteDim::kExtension] * f);
    }
}

// Answers.

void KorvaneSpring::getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                                    AcGePoint3d* corner, AcGePoint3d* outlineCorner, bool) const {
    const double t = textHeight;
    const double height =
        std::accumulate(heights.begin(),
                        heights.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(heights.size(), std::size_t{kSections})),
                        0.0);
    AcGeVector2d extents;
    AcGePoint3d low;
    springOutlineExtents(u, v, frame(1.0), height, &extents, &low);
    size[0] = extents.x + 14.0 * t;
    size[1] = extents.y + 5.0 * t;
    if (outlineCorner != nullptr)
        *outlineCorner = AcGePoint3d(low.x, low.y, 0.0);
    if (corner != nullptr)
        *corner = low - (t * xAxis + 2.0 * t * yAxis);
}

// Drawing.

Adesk::Boolean KorvaneSpring::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (!updateForDrawing())
        return Adesk::kTrue;
    UnitsAndInputs units;
    const double s = units.sizeFactor();
    worldDraw->subEntityTraits().setSelectionMarker(kOutlineMarker);
    drawSpringOutline(worldDraw, scaled(heights, s), scaled(pitches, s), frame(s),
                      outlineWidth(&units));
    drawTexts(worldDraw);
    drawDescription(worldDraw);
    return Adesk::kTrue;
}

void KorvaneSpring::drawTexts(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const Adesk::UInt16 colour = traits.color();
    styleDimension(&dimensionTemplate);
    dimensionTemplate.setDimensionText(L" ");
    traits.setColor(static_cast<Adesk::UInt16>(itemColor));
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        traits.setSelectionMarker(static_cast<Adesk::LongPtr>(kOutlineMarker + 1 + i));
        if (!isDimensionShown(i))
            continue;
        worldDraw->geometry().text(textPositions[i], AcGeVector3d::kZAxis, textDirections[i],
                                   texts[i].c_str(), /*length=*/-1, Adesk::kTrue, textStyle);
        const AcDbObjectId layer = traits.layerId();
        const Adesk::UInt16 kept = traits.color();
        const AcDbObjectId linetype = traits.lineTypeId();
        const double linetypeScale = traits.lineTypeScale();
        const AcDb::LineWeight weight = traits.lineWeight();
        const AcGiFillType fill = traits.fillType();
        drawExplodedDimension(*dimensions[i], worldDraw, &dimensionTemplate);
        traits.setLayer(layer);
        traits.setColor(kept);
        traits.setLineType(linetype);
        traits.setLineTypeScale(linetypeScale);
        traits.setLineWeight(weight);
        traits.setFillType(fill);
    }
    traits.setColor(colour);
}

void KorvaneSpring::saveAs(AcGiWorldDraw* worldDraw, AcDb::SaveType saveType) {
    assertReadEnabled();
    updateForDrawing();
    UnitsAndInputs units;
    const double s = units.sizeFactor();
    AcDbPolyline helix;
    addSpringVertices(&helix, scaled(heights, s), scaled(pitches, s), frame(s), kSegmentsPerTurn);
    std::vector<AcGePoint3d> points(helix.numVerts());
    for (unsigned int i = 0; i < helix.numVerts(); ++i)
        helix.getPointAt(i, points[i]);
    if (!points.empty())
        worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()), points.data());
    drawTexts(worldDraw);
    drawDescriptionProxy(worldDraw, static_cast<int>(saveType));
}

Acad::ErrorStatus KorvaneSpring::makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const {
    auto* outline = new (std::nothrow) AcDbPolyline();
    if (outline == nullptr)
        return Acad::eOutOfMemory;
    outline->setColorIndex(256);
    outline->setLayer(layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    UnitsAndInputs units;
    outline->setConstantWidth(outlineWidth(&units));
    const double s = units.sizeFactor();
    addSpringVertices(outline, scaled(heights, s), scaled(pitches, s), frame(s), kSegmentsPerTurn);
    entitySet.append(outline);
    return Acad::eOk;
}

int KorvaneSpring::appendOutlineVertices(AcDbPolyline* polyline) const {
    return addSpringVertices(polyline, heights, pitches, frame(1.0), kSegmentsPerTurn);
}

Acad::ErrorStatus KorvaneSpring::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = makeOutlinePolyline(entitySet); es != Acad::eOk)
        return es;
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (!isDimensionShown(i))
            continue;
        auto dimension =
            std::unique_ptr<AcDbAlignedDimension>(new (std::nothrow) AcDbAlignedDimension());
        if (dimension == nullptr)
            return Acad::eOutOfMemory;
        styleDimension(dimension.get());
        layoutDimension(*dimensions[i], dimension.get());
        dimension->setDimensionText(texts[i].c_str());
        dimension->setTextPosition(textPositions[i]);
        dimension->useSetTextPosition();
        entitySet.append(dimension.release());
    }
    return explodeDescription(entitySet);
}

// Editing.

Acad::ErrorStatus KorvaneSpring::subTransformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus es = KorvaneRing::subTransformBy(xform);
    for (const auto& matrix : textMatrices) {
        if (matrix == nullptr)
            continue;
        const AcGeVector3d offset = dimensionLineOffset(*matrix).transformBy(xform);
        (*matrix)(0, 2) = offset.x;
        (*matrix)(1, 2) = offset.y;
    }
    return es;
}

Acad::ErrorStatus KorvaneSpring::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                  AcDbIntArray& osnapModes,
                                                  AcDbIntArray& geomIds) const {
    assertReadEnabled();
    getDescriptionGrips(gripPoints, osnapModes, geomIds);
    gripPoints.append(centrePoint);
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (dimensions[i] == nullptr)
            continue;
        gripPoints.append(dimensionLinePointOf(*dimensions[i]));
        gripPoints.append(i < textPositions.size() ? textPositions[i] : AcGePoint3d::kOrigin);
    }
    return Acad::eOk;
}

Acad::ErrorStatus KorvaneSpring::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    assertWriteEnabled();
    const int c = moveDescriptionGripsAmong(indices, offset);

    Acad::ErrorStatus es = Acad::eOk;
    if (indices.contains(c)) {
        es = transformBy(AcGeMatrix3d::translation(offset));
    } else {
        for (int index : indices) {
            if (index < c + 1)
                continue;
            const auto k = static_cast<std::size_t>(index - c - 1);
            const std::size_t r = k / 2;
            if (r >= textMatrices.size() || textMatrices[r] == nullptr)
                continue;
            AcGeMatrix3d& matrix = *textMatrices[r];
            const int column = k % 2 == 1 ? 3 : 2;
            matrix(0, column) += offset.x;
            matrix(1, column) += offset.y;
        }
    }
    updateFlags |= kUpdateGeometry;
    return es;
}
