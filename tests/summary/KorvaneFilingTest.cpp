// The summary's DWG and DXF forms: round trips, the forms of older versions,
// refused versions and damaged streams.
#include "summary/Korvane.h"

#include "description/OmShBarDescription.h"
#include "summary/KorvaneCut.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryLabelRecords.h"
#include "summary/VariableLengthList.h"
#include "tests/summary/DxfGroups.h"
#include "tests/summary/SummaryDrawingFiles.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/BothForms.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A memory filer that notes where each Int32 and UInt32 was written.
class NotingFiler : public DwgMemoryFiler {
public:
    using DwgMemoryFiler::DwgMemoryFiler;
    // Notes the stream position before the base call moves it, so the entry is the offset of the
    // value's first byte and can be passed to patch() as it is. The value itself is filed
    // unchanged.
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override {
        int32At.push_back(static_cast<std::size_t>(tell()));
        return DwgMemoryFiler::writeInt32(value);
    }
    // Kept in a list of its own, so a field is found by its order among the unsigned values alone,
    // however many signed ones lie between.
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override {
        uint32At.push_back(static_cast<std::size_t>(tell()));
        return DwgMemoryFiler::writeUInt32(value);
    }
    std::vector<std::size_t> int32At;
    std::vector<std::size_t> uint32At;
};

/// A memory filer that keeps each block of a template's size written.
class TemplateBlockFiler : public DwgMemoryFiler {
public:
    using DwgMemoryFiler::DwgMemoryFiler;
    // Blocks are recognised by their length only: a block of another kind with kTemplateLength
    // bytes would be collected too and upset the comparison with exactly four templates. The bytes
    // are copied, since the buffer belongs to the caller.
    Acad::ErrorStatus writeBytes(const void* buffer, Adesk::UIntPtr count) override {
        const auto* raw = static_cast<const Adesk::UInt8*>(buffer);
        if (count == Korvane::kTemplateLength)
            blocks.emplace_back(raw, raw + count);
        return DwgMemoryFiler::writeBytes(buffer, count);
    }
    std::vector<std::vector<Adesk::UInt8>> blocks;
};

/// The four templates' texts, in their saved order.
std::vector<std::wstring> templateTexts(const Korvane& summary) {
    std::vector<std::wstring> texts;
    for (const Korvane::Template* held : {&summary.labelTemplate, &summary.secondaryLabelTemplate,
                                          &summary.radiusTemplate, &summary.bendDiameterTemplate})
        texts.emplace_back(held->view());
    return texts;
}

// Overwrites in place, so the length and all other offsets stay as they were. The type of the
// argument decides how many bytes change: callers must pass the field's exact type, and the offset
// plus that size must lie within the bytes, as nothing here checks it.
template <class Value>
void patch(std::vector<Adesk::UInt8>* bytes, std::size_t offset, Value value) {
    std::memcpy(bytes->data() + offset, &value, sizeof value);
}

// Makes the stream longer, so offsets noted behind the insertion no longer fit afterwards.
// Repeated calls with one offset put the latest value in front: inserting A and then B at 10
// leaves B, A.
template <class Value>
void insertAt(std::vector<Adesk::UInt8>* bytes, std::size_t offset, Value value) {
    const auto* raw = reinterpret_cast<const Adesk::UInt8*>(&value);
    bytes->insert(bytes->begin() + static_cast<std::ptrdiff_t>(offset), raw, raw + sizeof value);
}

// Holds one drawing with a bar definition and a formwork, and the helpers that turn a summary into
// bytes and back. All filers here are bound to that same drawing, so the ids written and the ids
// read belong to one database.
class KorvaneFilingTest : public testing::Test {
protected:
    KorvaneFilingTest() {
        auto definition = makeDefinition({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}});
        // A drawing's file holds no bar of no diameter: its readers refuse it.
        definition->diameter = 12;
        definitionId = drawing.addDefinition(std::move(definition));
        formworkId = drawing.addFormwork(2.0);
    }

    /// A summary with every list and field filled, as a rebuild and the
    /// settings leave it.
    std::unique_ptr<Korvane> fullSummary(bool withDescription = true) {
        auto summary = std::make_unique<Korvane>();
        summary->vertices = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
        summary->bulges = {0.0, 0.5, 0.0};
        summary->vertexKinds = {1, 2, 32};
        // The five text lists describe the same two texts by index. The stream has one count for
        // texts and one for placements, not one for each list, so a text added here needs an entry
        // in all five.
        summary->textPositions = {{5, 1, 0}, {11, 2, 0}};
        summary->textDirections = {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis};
        summary->texts = {L"100", L"R=5 \x00e9"};
        summary->textMatrices.push_back(std::make_unique<AcGeMatrix3d>());
        summary->textMatrices.push_back(
            std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0))));
        summary->textFlags = {0, Korvane::kTextHidden};
        summary->referenceIds.append(formworkId);
        summary->formworkIds.append(formworkId);
        summary->arcDimensions.push_back(std::make_unique<DimensionItem>());
        // A null entry between filled ones is deliberate: the round trip has to bring it back as
        // null at the same index, neither dropping it nor making an empty item of it.
        summary->arcDimensions.push_back(nullptr);
        summary->arcDimensions[0]->offset = 0.25;
        summary->bendDimensions.push_back(std::make_unique<DimensionItem>());
        summary->labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
        summary->labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
        // Makes the second segment the labelled one. The test of refused values clears the
        // direction of this same entry, so the two must keep the same index.
        summary->labelDirections[1]->flags = 1;
        summary->obliqueLabels.push_back(std::make_unique<ObliqueLabel>());
        summary->obliqueLabels[0]->secondTextIndex = 1;
        summary->hasEndHook = true;
        summary->drawBarWidth = true;
        summary->openingOn = true;
        summary->itemColor = 3;
        summary->createdFlag = 1;
        // With all 32 bits set, a form that narrows the value or loses the top bit gives back
        // something different.
        summary->updateFlags = 0xFFFFFFFFu;
        summary->barDiameter = 0.012;
        summary->filletDiameter = 0.032;
        summary->textOffset = 0.8;
        summary->textHeight = 2.0;
        summary->textWidthFactor = 0.9;
        // The two angles differ on purpose: versions that file a single angle give 0.3 for both on
        // reading, later ones 0.3 and 0.4. Equal values would hide which was read.
        summary->openingAngle1 = 0.3;
        summary->openingAngle2 = 0.4;
        summary->baseDirection = AcGeVector3d::kXAxis;
        summary->referencePoint = AcGePoint3d(1, 2, 3);
        summary->definitionId = definitionId;
        summary->sourceId = formworkId;
        // The layer table's id merely serves as a live id of this drawing for the round trips in
        // memory. The tests that save a whole drawing replace it with a null linetype and a real
        // text style.
        summary->linetypeId = drawing.db.layerTableId();
        summary->textStyleId = drawing.db.layerTableId();
        summary->labelTemplate = L"&N&P&S&D1/&L1 - &T ks";
        summary->secondaryLabelTemplate = L"&N&P&S&D1/&L1";
        summary->radiusTemplate = L"R=&R1";
        summary->bendDiameterTemplate = L"d=&D1";
        summary->placement = AcGeMatrix3d::translation(AcGeVector3d(4, 5, 0));
        summary->definitionMatrix = AcGeMatrix3d::translation(AcGeVector3d(-1, 0, 0));
        summary->isBaseDefinition = true;
        summary->descriptionOnSecondary = false;
        summary->labelBendDiameters = 1;
        summary->arcRecords.push_back(std::make_unique<SummaryArcRecord>());
        summary->arcRecords[0]->radius = 7.0;
        summary->openingCount1 = 2;
        summary->openingCount2 = 3;
        // One layer only, so the list's length after reading is 1 where the version files layers
        // and 0 where it does not.
        summary->layerFilter.append(drawing.db.clayer());
        if (withDescription) {
            // Made as a summary makes its description: with the drawing's
            // defaults, which the DXF form names.
            summary->description = std::make_unique<OmShBarDescription>();
            summary->description->setDatabaseDefaults(&drawing.db);
        }
        return summary;
    }

    // Returns the whole form, the entity's part included, which is what readDwg() needs. A failed
    // write is reported without stopping the test, because a function that returns a value cannot
    // use ASSERT.
    std::vector<Adesk::UInt8> dwgBytes(const Korvane& summary) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(summary.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }

    /// The summary's own part of its DWG form, after the entity's.
    std::vector<Adesk::UInt8> ownDwgBytes(const Korvane& summary) {
        DwgMemoryFiler header(&drawing.db);
        // The qualified call bypasses the override and writes the entity's part alone. Its length
        // is then cut from the front of the full form, which works only as long as the summary
        // files the entity's part first.
        summary.OmRcEntity::dwgOutFields(&header);
        std::vector<Adesk::UInt8> bytes = dwgBytes(summary);
        bytes.erase(bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(header.bytes().size()));
        return bytes;
    }

    // Passes the reader's status on without checking it, so that tests of damaged streams can
    // compare it. After a failure the target may be partly filled.
    Acad::ErrorStatus readDwg(const std::vector<Adesk::UInt8>& bytes, Korvane* target) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return target->dwgInFields(&filer);
    }

    BarUsersDrawing drawing;
    AcDbObjectId definitionId;
    AcDbObjectId formworkId;
};

// Both forms carry the description, so that a summary read back from either
// draws its label.
TEST_F(KorvaneFilingTest, BothFormsKeepEverythingWithTheDescription) {
    const std::unique_ptr<Korvane> source = fullSummary();
    // These three values differ from a description freshly made with defaults. A reader that only
    // built a new description, without reading the filed one, would fail the checks on the count
    // of 1 and the radius of 2.5.
    source->description->addBubbleText(L"&I");
    source->description->addTextLine(L"&N");
    source->description->bubbleRadius = 2.5;
    forBothForms([&](FilerForm form) {
        Korvane target;
        ASSERT_EQ(roundTripOn(form, *source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
        // Comparing the bytes covers the filed fields without listing them, but a value that is
        // lost before it reaches the bytes could go unseen. The checks on single members below
        // look at the target itself.
        EXPECT_EQ(ownDwgBytes(target), ownDwgBytes(*source));
        ASSERT_NE(target.description, nullptr);
        EXPECT_EQ(target.description->bubbleTextCount, 1);
        EXPECT_EQ(target.description->bubbleRadius, 2.5);
        ASSERT_EQ(target.arcDimensions.size(), 2u);
        EXPECT_EQ(target.arcDimensions[1], nullptr) << "a missing item stays missing";
        EXPECT_EQ(target.texts[1], L"R=5 \x00e9");
        EXPECT_EQ(target.textFlags[1], Korvane::kTextHidden);
        EXPECT_EQ(*target.textMatrices[1], AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0)));
    });
}

// The definition's frame is filed as sixteen reals, so that one that is not
// finite is noticed: no save writes it, and a drawing file holding it is
// refused on opening instead of filling the placement with infinities.
TEST_F(KorvaneFilingTest, ADefinitionFrameThatIsNotFiniteIsNoticedInBothDirections) {
    const std::unique_ptr<Korvane> source = fullSummary(/*withDescription=*/false);
    // Element (1, 3) is the Y part of the translation. One bad real among the sixteen has to be
    // enough, whatever the other fifteen hold.
    source->definitionMatrix(1, 3) = std::numeric_limits<double>::quiet_NaN();
    Korvane target;
    expectNonFiniteNoticedBothWays(*source, target, &drawing.db);
}

// An object of an older version is written to the DXF form in the current
// form.
TEST_F(KorvaneFilingTest, TheDxfFormOfAnOlderVersionIsTheCurrentOne) {
    const std::unique_ptr<Korvane> source = fullSummary();
    // Only the object's version is lowered; its fields stay full. The DXF form still states 9, and
    // so the object read from it has version 9.
    source->version = 5;
    Korvane old;
    ASSERT_EQ(dxfRoundTripOn(*source, old, AcDb::kFileFiler, &drawing.db), Acad::eOk);
    EXPECT_EQ(old.version, 9u);
    // Compared with a fresh full summary, not with the source: the source still has version 5, and
    // its DWG form would be that of version 5.
    EXPECT_EQ(ownDwgBytes(old), ownDwgBytes(*fullSummary()));
}

TEST_F(KorvaneFilingTest, DrawingsWithASummarySaveTheSameBytesAgainInBothForms) {
    std::unique_ptr<Korvane> made = fullSummary();
    // The in-memory round trips accept ids that merely exist. For a whole drawing the reference
    // list is emptied, the linetype set to null and the style set to a true text style.
    made->referenceIds.setLogicalLength(0);
    made->linetypeId = AcDbObjectId::kNull;
    made->textStyleId = drawing.db.textstyle();
    // The drawing takes the object over here, so from now on it is reached through its id and not
    // through the pointer.
    const AcDbObjectId summaryId = appendToModelSpace(made.release());
    expectSummarySettlesInBothForms<Korvane>(
        drawing.db, summaryId, [&](const Korvane& summary, DrawingForm form) {
            EXPECT_EQ(summary.vertices.size(), 3u);
            EXPECT_EQ(summary.texts[1], L"R=5 \x00e9");
            // Ids belong to one database, and the summary checked may come from an opened copy.
            // Handles are stored in the file, so they can be compared between the two.
            EXPECT_EQ(summary.definitionId.handle(), definitionId.handle());
            EXPECT_NE(summary.description, nullptr) << formName(form);
        });
    expectCleanEzdxfAudit(drawing.db, "KORVANE");
}

// Summaries holding values no drawing can, as another program may write
// them, one of each class: each form's reader leaves each out, naming it and
// its fault, and opens the rest, which saves the same bytes again.
TEST_F(KorvaneFilingTest, EachSummaryHoldingAValueNoDrawingHoldsIsLeftOutOfTheDrawingOpened) {
    // Fills in the values that a plainly constructed summary needs to be drawable, so that the one
    // value spoiled afterwards is the only fault to be named. It returns the pointer it was given,
    // which is why the casts back to the derived classes below are valid.
    const auto made = [this](Korvane* summary) {
        // Summaries from fullSummary() keep their three vertices, because their bulges and kinds
        // are matched to them by index.
        if (summary->vertices.empty())
            summary->vertices = {{0, 0, 0}, {10, 0, 0}};
        summary->textHeight = 2.0;
        summary->textWidthFactor = 0.9;
        summary->baseDirection = AcGeVector3d::kXAxis;
        summary->definitionId = definitionId;
        summary->textStyleId = drawing.db.textstyle();
        return summary;
    };
    const auto plain = [&] {
        std::unique_ptr<Korvane> summary = fullSummary(/*withDescription=*/false);
        summary->linetypeId = AcDbObjectId::kNull;
        return made(summary.release());
    };
    struct Case {
        const char* name;
        Korvane* summary;
        std::wstring fault;
    };
    auto* ring = static_cast<KorvaneRing*>(made(new KorvaneRing(AcDbObjectId::kNull)));
    ring->xAxis = AcGeVector3d();
    auto* spring = static_cast<KorvaneSpring*>(made(new KorvaneSpring(AcDbObjectId::kNull)));
    // 1e200 is finite, so a test for NaN or infinity would let it pass; it is the limit on reach
    // that refuses it. It stands in the middle, between two acceptable pitches, so the reader must
    // look past the first entry.
    spring->pitches = {0.1, 1e200, 0.0};
    auto* spatial = static_cast<KorvaneSpatial*>(made(new KorvaneSpatial(AcDbObjectId::kNull)));
    spatial->arcs.push_back(std::make_unique<SpatialArc>());
    spatial->arcs[0]->ratio = 2.0;
    auto* cut = static_cast<KorvaneCut*>(made(new KorvaneCut()));
    // The first value below the range: -1 is still accepted, -2 is not.
    cut->barIndex = -2;
    Korvane* farOut = plain();
    farOut->vertices[1].x = 1e200;
    Korvane* flat = plain();
    flat->textHeight = 0.0;
    Korvane* unlabelled = plain();
    // Index 1 is the direction that fullSummary() flags as labelled, and the fault expected is
    // that of a labelled segment.
    unlabelled->labelDirections[1]->direction = AcGeVector3d();
    const std::vector<Case> cases = {
        {"a point of the outline at 1e200", farOut,
         L"its outline vertex is beyond the drawing's reach"},
        {"a text height of 0", flat, L"its text height 0 is not above 0"},
        {"a labelled segment of no direction", unlabelled,
         L"its oblique label's direction has no length"},
        {"a ring's X axis of no length", ring, L"its X axis has no length"},
        {"a spring's pitch at 1e200", spring,
         L"its section pitch 1e+200 is beyond the drawing's reach"},
        {"a projected arc wider than round", spatial,
         L"its projected arc's ratio 2 is not from 0 to 1"},
        {"a cut summary's bar index below -1", cut, L"its bar index -2 is not from -1 to 65534"},
    };
    // An unspoiled summary made in the same way as three of the cases. That it survives shows the
    // others are left out for their one changed value and not for something plain() sets.
    const AcDbObjectId sound = appendToModelSpace(plain());
    // What each is named by, "object 2A (KorvaneRing): ...".
    std::vector<std::wstring> names;
    std::vector<AcDbHandle> handles;
    for (const Case& c : cases) {
        // The class name is read while the test still holds the object. Once it is appended, the
        // loop keeps only its handle, which also finds it in the opened copies.
        const std::wstring className = c.summary->isA()->name();
        handles.push_back(appendToModelSpace(c.summary).handle());
        names.push_back(L"object " + handles.back().asText() + L" (" + className + L"): ");
    }
    TempFolder folder;
    for (const DrawingForm form : kBothDrawingForms) {
        SCOPED_TRACE(formName(form));
        const auto path = folder.path() / (form == DrawingForm::dxf ? "held.dxf" : "held.cdwg");
        saveDrawing(drawing.db, form, path);
        // Starts as an error, so that an opening which leaves the status untouched cannot pass for
        // a success.
        Acad::ErrorStatus es = Acad::eDxfError;
        const std::unique_ptr<AcDbDatabase> opened = openDrawing(form, path, &es);
        ASSERT_EQ(es, Acad::eOk);
        const std::wstring said = opened->lastFileMessage();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            // The whole sentence is searched for, for example "object 2A (KorvaneRing): its X axis
            // has no length; the drawing opens without it". Handle, class and fault must therefore
            // stand together, and a fault reported for the wrong object fails.
            EXPECT_NE(said.find(names[i] + cases[i].fault + L"; the drawing opens without it"),
                      std::wstring::npos)
                << toUtf8(said);
            AcDbObjectId id;
            // Being named in the message is not enough: the handle must also find nothing in the
            // opened drawing.
            EXPECT_NE(opened->getAcDbObjectId(id, false, handles[i]), Acad::eOk);
        }
        AcDbObjectId id;
        EXPECT_EQ(opened->getAcDbObjectId(id, false, sound.handle()), Acad::eOk);
        EXPECT_FALSE(id.isErased());
        // What opened saves and opens again whole.
        const auto again = folder.path() / (form == DrawingForm::dxf ? "again.dxf" : "again.cdwg");
        saveDrawing(*opened, form, again);
        const std::unique_ptr<AcDbDatabase> reopened = openDrawing(form, again, &es);
        ASSERT_EQ(es, Acad::eOk);
        // An empty message on the second opening shows that the first save wrote none of the
        // refused summaries again.
        EXPECT_EQ(reopened->lastFileMessage(), L"");
    }
}

// The source keeps its description and its definition's id in memory; only the definition is
// erased. What the target lacks is therefore due to the filing and not to the source.
TEST_F(KorvaneFilingTest, ASummaryOfAnErasedDefinitionLosesItsDescription) {
    const std::unique_ptr<Korvane> source = fullSummary();
    {
        OmRcBarDefinition* definition = nullptr;
        ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(definition->erase(), Acad::eOk);
        // Closed before the round trip, since an object still open for write could not be opened
        // by the filing code that looks at the definition.
        definition->close();
    }
    Korvane target;
    ASSERT_EQ(dwgRoundTripOn(*source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
    EXPECT_EQ(target.description, nullptr);
    // A file names no erased object: the definition's id comes back null.
    EXPECT_TRUE(target.definitionId.isNull());
}

TEST_F(KorvaneFilingTest, OlderVersionsReadTheirOwnFields) {
    struct Case {
        Adesk::UInt32 version;
        Adesk::Int32 count1;
        Adesk::Int32 count2;
        Adesk::Int32 readCount1;
        Adesk::Int32 readCount2;
        bool secondAngleIsFirst;
        const wchar_t* bendTemplate;
    };
    // The counts show what an old form can hold. Version 5 with 0 and 4 reads back as 0 and 1:
    // that the second side is open survives, the number 4 does not. Version 3 with 0 and 0 reads
    // as 0 and 1, since its form states one side or the other. From version 7 on, 2 and 3 come
    // back unchanged.
    const Case cases[] = {
        {9, 2, 3, 2, 3, false, L"d=&D1"},   {8, 2, 3, 2, 3, false, L"d=&D1"},
        {7, 2, 3, 2, 3, false, L"dbr=&D1"}, // the constructor's template
        {6, 1, 0, 1, 0, false, L"dbr=&D1"}, {5, 0, 4, 0, 1, false, L"dbr=&D1"},
        {3, 0, 0, 0, 1, true, L"dbr=&D1"}, // the side opposite the first
        {1, 1, 0, 1, 0, true, L"dbr=&D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::unique_ptr<Korvane> source = fullSummary();
        source->version = c.version;
        source->openingCount1 = c.count1;
        source->openingCount2 = c.count2;
        const std::vector<Adesk::UInt8> written = dwgBytes(*source);

        Korvane target;
        // Filled beforehand so that the reader's effect on it shows. Version 1 must clear the
        // list, while the later versions tried here must leave it alone; a target that began with
        // null could not tell the two apart.
        target.variableLengths = std::make_unique<VariableLengthList>();
        ASSERT_EQ(readDwg(written, &target), Acad::eOk);
        EXPECT_EQ(target.version, c.version);
        EXPECT_EQ(target.openingCount1, c.readCount1);
        EXPECT_EQ(target.openingCount2, c.readCount2);
        // Versions 3 and 1 have no second angle of their own, so the first, 0.3, is used for both
        // sides.
        EXPECT_EQ(target.openingAngle2, c.secondAngleIsFirst ? 0.3 : 0.4);
        EXPECT_EQ(std::wstring(target.bendDiameterTemplate.view()), c.bendTemplate);
        EXPECT_EQ(target.variableLengths == nullptr, c.version == 1);
        // Layers are filed from version 9 on and arc records from version 6 on. For older forms
        // the target's lists stay empty although the source had one entry in each.
        EXPECT_EQ(target.layerFilter.length(), c.version > 8 ? 1 : 0);
        EXPECT_EQ(target.arcRecords.size(), c.version > 5 ? 1u : 0u);
        // Saved again unedited, it writes the same version's form.
        EXPECT_EQ(dwgBytes(target), written);
    }
}

// A template keeps what a buffer of kTemplateLength characters kept: the
// text up to its first zero, cut at kTemplateLength - 1 characters. DWG files
// it as a block of kTemplateLength bytes whose last is zero, DXF as the text.
TEST_F(KorvaneFilingTest, TemplatesUnderAtAndOverTheLimitKeepAndFileTheBufferText) {
    const std::wstring longest(Korvane::kTemplateLength - 1, L'a');
    struct Case {
        std::wstring assigned;
        std::wstring held;
    };
    // The length 10 in the third case is needed: five characters, the zero and "tail". Without it
    // the string would end at the zero and the cut would not be tested. The last two cases exceed
    // the limit, by one character and by more, and both end as the longest text.
    const Case cases[] = {
        {L"", L""},         {L"R=&R1", L"R=&R1"},      {std::wstring(L"R=&R1\0tail", 10), L"R=&R1"},
        {longest, longest}, {longest + L"b", longest}, {std::wstring(250, L'a'), longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigned.size());
        Korvane source;
        for (Korvane::Template* held : {&source.labelTemplate, &source.secondaryLabelTemplate,
                                        &source.radiusTemplate, &source.bendDiameterTemplate})
            *held = c.assigned;
        const std::vector<std::wstring> expected(4, c.held);
        EXPECT_EQ(templateTexts(source), expected);

        // Narrows each wide character to one byte, which is right only because the texts of these
        // cases are plain ASCII. The rest of the block is zeros; the longest text leaves room for
        // exactly one.
        std::vector<Adesk::UInt8> block(c.held.begin(), c.held.end());
        block.resize(Korvane::kTemplateLength, 0);
        TemplateBlockFiler filer(&drawing.db);
        ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
        // Besides the contents, this fixes the number of such blocks at four and shows that the
        // bytes behind the text are zeros and not remains of a longer text.
        EXPECT_EQ(filer.blocks, std::vector<std::vector<Adesk::UInt8>>(4, block));
        Korvane fromDwg;
        ASSERT_EQ(readDwg(filer.bytes(), &fromDwg), Acad::eOk);
        EXPECT_EQ(templateTexts(fromDwg), expected);

        const DxfGroups form(source, &drawing.db);
        ASSERT_EQ(form.status, Acad::eOk);
        std::vector<std::wstring> dxfTexts;
        bool own = false;
        // A subclass marker switches collecting on or off, so text groups filed by the entity's
        // part or by another subclass are passed over and just the four templates remain.
        for (const resbuf& group : form.groups) {
            if (group.restype == AcDb::kDxfSubclass)
                own = std::wstring(group.resval.rstring) == L"Korvane";
            else if (own && group.restype == AcDb::kDxfText)
                dxfTexts.emplace_back(group.resval.rstring);
        }
        EXPECT_EQ(dxfTexts, expected);
        Korvane fromDxf;
        ASSERT_EQ(form.readInto(fromDxf, form.groups), Acad::eOk);
        EXPECT_EQ(templateTexts(fromDxf), expected);
    }
}

TEST_F(KorvaneFilingTest, NullLayersAreSkipped) {
    const std::unique_ptr<Korvane> source = fullSummary();
    // Together with the append below this gives null, layer, null: a null before and a null after
    // the real one. Skipping has to leave one entry at index 0, not a gap.
    source->layerFilter.insertAt(/*index=*/0, AcDbObjectId::kNull);
    source->layerFilter.append(AcDbObjectId::kNull);
    Korvane target;
    ASSERT_EQ(dwgRoundTripOn(*source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
    ASSERT_EQ(target.layerFilter.length(), 1);
    EXPECT_EQ(target.layerFilter[0], drawing.db.clayer());
}

// The stream of an empty summary, and where its counts stand.
class KorvaneStreamTest : public KorvaneFilingTest {
protected:
    // Writes the form of an empty summary once and notes where its numbers stand, so that a test
    // can damage one field of a copy. The entity's part is written separately first, just to learn
    // how many notes at the front belong to it.
    KorvaneStreamTest() {
        NotingFiler header(&drawing.db);
        empty.OmRcEntity::dwgOutFields(&header);
        NotingFiler filer(&drawing.db);
        EXPECT_EQ(empty.dwgOutFields(&filer), Acad::eOk);
        bytes = filer.bytes();
        // Drops the entity's notes from the front. The offsets left still count from the start of
        // the whole stream, so they index `bytes` directly without an adjustment.
        int32At.assign(filer.int32At.begin() + static_cast<std::ptrdiff_t>(header.int32At.size()),
                       filer.int32At.end());
        uint32At.assign(filer.uint32At.begin() +
                            static_cast<std::ptrdiff_t>(header.uint32At.size()),
                        filer.uint32At.end());
    }

    // The Int32 fields of an empty summary, in order.
    enum Int32Field {
        // The names index int32At, so their order must be the order in which the form writes its
        // Int32 values. They hold for the empty summary only: a filled list would add values in
        // between and shift those behind it.
        kVertices,
        kTexts,
        kPlacements,
        kRetired,
        kFormworks,
        kArcItems,
        kBendItems,
        kLabelDirections,
        kLabels,
        kCreated,
        kBendDiameters,
        kArcRecords,
        kOpening1,
        kOpening2,
        kLayers,
        // The number of names above. AWrongMarkOrANewerVersionIsRefused compares it with the
        // offsets noted, so a field added to the form without a name here is noticed.
        kInt32Fields
    };
    // The UInt32 fields, in order.
    enum UInt32Field { kMark, kVersion, kKind, kFlags, kDescription, kOldBlock, kUInt32Fields };

    Korvane empty;
    std::vector<Adesk::UInt8> bytes;
    std::vector<std::size_t> int32At;
    std::vector<std::size_t> uint32At;
};

TEST_F(KorvaneStreamTest, AWrongMarkOrANewerVersionIsRefused) {
    // If the form and the enums drift apart, the patches below would hit other fields. These two
    // checks stop the test before that.
    ASSERT_EQ(int32At.size(), static_cast<std::size_t>(kInt32Fields));
    ASSERT_EQ(uint32At.size(), static_cast<std::size_t>(kUInt32Fields));
    struct Case {
        UInt32Field field;
        Adesk::UInt32 value;
    };
    // The version tried is the first one above the current 9. Both faults give the same status, so
    // the value is printed to tell them apart.
    for (const Case& c : {Case{kMark, 2}, Case{kVersion, 10}}) {
        std::vector<Adesk::UInt8> changed = bytes;
        patch(&changed, uint32At[c.field], c.value);
        Korvane target;
        EXPECT_EQ(readDwg(changed, &target), Acad::eNewerDataVersion) << c.value;
    }
}

TEST_F(KorvaneStreamTest, CountsTheStreamCannotHoldEndTheRead) {
    // Only the fields that count items are listed. kCreated, kBendDiameters and the two openings
    // are also Int32 but hold plain values, for which no items follow in the stream.
    const Int32Field counts[] = {kVertices,  kTexts,      kPlacements, kRetired,
                                 kFormworks, kArcItems,   kBendItems,  kLabelDirections,
                                 kLabels,    kArcRecords, kLayers};
    for (Int32Field field : counts) {
        // A negative count, one far beyond the bytes there, and the largest Int32. The last also
        // guards the size check itself: multiplied by an item's size in 32 bits it would overflow
        // and could look small enough.
        for (Adesk::Int32 count : {-1, 1000000, 0x7FFFFFFF}) {
            SCOPED_TRACE(testing::Message() << "field " << field << " count " << count);
            // A fresh copy each time, so that one damaged count is the only fault in the stream.
            std::vector<Adesk::UInt8> changed = bytes;
            patch(&changed, int32At[field], count);
            Korvane target;
            EXPECT_EQ(readDwg(changed, &target), Acad::eEndOfFile);
        }
    }
}

TEST_F(KorvaneStreamTest, TheOldVariableLengthBlockIsSkippedWithinTheStream) {
    struct Case {
        Adesk::Int32 byteCount;
        std::size_t bytesThere;
        Acad::ErrorStatus expected;
    };
    // The byte count stated and the bytes really present are set apart. In the first case they
    // agree; in the third, 1000000 bytes are promised and 3 are there, and the skip must not run
    // past the end.
    const Case cases[] = {
        {3, 3, Acad::eOk},
        {-1, 0, Acad::eEndOfFile},
        {1000000, 3, Acad::eEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byteCount);
        std::vector<Adesk::UInt8> changed = bytes;
        patch(&changed, uint32At[kOldBlock], Adesk::UInt32{1});
        // The first position behind the flag, where the block begins once the flag is 1.
        std::size_t at = uint32At[kOldBlock] + sizeof(Adesk::UInt32);
        // The block is built from back to front, all at the same position: first its bytes, then
        // the count before them, then the five reals before that. Read forwards it is five reals,
        // the count, the bytes. For the first case that is 40 + 4 + 3 = 47 bytes more.
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), c.bytesThere, 0xAB);
        insertAt(&changed, at, c.byteCount);
        for (int i = 0; i < 5; ++i)
            insertAt(&changed, at, /*value=*/1.5);
        Korvane target;
        EXPECT_EQ(readDwg(changed, &target), c.expected);
        if (c.expected == Acad::eOk) {
            // Written again, the summary gives the original stream with the flag back at 0, so the
            // skip also ended exactly where the next field starts.
            EXPECT_EQ(dwgBytes(target), bytes) << "the block is not kept";
        }
    }
}

TEST_F(KorvaneStreamTest, TheRetiredListsIdsAreDropped) {
    // The ids go through a filer of their own, so that they have the same encoding as in a real
    // stream and can be put in as ready bytes.
    DwgMemoryFiler ids(&drawing.db);
    ids.writeSoftPointerId(definitionId);
    ids.writeSoftPointerId(formworkId);
    std::vector<Adesk::UInt8> changed = bytes;
    patch(&changed, int32At[kRetired], Adesk::Int32{2});
    // The ids follow their count directly. If the reader took the count but did not consume both
    // ids, all later fields would be read from the wrong place.
    const std::size_t at = int32At[kRetired] + sizeof(Adesk::Int32);
    changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), ids.bytes().begin(),
                   ids.bytes().end());
    Korvane target;
    ASSERT_EQ(readDwg(changed, &target), Acad::eOk);
    // The ids must be read past without ending up in the list that is still in use; the bytes
    // written again then show a count of 0.
    EXPECT_EQ(target.referenceIds.length(), 0);
    EXPECT_EQ(dwgBytes(target), bytes);
}

// The DXF form of an empty summary as groups, edited and read again.
class KorvaneDxfTest : public KorvaneFilingTest {
protected:
    KorvaneDxfTest() : form(empty, &drawing.db) {
        EXPECT_EQ(form.status, Acad::eOk);
        // The code is tested before the string is looked at, because resval is a union and holds a
        // string only for text groups. Positions in the tests are counted from this marker, so
        // groups of the entity's part before it do not matter.
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i].restype == AcDb::kDxfSubclass &&
                std::wstring(groups[i].resval.rstring) == L"Korvane")
                marker = i;
    }

    /// The groups from the subclass marker on, with `edit` applied, read
    /// into `target`; `refused` takes the words of a value refused.
    Acad::ErrorStatus readEdited(const std::function<void(std::vector<resbuf>&)>& edit,
                                 Korvane* target, std::wstring* refused = nullptr) {
        // The edit works on a copy of the list, so one fixture can serve several cases without one
        // change adding to another.
        std::vector<resbuf> changed = groups;
        edit(changed);
        return form.readInto(*target, changed, refused);
    }

    // Positions after the marker.
    static constexpr std::size_t kFirst = 1;
    // These positions suit an empty summary only, since items in its lists would add groups and
    // push the later ones back. A group added to the form moves all positions behind it, those
    // written as plain numbers in the last test included.
    static constexpr std::size_t kMarkAt = 2;
    static constexpr std::size_t kVersionAt = 3;
    static constexpr std::size_t kColourAt = 22;
    static constexpr std::size_t kReferencePointAt = 32;
    static constexpr std::size_t kDescriptionAt = 59;

    // The order of these members matters: `form` is made from `empty`, and `groups` refers into
    // `form`. Members are initialised in the order declared, so moving one up would use another
    // before it exists.
    Korvane empty;
    omrc::test::DxfGroups form;
    std::vector<resbuf>& groups = form.groups;
    std::size_t marker = 0;
};

// A summary without a description closes with the flag 0, as older files
// close every summary; AFirstCountWithoutMarks... reads such a form.
TEST_F(KorvaneDxfTest, OpensWithItsMarksAndClosesWithTheDescriptionFlag) {
    ASSERT_EQ(groups.size(), marker + kDescriptionAt + 1);
    // In order: -1, which no count can be and which therefore announces that marks follow, the
    // mark 1, the version 9, and the vertex count 0.
    const std::vector<Adesk::Int32> opening = {-1, 1, 9, 0};
    for (std::size_t i = 0; i < opening.size(); ++i)
        EXPECT_EQ(groups[marker + kFirst + i].resval.rlong, opening[i]);
    EXPECT_EQ(groups[marker + kColourAt].restype, AcDb::kDxfInt16);
    EXPECT_EQ(groups[marker + kReferencePointAt].restype, AcDb::kDxfXCoord);
    EXPECT_EQ(groups[marker + kDescriptionAt].restype, AcDb::kDxfInt32);
    EXPECT_EQ(groups[marker + kDescriptionAt].resval.rlong, 0);
}

TEST_F(KorvaneDxfTest, AFirstCountWithoutMarksIsTheVertexCountOfTheCurrentVersion) {
    Korvane target;
    // One vertex is put in beforehand, so that the empty list at the end shows that a count of 0
    // was read and applied.
    target.vertices = {AcGePoint3d::kOrigin};
    ASSERT_EQ(readEdited(
                  [this](std::vector<resbuf>& changed) {
                      const auto first = changed.begin() + static_cast<std::ptrdiff_t>(marker);
                      // Removes positions 1 to 3; the end of the range is not included, hence the
                      // + 1. The vertex count from position 4 then comes first, and being 0 and
                      // not -1 it is taken as a count.
                      changed.erase(first + kFirst, first + kVersionAt + 1);
                  },
                  &target),
              Acad::eOk);
    EXPECT_EQ(target.version, 9u);
    EXPECT_TRUE(target.vertices.empty());
}

TEST_F(KorvaneDxfTest, DamagedGroupsEndTheRead) {
    struct Case {
        const char* what;
        std::size_t at;
        short code;
        Adesk::Int32 value;
        Acad::ErrorStatus expected;
        /// The words of a value refused.
        std::wstring refused;
    };
    // Two kinds of fault. A mark or version that is not known is a value refused and has words to
    // report; a group of the wrong code is a broken form and has none. The colour fails although
    // 71 holds a short just as its own code does, so the code itself is checked.
    const Case cases[] = {
        // Another program's record: the reader leaves the summary out.
        {"mark 2", kMarkAt, AcDb::kDxfInt32, 2, Acad::eUndrawableFileValue,
         L"its format mark 2 is not one this program reads"},
        {"version 10", kVersionAt, AcDb::kDxfInt32, 10, Acad::eUndrawableFileValue,
         L"its data version 10 is newer than this program reads"},
        {"colour as 71", kColourAt, 71, 3, Acad::eUnexpectedDxfGroup, L""},
        {"reference point as 90", kReferencePointAt, AcDb::kDxfInt32, 0, Acad::eInvalidInput, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Korvane target;
        std::wstring refused;
        EXPECT_EQ(readEdited(
                      [&](std::vector<resbuf>& changed) {
                          resbuf& item = changed[marker + c.at];
                          item.restype = c.code;
                          // The value must go into the union member that belongs to the new code:
                          // a short for 71, a long for the others. Otherwise the case would test a
                          // garbled value in place of a wrong code.
                          if (c.code == 71)
                              item.resval.rint = static_cast<short>(c.value);
                          else
                              item.resval.rlong = c.value;
                      },
                      &target, &refused),
                  c.expected);
        // Compared for all cases, so the two broken forms must also leave the words empty.
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(KorvaneDxfTest, CountsBeyondTheGroupsEndTheRead) {
    // The counts' positions after the marker: vertices, texts, placements,
    // the retired list, formworks, arc and bend items, label directions,
    // labels, arc records, layers.
    const std::size_t counts[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 54, 58};
    // Between 12 and 54 lie single values, and 58 is directly before the closing description flag
    // at 59. Even the last count must therefore be checked against the groups left.
    for (std::size_t at : counts) {
        for (Adesk::Int32 count : {-1, 1000000}) {
            SCOPED_TRACE(testing::Message() << "position " << at << " count " << count);
            Korvane target;
            EXPECT_EQ(readEdited(
                          [&](std::vector<resbuf>& changed) {
                              // Makes sure the position still holds an Int32 before it is changed.
                              // A failure here leaves only the edit, so the read still runs on
                              // unchanged groups and the outer check fails as well.
                              ASSERT_EQ(changed[marker + at].restype, AcDb::kDxfInt32);
                              changed[marker + at].resval.rlong = count;
                          },
                          &target),
                      Acad::eUnexpectedDxfGroup);
        }
    }
}

} // namespace
