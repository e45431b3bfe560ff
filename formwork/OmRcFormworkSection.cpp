// The formwork's temporary cut and the sections made through it.
#include "formwork/OmRcFormwork.h"

#include "core/DatabaseUtilities.h"
#include "core/UnitsAndInputs.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePlane.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

/// The message that names a section made without keeping the name.
constexpr UINT kSectionNameMessage = 5020;
constexpr int kSectionNameSize = 50;

/// The matrix taking the system (origin, x, y, z) onto the world's.
AcGeMatrix3d toSystem(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                      const AcGeVector3d& z) {
    return AcGeMatrix3d::alignCoordSys(origin, x, y, z, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

/// The crossing of the lines p + t u and q + s v, which lie in one plane;
/// false for parallel lines.
bool crossing(const AcGePoint3d& p, const AcGeVector3d& u, const AcGePoint3d& q,
              const AcGeVector3d& v, AcGePoint3d* point) {
    const AcGeVector3d normal = u.crossProduct(v);
    const double length = normal.lengthSqrd();
    if (length < 1e-20)
        return false;
    const double t = (q - p).crossProduct(v).dotProduct(normal) / length;
    *point = p + u * t;
    return true;
}

bool parallelAxes(const AcGeVector3d axes[3], const AcGeVector3d& a, const AcGeVector3d& b,
                  const AcGeVector3d& c) {
    return axes[0].isParallelTo(a) && axes[1].isParallelTo(b) && axes[2].isParallelTo(c);
}

/// The new cut's axes from the source type; false when they cannot be
/// made. Stores the section direction for the known types.
bool sectionAxes(Adesk::Int32 sourceType, const AcGeVector3d& line, const AcGeVector3d& z,
                 bool alongY, AcGeVector3d axes[3], AcGeVector3d* direction) {
    axes[0] = axes[1] = axes[2] = AcGeVector3d();
    switch (sourceType) {
    case OmRcFormworkCut::kPlanCut:
    case OmRcFormworkCut::kObliqueCut:
        axes[0] = line;
        axes[1] = z;
        *direction = z;
        break;
    case OmRcFormworkCut::kSectionAlongX:
        axes[0] = alongY ? -z : line;
        axes[1] = alongY ? line : -z;
        *direction = -z;
        break;
    case OmRcFormworkCut::kSectionAlongY:
        axes[0] = z;
        axes[1] = line;
        *direction = z;
        break;
    default:
        return false;
    }
    axes[2] = axes[0].crossProduct(axes[1]);
    for (int i = 0; i < 3; ++i) {
        if (axes[i].length() <= 1e-6)
            return false;
        axes[i].normalize();
    }
    return axes[0].isPerpendicularTo(axes[1]) && axes[0].isPerpendicularTo(axes[2]);
}

/// The four outline corners of the box's section in the plane through
/// `origin` spanned by the axes.
void sectionOutline(const AcGePoint3d box[8], const AcGePoint3d& origin, const AcGeVector3d axes[3],
                    AcGePoint3d outline[4]) {
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    constexpr double kTolerance = 1e-5;
    std::vector<AcGePoint3d> points;
    for (const auto& edge : kEdges) {
        const AcGePoint3d& a = box[edge[0]];
        const AcGePoint3d& b = box[edge[1]];
        const double da = (a - origin).dotProduct(axes[2]);
        const double db = (b - origin).dotProduct(axes[2]);
        if (std::fabs(da - db) < kTolerance)
            continue;
        const double t = da / (da - db);
        if (t >= -kTolerance && t <= 1.0 + kTolerance)
            points.push_back(a + (b - a) * t);
    }
    if (points.size() <= 3) {
        const AcGePlane plane(origin, axes[0], axes[1]);
        points.clear();
        for (int i = 0; i < 8; ++i)
            points.push_back(box[i].project(plane, axes[2]));
    }
    const AcGeMatrix3d toLocal = toSystem(origin, axes[0], axes[1], axes[2]);
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    for (const AcGePoint3d& point : points) {
        const AcGePoint3d local = AcGePoint3d(point).transformBy(toLocal);
        minX = std::min(minX, local.x);
        minY = std::min(minY, local.y);
        maxX = std::max(maxX, local.x);
        maxY = std::max(maxY, local.y);
    }
    const AcGeMatrix3d toWorld = toLocal.inverse();
    outline[0] = AcGePoint3d(minX, minY, 0).transformBy(toWorld);
    outline[1] = AcGePoint3d(minX, maxY, 0).transformBy(toWorld);
    outline[2] = AcGePoint3d(maxX, maxY, 0).transformBy(toWorld);
    outline[3] = AcGePoint3d(maxX, minY, 0).transformBy(toWorld);
}

/// Cuts the outline down to the strip between the lines through the two
/// bounds across the picked line; the outline stays when it has no two
/// edges along the line.
void cutOutlineDown(AcGePoint3d outline[4], const AcGeVector3d& line, const AcGePoint3d& first,
                    const AcGePoint3d& second) {
    int parallel[2] = {-1, -1};
    AcGeVector3d across;
    bool hasAcross = false;
    for (int i = 0; i < 4; ++i) {
        const AcGeVector3d edge = outline[(i + 1) % 4] - outline[i];
        if (edge.isParallelTo(line)) {
            if (parallel[0] < 0)
                parallel[0] = i;
            else if (parallel[1] < 0)
                parallel[1] = i;
        } else if (!hasAcross) {
            across = edge;
            hasAcross = true;
        }
    }
    if (parallel[1] < 0 || !hasAcross)
        return;
    const AcGeVector3d e1 = outline[(parallel[0] + 1) % 4] - outline[parallel[0]];
    const AcGeVector3d e2 = outline[(parallel[1] + 1) % 4] - outline[parallel[1]];
    AcGePoint3d points[4];
    if (!crossing(first, across, outline[parallel[0]], e1, &points[0]) ||
        !crossing(first, across, outline[parallel[1]], e2, &points[1]) ||
        !crossing(second, across, outline[parallel[1]], e2, &points[2]) ||
        !crossing(second, across, outline[parallel[0]], e1, &points[3]))
        return;
    int start = 0;
    for (int i = 1; i < 4; ++i) {
        if (points[i].distanceTo(outline[0]) < points[start].distanceTo(outline[0]))
            start = i;
    }
    for (int i = 0; i < 4; ++i)
        outline[i] = points[(start + i) % 4];
}

/// Where the picked line meets the pieces of `source` and, given `box`, the
/// edges of the box flattened onto `plane` along `z`.
AcGePoint3dArray sectionHits(const OmRcFormworkCut& source, const AcGePoint3d picked[2],
                             const AcGePlane& plane, const AcGeVector3d& z,
                             const AcGePoint3d* box) {
    AcGePoint3dArray hits;
    const AcDbLine line(picked[0], picked[1]);
    for (int j = 0; j < source.entityCount(); ++j) {
        if (const AcDbEntity* piece = source.entityAt(j))
            line.intersectWith(piece, AcDb::kExtendThis, hits);
    }
    if (box == nullptr)
        return hits;
    AcGePoint3d flat[8];
    for (int i = 0; i < 8; ++i)
        flat[i] = box[i].project(plane, z);
    for (int i = 0; i < 4; ++i) {
        const int edges[3][2] = {{i, i + 4}, {i, (i + 1) % 4}, {i + 4, 4 + (i + 1) % 4}};
        for (const auto& edge : edges) {
            const AcDbLine boxEdge(flat[edge[0]], flat[edge[1]]);
            line.intersectWith(&boxEdge, AcDb::kExtendThis, hits);
        }
    }
    return hits;
}

/// The centre of the box of `corners`.
AcGePoint3d boxCentre(const AcGePoint3d corners[8]) {
    return AcGePoint3d((corners[1].x + corners[2].x) / 2, (corners[0].y + corners[1].y) / 2,
                       (corners[0].z + corners[4].z) / 2);
}

/// The move back by the largest component of `shift` only.
AcGeVector3d backAlongLargest(const AcGeVector3d& shift) {
    const double ax = std::fabs(shift.x), ay = std::fabs(shift.y), az = std::fabs(shift.z);
    AcGeVector3d back;
    if (ax > ay && ax > az)
        back.x = -shift.x;
    else if (ay > ax && ay > az)
        back.y = -shift.y;
    else
        back.z = -shift.z;
    return back;
}

/// The ends of the section segment in the axes of `toLocal`: the extremes
/// of `hits` along x, or along y (`alongY`) when x does not part them; a
/// single hit is drawn out by `step`. False when no segment can be made.
bool sectionEnds(const AcGePoint3dArray& hits, const AcGeMatrix3d& toLocal,
                 const AcGeVector3d& step, AcGePoint3d ends[2], bool* alongY) {
    std::vector<AcGePoint3d> local;
    for (const AcGePoint3d& hit : hits)
        local.push_back(AcGePoint3d(hit).transformBy(toLocal));
    constexpr double kTolerance = 1e-10;
    int minX = -1, maxX = -1, minY = -1, maxY = -1;
    double lowX = DBL_MAX, highX = -DBL_MAX, lowY = DBL_MAX, highY = -DBL_MAX;
    for (int i = 0; i < static_cast<int>(local.size()); ++i) {
        const AcGePoint3d& point = local[static_cast<std::size_t>(i)];
        if (point.x < lowX - kTolerance)
            lowX = point.x, minX = i;
        if (point.x > highX + kTolerance)
            highX = point.x, maxX = i;
        if (point.y < lowY - kTolerance)
            lowY = point.y, minY = i;
        if (point.y > highY + kTolerance)
            highY = point.y, maxY = i;
    }
    bool single = true;
    for (const AcGePoint3d& point : local)
        single = single && point.distanceTo(local[0]) <= 1e-4;
    if (single) {
        local = {local[0], local[0] + AcGeVector3d(step).transformBy(toLocal)};
        minX = minY = 0;
        maxX = maxY = 1;
    }
    *alongY = minX == maxX;
    const int low = *alongY ? minY : minX;
    const int high = *alongY ? maxY : maxX;
    if (low < 0 || high < 0)
        return false;
    ends[0] = local[static_cast<std::size_t>(low)];
    ends[1] = local[static_cast<std::size_t>(high)];
    if (ends[0].distanceTo(ends[1]) <= 0.001) {
        if (minX < 0 || maxX < 0 || minY < 0 || maxY < 0)
            return false;
        ends[0] = AcGePoint3d(local[static_cast<std::size_t>(minX)].x,
                              local[static_cast<std::size_t>(minY)].y, 0);
        ends[1] = AcGePoint3d(local[static_cast<std::size_t>(maxX)].x,
                              local[static_cast<std::size_t>(maxY)].y, 0);
    }
    return true;
}

/// The outline of the section through `first` with `axes` in the box of
/// `corners`; unless a whole section through the box is asked for, cut down
/// to the stretch picked (with the box) or to the segment `first`, `second`.
void sectionOutlineOfPick(const AcGePoint3d corners[8], const AcGeVector3d axes[3],
                          const AcGePoint3d picked[2], const AcGePoint3d& first,
                          const AcGePoint3d& second, bool wholeSection, bool useBox,
                          AcGePoint3d outline[4]) {
    sectionOutline(corners, first, axes, outline);
    if (wholeSection && useBox)
        return;
    const AcGePoint3d& from = useBox ? picked[0] : first;
    const AcGePoint3d& to = useBox ? picked[1] : second;
    cutOutlineDown(outline, picked[1] - picked[0], from, to);
}

/// The cut type of a section with `axes`: a plan, a section along x or one
/// along y when they lie along the world's axes in that order, else oblique.
Adesk::Int32 sectionCutType(const AcGeVector3d axes[3]) {
    if (parallelAxes(axes, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis))
        return OmRcFormworkCut::kPlanCut;
    if (parallelAxes(axes, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis))
        return OmRcFormworkCut::kSectionAlongX;
    if (parallelAxes(axes, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis))
        return OmRcFormworkCut::kSectionAlongY;
    return OmRcFormworkCut::kObliqueCut;
}

/// Draws `outline` as a closed polyline in model space and makes it the
/// piece of `cut`; the polyline is deleted when it cannot be appended.
Acad::ErrorStatus addSectionOutline(OmRcFormworkCut& cut, const AcGePoint3d outline[4],
                                    const AcGeVector3d axes[3]) {
    const AcGeMatrix3d cutToWorld = toSystem(outline[0], axes[0], axes[1], axes[2]).inverse();
    const AcGeMatrix3d worldToCut = cutToWorld.inverse();
    auto* polyline = new AcDbPolyline(4);
    polyline->setNormal(AcGeVector3d::kZAxis);
    for (unsigned int i = 0; i < 4; ++i) {
        const AcGePoint3d corner = AcGePoint3d(outline[i]).transformBy(worldToCut);
        polyline->addVertexAt(i, AcGePoint2d(corner.x, corner.y), /*bulge=*/0.0,
                              /*startWidth=*/-1.0, /*endWidth=*/-1.0);
    }
    polyline->setClosed(Adesk::kTrue);
    polyline->transformBy(cutToWorld);
    AcDbObjectId polylineId;
    const Acad::ErrorStatus appended =
        appendToSpace(polyline, &polylineId, L"*Model_Space",
                      /*closeEntity=*/true, /*reuseOpenBlock=*/false);
    if (appended != Acad::eOk) {
        delete polyline;
        return appended;
    }
    AcDbObjectIdArray pieces;
    pieces.append(polylineId);
    return cut.addEntities(pieces, Adesk::kTrue);
}

/// Appends a temporary cut of the formwork `formworkId` on `outline` with
/// `axes`, and its outline, to model space and hands the cut out open for
/// write; `newCutId` is its id. A cut whose outline cannot be made is erased
/// again and `newCutId` made null.
Acad::ErrorStatus makeSectionCut(AcDbObjectId formworkId, const AcGePoint3d outline[4],
                                 const AcGeVector3d axes[3], AcDbObjectId& newCutId,
                                 OmRcFormworkCut*& cut) {
    cut = new OmRcFormworkCut(OmRcFormworkCut::kTemporaryName, sectionCutType(axes));
    cut->setCoordSystem(outline[0], axes[0], axes[1], axes[2]);
    cut->setDepth(UnitsAndInputs().sizeFactor());
    AcDbObjectId cutId;
    if (Acad::ErrorStatus es = appendToSpace(cut, &cutId, L"*Model_Space", /*closeEntity=*/true,
                                             /*reuseOpenBlock=*/false);
        es != Acad::eOk) {
        delete cut;
        return es;
    }
    newCutId = cutId;
    const Acad::ErrorStatus reopened = acdbOpenObject(cut, cutId, AcDb::kForWrite);
    if (reopened != Acad::eOk)
        return reopened;
    cut->setFormworkId(formworkId);
    if (const Acad::ErrorStatus outlined = addSectionOutline(*cut, outline, axes);
        outlined != Acad::eOk) {
        // A section cut without its outline would stay in the drawing as an
        // empty cut: it goes again, and the caller hears why.
        cut->erase();
        cut->close();
        newCutId = AcDbObjectId::kNull;
        return outlined;
    }
    return Acad::eOk;
}

/// Names `cut` with the system's name for a section, when it has one.
void nameSection(OmRcFormworkCut& cut) {
    const HMODULE library = LoadLibraryW(L"OmRcConcrete.vxr");
    if (!library)
        return;
    ACHAR text[kSectionNameSize] = {};
    if (LoadStringW(library, kSectionNameMessage, text, kSectionNameSize) > 0 && text[0] != L'\0')
        cut.setName(text);
    FreeLibrary(library);
}

} // namespace

Acad::ErrorStatus OmRcFormwork::createSectionCut(const OmRcFormworkCut* source,
                                                 AcGePoint3d& firstPoint, AcGePoint3d& secondPoint,
                                                 AcDbObjectId& newCutId, bool wholeSection,
                                                 bool useBox, bool keepName, Adesk::Int32 level) {
    if (level >= 2)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    AcGeVector3d step = secondPoint - firstPoint;
    if (!step.isZeroLength())
        step = step.normalize() * 0.01;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    source->getCoordSystem(&origin, &x, &y, &z);
    const AcGePlane plane(origin, x, y);
    const AcGePoint3d picked[2] = {firstPoint.project(plane, z), secondPoint.project(plane, z)};
    firstPoint = picked[0];
    secondPoint = picked[1];
    if (picked[0].isEqualTo(picked[1]))
        return Acad::eInvalidInput;

    if (useBox)
        computeBox();
    const AcGePoint3dArray hits =
        sectionHits(*source, picked, plane, z, useBox ? corners : nullptr);
    if (hits.isEmpty()) {
        // Beside the element: sectioned through the box centre, then moved
        // back by the largest component of that move only.
        computeBox();
        const AcGeVector3d shift =
            boxCentre(corners).project(plane, z) - (picked[0] + (picked[1] - picked[0]) / 2.0);
        AcGePoint3d movedFirst = picked[0] + shift;
        AcGePoint3d movedSecond = picked[1] + shift;
        const Acad::ErrorStatus es = createSectionCut(source, movedFirst, movedSecond, newCutId,
                                                      wholeSection, useBox, keepName, level + 1);
        if (es != Acad::eOk)
            return es;
        AcDbObjectPointer<OmRcFormworkCut> cut(newCutId, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->transformBy(AcGeMatrix3d::translation(backAlongLargest(shift)));
        return es;
    }

    const AcGeMatrix3d toLocal = toSystem(origin, x, y, z);
    AcGePoint3d ends[2];
    bool alongY = false;
    if (!sectionEnds(hits, toLocal, step, ends, &alongY))
        return Acad::eInvalidInput;
    const AcGeMatrix3d toWorld = toLocal.inverse();
    firstPoint = ends[0].transformBy(toWorld).project(plane, z);
    secondPoint = ends[1].transformBy(toWorld).project(plane, z);

    AcGeVector3d axes[3];
    AcGeVector3d direction;
    const bool made =
        sectionAxes(source->type, secondPoint - firstPoint, z, alongY, axes, &direction);
    if (source->type >= OmRcFormworkCut::kPlanCut && source->type <= OmRcFormworkCut::kObliqueCut)
        sectionDirection = direction;
    if (!made)
        return Acad::eInvalidInput;

    computeBox();
    AcGePoint3d outline[4];
    sectionOutlineOfPick(corners, axes, picked, firstPoint, secondPoint, wholeSection, useBox,
                         outline);

    OmRcFormworkCut* cut = nullptr;
    if (const Acad::ErrorStatus es = makeSectionCut(objectId(), outline, axes, newCutId, cut);
        es != Acad::eOk)
        return es;
    if (!keepName)
        nameSection(*cut);
    if (visibility() == AcDb::kInvisible)
        savedVisibilities.append(cut->visibility());
    cut->setVisibility(visibility(), Adesk::kTrue);
    cut->close();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcFormwork::makeTemporaryCut(AcDbObjectId sourceId, AcGePoint3d& firstPoint,
                                                 AcGePoint3d& secondPoint) {
    OmRcFormworkCut* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    AcDbObjectId newCutId;
    const Acad::ErrorStatus es =
        createSectionCut(source, firstPoint, secondPoint, newCutId, /*wholeSection=*/true,
                         /*useBox=*/true, /*keepName=*/false, /*level=*/0);
    eraseTemporaryCut();
    temporaryCutValue = newCutId;
    source->close();
    return es;
}

Acad::ErrorStatus OmRcFormwork::makeTemporaryCutAt(int index, AcGePoint3d& firstPoint,
                                                   AcGePoint3d& secondPoint) {
    if (index < 0 || index >= cutIds.length())
        return Acad::eInvalidInput;
    return makeTemporaryCut(cutIds[index], firstPoint, secondPoint);
}

Acad::ErrorStatus OmRcFormwork::eraseTemporaryCut() {
    if (temporaryCutValue.isNull())
        return Acad::eOk;
    AcDbObject* cut = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(cut, temporaryCutValue, AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    cut->erase();
    cut->close();
    return es;
}

OmRcFormworkCut* OmRcFormwork::temporaryCut() const {
    OmRcFormworkCut* cut = nullptr;
    if (acdbOpenObject(cut, temporaryCutValue, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return cut;
}

Acad::ErrorStatus OmRcFormwork::addSectionCut(AcGePoint3d& firstPoint, AcGePoint3d& secondPoint,
                                              AcDbObjectId& newCutId, AcDbObjectId sourceId,
                                              bool wholeSection, bool useBox, bool keepName) {
    const AcDbObjectId id = sourceId.isNull() ? actualCut : sourceId;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    const auto* source = OmRcFormworkCut::cast(entity);
    Acad::ErrorStatus es = Acad::eInvalidInput;
    if (source != nullptr) {
        es = createSectionCut(source, firstPoint, secondPoint, newCutId, wholeSection, useBox,
                              keepName, /*level=*/0);
        if (es == Acad::eOk)
            appendFormworkCutId(newCutId, keepName);
    }
    entity->close();
    return es;
}

void OmRcFormwork::withdrawSectionCut(AcDbObjectId cutId) {
    assertWriteEnabled();
    if (!cutIds.contains(cutId) && !hiddenCutIds.contains(cutId))
        return;
    cutIds.remove(cutId);
    hiddenCutIds.remove(cutId);
    if (visibility() == AcDb::kInvisible && !savedVisibilities.isEmpty())
        savedVisibilities.removeLast();
    // The formwork is open here, so the cut's erasure does not reach it.
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
    if (cut.openStatus() == Acad::eOk)
        cut->erase();
}

Acad::ErrorStatus OmRcFormwork::addSectionAtPoint(const AcGePoint3d& point) {
    OmRcFormworkCut* cut = temporaryCut();
    if (cut == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    cut->getCoordSystem(&origin, &x, &y, &z);
    const AcGePoint3d start = point.project(AcGePlane(origin, x, y), z);
    AcDbLine line(start, start + sectionDirection);
    AcGePoint3dArray crossings;
    for (int i = 0; i < cut->entityCount(); ++i) {
        if (const AcDbEntity* piece = cut->entityAt(i))
            line.intersectWith(piece, AcDb::kExtendThis, crossings);
    }
    if (crossings.length() < 2) {
        cut->close();
        return Acad::eOk;
    }
    AcDbObjectId lineId;
    auto* section = new AcDbLine(crossings[0], crossings[1]);
    appendToBlock(/*database=*/nullptr, L"*Model_Space", section, &lineId, /*takeOwnership=*/true);
    const Acad::ErrorStatus es = cut->upgradeOpen();
    if (es == Acad::eOk) {
        AcDbObjectIdArray ids;
        ids.append(lineId);
        cut->addEntities(ids, Adesk::kTrue);
    }
    cut->close();
    return es;
}
