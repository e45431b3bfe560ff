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
};

} // namespace

Acad::ErrorStatus OmRcBarRowVarReference::setGuideCurves(const AcArray<AcDbCurve*>& curves,
                                                         const AcArray<int>& states, bool threeD) {
    assertWriteEnabled();
    const Adesk::Int16 modeBefore = guideMode;
    Adesk::Int16 newMode = threeD ? k3dCurves : kPlanarCurves;
    AcGePoint3dArray pathPoints;
    for (unsigned int i = 0; path != nullptr && i < path->numVerts(); ++i) {
        AcGePoint3d point;
        path->getPointAt(i, point);
        pathPoints.append(point);
    }

    Draft draft{{firstCurves, secondCurves}, {firstStates, secondStates}, {}, {}};
    const int n = curves.length();
    // Lists shorter than the curves grow with empty entries first, so that
    // every entry below n exists in both.
    for (int list = 0; list < 2; ++list) {
        while (draft.curves[list].length() < n) {
            draft.curves[list].append(nullptr);
            draft.states[list].append(kNoCurve);
        }
    }

    bool handle3d = threeD;
    Acad::ErrorStatus status = Acad::eOk;
    for (int l = 0; l < n && status == Acad::eOk; ++l) {
        const AcDbCurve* given = curves[l];
        int state = l < states.length() ? states[l] : kNoCurve;
        if (given == nullptr)
            state = kNoCurve;
        if (AcDb3dPolyline::cast(given) != nullptr) {
            newMode = k3dCurves;
            handle3d = true;
        }
        if (isUsedState(state)) {
            if (handle3d) {
                const int list = l == 0 ? 0 : 1;
                draft.put(list, l, copyFor3d(given));
                draft.states[list][l] = list == 0 ? kFirstList : kSecondList;
            } else {
                const int list = state == kFirstList ? 0 : 1;
                AcDbCurve* copy = nullptr;
                status = planarCopy(given, &copy);
                if (status != Acad::eOk)
                    break;
                draft.put(list, l, copy);
                draft.states[list][l] = state;
            }
        }
        for (int list = 0; list < 2 && status == Acad::eOk; ++list) {
            if (isUsedState(draft.states[list][l]) || draft.curves[list][l] != nullptr)
                continue;
            if (handle3d) {
                draft.put(list, l, placeholderFor3d(given, pathPoints));
                continue;
            }
            AcDbCurve* copy = nullptr;
            status = planarCopy(given != nullptr ? given : path.get(), &copy);
            if (status == Acad::eOk)
                draft.put(list, l, copy);
        }
    }

    // The formats hold one kind of curve per row: a planar curve cannot stay
    // in a row of 3D curves.
    if (status == Acad::eOk && newMode == k3dCurves) {
        for (const CurveList& list : draft.curves) {
            for (const AcDbCurve* curve : list) {
                if (curve != nullptr && AcDb3dPolyline::cast(curve) == nullptr) {
                    for (AcDbCurve* made : draft.made)
                        delete made;
                    guideMode = modeBefore;
                    return Acad::eInvalidInput;
                }
            }
        }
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

void OmRcBarRowVarReference::rebuildVariants(const AcGePoint3dArray* middleChain) {
    assertWriteEnabled();
    AcArray<int> s1;
    AcArray<int> s2;
    CurveList c1 = getGuideCurves(&s1, /*first=*/true);
    CurveList c2 = getGuideCurves(&s2, /*first=*/false);
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk)
        return;
    const int n = positions.length();
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, definitionId, AcDb::kForWrite) != Acad::eOk)
        return;

    // Two vertices with a curve each: the segment layout, one segment whose
    // start follows the first curve and whose end the second.
    OmRcBarVertexArray shape;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
    double startValue = 0.0;
    double endValue = 0.0;
    int closure = 0;
    definition->getShapeCopy(shape, &startVector, &endVector, &startValue, &endValue, &closure);
    if (guideMode == kPlanarCurves && shape.length() == 2 && c1.length() == 2) {
        AcDbPolyline* firstCopy = nullptr;
        AcDbPolyline* secondCopy = nullptr;
        copyPolylineMoved(AcDbPolyline::cast(c1[0]), AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                          &firstCopy, /*length=*/nullptr);
        copyPolylineMoved(AcDbPolyline::cast(c1[1]), AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                          &secondCopy, /*length=*/nullptr);
        const std::unique_ptr<AcDbPolyline> ownFirst(firstCopy);
        const std::unique_ptr<AcDbPolyline> ownSecond(secondCopy);
        CurveList newFirst;
        newFirst.append(firstCopy);
        AcArray<int> newFirstStates;
        newFirstStates.append(s1[0]);
        CurveList newSecond;
        newSecond.append(secondCopy);
        AcArray<int> newSecondStates;
        newSecondStates.append(kSecondList);
        releaseGuideCurves();
        setGuideCurves(newFirst, newFirstStates, /*threeD=*/false);
        setGuideCurves(newSecond, newSecondStates, /*threeD=*/false);
        c1 = getGuideCurves(&s1, /*first=*/true);
        c2 = getGuideCurves(&s2, /*first=*/false);
    }

    // One arc: each bar turns so that its arc passes through the crossings of
    // the first curve, the middle chain and the second curve.
    AcGeDoubleArray arcAngles;
    if (shape.length() == 3 && shape.at(0)->arcStart != 0 && middleChain != nullptr) {
        AcGeVector3d t0;
        definition->getStartTangent(&t0, /*variant=*/-1);
        AcGeMatrix3d first;
        if (getPlacement(definition, /*barIndex=*/0, &first) == Acad::eOk)
            t0.transformBy(first);
        else
            t0 = AcGeVector3d();
        for (int i = 0; i < n; ++i) {
            AcGeMatrix3d placement;
            AcGeVector3d z;
            getPlacement(definition, i, &placement, /*origin=*/nullptr, /*xAxis=*/nullptr,
                         /*yAxis=*/nullptr, &z);
            const AcGePlane plane(positions[i], z);
            AcGePoint3d a;
            AcGePoint3d b;
            AcGePoint3d e;
            AcGePoint3d second;
            int count = 0;
            if (c1.length() > 0)
                intersectCurvePlane(c1[0], plane, &a, &second, &count, /*nearEnds=*/false);
            AcGePoint3dArray middle;
            if (intersectPointChainPlane(*middleChain, plane, &middle) && middle.length() > 0)
                b = middle[0];
            if (c2.length() > 0)
                intersectCurvePlane(c2[0], plane, &e, &second, &count, /*nearEnds=*/false);
            const AcGeCircArc3d arc(a, b, e);
            AcGeLine3d tangent;
            arc.tangent(arc.closestPointTo(a), tangent);
            arcAngles.append(t0.angleTo(-tangent.direction(), zAxis));
        }
    }

    // Numbering: a definition placed in formwork cuts gets a variable copy
    // under the next free item.
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    AcDbObjectIdArray placements;
    collectLinkedIds(definitionId, owners, &placements);
    if (placements.isEmpty()) {
        definition->clearVariantList();
    } else {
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
            setDefinitionId(variableId, /*unused=*/0);
        definition->close();
        definition = nullptr;
        if (acdbOpenObject(definition, variableId, AcDb::kForWrite) != Acad::eOk)
            return;
    }

    clearVariantIndices();
    clearBarOffsets();
    for (int i = 0; i < n; ++i) {
        const int none = -1;
        appendBarVariant(&none);
    }
    definition->setVariable();

    if (guideMode == kPlanarCurves) {
        for (int i = 0; i < n; ++i) {
            AcGeMatrix3d placement;
            getPlacement(definition, i, &placement);
            AcGeMatrix3d turning;
            if (!arcAngles.isEmpty())
                turning = AcGeMatrix3d::rotation(arcAngles[i], AcGeVector3d::kZAxis,
                                                 AcGePoint3d::kOrigin);
            int variant = variantIndices[i];
            if (!firstCurves.isEmpty()) {
                for (int k = c1.length() - 1; k >= 0; --k) {
                    if (c1[k] == nullptr)
                        continue;
                    CurveList single;
                    AcArray<int> singleStates;
                    for (int m = 0; m < c1.length(); ++m) {
                        single.append(m == k ? c1[k] : nullptr);
                        singleStates.append(m == k ? s1[k] : -1);
                    }
                    definition->setVariantTransformed(single, singleStates, &placement, &variant,
                                                      /*rotation=*/nullptr);
                    variantIndices[i] = variant;
                }
            }
            if (!secondCurves.isEmpty()) {
                definition->setVariantTransformed(c2, s2, &placement, &variant,
                                                  arcAngles.isEmpty() ? nullptr : &turning);
                variantIndices[i] = variant;
            }
        }
        definition->close();
    } else {
        definition->close();
        for (int k = 1; k < c1.length(); ++k) {
            if (k < secondCurves.length() && secondCurves[k] != nullptr) {
                c1[k] = secondCurves[k];
                s1[k] = kSecondList;
            }
        }
        applyBarShapes(c1, s1, /*ids=*/nullptr, /*firstBar=*/0, /*extraCount=*/0, /*unused=*/false);
    }
    updateVariantIndices();
    mergeBarData(nullptr);
}
