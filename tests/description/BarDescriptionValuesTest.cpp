// The values a bar description gives itself: bars of its item in the
// formwork ("&T"), bars pointed at ("&B"), its item number and formwork; and
// the joint text of several bar cuts that a plain description shows.
#include "description/OmShBarDescription.h"

#include "bar/rows/OmRcBarRowReference.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/DescriptionClasses.h"
#include "description/DescriptionTemplate.h"
#include "description/MakeString.h"
#include "description/OmShBarDescriptionPlain.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/QuietEntity.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/Transcript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace omrc::test {
namespace {

ACHAR* ownedCopy(const std::wstring& text) {
    auto* copy = new ACHAR[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/// A row whose owner, definition and bar count the test gives.
class FixedRow : public OmRcBarRowReference {
public:
    FixedRow(AcDbObjectId owner, AcDbObjectId definition, int bars)
        : owner(owner), definition(definition), bars(bars) {}
    AcDbObjectId getOwnerId() const override { return owner; }
    AcDbObjectId getDefinitionId() const override { return definition; }
    int getBarCount(bool) const override { return bars; }

private:
    AcDbObjectId owner;
    AcDbObjectId definition;
    int bars;
};

/// An entity of the family that answers the item ("&I") with its text.
class ItemEntity : public QuietEntity<OmVxEntity> {
public:
    explicit ItemEntity(std::wstring item) : item(std::move(item)) {}
    Adesk::Int32 getPlaceholderValue(unsigned int code, ACHAR** text) override {
        if (code != 1)
            return 1;
        *text = ownedCopy(item);
        return 0;
    }

private:
    std::wstring item;
};

/// A bar cut whose bar count ("&N") and spacing ("&A") the test gives, or
/// that throws when asked for its count.
class CountedCut : public OmRcBarCut {
public:
    CountedCut(AcDbObjectId definition, AcDbObjectId placement, AcDbObjectId formworkCut, int bars,
               std::wstring spacing = L"100")
        : OmRcBarCut(definition, placement, formworkCut, /*placementMatrix=*/nullptr, AcGePlane(),
                     AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId()),
          bars(bars), spacing(std::move(spacing)) {}
    Adesk::Int32 getPlaceholderValue(unsigned int code, ACHAR** text) override {
        if (code == 2 && throwing)
            throw std::runtime_error("count");
        if (code != 2 && code != 3)
            return OmRcBarCut::getPlaceholderValue(code, text);
        *text = ownedCopy(code == 2 ? std::to_wstring(bars) : spacing);
        return 0;
    }
    bool throwing = false;

private:
    int bars;
    std::wstring spacing;
};

class BarDescriptionValues : public CutTest {
protected:
    AcDbObjectId addCut(AcDbObjectId placement, AcDbObjectId formworkCut) {
        auto* cut =
            new OmRcBarCut(definitionId, placement, formworkCut, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->setCutViewId(viewId);
        return appendToModelSpace(cut);
    }

    /// A description in the drawing with one node of lines to the objects,
    /// each at its point.
    AcDbObjectId addDescription(AcDbObjectId described,
                                std::initializer_list<std::pair<AcDbObjectId, AcGePoint3d>> lines) {
        auto* description = new OmShBarDescription();
        description->describedId = described;
        if (lines.size() > 0) {
            auto node = std::make_unique<OmShRefLineNode>();
            for (const auto& [id, point] : lines) {
                auto line = std::make_unique<OmShRefLine>();
                line->setObjectId(id);
                line->appendPoint(point);
                node->appendLine(std::move(line));
            }
            description->referenceLines.appendNode(std::move(node));
        }
        return appendToModelSpace(description);
    }

    /// The value text of the code, or "(none)" with the answer.
    static std::wstring valueOf(AcDbObjectId descriptionId, unsigned int code) {
        AcDbObjectPointer<OmShBarDescription> description(descriptionId, AcDb::kForRead);
        ACHAR* text = nullptr;
        const Adesk::Int32 status = description->getPlaceholderValue(code, &text);
        const std::unique_ptr<ACHAR[]> owned(text);
        if (status != 0)
            return L"(none " + std::to_wstring(status) + L")";
        return owned.get();
    }

    static void erase(AcDbObjectId id) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
        ASSERT_EQ(entity->erase(), Acad::eOk);
    }
};

TEST_F(BarDescriptionValues, BarsOfTheItemInTheFormworkAndBarsPointedAt) {
    // The item: a placement in the first cut (from the fixture), one in a
    // second cut of the formwork and a row of 5 there. Not counted: another
    // item, another formwork, an erased placement.
    const AcDbObjectId secondCutId = drawing.addCut(formworkId);
    drawing.addPlacement(definitionId, secondCutId);
    appendToModelSpace(new FixedRow(secondCutId, definitionId, /*bars=*/5));
    drawing.addPlacement(drawing.addBar({{0, 0, 0}, {2, 0, 0}}), formworkCutId);
    drawing.addPlacement(definitionId, drawing.addCut(drawing.addFormwork(2.0)));
    erase(drawing.addPlacement(definitionId, secondCutId));
    const AcDbObjectId cutId = addCut(placementId, formworkCutId);

    const AcDbObjectId byCut = addDescription(cutId, {});
    const AcDbObjectId byPlacement = addDescription(placementId, {});
    const AcDbObjectId byLine = addDescription({}, {{cutId, {0, 0, 0}}});
    const AcDbObjectId unplaced = addDescription(formworkCutId, {});
    const struct {
        const char* name;
        AcDbObjectId description;
        unsigned int code;
        std::wstring value;
    } cases[] = {
        {"&T of a described cut", byCut, 5, L"7"},
        {"&T1 of a described placement", byPlacement, 10, L"7"},
        {"&T2 of the first line's cut", byLine, 11, L"7"},
        {"&T of an object without a formwork cut", unplaced, 5, L"(none 1)"},
        {"another code", byCut, 3, L"(none 1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(c.description, c.code), c.value) << c.name;

    // Two positions of one row cut, one of them pointed at twice.
    AcGeMatrix3d first;
    AcGeMatrix3d second = AcGeMatrix3d::translation(AcGeVector3d(0, 1, 0));
    AcArray<AcGeMatrix3d*> matrices;
    matrices.append(&first);
    matrices.append(&second);
    const AcDbObjectId rowCutId = appendToModelSpace(
        new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices, AcGePlane(),
                          AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId()));
    const AcDbObjectId pointing =
        addDescription({}, {{rowCutId, {0, 0, 0}}, {rowCutId, {0, 1, 0}}, {rowCutId, {0, 0, 0}}});
    EXPECT_EQ(valueOf(pointing, 9), L"2");
}

TEST_F(BarDescriptionValues, AnErasedDescribedObjectIsDroppedForTheFirstLinesObject) {
    const AcDbObjectId cutId = addCut(placementId, formworkCutId);
    const AcDbObjectId goneCutId = addCut(placementId, formworkCutId);
    const AcDbObjectId withLine = addDescription(goneCutId, {{cutId, {0, 0, 0}}});
    const AcDbObjectId withoutLines = addDescription(goneCutId, {});
    erase(goneCutId);

    EXPECT_EQ(valueOf(withLine, 5), L"1");
    EXPECT_EQ(valueOf(withoutLines, 5), L"(none 16)") << "nothing is written";
    for (AcDbObjectId id : {withLine, withoutLines}) {
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        ASSERT_EQ(description.openStatus(), Acad::eOk) << "the description stays";
        EXPECT_TRUE(description->getDescribedObjectId().isNull());
    }
}

TEST_F(BarDescriptionValues, ItemNumberAndFormwork) {
    const struct {
        const ACHAR* item;
        Acad::ErrorStatus status;
        int number;
    } items[] = {
        {L"12", Acad::eOk, 12},
        {L"7b", Acad::eOk, 7},
        {L"", Acad::eNotApplicable, -1},
    };
    for (const auto& c : items) {
        const AcDbObjectId id = addDescription(appendToModelSpace(new ItemEntity(c.item)), {});
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        int number = -1;
        EXPECT_EQ(description->getItemNumber(&number), c.status) << c.item;
        EXPECT_EQ(number, c.number) << c.item;
    }

    // The formwork of a described bar cut; no formwork for anything else.
    AcDbObjectId formwork;
    {
        AcDbObjectPointer<OmShBarDescription> description(
            addDescription(addCut(placementId, formworkCutId), {}), AcDb::kForRead);
        EXPECT_EQ(description->getFormworkId(&formwork), Acad::eOk);
        EXPECT_EQ(formwork, formworkId);
    }
    hostTranscript().clear();
    {
        AcDbObjectPointer<OmShBarDescription> description(
            addDescription(appendToModelSpace(new ItemEntity(L"1")), {}), AcDb::kForRead);
        EXPECT_EQ(description->getFormworkId(&formwork), Acad::eOk);
        EXPECT_TRUE(formwork.isNull());
    }
    EXPECT_THAT(hostTranscript().text(),
                testing::HasSubstr(L"\"..\\..\\..\\..\\Shared module\\Description\\Description_ARX"
                                   L"\\OmShBarDescription\", flags 48, main window]\n"
                                   L"Error 'Object is not a OmRcEntity' on line 2435."));
    {
        AcDbObjectPointer<OmShBarDescription> description(addDescription({}, {}), AcDb::kForRead);
        formwork = formworkId;
        EXPECT_EQ(description->getFormworkId(&formwork), Acad::eOk);
        EXPECT_TRUE(formwork.isNull()) << "nothing to open";
    }
}

class JointText : public BarDescriptionValues {
protected:
    void SetUp() override {
        BarDescriptionValues::SetUp();
        registerDescriptionLookupClasses();
    }

    AcDbObjectId addCounted(AcDbObjectId placement, int bars, std::wstring spacing = L"100",
                            CountedCut** made = nullptr) {
        auto* cut =
            new CountedCut(definitionId, placement, formworkCutId, bars, std::move(spacing));
        if (made != nullptr)
            *made = cut;
        return appendToModelSpace(cut);
    }

    /// The joint text of the cuts through a plain description's expansion.
    std::wstring jointText(const ACHAR* templateText, const AcDbObjectIdArray& ids) {
        OmShBarDescriptionPlain description;
        description.describedIds = ids;
        std::wstring text = L"(untouched)";
        description.expandTemplate(templateText, &text);
        return text;
    }

    /// The expansion of the template for one cut.
    std::wstring expansionFor(const ACHAR* templateText, AcDbObjectId cutId) {
        OmShBarDescription description;
        ACHAR* text = nullptr;
        expandTemplateOf(templateText, &text, cutId, &description, /*spans=*/nullptr,
                         /*prefixOnlyWithCounts=*/false);
        const std::unique_ptr<ACHAR[]> owned(text);
        return owned != nullptr ? owned.get() : L"";
    }

    /// A placement of a definition as the fixture's with another diameter.
    AcDbObjectId addThickerPlacement() {
        const AcDbObjectId id = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForWrite);
            // A definition without owners answers so, and stores it all the same.
            definition->setDiameter(/*diameter=*/0.032, /*force=*/true, /*itemBuffer=*/nullptr,
                                    /*equalId=*/nullptr, /*transform=*/nullptr);
            EXPECT_EQ(definition->getDiameter(), 0.032);
        }
        return drawing.addPlacement(id, formworkCutId);
    }
};

TEST_F(JointText, CutsThatReadTheSameFormOneGroupWithSummedCounts) {
    const AcDbObjectId a = addCounted(placementId, /*bars=*/1);
    const AcDbObjectId b = addCounted(placementId, /*bars=*/1);
    const AcDbObjectId c = addCounted(placementId, /*bars=*/5);
    const AcDbObjectId d = addCounted(addThickerPlacement(), /*bars=*/2);
    const std::wstring rest = expansionFor(L"&P&S&D1", a);
    const std::wstring restThicker = expansionFor(L"&P&S&D1", d);
    ASSERT_NE(rest, restThicker);

    AcDbObjectIdArray ids;
    for (AcDbObjectId id : {a, b, c})
        ids.append(id);
    EXPECT_EQ(jointText(L"&N&P&S&D1", ids), L"7" + rest);
    ids.insertAt(/*index=*/1, d);
    EXPECT_EQ(jointText(L"&N&P&S&D1", ids), L"7" + rest + L" + 2" + restThicker);
    EXPECT_EQ(jointText(L"&P&S&D1", ids), rest + L" + " + restThicker)
        << "without counts the first cut's text stays";

    // With a spacing the cuts of one definition group by their texts.
    const AcDbObjectId wide = addCounted(placementId, /*bars=*/3, L"200");
    ids.setLogicalLength(0);
    for (AcDbObjectId id : {a, wide, c})
        ids.append(id);
    const std::wstring joint = jointText(L"&N x &A1", ids);
    EXPECT_THAT(joint, testing::StartsWith(L"6 x "));
    EXPECT_THAT(joint, testing::HasSubstr(L" + 3 x "));
}

TEST_F(JointText, ANonCutEmptiesTheTextAndAnExceptionShowsTheBox) {
    CountedCut* cut = nullptr;
    AcDbObjectIdArray ids;
    ids.append(addCounted(placementId, /*bars=*/1, L"100", &cut));
    ids.append(formworkCutId);
    EXPECT_EQ(jointText(L"&N", ids), L"");

    ids.setLogicalLength(1);
    cut->throwing = true;
    hostTranscript().clear();
    ACHAR* output = nullptr;
    makeString(L"&N", &output, ids, /*description=*/nullptr);
    delete[] output;
    EXPECT_THAT(hostTranscript().text(),
                testing::HasSubstr(L"Error 'Exception in makeString' on line "));
    EXPECT_THAT(hostTranscript().text(),
                testing::HasSubstr(L"File 'Shared module\\Description\\Description_ARX"
                                   L"\\DescStringArray'"));

    // Nothing happens without ids or a template.
    output = ownedCopy(L"kept");
    makeString(L"", &output, ids, /*description=*/nullptr);
    makeString(L"&N", &output, AcDbObjectIdArray(), /*description=*/nullptr);
    EXPECT_STREQ(output, L"kept");
    delete[] output;
}

} // namespace
} // namespace omrc::test
