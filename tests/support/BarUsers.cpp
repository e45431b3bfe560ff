// The users of a bar definition for the tests.
#include "tests/support/BarUsers.h"

#include "bar/items/OmRcItemsRegister.h"
#include "core/DatabaseUtilities.h"
#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"
#include "summary/SummaryClasses.h"
#include "tests/support/BarShapeBuilders.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

namespace omrc::test {

// Hands the entity to the drawing and closes it, so callers set its fields first and afterwards
// reach it only by opening the returned id.
AcDbObjectId appendToModelSpace(AcDbEntity* entity) {
    AcDbObjectId id;
    EXPECT_EQ(appendToSpace(entity, &id, L"*Model_Space", /*closeEntity=*/true,
                            /*reuseOpenBlock=*/false),
              Acad::eOk);
    return id;
}

// The base constructor has already registered the bar classes and made db the working drawing;
// this adds the classes of the objects that refer to a definition.
BarUsersDrawing::BarUsersDrawing() {
    registerFormworkClasses();
    registerCutViewClasses();
    registerBarCutClasses();
    registerSummaryClasses();
}

AcDbObjectId BarUsersDrawing::addDefinition(std::unique_ptr<OmRcBarDefinition> definition) {
    AcDbObjectId id;
    EXPECT_EQ(db.addAcDbObject(id, definition.get()), Acad::eOk);
    // The database owns the object once it is added, so the pointer is released and closed, not
    // deleted.
    definition.release()->close();
    return id;
}

AcDbObjectId BarUsersDrawing::fileDefinition(std::unique_ptr<OmRcBarDefinition> definition) {
    return fileDefinitionIn(&db, std::move(definition));
}

AcDbObjectId fileDefinitionIn(AcDbDatabase* drawing,
                              std::unique_ptr<OmRcBarDefinition> definition) {
    // Built only for this effect, and before the lookup below, which would otherwise find no entry
    // in a new drawing.
    OmRcItemsRegister items(drawing); // makes the bar dictionary when it is missing
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(drawing->getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
    AcDbObject* object = nullptr;
    // Open for write, because setAt adds an entry to it.
    EXPECT_EQ(named->getAt(L"OMRC_BAR_DICT", object, AcDb::kForWrite), Acad::eOk);
    named->close();
    AcDbDictionary* bars = AcDbDictionary::cast(object);
    AcDbObjectId id;
    // The item text is the key, so it must be set before the definition is filed. setAt also adds
    // the definition to the drawing and gives its id.
    EXPECT_EQ(bars->setAt(definition->getItem(), definition.get(), id), Acad::eOk);
    bars->close();
    definition.release()->close();
    return id;
}

AcDbObjectId BarUsersDrawing::addFormwork(double elements) {
    auto* formwork = new OmRcFormwork();
    formwork->elementCountValue = elements;
    return appendToModelSpace(formwork);
}

// A null formwork id is allowed and makes a cut that no formwork lists.
AcDbObjectId BarUsersDrawing::addCut(AcDbObjectId formworkId) {
    auto* cut = new OmRcFormworkCut();
    cut->setFormworkId(formworkId);
    const AcDbObjectId cutId = appendToModelSpace(cut);
    // The formwork lists its cuts, as the one the cut names does.
    if (!formworkId.isNull()) {
        // The pointer closes the formwork at the end of this block, so later calls can open it
        // again.
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        EXPECT_EQ(formwork.openStatus(), Acad::eOk);
        formwork->cutIds.append(cutId);
    }
    return cutId;
}

// Links the row from both sides: the cut lists the row, and the definition lists the cut, not the
// row, as its owner. Each of the two is closed again before the id is returned.
AcDbObjectId BarUsersDrawing::addRow(AcDbObjectId definitionId, AcDbObjectId cutId,
                                     std::initializer_list<int> bars) {
    // One bar per index: {0, 0, 1} makes three bars with two gaps of 10 on a path 30 long, the
    // last bar showing variant 1.
    const AcDbObjectId rowId = appendToModelSpace(new TestRow(definitionId, cutId, bars));
    OmRcFormworkCut* cut = nullptr;
    EXPECT_EQ(acdbOpenObject(cut, cutId, AcDb::kForWrite), Acad::eOk);
    cut->barReferences.append(rowId);
    cut->close();
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    definition->addOwnerId(cutId);
    definition->close();
    return rowId;
}

// Builds from the inside out: the bar cuts are appended first so the view can hold their ids, then
// the view, whose id the formwork lists. The formwork must exist, unlike in addCut; an empty
// placement list gives a view without bar cuts.
AcDbObjectId BarUsersDrawing::addCutView(AcDbObjectId formworkId,
                                         std::initializer_list<AcDbObjectId> placements) {
    auto* view = new Miradex();
    view->formworkId = formworkId;
    for (AcDbObjectId placementId : placements) {
        auto* barCut = new OmRcBarCut();
        barCut->setBarReferenceId(placementId);
        view->barCutIds.append(appendToModelSpace(barCut));
    }
    const AcDbObjectId viewId = appendToModelSpace(view);
    OmRcFormwork* formwork = nullptr;
    EXPECT_EQ(acdbOpenObject(formwork, formworkId, AcDb::kForWrite), Acad::eOk);
    formwork->cutViewIds.append(viewId);
    formwork->close();
    return viewId;
}

AcDbObjectId BarUsersDrawing::addSummary(AcDbObjectId definitionId) {
    const AcDbObjectId summaryId = appendToModelSpace(new Korvane());
    OmRcBarDefinition* definition = nullptr;
    // Open for write, as the summary is added to the definition's own list.
    EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(definition->addSummaryId(summaryId), Acad::eOk);
    definition->close();
    return summaryId;
}

void BarUsersDrawing::erase(AcDbObjectId id, bool erasing) {
    AcDbObject* object = nullptr;
    // Opening erased objects is what lets erasing = false bring one back. A failed open ends the
    // function here, before the null pointer is used.
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, /*openErased=*/true), Acad::eOk);
    EXPECT_EQ(object->erase(erasing), Acad::eOk);
    object->close();
}

// The result belongs to the caller and is in no drawing yet; the item text given here is the key
// fileDefinition files it under.
std::unique_ptr<OmRcBarDefinition> makeBar(std::initializer_list<AcGePoint3d> points,
                                           const ACHAR* item, const ACHAR* text1) {
    auto definition = makeDefinition(points);
    // 10 mm, written in metres.
    definition->diameter = 0.01;
    definition->item = std::wstring(item);
    definition->text1 = std::wstring(text1);
    // Both lists start empty, ready for the owners and summaries that tests add.
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
    // Comes last, so the geometry is computed from the points and the diameter set above.
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    return definition;
}

} // namespace omrc::test
