// A drawing with a cut view and what it shows, for the tests of the view's
// frame and editing: stand-ins that record what the view tells them, and a
// view built around lines standing for its 2D cuts.
#pragma once

#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <string>
#include <vector>

namespace omrc::test {

/// An object of `Base` that records the erasures it is told of and
/// otherwise does nothing with them.
template <class Base> class Hearing : public Base {
public:
    using Base::Base;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
        heard.emplace_back(source->objectId(), erasing != 0);
    }
    std::vector<std::pair<AcDbObjectId, bool>> heard;
};

/// A bar cut that records the matrices it is asked to follow.
class FollowingCut : public Hearing<OmRcBarCut> {
public:
    Acad::ErrorStatus transformByEx(const AcGeMatrix3d& matrix, bool, bool, bool*) override {
        followed.push_back(matrix);
        return Acad::eOk;
    }
    std::vector<AcGeMatrix3d> followed;
};

/// An annotation of a bar cut that records the matrices it is told of.
class TellingAnnotation : public TestPlacement {
public:
    TellingAnnotation() : TestPlacement(AcDbObjectId::kNull) {}
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray* changes) override {
        told.push_back(*static_cast<const AcGeMatrix3d*>(changes->at(0)));
    }
    std::vector<AcGeMatrix3d> told;
};

/// A section mark that records its transforms.
class MovingMark : public MiradexMark {
public:
    Acad::ErrorStatus transformGeometry(const AcGeMatrix3d& matrix, bool) override {
        moved.push_back(matrix);
        return Acad::eOk;
    }
    std::vector<AcGeMatrix3d> moved;
};

class ViewEditing : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerUtilityClasses();
        registerBarCutClasses();
        cutViewLimitsTransformed = false;
    }
    void TearDown() override {
        cutViewLimitsTransformed = false;
        undoCommandRunning = false;
        ScriptSession::TearDown();
    }

    static void setCommand(const ACHAR* name) {
        hostVariables().set(L"CMDNAMES", std::wstring(name));
    }

    AcDbObjectId addLine(const AcGePoint3d& from, const AcGePoint3d& to) const {
        return appendToModelSpace(new AcDbLine(from, to));
    }

    /// A view in model space whose one 2D cut is a line from (0, 0) to
    /// (10, 4); `fill` sets up the rest before it is appended.
    template <class Fill> AcDbObjectId addView(Fill fill) const {
        // As the command that makes a view, which makes the layer first.
        AcDbObjectId layerId;
        Miradex::createLimitsLayer(&layerId);
        auto* view = new Miradex();
        view->cut2dIds.append(addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 4, 0)));
        fill(*view);
        return appendToModelSpace(view);
    }
    AcDbObjectId addView() const {
        return addView([](Miradex&) {});
    }

    /// The object of `id`, opened for read (also erased) while the call
    /// runs.
    template <class T, class Read> auto read(AcDbObjectId id, Read readIt) const {
        AcDbObjectPointer<T> object(id, AcDb::kForRead, /*openErased=*/true);
        EXPECT_EQ(object.openStatus(), Acad::eOk);
        return readIt(*object.object());
    }

    std::vector<AcGePoint3d> limitsOf(AcDbObjectId viewId) const {
        return read<Miradex>(viewId, [](const Miradex& view) {
            std::vector<AcGePoint3d> points;
            if (view.limits != nullptr)
                points.assign(view.limits->begin(), view.limits->end());
            return points;
        });
    }
};

} // namespace omrc::test
