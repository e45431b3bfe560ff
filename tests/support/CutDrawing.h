// Bar cuts in a drawing for the bar cut tests: a placement of a two-segment
// bar in a formwork cut, a cut view, and cuts with every filed field set.
#pragma once

#include "cuts/OmRcBarCut.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/QuietEntity.h"

#include "core/OmVxEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace omrc::test {

/// A bar cut that counts the recomputes asked of it and answers them with
/// `answer`, changing nothing, so filing and style tests see when the
/// geometry would be rebuilt.
class CountingCut : public OmRcBarCut {
public:
    using OmRcBarCut::OmRcBarCut;
    Acad::ErrorStatus recomputeGeometry(int, AcDbObject*) override {
        ++recomputes;
        return answer;
    }
    int recomputes = 0;
    Acad::ErrorStatus answer = Acad::eInvalidInput;
};

/// An annotation that keeps what its cuts tell it: whether a list came
/// with each telling, and the matrix it held first (identity without).
class HearingAnnotation : public QuietEntity<OmVxEntity> {
public:
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray* changes) override {
        const bool withList = changes != nullptr && !changes->isEmpty();
        heard.push_back(withList ? *static_cast<const AcGeMatrix3d*>(changes->at(0))
                                 : AcGeMatrix3d());
        withMatrix.push_back(withList);
    }
    std::vector<AcGeMatrix3d> heard;
    std::vector<bool> withMatrix;
};

/// Makes the formwork the stand-in base module's current formwork element
/// (the null id: none).
void setActualFormwork(AcDbObjectId formworkId);

/// A drawing with a bar definition, a formwork, one of its cuts, a
/// placement of the definition in that cut and a cut view of the formwork.
class CutTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// A cut outside the drawing with every filed field set to a value of
    /// its own: links, matrices, planes, style, vertex lists, ends, segment
    /// and crossing points, flags and one annotation.
    std::unique_ptr<CountingCut> makeFilled() const;

    PlacementDrawing drawing;
    AcDbObjectId definitionId;
    AcDbObjectId formworkId;
    AcDbObjectId formworkCutId;
    AcDbObjectId placementId;
    AcDbObjectId viewId;
};

/// A crossing cut whose drawn pieces are given by the test.
class PiecesCut : public OmRcBarCut {
public:
    using OmRcBarCut::OmRcBarCut;
    Acad::ErrorStatus nextCutSegment(AcGePoint3d points[2], AcGeVector3d*, int* cursor,
                                     bool) const override {
        if (*cursor >= static_cast<int>(pieces.size()))
            return Acad::eProductRefused;
        points[0] = pieces[static_cast<size_t>(*cursor)].first;
        points[1] = pieces[static_cast<size_t>(*cursor)].second;
        ++*cursor;
        return points[0] == points[1] ? Acad::eSinglePointPiece : Acad::eOk;
    }
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> pieces;
};

} // namespace omrc::test
