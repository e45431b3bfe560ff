// The scale text: the label at drawing scales, drawing and explode, the grip
// move and the record in both formats.
#include "tests/support/CutDrawing.h"
#include "tests/support/HostTestClasses.h"

#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "cutview/CutViewClasses.h"
#include "cutview/MiradexScale.h"

#include "host/db/AcDbExtents.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>

namespace {

using namespace omrc::test;

/// Makes `scale` the drawing scale of the current unit settings while it
/// lives.
class CurrentDrawingScale {
public:
    // The scale takes effect on construction and lasts until the end of the enclosing block, so a
    // label must be asked for its text inside that block.
    explicit CurrentDrawingScale(double scale) : settings(withScale(scale)), scope(&settings) {}

private:
    static UnitSettings withScale(double scale) {
        UnitSettings result;
        result.drawingScale = scale;
        return result;
    }
    // Must stay declared before `scope`: members are built in this order and destroyed in reverse,
    // so the settings exist for as long as `scope`, which is given their address.
    UnitSettings settings;
    UnitsAndInputs scope;
};

class MiradexScaleTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
    }

    // Every label starts at (2, 3, 0) with height 0.5 and no rotation; the tests below compare
    // against these numbers.
    static std::unique_ptr<MiradexScale> label(const ACHAR* text, double scale) {
        return std::make_unique<MiradexScale>(AcGePoint3d(2, 3, 0), text, scale, AcDbObjectId(),
                                              0.5, 0.0);
    }
};

TEST_F(MiradexScaleTest, TheLabelShowsTheDrawingScaleOverTheViewScaleToHundredths) {
    struct Case {
        double drawingScale;
        const ACHAR* text;
        double scale;
        const wchar_t* label;
    };
    // The number after the colon is drawing scale / view scale, rounded to two decimals without
    // trailing zeros: 50 / 4 gives 12.5 and 100 / 3 gives 33.33. A view scale of 0 leaves the text
    // alone, with no ratio. An empty text still keeps the space before the ratio, and 1e12 is
    // written out without an exponent.
    const Case cases[] = {
        {50, L"A", 1, L"A 1:50"},
        {50, L"A", 4, L"A 1:12.5"},
        {50, L"A", 2.5, L"A 1:20"},
        {50, L"A", 0.5, L"A 1:100"},
        {100, L"A", 3, L"A 1:33.33"},
        {50, L"", 1, L" 1:50"},
        {12.346, L"A", 1, L"A 1:12.35"},
        {12.344, L"A", 1, L"A 1:12.34"},
        {50, L"A", 0, L"A"},
        {1e12, L"A", 1, L"A 1:1000000000000"},
    };
    for (const Case& c : cases) {
        CurrentDrawingScale drawingScale(c.drawingScale);
        EXPECT_EQ(label(c.text, c.scale)->labelText(), c.label)
            << c.drawingScale << " / " << c.scale;
    }
}

TEST_F(MiradexScaleTest, DrawsAndExplodesTheLabelNotItsOwnString) {
    CurrentDrawingScale drawingScale(50);
    auto scaleText = label(L"A", /*scale=*/4);
    // Turned away from the default 0 so that the direction check below, (cos 0.5, sin 0.5), fails
    // if the rotation is dropped.
    scaleText->setRotation(0.5);

    RecordingDraw draw;
    draw.draw(scaleText.get());
    // Drawn once: the world draw answers true, and no viewport draws it again.
    const auto texts = draw.primitivesOfKind(RecordedKind::textWithStyle);
    ASSERT_EQ(texts.size(), 1U);
    for (const RecordedPrimitive* text : texts) {
        EXPECT_EQ(text->text().string, L"A 1:12.5");
        EXPECT_EQ(text->points[0], AcGePoint3d(2, 3, 0));
        EXPECT_TRUE(
            text->text().direction.isEqualTo(AcGeVector3d(std::cos(0.5), std::sin(0.5), 0)));
        EXPECT_DOUBLE_EQ(text->text().textStyle.textSize(), 0.5);
    }

    // Set only now, after drawing, to show that explode passes the entity's colour on to the
    // piece.
    scaleText->setColorIndex(3);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(scaleText->explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 1);
    // The exploded piece belongs to the caller, hence the unique_ptr. The array holds untyped
    // pointers, so the cast goes back to AcDbEntity first and only then down to AcDbText.
    std::unique_ptr<AcDbText> piece(static_cast<AcDbText*>(static_cast<AcDbEntity*>(pieces[0])));
    // isA() gives the exact run-time class, so a piece that is still a MiradexScale would fail
    // here although it could be used as a text.
    ASSERT_EQ(piece->isA(), AcDbText::desc()) << "a plain text";
    EXPECT_EQ(std::wstring(piece->textStringConst()), L"A 1:12.5");
    EXPECT_EQ(piece->position(), AcGePoint3d(2, 3, 0));
    EXPECT_NEAR(piece->rotation(), 0.5, 1e-12);
    EXPECT_EQ(piece->colorIndex(), 3);
}

TEST_F(MiradexScaleTest, ItsExtentsAreThoseOfTheLabelItDraws) {
    // A view counts its scale text in its frame: the box must hold the
    // scale, also when the text's own string is empty, as a view's is.
    CurrentDrawingScale drawingScale(20);
    for (const ACHAR* text : {L"", L"Scale"}) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        auto scaleText = label(text, /*scale=*/1);
        scaleText->setRotation(0.5);
        // The reference is a plain text holding the full label, such as "Scale 1:20", with the
        // same position, height and rotation; equal boxes mean the ratio is counted too.
        AcDbText shown(scaleText->position(), scaleText->labelText().c_str(), AcDbObjectId(),
                       scaleText->height(), scaleText->rotation());
        AcDbExtents expected;
        ASSERT_EQ(shown.getGeomExtents(expected), Acad::eOk);
        AcDbExtents extents;
        ASSERT_EQ(scaleText->getGeomExtents(extents), Acad::eOk);
        EXPECT_TRUE(extents.minPoint().isEqualTo(expected.minPoint()));
        EXPECT_TRUE(extents.maxPoint().isEqualTo(expected.maxPoint()));
    }
}

TEST_F(MiradexScaleTest, AnyGripMovesTheWholeLabel) {
    auto scaleText = label(L"A", /*scale=*/1);
    AcDbIntArray indices;
    // An index with no special meaning: whatever the grip, the offset is added to the position,
    // (2, 3, 0) + (1, 1, 0) = (3, 4, 0).
    indices.append(7);
    ASSERT_EQ(scaleText->moveGripPointsAt(indices, AcGeVector3d(1, 1, 0)), Acad::eOk);
    EXPECT_EQ(scaleText->position(), AcGePoint3d(3, 4, 0));
}

TEST_F(MiradexScaleTest, TheRecordKeepsTheTextAndTheScaleInBothFormats) {
    auto source = label(L"Scale", /*scale=*/2.5);
    using RoundTrip = Acad::ErrorStatus (*)(const AcDbObject&, AcDbObject&, AcDb::FilerType);
    // A call through a function pointer can't use default arguments, so the filer type is passed
    // explicitly below.
    for (RoundTrip roundTrip : {RoundTrip(&dwgRoundTrip), RoundTrip(&dxfRoundTrip)}) {
        MiradexScale copy;
        ASSERT_EQ(roundTrip(*source, copy, AcDb::kFileFiler), Acad::eOk);
        EXPECT_EQ(std::wstring(copy.textStringConst()), L"Scale");
        EXPECT_EQ(copy.position(), AcGePoint3d(2, 3, 0));
        EXPECT_DOUBLE_EQ(copy.height(), 0.5);
        EXPECT_DOUBLE_EQ(copy.scale, 2.5);
    }
}

TEST_F(MiradexScaleTest, ADwgRecordOfAnotherVersionIsRefusedAndAShortOneFails) {
    auto source = label(L"A", /*scale=*/2.5);
    // The DWG read stores the version, then stops with an error before the scale, so the copy
    // keeps its initial 1.0 instead of 2.5.
    source->version = 1;
    MiradexScale copy;
    EXPECT_EQ(dwgRoundTrip(*source, copy), Acad::eNewerDataVersion);
    EXPECT_EQ(copy.version, 1U);
    EXPECT_DOUBLE_EQ(copy.scale, 1.0) << "the scale is not read";

    MiradexScale dxfCopy;
    ASSERT_EQ(dxfRoundTrip(*source, dxfCopy), Acad::eOk);
    EXPECT_EQ(dxfCopy.version, 1U) << "DXF keeps the version";

    // Back to the version the reader accepts, so that the read below can fail only because of the
    // missing bytes.
    source->version = 0;
    DwgMemoryFiler out(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&out), Acad::eOk);
    std::vector<uint8_t> bytes = out.bytes();
    bytes.resize(bytes.size() - 4); // the scale cut short
    DwgMemoryFiler in(&drawing.db);
    in.setBytes(bytes);
    MiradexScale cut;
    EXPECT_NE(cut.dwgInFields(&in), Acad::eOk) << "a failed read is no success";
}

} // namespace
