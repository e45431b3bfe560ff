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

    // Where the line meets the source's pieces, and the box's edges.
    AcGePoint3dArray hits;
    {
        const AcDbLine line(picked[0], picked[1]);
        for (int j = 0; j < source->entityCount(); ++j) {
            if (const AcDbEntity* piece = source->entityAt(j))
                line.intersectWith(piece, AcDb::kExtendThis, hits);
        }
        if (useBox) {
            computeBox();
            AcGePoint3d flat[8];
            for (int i = 0; i < 8; ++i)
                flat[i] = corners[i].project(plane, z);
            for (int i = 0; i < 4; ++i) {
                const int edges[3][2] = {{i, i + 4}, {i, (i + 1) % 4}, {i + 4, 4 + (i + 1) % 4}};
                for (const auto& edge : edges) {
                    const AcDbLine boxEdge(flat[edge[0]], flat[edge[1]]);
                    line.intersectWith(&boxEdge, AcDb::kExtendThis, hits);
                }
            }
        }
    }
    if (hits.isEmpty()) {
        // Beside the element: sectioned through the box centre, then moved
        // back by the largest component of that move only.
        computeBox();
        const AcGePoint3d centre =
            AcGePoint3d((corners[1].x + corners[2].x) / 2, (corners[0].y + corners[1].y) / 2,
                        (corners[0].z + corners[4].z) / 2)
                .project(plane, z);
        const AcGeVector3d shift = centre - (picked[0] + (picked[1] - picked[0]) / 2.0);
        AcGePoint3d movedFirst = picked[0] + shift;
        AcGePoint3d movedSecond = picked[1] + shift;
        const Acad::ErrorStatus es = createSectionCut(source, movedFirst, movedSecond, newCutId,
                                                      wholeSection, useBox, keepName, level + 1);
        if (es != Acad::eOk)
            return es;
        const double ax = std::fabs(shift.x), ay = std::fabs(shift.y), az = std::fabs(shift.z);
        AcGeVector3d back;
        if (ax > ay && ax > az)
            back.x = -shift.x;
        else if (ay > ax && ay > az)
            back.y = -shift.y;
        else
            back.z = -shift.z;
        AcDbObjectPointer<OmRcFormworkCut> cut(newCutId, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->transformBy(AcGeMatrix3d::translation(back));
        return es;
    }

    // The section segment, from the extremes in the source's axes.
    const AcGeMatrix3d toLocal = toSystem(origin, x, y, z);
    std::vector<AcGePoint3d> local;
    for (const AcGePoint3d& hit : hits)
        local.push_back(AcGePoint3d(hit).transformBy(toLocal));
    constexpr double kTolerance = 1e-10;
    int minX = -1, maxX = -1, minY = -1, maxY = -1;
    double lowX = DBL_MAX, highX = -DBL_MAX, lowY = DBL_MAX, highY = -DBL_MAX;
    for (int i = 0; i < static_cast<int>(local.size()); ++i) {
        const AcGePoint3d& p = local[static_cast<std::size_t>(i)];
        if (p.x < lowX - kTolerance)
            lowX = p.x, minX = i;
        if (p.x > highX + kTolerance)
            highX = p.x, maxX = i;
        if (p.y < lowY - kTolerance)
            lowY = p.y, minY = i;
        if (p.y > highY + kTolerance)
            highY = p.y, maxY = i;
    }
    bool single = true;
    for (const AcGePoint3d& p : local)
        single = single && p.distanceTo(local[0]) <= 1e-4;
    if (single) {
        local = {local[0], local[0] + AcGeVector3d(step).transformBy(toLocal)};
        minX = minY = 0;
        maxX = maxY = 1;
    }
    bool alongY = false;
    AcGePoint3d ends[2];
    if (minX == maxX) {
        alongY = true;
        if (minY < 0 || maxY < 0)
            return Acad::eInvalidInput;
        ends[0] = local[static_cast<std::size_t>(minY)];
        ends[1] = local[static_cast<std::size_t>(maxY)];
    } else {
        if (minX < 0 || maxX < 0)
            return Acad::eInvalidInput;
        ends[0] = local[static_cast<std::size_t>(minX)];
        ends[1] = local[static_cast<std::size_t>(maxX)];
    }
    if (ends[0].distanceTo(ends[1]) <= 0.001) {
        if (minX < 0 || maxX < 0 || minY < 0 || maxY < 0)
            return Acad::eInvalidInput;
        ends[0] = AcGePoint3d(local[static_cast<std::size_t>(minX)].x,
                              local[static_cast<std::size_t>(minY)].y, 0);
        ends[1] = AcGePoint3d(local[static_cast<std::size_t>(maxX)].x,
                              local[static_cast<std::size_t>(maxY)].y, 0);
    }
    const AcGeMatrix3d toWorld = toLocal.inverse();
    firstPoint = ends[0].transformBy(toWorld).project(plane, z);
    secondPoint = ends[1].transformBy(toWorld).project(plane, z);

    AcGeVector3d axes[3];
    AcGeVector3d direction;
    const bool made =
        sectionAxes(source->type, secondPoint - firstPoint, z, alongY, axes, &direction);
    if (source->type >= 0 && source->type <= 3)
        sectionDirection = direction;
    if (!made)
        return Acad::eInvalidInput;

    computeBox();
    AcGePoint3d outline[4];
    sectionOutline(corners, firstPoint, axes, outline);
    if (!(wholeSection && useBox)) {
        const AcGePoint3d& from = useBox ? picked[0] : firstPoint;
        const AcGePoint3d& to = useBox ? picked[1] : secondPoint;
        cutOutlineDown(outline, picked[1] - picked[0], from, to);
    }

    Adesk::Int32 type = 3;
    if (parallelAxes(axes, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis))
        type = 0;
    else if (parallelAxes(axes, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis))
        type = 1;
    else if (parallelAxes(axes, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis))
        type = 2;

    auto* cut = new OmRcFormworkCut(OmRcFormworkCut::kTemporaryName, type);
    cut->setCoordSystem(outline[0], axes[0], axes[1], axes[2]);
    cut->setDepth(UnitsAndInputs().sizeFactor());
    AcDbObjectId cutId;
    if (Acad::ErrorStatus es = appendToSpace(cut, &cutId, L"*Model_Space", true, false);
        es != Acad::eOk) {
        delete cut;
        return es;
    }
    newCutId = cutId;
    const Acad::ErrorStatus reopened = acdbOpenObject(cut, cutId, AcDb::kForWrite);
    if (reopened != Acad::eOk)
        return reopened;
    cut->setFormworkId(objectId());

    const AcGeMatrix3d cutToWorld = toSystem(outline[0], axes[0], axes[1], axes[2]).inverse();
    const AcGeMatrix3d worldToCut = cutToWorld.inverse();
    auto* polyline = new AcDbPolyline(4);
    polyline->setNormal(AcGeVector3d::kZAxis);
    for (unsigned int i = 0; i < 4; ++i) {
        const AcGePoint3d corner = AcGePoint3d(outline[i]).transformBy(worldToCut);
        polyline->addVertexAt(i, AcGePoint2d(corner.x, corner.y), 0.0, -1.0, -1.0);
    }
    polyline->setClosed(Adesk::kTrue);
    polyline->transformBy(cutToWorld);
    AcDbObjectId polylineId;
    Acad::ErrorStatus outlined = appendToSpace(polyline, &polylineId, L"*Model_Space", true, false);
    if (outlined != Acad::eOk) {
        delete polyline;
    } else {
        AcDbObjectIdArray pieces;
        pieces.append(polylineId);
        outlined = cut->addEntities(pieces, Adesk::kTrue);
    }
    if (outlined != Acad::eOk) {
        // A section cut without its outline would stay in the drawing as an
        // empty cut: it goes again, and the caller hears why.
        cut->erase();
        cut->close();
        newCutId = AcDbObjectId::kNull;
        return outlined;
    }

    if (!keepName) {
        if (const HMODULE library = LoadLibraryW(L"OmRcConcrete.vxr")) {
            ACHAR text[kSectionNameSize] = {};
            if (LoadStringW(library, kSectionNameMessage, text, kSectionNameSize) > 0 &&
                text[0] != L'\0')
                cut->setName(text);
            FreeLibrary(library);
        }
    }
    if (visibility() == AcDb::kInvisible)
        savedVisibilities.append(cut->visibility());
    cut->setVisibility(visibility(), Adesk::kTrue);
    cut->close();
    return reopened;
}

Acad::ErrorStatus OmRcFormwork::makeTemporaryCut(AcDbObjectId sourceId, AcGePoint3d& firstPoint,
                                                 AcGePoint3d& secondPoint) {
    OmRcFormworkCut* source = nullptr;
    if (acdbOpenObject(source, sourceId, AcDb::kForRead) != Acad::eOk)
        return Acad::eInvalidInput;
    AcDbObjectId newCutId;
    const Acad::ErrorStatus es =
        createSectionCut(source, firstPoint, secondPoint, newCutId, true, true, false, 0);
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
                              keepName, 0);
        if (es == Acad::eOk)
            appendFormworkCutId(newCutId, keepName);
    }
    entity->close();
    return es;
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
    appendToBlock(nullptr, L"*Model_Space", section, &lineId, true);
    const Acad::ErrorStatus es = cut->upgradeOpen();
    if (es == Acad::eOk) {
        AcDbObjectIdArray ids;
        ids.append(lineId);
        cut->addEntities(ids, Adesk::kTrue);
    }
    cut->close();
    return es;
}
