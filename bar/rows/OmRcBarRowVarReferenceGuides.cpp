// The variable row's guide curves: setting, reading, showing, moving,
// splitting and building them from the bars, and the rebuild that turns them
// into a variant of the definition per bar.
#include "bar/rows/OmRcBarRowVarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/PolylineIntersections.h"
#include "core/PolylineSplitting.h"
#include "core/PolylineUtilities.h"
#include "core/ScalingAndRounding.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using CurveList = AcArray<AcDbCurve*>;

bool isUsedState(int state) {
    return state == OmRcBarRowVarReference::kFirstList ||
           state == OmRcBarRowVarReference::kSecondList;
}

/// A planar copy of a polyline through the host's copy filer; 3 for any
/// other curve.
Acad::ErrorStatus planarCopy(const AcDbCurve* curve, AcDbCurve** copy) {
    const AcDbPolyline* polyline = AcDbPolyline::cast(curve);
    if (polyline == nullptr)
        return Acad::eInvalidInput;
    AcDbPolyline* made = nullptr;
    const Acad::ErrorStatus es = copyPolyline(*polyline, &made);
    if (es != Acad::eOk) {
        delete made;
        return es;
    }
    *copy = made;
    return Acad::eOk;
}

/// A 3D copy: a 3D polyline through the vertex positions of a 3D polyline,
/// or a planar copy of a polyline.
AcDbCurve* copyFor3d(const AcDbCurve* curve) {
    if (const AcDb3dPolyline* spatial = AcDb3dPolyline::cast(curve); spatial != nullptr) {
        AcDb3dPolyline* copy = nullptr;
        copy3dPolylineMoved(spatial, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, &copy);
        return copy;
    }
    AcDbPolyline* copy = nullptr;
    copyPolylineMoved(AcDbPolyline::cast(curve), AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, &copy,
                      /*length=*/nullptr);
    return copy;
}

/// A placeholder rebuilt as a 3D polyline from the curve's vertex positions.
AcDbCurve* placeholderFor3d(const AcDbCurve* curve, const AcGePoint3dArray& pathPoints) {
    if (const AcDb3dPolyline* spatial = AcDb3dPolyline::cast(curve); spatial != nullptr)
        return copyFor3d(spatial);
    if (const AcDbPolyline* polyline = AcDbPolyline::cast(curve); polyline != nullptr) {
        AcDb3dPolyline* copy = nullptr;
        polylineTo3dPolyline(polyline, &copy);
        return copy;
    }
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, pathPoints, Adesk::kFalse);
}

/// The lists being set: the row's pointers, with the curves made and the
/// ones they replace kept apart until the call decides to keep or drop them.
struct Draft {
    CurveList curves[2];
    AcArray<int> states[2];
    std::vector<AcDbCurve*> made;
    std::vector<AcDbCurve*> replaced;

    void put(int list, int index, AcDbCurve* curve) {
        made.push_back(curve);
        if (curves[list][index] != nullptr)
            replaced.push_back(curves[list][index]);
        curves[list][index] = curve;
    }

    /// Lists shorter than `count` grow with empty entries first, so that
    /// every entry below it exists in both.
    void growTo(int count) {
        for (int list = 0; list < 2; ++list) {
            while (curves[list].length() < count) {
                curves[list].append(nullptr);
                states[list].append(OmRcBarRowVarReference::kNoCurve);
            }
        }
    }

    /// A copy of the given curve in use at entry `entry`: in 3D mode the
    /// first entry goes to the first list and every other to the second;
    /// otherwise the state chooses the list.
    Acad::ErrorStatus putGiven(int entry, const AcDbCurve* given, int state, bool threeD) {
        if (threeD) {
            const int list = entry == 0 ? 0 : 1;
            put(list, entry, copyFor3d(given));
            states[list][entry] = list == 0 ? OmRcBarRowVarReference::kFirstList
                                            : OmRcBarRowVarReference::kSecondList;
            return Acad::eOk;
        }
        const int list = state == OmRcBarRowVarReference::kFirstList ? 0 : 1;
        AcDbCurve* copy = nullptr;
        if (const Acad::ErrorStatus es = planarCopy(given, &copy); es != Acad::eOk)
            return es;
        put(list, entry, copy);
        states[list][entry] = state;
        return Acad::eOk;
    }

    /// Entry `entry` of a list that has no curve in use and none kept gets
    /// a placeholder: in 3D mode one built from the given curve (or the
    /// path's points), otherwise a planar copy of the given curve or of the
    /// path.
    Acad::ErrorStatus fillPlaceholders(int entry, const AcDbCurve* given, bool threeD,
                                       const AcDbPolyline* path,
                                       const AcGePoint3dArray& pathPoints) {
        for (int list = 0; list < 2; ++list) {
            if (isUsedState(states[list][entry]) || curves[list][entry] != nullptr)
                continue;
            if (threeD) {
                put(list, entry, placeholderFor3d(given, pathPoints));
                continue;
            }
            AcDbCurve* copy = nullptr;
            if (const Acad::ErrorStatus es = planarCopy(given != nullptr ? given : path, &copy);
                es != Acad::eOk)
                return es;
            put(list, entry, copy);
        }
        return Acad::eOk;
    }

    /// The formats hold one kind of curve per row: true when a planar curve
    /// would stay in a row of 3D curves.
    bool holdsPlanarCurve() const {
        for (const CurveList& list : curves)
            for (const AcDbCurve* curve : list)
                if (curve != nullptr && AcDb3dPolyline::cast(curve) == nullptr)
                    return true;
        return false;
    }
};

AcGePoint3dArray pointsOf(const AcDbPolyline* path) {
    AcGePoint3dArray points;
    for (unsigned int vertex = 0; path != nullptr && vertex < path->numVerts(); ++vertex) {
        AcGePoint3d point;
        path->getPointAt(vertex, point);
        points.append(point);
    }
    return points;
}

} // namespace

Acad::ErrorStatus OmRcBarRowVarReference::setGuideCurves(const AcArray<AcDbCurve*>& curves,
                                                         const AcArray<int>& states, bool threeD) {
    assertWriteEnabled();
    Adesk::Int16 newMode = threeD ? k3dCurves : kPlanarCurves;
    const AcGePoint3dArray pathPoints = pointsOf(path.get());
    Draft draft{{firstCurves, secondCurves}, {firstStates, secondStates}, {}, {}};
    draft.growTo(curves.length());

    // A 3D polyline among the curves turns the row, and every entry from it
    // on, to 3D curves.
    bool handle3d = threeD;
    Acad::ErrorStatus status = Acad::eOk;
    for (int entry = 0; entry < curves.length() && status == Acad::eOk; ++entry) {
        const AcDbCurve* given = curves[entry];
        int state = entry < states.length() ? states[entry] : kNoCurve;
        if (given == nullptr)
            state = kNoCurve;
        if (AcDb3dPolyline::cast(given) != nullptr) {
            newMode = k3dCurves;
            handle3d = true;
        }
        if (isUsedState(state) &&
            (status = draft.putGiven(entry, given, state, handle3d)) != Acad::eOk)
            break;
        status = draft.fillPlaceholders(entry, given, handle3d, path.get(), pathPoints);
    }

    if (status == Acad::eOk && newMode == k3dCurves && draft.holdsPlanarCurve()) {
        for (AcDbCurve* made : draft.made)
            delete made;
        return Acad::eInvalidInput;
    }
    for (AcDbCurve* old : draft.replaced)
        delete old;
    firstCurves = draft.curves[0];
    secondCurves = draft.curves[1];
    firstStates = draft.states[0];
    secondStates = draft.states[1];
    guideMode = newMode;
    return status;
}

AcArray<AcDbCurve*> OmRcBarRowVarReference::getGuideCurves(AcArray<int>* states, bool first) const {
    assertReadEnabled();
    const CurveList& curves = first ? firstCurves : secondCurves;
    const AcArray<int>& own = first ? firstStates : secondStates;
    CurveList result;
    states->setLogicalLength(0);
    for (int i = 0; i < curves.length(); ++i) {
        const int state = i < own.length() ? own[i] : kNoCurve;
        const bool empty = state == kNoCurve;
        result.append(empty ? nullptr : curves[i]);
        states->append(empty ? kFirstList : state);
    }
    return result;
}

void OmRcBarRowVarReference::showGuideCurves() const {
    assertReadEnabled();
    const auto show = [](const CurveList& curves, const AcArray<int>& states,
                         Adesk::UInt16 colour) {
        for (int i = 0; i < curves.length() && i < states.length(); ++i)
            if (curves[i] != nullptr && isUsedState(states[i]))
                copyEntityToModelSpace(curves[i], colour);
    };
    show(firstCurves, firstStates, 2);
    show(secondCurves, secondStates, 3);
}

void OmRcBarRowVarReference::clearGuideCurves() {
    assertWriteEnabled();
    releaseGuideCurves();
}

// Transforms.

Acad::ErrorStatus transformGuideCurves(OmRcBarRowVarReference* row, const AcGeMatrix3d& xform) {
    for (const CurveList* list : {&row->firstCurves, &row->secondCurves})
        for (AcDbCurve* curve : *list)
            if (curve != nullptr)
                if (Acad::ErrorStatus es = curve->transformBy(xform); es != Acad::eOk)
                    return es;
    return Acad::eOk;
}

void OmRcBarRowVarReference::transformGuideCurvesAt(OmRcBarRowVarReference* row,
                                                    const AcGeMatrix3d& xform,
                                                    const AcArray<int>& indices) {
    for (int index : indices) {
        if (index < 0)
            continue;
        for (const CurveList* list : {&row->firstCurves, &row->secondCurves})
            if (index < list->length() && (*list)[index] != nullptr)
                (*list)[index]->transformBy(xform);
    }
}

Acad::ErrorStatus OmRcBarRowVarReference::subTransformBy(const AcGeMatrix3d& xform) {
    if (Acad::ErrorStatus es = OmRcBarRowReference::subTransformBy(xform); es != Acad::eOk)
        return es;
    transformGuideCurves(this, xform);
    if (skipNextTransform != 0)
        skipNextTransform = 0;
    else
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowVarReference::translate(const AcGeVector3d& vector, int notify,
                                                    int guideCurves) {
    if (vector.length() == 0.0)
        return Acad::eOk;
    const AcGeMatrix3d move = AcGeMatrix3d::translation(vector);
    if (guideCurves != 0)
        transformGuideCurves(this, move);
    return transformPath(move, notify);
}

// Splitting.

Acad::ErrorStatus OmRcBarRowVarReference::splitGuideCurves(const AcGePoint3d& point, int,
                                                           AcArray<AcDbCurve*>* firstParts,
                                                           AcArray<AcDbCurve*>* secondParts,
                                                           AcArray<int>* firstStatesOut,
                                                           AcArray<int>* secondStatesOut) {
    assertWriteEnabled();
    CurveList working[2] = {getGuideCurves(firstStatesOut, /*first=*/true),
                            getGuideCurves(secondStatesOut, /*first=*/false)};
    if (path == nullptr)
        return Acad::eNoList;
    double param = 0.0;
    double distance = 0.0;
    if (Acad::ErrorStatus es = path->getParamAtPoint(point, param); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = path->getDistAtParam(param, distance); es != Acad::eOk)
        return es;
    AcGeVector3d zAxis;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        AcGeMatrix3d placement;
        if (Acad::ErrorStatus es =
                getBarPlacementAt(definition.object(), &distance, &placement,
                                  /*origin=*/nullptr, /*xAxis=*/nullptr, /*yAxis=*/nullptr, &zAxis);
            es != Acad::eOk)
            return es;
    }
    const AcGePlane plane(point, zAxis);
    AcArray<AcDbCurve*>* parts[2] = {firstParts, secondParts};
    // The first parts are new curves; the row's own stay until it takes them.
    std::vector<std::unique_ptr<AcDbCurve>> firstPieces;
    for (int list = 0; list < 2; ++list) {
        for (AcDbCurve*& curve : working[list]) {
            parts[list]->append(nullptr);
            AcGePoint3d crossing;
            AcGePoint3d second;
            int count = 0;
            if (curve == nullptr ||
                !intersectCurvePlane(curve, plane, &crossing, &second, &count, /*nearEnds=*/false))
                continue;
            if (const AcDbPolyline* polyline = AcDbPolyline::cast(curve); polyline != nullptr) {
                AcDbPolyline* head = nullptr;
                AcDbPolyline* tail = nullptr;
                if (splitPolylineAtPoint(crossing, polyline, &head, &tail, polyline->normal(),
                                         /*reverseFirst=*/false) != Acad::eOk) {
                    delete head;
                    delete tail;
                    continue;
                }
                firstPieces.emplace_back(head);
                curve = head;
                parts[list]->last() = tail;
            } else if (const AcDb3dPolyline* spatial = AcDb3dPolyline::cast(curve);
                       spatial != nullptr) {
                AcDb3dPolyline* head = nullptr;
                AcDb3dPolyline* tail = nullptr;
                if (split3dPolylineAtPoint(crossing, spatial, &head, &tail,
                                           /*reverseFirst=*/false) != Acad::eOk) {
                    delete head;
                    delete tail;
                    continue;
                }
                firstPieces.emplace_back(head);
                curve = head;
                parts[list]->last() = tail;
            }
        }
    }
    const bool threeD = guideMode == k3dCurves;
    setGuideCurves(working[0], *firstStatesOut, threeD);
    setGuideCurves(working[1], *secondStatesOut, threeD);
    return Acad::eOk;
}

// Building the curves from the bars.

Acad::ErrorStatus OmRcBarRowVarReference::buildGuideCurvesFromBars() {
    assertWriteEnabled();
    const int k = firstCurves.length() + 1;
    const int n = getBarCount(false);
    std::vector<AcGePoint3dArray> shapes(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        if (Acad::ErrorStatus es =
                getBarShapePoints(j, &shapes[static_cast<size_t>(j)], /*definition=*/nullptr);
            es != Acad::eOk) {
            releaseGuideCurves();
            return es;
        }
        // Every bar must have the points the curves run through.
        if (shapes[static_cast<size_t>(j)].length() < k)
            return Acad::eInvalidInput;
    }
    releaseGuideCurves();

    AcGePlane startPlane;
    AcGePlane endPlane;
    bool haveStart = false;
    bool haveEnd = false;
    if (path != nullptr && path->numVerts() > 0) {
        AcGePoint3d start;
        AcGePoint3d end;
        path->getPointAt(/*index=*/0, start);
        path->getPointAt(path->numVerts() - 1, end);
        AcGeMatrix3d matrix;
        AcGeVector3d z;
        if (getPlacementAtPoint(start, &matrix, &z) == Acad::eOk) {
            startPlane.set(start, z);
            haveStart = true;
        }
        if (getPlacementAtPoint(end, &matrix, &z) == Acad::eOk) {
            endPlane.set(end, z);
            haveEnd = true;
        }
    }

    std::vector<std::unique_ptr<AcDb3dPolyline>> made;
    CurveList curves;
    AcArray<int> states;
    for (int i = 0; i < k; ++i) {
        AcGePoint3dArray points;
        for (int j = 0; j < n; ++j) {
            AcGePoint3d point = shapes[static_cast<size_t>(j)][i];
            scalePoint(&point, /*toDrawing=*/true);
            AcGeMatrix3d placement;
            getBarPlacement(j, &placement);
            points.append(placement * point);
        }
        const AcDb3dPolyline through(AcDb::k3dSimplePoly, points, Adesk::kFalse);
        AcGePoint3d crossing;
        if (haveStart && intersect3dPolylinePlane(&through, startPlane, &crossing,
                                                  /*firstSegment=*/true, /*extend=*/true))
            points.insertAt(/*index=*/0, crossing);
        if (haveEnd && intersect3dPolylinePlane(&through, endPlane, &crossing,
                                                /*firstSegment=*/false, /*extend=*/true))
            points.append(crossing);
        made.push_back(
            std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, points, Adesk::kFalse));
        curves.append(made.back().get());
        states.append(i == 0 ? kFirstList : kSecondList);
    }
    setGuideCurves(curves, states, /*threeD=*/true);
    return Acad::eOk;
}

// The rebuild.

namespace {

/// The row's own guide curves of both lists, with their states.
struct GuideLists {
    CurveList first;
    CurveList second;
    AcArray<int> firstStates;
    AcArray<int> secondStates;
};

GuideLists readGuideLists(const OmRcBarRowVarReference& row) {
    GuideLists lists;
    lists.first = row.getGuideCurves(&lists.firstStates, /*first=*/true);
    lists.second = row.getGuideCurves(&lists.secondStates, /*first=*/false);
    return lists;
}

/// A bar of two vertices guided by two planar curves of the first list: the
/// segment layout, one segment whose start follows the first curve and
/// whose end the second. The curves are copied before the row's lists are
/// released, then the second curve goes to the second list.
struct SegmentLayout {
    std::unique_ptr<AcDbPolyline> start;
    std::unique_ptr<AcDbPolyline> end;
    int startState = 0;
};

bool isSegmentLayout(int guideMode, const OmRcBarVertexArray& shape, const GuideLists& lists) {
    return guideMode == OmRcBarRowVarReference::kPlanarCurves && shape.length() == 2 &&
           lists.first.length() == 2;
}

SegmentLayout copySegmentLayout(const GuideLists& lists) {
    AcDbPolyline* startCopy = nullptr;
    AcDbPolyline* endCopy = nullptr;
    copyPolylineMoved(AcDbPolyline::cast(lists.first[0]), AcGePoint3d::kOrigin,
                      AcGePoint3d::kOrigin, &startCopy, /*length=*/nullptr);
    copyPolylineMoved(AcDbPolyline::cast(lists.first[1]), AcGePoint3d::kOrigin,
                      AcGePoint3d::kOrigin, &endCopy, /*length=*/nullptr);
    SegmentLayout layout;
    layout.start.reset(startCopy);
    layout.end.reset(endCopy);
    layout.startState = lists.firstStates[0];
    return layout;
}

/// Gives the released row the segment layout's curves, one per list.
void setSegmentLayout(OmRcBarRowVarReference* row, const SegmentLayout& layout) {
    CurveList startList;
    startList.append(layout.start.get());
    AcArray<int> startStates;
    startStates.append(layout.startState);
    CurveList endList;
    endList.append(layout.end.get());
    AcArray<int> endStates;
    endStates.append(OmRcBarRowVarReference::kSecondList);
    row->setGuideCurves(startList, startStates, /*threeD=*/false);
    row->setGuideCurves(endList, endStates, /*threeD=*/false);
}

/// One arc: the angle by which each bar turns so that its arc passes through
/// the crossings of its plane with the first curve, the middle chain and the
/// second curve; measured from the first bar's start tangent about `zAxis`.
AcGeDoubleArray arcTurningAngles(const OmRcBarRowVarReference& row, OmRcBarDefinition* definition,
                                 const AcGePoint3dArray& positions,
                                 const AcGePoint3dArray& middleChain, const GuideLists& lists,
                                 const AcGeVector3d& zAxis) {
    AcGeVector3d firstTangent;
    definition->getStartTangent(&firstTangent, /*variant=*/-1);
    AcGeMatrix3d firstPlacement;
    if (row.getPlacement(definition, /*barIndex=*/0, &firstPlacement) == Acad::eOk)
        firstTangent.transformBy(firstPlacement);
    else
        firstTangent = AcGeVector3d();
    AcGeDoubleArray angles;
    for (int bar = 0; bar < positions.length(); ++bar) {
        AcGeMatrix3d placement;
        AcGeVector3d barZ;
        row.getPlacement(definition, bar, &placement, /*origin=*/nullptr, /*xAxis=*/nullptr,
                         /*yAxis=*/nullptr, &barZ);
        const AcGePlane plane(positions[bar], barZ);
        AcGePoint3d onFirst;
        AcGePoint3d onMiddle;
        AcGePoint3d onSecond;
        AcGePoint3d unusedSecondCrossing;
        int crossings = 0;
        if (lists.first.length() > 0)
            intersectCurvePlane(lists.first[0], plane, &onFirst, &unusedSecondCrossing, &crossings,
                                /*nearEnds=*/false);
        AcGePoint3dArray middle;
        if (intersectPointChainPlane(middleChain, plane, &middle) && middle.length() > 0)
            onMiddle = middle[0];
        if (lists.second.length() > 0)
            intersectCurvePlane(lists.second[0], plane, &onSecond, &unusedSecondCrossing,
                                &crossings, /*nearEnds=*/false);
        const AcGeCircArc3d arc(onFirst, onMiddle, onSecond);
        AcGeLine3d tangent;
        arc.tangent(arc.closestPointTo(onFirst), tangent);
        angles.append(firstTangent.angleTo(-tangent.direction(), zAxis));
    }
    return angles;
}

/// The definition the variants go to, open for write. A definition placed in
/// formwork cuts gets a variable copy under the next free item, which the
/// row then shows; one placed nowhere drops its variants. Null when the
/// copy does not open; `definition` is closed when it is replaced.
OmRcBarDefinition* definitionForVariants(OmRcBarRowVarReference* row, AcDbObjectId definitionId,
                                         OmRcBarDefinition* definition) {
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    AcDbObjectIdArray placements;
    collectLinkedIds(definitionId, owners, &placements);
    if (placements.isEmpty()) {
        definition->clearVariantList();
        return definition;
    }
    int last = 0;
    const Acad::ErrorStatus es = OmRcItemsRegister(nullptr).getLastItem(&last);
    const int next = es == Acad::eOk ? last + 1 : 1;
    int firstNumber = 0;
    int numbering = 0;
    definition->getVariantNumbering(&firstNumber, &numbering);
    AcDbObjectId variableId;
    const std::wstring item = std::to_wstring(next);
    if (definition->makeVariable(firstNumber, numbering, item.c_str(), &variableId,
                                 /*copyIsVariable=*/true) == Acad::eNewItemMade)
        row->setDefinitionId(variableId, /*unused=*/0);
    definition->close();
    OmRcBarDefinition* variable = nullptr;
    if (acdbOpenObject(variable, variableId, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    return variable;
}

/// Planar guide curves: each bar's variant takes the first list's curves one
/// at a time, last first, then the second list whole (turned by the bar's arc
/// angle when there are any). `variantIndices` holds the bars' variants.
void setPlanarVariants(const OmRcBarRowVarReference& row, OmRcBarDefinition* definition,
                       const GuideLists& lists, bool firstInUse, bool secondInUse,
                       const AcGeDoubleArray& arcAngles, AcArray<int>* variantIndices) {
    for (int bar = 0; bar < variantIndices->length(); ++bar) {
        AcGeMatrix3d placement;
        row.getPlacement(definition, bar, &placement);
        AcGeMatrix3d turning;
        if (!arcAngles.isEmpty())
            turning =
                AcGeMatrix3d::rotation(arcAngles[bar], AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
        int variant = (*variantIndices)[bar];
        for (int entry = lists.first.length() - 1; firstInUse && entry >= 0; --entry) {
            if (lists.first[entry] == nullptr)
                continue;
            CurveList single;
            AcArray<int> singleStates;
            for (int other = 0; other < lists.first.length(); ++other) {
                single.append(other == entry ? lists.first[entry] : nullptr);
                singleStates.append(other == entry ? lists.firstStates[entry] : -1);
            }
            definition->setVariantTransformed(single, singleStates, &placement, &variant,
                                              /*rotation=*/nullptr);
            (*variantIndices)[bar] = variant;
        }
        if (secondInUse) {
            definition->setVariantTransformed(lists.second, lists.secondStates, &placement,
                                              &variant, arcAngles.isEmpty() ? nullptr : &turning);
            (*variantIndices)[bar] = variant;
        }
    }
}

/// 3D guide curves: every entry after the first takes the second list's
/// curve where there is one, and the bars take their shapes from the result.
void substituteSecondCurves(const CurveList& secondCurves, GuideLists* lists) {
    for (int entry = 1; entry < lists->first.length(); ++entry) {
        if (entry < secondCurves.length() && secondCurves[entry] != nullptr) {
            lists->first[entry] = secondCurves[entry];
            lists->firstStates[entry] = OmRcBarRowVarReference::kSecondList;
        }
    }
}

} // namespace

void OmRcBarRowVarReference::rebuildVariants(const AcGePoint3dArray* middleChain) {
    assertWriteEnabled();
    GuideLists lists = readGuideLists(*this);
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk)
        return;
    const int barCount = positions.length();
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, definitionId, AcDb::kForWrite) != Acad::eOk)
        return;

    OmRcBarVertexArray shape;
    definition->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    if (isSegmentLayout(guideMode, shape, lists)) {
        const SegmentLayout layout = copySegmentLayout(lists);
        releaseGuideCurves();
        setSegmentLayout(this, layout);
        lists = readGuideLists(*this);
    }
    AcGeDoubleArray arcAngles;
    if (shape.length() == 3 && shape.at(0)->arcStart != 0 && middleChain != nullptr)
        arcAngles = arcTurningAngles(*this, definition, positions, *middleChain, lists, zAxis);

    definition = definitionForVariants(this, definitionId, definition);
    if (definition == nullptr)
        return;
    clearVariantIndices();
    clearBarOffsets();
    for (int bar = 0; bar < barCount; ++bar) {
        const int none = -1;
        appendBarVariant(&none);
    }
    definition->setVariable();

    if (guideMode == kPlanarCurves) {
        setPlanarVariants(*this, definition, lists, !firstCurves.isEmpty(), !secondCurves.isEmpty(),
                          arcAngles, &variantIndices);
        definition->close();
    } else {
        definition->close();
        substituteSecondCurves(secondCurves, &lists);
        applyBarShapes(lists.first, lists.firstStates, /*ids=*/nullptr, /*firstBar=*/0,
                       /*extraCount=*/0, /*unused=*/false);
    }
    updateVariantIndices();
    mergeBarData(nullptr);
}
