// The objects that use a bar definition, built in code for the tests of its
// owner lists, counts and equality search: formworks, their cuts, rows of
// bars, cut views, bar cuts and summaries, and the bar dictionary; and a
// holder that keeps a filed definition open for a test step.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/QuietEntity.h"

#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectId.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace omrc::test {

/// A row of bars of one definition in one formwork cut, one variant index
/// per bar, the bars 10 apart along a straight path. It erases itself through
/// the placement's own erase, so the cut and the definition hear of it in the
/// placement's order.
class TestRow : public QuietEntity<OmRcBarRowReference> {
public:
    TestRow(AcDbObjectId definition, AcDbObjectId owner, std::initializer_list<int> bars) {
        definitionId = definition;
        ownerId = owner;
        for (int index : bars)
            variantIndices.append(index);
        AcGePoint3dArray ends;
        ends.append(AcGePoint3d::kOrigin);
        ends.append(AcGePoint3d(10.0 * static_cast<double>(bars.size()), 0, 0));
        buildPath(ends, AcGeDoubleArray(), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        const double gaps = static_cast<double>(bars.size()) - 1.0;
        const double spacing = 10.0;
        addSpacing(&gaps, &spacing);
    }

protected:
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
};

/// Appends a new entity to the working drawing's model space and closes
/// it; its id. A failed append fails the test.
AcDbObjectId appendToModelSpace(AcDbEntity* entity);

/// Files the definition in `drawing` under its item text in "OMRC_BAR_DICT";
/// its id.
AcDbObjectId fileDefinitionIn(AcDbDatabase* drawing, std::unique_ptr<OmRcBarDefinition> definition);

/// A bar drawing with the classes of every user of a definition registered.
class BarUsersDrawing : public BarDrawing {
public:
    BarUsersDrawing();

    /// Adds the definition to the drawing (not filed); its id.
    AcDbObjectId addDefinition(std::unique_ptr<OmRcBarDefinition> definition);
    /// Files the definition under its item text in "OMRC_BAR_DICT"; its id.
    AcDbObjectId fileDefinition(std::unique_ptr<OmRcBarDefinition> definition);
    /// A formwork in model space standing for `elements` elements.
    AcDbObjectId addFormwork(double elements);
    /// A cut of the formwork, in model space.
    AcDbObjectId addCut(AcDbObjectId formworkId);
    /// A row of the definition in the cut: listed by the cut, the cut listed
    /// by the definition, as placing a row leaves them.
    AcDbObjectId addRow(AcDbObjectId definitionId, AcDbObjectId cutId,
                        std::initializer_list<int> bars);
    /// A cut view of the formwork showing one bar cut of each placement.
    AcDbObjectId addCutView(AcDbObjectId formworkId,
                            std::initializer_list<AcDbObjectId> placements);
    /// A summary listed by the definition.
    AcDbObjectId addSummary(AcDbObjectId definitionId);
    /// Erases or unerases an object through the host.
    void erase(AcDbObjectId id, bool erasing = true);
};

/// Holds a filed definition open in `mode` for the life of the holder, as
/// the change protocol holds it; a failed open fails the test.
struct OpenDefinition {
    explicit OpenDefinition(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForWrite) {
        EXPECT_EQ(acdbOpenObject(definition, id, mode), Acad::eOk);
    }
    ~OpenDefinition() {
        if (definition != nullptr)
            definition->close();
    }
    OpenDefinition(const OpenDefinition&) = delete;
    OpenDefinition& operator=(const OpenDefinition&) = delete;

    OmRcBarDefinition* operator->() const { return definition; }
    OmRcBarDefinition& operator*() const { return *definition; }

    OmRcBarDefinition* definition = nullptr;
};

/// A straight or bent definition through the points, rebuilt, with a
/// diameter of 10 mm and the given first text.
std::unique_ptr<OmRcBarDefinition> makeBar(std::initializer_list<AcGePoint3d> points,
                                           const ACHAR* item, const ACHAR* text1 = L"B500");

} // namespace omrc::test
