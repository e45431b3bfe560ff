// The cut view's record: round trips in both formats, the older versions and
// what they are written back as, the filtered lists, damaged streams and the
// DXF group order; and the view's construction and bar cut list.
#include "tests/support/CutDrawing.h"

#include "cutview/Miradex.h"

#include "core/LayerUtilities.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Writes cut views to memory filers, reads them back and compares both the fields and the bytes.
// makeFilled builds a view with known values, dwgOf and dwgInto turn views into bytes and back,
// and olderRecord writes by hand the record of a chosen version. The DXF tests run the filer
// directly and rewind it between writing and reading. The ids come from the drawing the base
// fixture sets up. Section names are handed over as heap arrays made by newText, because the view
// takes ownership of them and frees the one it replaces.
ACHAR* newText(const wchar_t* text) {
    auto* copy = new ACHAR[std::wcslen(text) + 1];
    std::wcscpy(copy, text);
    return copy;
}

class MiradexFiling : public CutTest {
protected:
    /// A view outside the drawing with every filed field set.
    std::unique_ptr<Miradex> makeFilled() {
        auto view = std::make_unique<Miradex>(formworkId, formworkCutId, AcDbObjectId::kNull, L"A",
                                              3, 0.02);
        // The five display values 0, 2, 3, -1, 1 differ one by one from a new view's 1, 1, 1, 0,
        // 0, so a value that isn't read back shows up as its default.
        view->cutsWide = 0;
        view->cutStyle1 = 2;
        view->cutStyle2 = 3;
        view->cutStyle3 = -1;
        view->cutStyle4 = 1;
        view->setTitleStyle(2);
        view->setTitlePrefix(L"Section");
        view->setTitleBodyText(L"A - A");
        view->obliqueCutsHidden = false;
        view->setTitleLayerKey(L"TITLES");
        view->limits = std::make_unique<AcGePoint3dArray>();
        for (const AcGePoint3d& corner : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0),
                                          AcGePoint3d(4, 3, 0), AcGePoint3d(0, 3, 0)})
            view->limits->append(corner);
        // Objects the fixture already has serve as the texts, the mark and the image. The tests
        // compare these ids and don't open the objects through the view.
        view->setTitleTextId(definitionId);
        view->setScaleTextId(placementId);
        view->setSectionMarkId(viewId);
        view->cutPlane.set({0, 0, 1}, AcGeVector3d::kYAxis);
        view->depthPlane.set({0, 0.5, 1}, AcGeVector3d::kYAxis);
        view->viewDirection = AcGeVector3d(0, 0.5, 0);
        // This has to be a real bar cut, since the reader drops ids of other classes from this
        // list. Each call of makeFilled therefore adds one more bar cut to model space.
        view->addBarCut(addBarCut());
        view->formworkCutIds.append(formworkCutId);
        view->cut2dIds.append(definitionId);
        view->addShownMark(viewId);
        view->offsetVectors.append(AcGeVector3d(1, 2, 0));
        // The origin (10, 20, 0) with world axes is what the DXF and view matrix tests count on.
        view->setCoordSystem({10, 20, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                             AcGeVector3d::kZAxis);
        view->anchorOffset = AcGeVector3d(0.5, 0.25, 0);
        return view;
    }

    // A failed write is reported as a test failure, but the bytes written so far are still
    // returned.
    std::vector<uint8_t> dwgOf(const Miradex& view) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(view.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }

    // Hands back the reader's status unchecked, so that a test can also expect a failure.
    Acad::ErrorStatus dwgInto(Miradex& view, const std::vector<uint8_t>& bytes) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return view.dwgInFields(&filer);
    }

    /// The record of a view of version `version`, written by hand: the
    /// fields that version has, `barCuts` and `formworkCuts` as the lists.
    std::vector<uint8_t> olderRecord(Adesk::UInt32 version, const ACHAR* name,
                                     const AcDbObjectIdArray& barCuts,
                                     const AcDbObjectIdArray& formworkCuts) {
        Miradex base;
        // Undo's filer, which keeps erased objects in the lists.
        DwgMemoryFiler f(&drawing.db, AcDb::kUndoFiler);
        // The qualified call writes just the base class's part, which a reader takes in before the
        // view's own fields.
        base.OmRcEntity::dwgOutFields(&f);
        f.writeUInt32(23);
        f.writeUInt32(version);
        // The version checks build on one another: a version 3 record has the fields of versions 1
        // and 2 as well. The order of the writes is the format, so a field can't be moved without
        // shifting what is read after it.
        if (version >= 1) {
            f.writeBoolean(1);
            // The falling values 4, 3, 2, 1 are distinct, so two styles read in the wrong order
            // would be noticed.
            for (int style : {4, 3, 2, 1})
                f.writeInt8(static_cast<Adesk::Int8>(style));
        }
        if (version >= 2) {
            f.writeString(name);
            f.writeInt8(1);
        }
        if (version >= 3) {
            f.writeString(L"Cut");
            f.writeString(L"");
        }
        if (version >= 4)
            f.writeBool(true);
        if (version >= 5)
            f.writeString(L"LAYER");
        // Four corners are written without a count in front, so a reader has to take exactly four.
        for (int i = 0; i < 4; ++i)
            f.writePoint3d({1.0 * i, 0, 0});
        f.writeSoftPointerId(formworkId);
        f.writeSoftPointerId(AcDbObjectId::kNull);
        // Version 0 has one id fewer here, which puts the formwork cut's id one place earlier in
        // its record.
        if (version >= 1)
            f.writeSoftPointerId(AcDbObjectId::kNull);
        f.writeSoftPointerId(formworkCutId);
        f.writeSoftPointerId(AcDbObjectId::kNull);
        f.writePoint3d({0, 0, 1});
        f.writeVector3d(AcGeVector3d::kZAxis);
        f.writePoint3d({0, 0, 2});
        f.writeVector3d(AcGeVector3d::kZAxis);
        f.writeVector3d({0, 0, 1});
        // The lists go in as given, without a check of class or repeats, so a test can store ids
        // that the reader has to drop. The two null lists after them are stored as empty ones.
        OmVxEntity::dwgOutIdArray(&barCuts, &f, OmVxEntity::kSoftPointerIds);
        OmVxEntity::dwgOutIdArray(&formworkCuts, &f, OmVxEntity::kSoftPointerIds);
        OmVxEntity::dwgOutIdArray(/*ids=*/nullptr, &f, OmVxEntity::kSoftPointerIds);
        OmVxEntity::dwgOutIdArray(/*ids=*/nullptr, &f, OmVxEntity::kSoftPointerIds);
        // The number of offset vectors, followed by that one vector.
        f.writeUInt32(1);
        f.writeVector3d({3, 0, 0});
        f.writePoint3d({5, 5, 0});
        f.writeVector3d(AcGeVector3d::kXAxis);
        f.writeVector3d(AcGeVector3d::kYAxis);
        f.writeVector3d(AcGeVector3d::kZAxis);
        f.writeDouble(0.05);
        f.writeVector3d({0, 0, 0});
        return f.bytes();
    }

    /// A bar cut in model space; erased when asked.
    AcDbObjectId addBarCut(bool erased = false) {
        // An erased object keeps its id, so the id returned can still be put in a list.
        const AcDbObjectId id = appendToModelSpace(new OmRcBarCut());
        if (erased)
            drawing.erase(id);
        return id;
    }
};

TEST_F(MiradexFiling, ADwgRoundTripKeepsEveryFiledField) {
    auto written = makeFilled();
    const std::vector<uint8_t> bytes = dwgOf(*written);
    Miradex read;
    ASSERT_EQ(dwgInto(read, bytes), Acad::eOk);
    // Writing the view again must give the same bytes, which also covers fields not checked one by
    // one below. The single checks are still needed: a field missing from both the writer and the
    // reader would pass this comparison.
    EXPECT_EQ(dwgOf(read), bytes);
    EXPECT_EQ(read.version, 5u);
    EXPECT_STREQ(read.getSectionName(), L"A");
    EXPECT_STREQ(read.titleBody.get(), L"A - A");
    EXPECT_STREQ(read.titleLayerKey.get(), L"TITLES");
    EXPECT_EQ(read.getTitleStyle(), 2);
    int wide, s1, s2, s3, s4;
    EXPECT_EQ(read.getBarCutDisplay(&wide, &s1, &s2, &s3, &s4), 1);
    EXPECT_EQ(std::vector<int>({wide, s1, s2, s3, s4}), std::vector<int>({0, 2, 3, -1, 1}));
    EXPECT_EQ(read.getScale(), 0.02);
    EXPECT_EQ(read.getDefiningCutId(), formworkCutId);
    EXPECT_EQ(read.scaleTextId, placementId);
    EXPECT_EQ(read.getSectionMarkId(), viewId);
    EXPECT_EQ(read.barCutIds.length(), 1);
    EXPECT_EQ(read.limits->at(2), AcGePoint3d(4, 3, 0));
    EXPECT_EQ(read.offsetVectors.length(), 1);
    EXPECT_EQ(read.anchorOffset, AcGeVector3d(0.5, 0.25, 0));
    EXPECT_TRUE(read.getCutPlane().isEqualTo(written->cutPlane));
}

TEST_F(MiradexFiling, OlderRecordsReadWithTheirDefaultsAndStayInTheirForm) {
    const AcDbObjectIdArray none;
    struct Case {
        Adesk::UInt32 version;
        const ACHAR* name;
        bool obliqueHidden;
    };
    // Versions 0 to 4 are the older forms, 5 being the one written now. The title style and name
    // come in with version 2 and the flag for oblique cuts with version 4.
    for (const Case& c : {Case{0, nullptr, false}, Case{1, nullptr, false}, Case{2, L"", false},
                          Case{3, L"B", false}, Case{4, L"B", true}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        const std::vector<uint8_t> bytes = olderRecord(c.version, c.name, none, none);
        Miradex read;
        ASSERT_EQ(dwgInto(read, bytes), Acad::eOk);
        EXPECT_EQ(read.version, c.version);
        if (c.name == nullptr)
            EXPECT_EQ(read.getSectionName(), nullptr);
        else
            EXPECT_STREQ(read.getSectionName(), c.name) << "an empty name stays empty";
        EXPECT_EQ(read.getTitleStyle(), c.version >= 2 ? 1 : 0);
        // Before version 4 the flag is missing and reads as false, although a new view starts with
        // true. Taking the new view's default here would hide cuts that an older drawing showed.
        EXPECT_EQ(read.hideObliqueCuts(), c.obliqueHidden);
        EXPECT_EQ(read.titleLayerKey, nullptr);
        int wide, s1, s2, s3, s4;
        read.getBarCutDisplay(&wide, &s1, &s2, &s3, &s4);
        const std::vector<int> display = {wide, s1, s2, s3, s4};
        // From version 1 on the record carries its own display: wide is 1 and the styles are 4, 3,
        // 2, 1.
        EXPECT_EQ(display, c.version == 0 ? std::vector<int>({1, 1, 1, 0, 0})
                                          : std::vector<int>({1, 4, 3, 2, 1}))
            << "version 0 takes the bar drawing defaults";
        // The view remembers the version it was read with and keeps writing that form as long as
        // it holds nothing the form has no place for.
        EXPECT_EQ(dwgOf(read), bytes) << "written back in its own form";
    }
}

TEST_F(MiradexFiling, AnOlderViewEditedBeyondItsFormIsWrittenCurrent) {
    const AcDbObjectIdArray none;
    struct Edit {
        const char* what;
        void (*apply)(Miradex*);
    };
    // Each edit sets one field that a version 1 record can't hold. The lambdas capture nothing, so
    // they convert to the plain function pointer in Edit.
    const Edit edits[] = {
        {"renamed", [](Miradex* v) { v->setSectionName(newText(L"B")); }},
        {"title style", [](Miradex* v) { v->setTitleStyle(3); }},
        {"title prefix", [](Miradex* v) { v->setTitlePrefix(L"Cut"); }},
        {"title body", [](Miradex* v) { v->setTitleBodyText(L"B-B"); }},
        {"oblique cuts hidden", [](Miradex* v) { v->obliqueCutsHidden = true; }},
        {"title layer", [](Miradex* v) { v->setTitleLayerKey(L"T"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        Miradex view;
        // A fresh view is read for each edit, so that the edit under test alone must bring about
        // the newer form.
        ASSERT_EQ(dwgInto(view, olderRecord(1, nullptr, none, none)), Acad::eOk);
        edit.apply(&view);
        Miradex again;
        ASSERT_EQ(dwgInto(again, dwgOf(view)), Acad::eOk);
        EXPECT_EQ(again.version, 5u);
        // Once in the current form, the record is stable: reading it and writing it again changes
        // nothing.
        EXPECT_EQ(dwgOf(again), dwgOf(view));
    }
    Miradex renamed;
    ASSERT_EQ(dwgInto(renamed, olderRecord(1, nullptr, none, none)), Acad::eOk);
    renamed.setSectionName(newText(L"B"));
    // The view owns both arrays, so the test must not delete either of them.
    renamed.setSectionName(newText(L"C")); // the first name is freed
    Miradex again;
    ASSERT_EQ(dwgInto(again, dwgOf(renamed)), Acad::eOk);
    EXPECT_STREQ(again.getSectionName(), L"C");

    // A version-0 view whose display differs from the defaults needs them.
    Miradex restyled;
    ASSERT_EQ(dwgInto(restyled, olderRecord(0, nullptr, none, none)), Acad::eOk);
    // Version 0 has no display fields and its reader fills in 1 for this style. Written back as
    // version 0, the 9 would be lost and come back as 1.
    restyled.cutStyle2 = 9;
    ASSERT_EQ(dwgInto(again, dwgOf(restyled)), Acad::eOk);
    EXPECT_EQ(again.version, 5u);
    EXPECT_EQ(again.cutStyle2, 9);
}

TEST_F(MiradexFiling, TheReaderFiltersTheStoredLists) {
    // A live entity of the wrong class, to show that the reader looks at the class and not just at
    // whether the object exists.
    const AcDbObjectId line = appendToModelSpace(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    const AcDbObjectId live = addBarCut();
    const AcDbObjectId erased = addBarCut(/*erased=*/true);
    AcDbObjectIdArray barCuts;
    // The line sits in the middle, so the checks below also show that the ids around it keep their
    // order.
    for (AcDbObjectId id : {live, line, erased})
        barCuts.append(id);
    AcDbObjectIdArray formworkCuts;
    for (AcDbObjectId id : {formworkCutId, line, formworkCutId})
        formworkCuts.append(id);
    Miradex read;
    // An empty stored list empties the list: undo reads a view back into
    // itself, and a mark undone must leave the list of shown marks.
    read.cut2dIds.append(line);
    read.shownMarkIds.append(line);
    ASSERT_EQ(dwgInto(read, olderRecord(5, L"A", barCuts, formworkCuts)), Acad::eOk);
    ASSERT_EQ(read.barCutIds.length(), 2) << "the line is dropped, the erased cut kept";
    EXPECT_EQ(read.barCutIds[0], live);
    EXPECT_EQ(read.barCutIds[1], erased);
    ASSERT_EQ(read.formworkCutIds.length(), 1) << "once, and no line";
    EXPECT_EQ(read.formworkCutIds[0], formworkCutId);
    EXPECT_TRUE(read.cut2dIds.isEmpty());
    EXPECT_TRUE(read.shownMarkIds.isEmpty());

    // The DXF reader keeps the same, so that a view read from a DXF file
    // saves, opens and saves to the same container.
    auto written = makeFilled();
    // Assigned directly, so the unwanted ids are in the list when it is written and it is left to
    // the reader to sort them out.
    written->barCutIds = barCuts;
    written->formworkCutIds = formworkCuts;
    // An undo filer again, so that the erased bar cut's id reaches the stream.
    DxfMemoryFiler dxf(&drawing.db, AcDb::kUndoFiler);
    ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    Miradex fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    // Both sides are cast to the plain id array, so the comparison is by the ids and their order.
    EXPECT_EQ(static_cast<const AcDbObjectIdArray&>(fromDxf.barCutIds),
              static_cast<const AcDbObjectIdArray&>(read.barCutIds));
    EXPECT_EQ(fromDxf.formworkCutIds, read.formworkCutIds);
}

TEST_F(MiradexFiling, AViewWithoutLimitsWritesFourOriginPoints) {
    auto view = makeFilled();
    // The record has no mark for missing limits. The writer fills the four places with origin
    // points, and the view read back therefore has an array of four points and not a null pointer.
    view->limits.reset();
    Miradex read;
    ASSERT_EQ(dwgInto(read, dwgOf(*view)), Acad::eOk);
    ASSERT_NE(read.limits, nullptr);
    ASSERT_EQ(read.limits->length(), 4);
    for (const AcGePoint3d& corner : *read.limits)
        EXPECT_EQ(corner, AcGePoint3d::kOrigin);
}

TEST_F(MiradexFiling, ADamagedRecordAnswersTheFilersStatusOrRefusesANewerVersion) {
    const std::vector<uint8_t> bytes = dwgOf(*makeFilled());
    // The cuts fall in different places: in the last field, somewhat before the end and halfway
    // through. The reader has to pass on the filer's status wherever the data runs out.
    for (size_t keep : {bytes.size() - 1, bytes.size() - 60, bytes.size() / 2}) {
        SCOPED_TRACE(testing::Message() << "keeping " << keep << " bytes");
        Miradex read;
        EXPECT_EQ(dwgInto(read, {bytes.begin(), bytes.begin() + static_cast<long>(keep)}),
                  Acad::eEndOfFile);
    }
    Miradex base;
    DwgMemoryFiler baseBytes(&drawing.db);
    // Written just to learn how long the base part is. This works as long as a plain view's base
    // part is as long as the filled view's.
    base.OmRcEntity::dwgOutFields(&baseBytes);
    std::vector<uint8_t> newer = bytes;
    // After the base part comes a 32-bit number and then the version, hence the offset of 4.
    // Changing the version's first byte from 5 to 6 makes it one higher than the current one.
    newer[baseBytes.bytes().size() + 4] = 6;
    Miradex read;
    EXPECT_EQ(dwgInto(read, newer), Acad::eNewerDataVersion);
    EXPECT_EQ(read.getSectionName(), nullptr) << "nothing after the version is read";
}

TEST_F(MiradexFiling, WritesTheDxfGroupsInTheirOrder) {
    auto view = makeFilled();
    DxfMemoryFiler base(&drawing.db);
    // The base class's groups are written on their own so that they can be counted. The expected
    // list then doesn't depend on what the base class writes.
    view->OmRcEntity::dxfOutFields(&base);
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(view->dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    base.rewind();
    resbuf item{};
    size_t baseCount = 0;
    while (!base.atEOF() && base.readItem(&item) == Acad::eOk)
        ++baseCount;
    std::vector<int> codes;
    while (!dxf.atEOF() && dxf.readItem(&item) == Acad::eOk)
        codes.push_back(item.restype);
    // The base groups come first in the full stream, so skipping baseCount codes leaves the view's
    // own.
    const std::vector<int> own(codes.begin() + static_cast<long>(baseCount), codes.end());
    // The four 10 groups after the texts are the corners of the limits. Further on, each 90 is a
    // list's count, followed by one 330 because makeFilled puts a single id in each of the four
    // lists. Giving makeFilled another id would change this sequence.
    const std::vector<int> expected = {100, 70, 70, 280, 281, 282, 283, 284, 1,   285, 1,
                                       1,   10, 10, 10,  10,  330, 331, 331, 332, 334, 10,
                                       11,  12, 13, 14,  90,  330, 90,  330, 90,  330, 90,
                                       330, 72, 10, 15,  16,  17,  18,  40,  19};
    EXPECT_EQ(own, expected);
}

TEST_F(MiradexFiling, ADxfRoundTripKeepsWhatTheRecordCarries) {
    auto written = makeFilled();
    written->setSectionName(newText(L""));
    // Set to the opposite of the default, so that the true found after reading must come from the
    // defaults and not from the stream.
    written->obliqueCutsHidden = false;
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    Miradex read;
    ASSERT_EQ(read.dxfInFields(&dxf), Acad::eOk);
    EXPECT_EQ(read.getSectionName(), nullptr) << "an empty name comes back as none";
    EXPECT_STREQ(read.titlePrefix.get(), L"Section");
    EXPECT_EQ(read.titleLayerKey, nullptr) << "not carried";
    EXPECT_TRUE(read.hideObliqueCuts()) << "not carried: the bar drawing defaults' value";
    EXPECT_EQ(read.getTitleStyle(), 2);
    EXPECT_EQ(read.cutStyle3, -1);
    EXPECT_EQ(read.formworkId, formworkId);
    EXPECT_EQ(read.scaleTextId, placementId);
    EXPECT_EQ(read.getSectionMarkId(), viewId);
    EXPECT_EQ(read.limits->length(), 4);
    EXPECT_EQ(read.shownMarkIds.length(), 1);
    EXPECT_EQ(read.offsetVectors[0], AcGeVector3d(1, 2, 0));
    EXPECT_EQ(read.origin, AcGePoint3d(10, 20, 0));
    EXPECT_EQ(read.getScale(), 0.02);
    // Planes are compared by their geometry, within tolerance, and not by how they are stored.
    EXPECT_TRUE(read.depthPlane.isEqualTo(written->depthPlane));
    EXPECT_EQ(read.getViewDirection(), written->viewDirection);
}

TEST_F(MiradexFiling, ADxfRecordWithFewerCornersHasNoLimits) {
    auto written = makeFilled();
    DxfMemoryFiler full(&drawing.db);
    written->dxfOutFields(&full);
    full.rewind();
    DxfMemoryFiler cut(&drawing.db);
    resbuf item{};
    int corners = 0;
    bool marked = false;
    // Copies the stream group by group and changes a single one. The number of groups stays the
    // same.
    while (!full.atEOF() && full.readItem(&item) == Acad::eOk) {
        // Checked at each subclass marker, so the flag is on just within the view's own part and
        // 10 groups of the base class are left alone.
        if (item.restype == AcDb::kDxfSubclass)
            marked = std::wstring(item.resval.rstring) == L"Miradex";
        // The counter goes up only for 10 groups in the view's part, as the tests before it cut
        // the condition short. It is 1 at the second such group, which is the second corner; later
        // ones no longer match.
        if (marked && item.restype == AcDb::kDxfXCoord && corners++ == 1)
            cut.writeDouble(AcDb::kDxfReal, /*value=*/0.0); // a corner replaced by another group
        else
            cut.writeItem(item);
    }
    cut.rewind();
    Miradex read;
    ASSERT_EQ(read.dxfInFields(&cut), Acad::eOk);
    // With one corner missing the reader keeps none of them, so limits holds either four points or
    // nothing.
    EXPECT_EQ(read.limits, nullptr);
    EXPECT_EQ(read.formworkId, formworkId) << "the rest still lines up";
}

TEST_F(MiradexFiling, ANewViewLiesOnTheLimitsLayerWithTheDisplayDefaults) {
    // A view made as a prototype (a save's proxy graphics, a record a file
    // reader makes before it reads it) finds the layer and never makes it:
    // a save of a drawing that lacks it changed the drawing.
    {
        // This block has to run before createLimitsLayer below, while the drawing still lacks the
        // layer.
        const Miradex prototype;
        EXPECT_FALSE(layerExists(/*database=*/nullptr, Miradex::kLimitsLayerName));
        EXPECT_TRUE(prototype.layerId().isNull());
    }
    AcDbObjectId layerId;
    ASSERT_EQ(Miradex::createLimitsLayer(&layerId), Acad::eOk);
    // Built after the layer exists: the constructor looks the layer up, so a view made earlier
    // would have kept a null layer id.
    Miradex view;
    EXPECT_EQ(view.layerId(), layerId);
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    EXPECT_STREQ(AcDbSymbolTable::recordNameOf(layerId), L"CUTVIEWLIMITS");
    EXPECT_FALSE(layer->isPlottable());
    EXPECT_EQ(layer->color().colorIndex(), 1);
    int wide, s1, s2, s3, s4;
    view.getBarCutDisplay(&wide, &s1, &s2, &s3, &s4);
    EXPECT_EQ(std::vector<int>({wide, s1, s2, s3, s4}), std::vector<int>({1, 1, 1, 0, 0}));
    EXPECT_TRUE(view.hideObliqueCuts());

    // The filled view is destroyed at the end of this statement. The text and limits read below
    // must therefore be the copy's own and not pointers shared with it.
    const Miradex copy(*makeFilled());
    EXPECT_STREQ(copy.titlePrefix.get(), L"Section");
    EXPECT_EQ(copy.limits->length(), 4);
    EXPECT_EQ(copy.getTitleStyle(), 2);
    EXPECT_EQ(copy.anchorIndex, 0) << "not filed: as a new view";
}

TEST_F(MiradexFiling, TheViewMatrixTakesTheDrawnViewBackToItsDefiningCut) {
    auto view = makeFilled();
    AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForRead);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    cut->getCoordSystem(&origin, &x, &y, &z);
    cut.close();
    ASSERT_TRUE(view->updateViewMatrix(nullptr));
    // The view's origin is (10, 20, 0) with world axes, so this point lies one unit along its x
    // axis. The matrix must take it to the point one unit along the defining cut's x axis from
    // that cut's origin.
    EXPECT_EQ(view->viewMatrix * AcGePoint3d(11, 20, 0), origin + x);

    const AcGeMatrix3d kept = view->viewMatrix;
    view->definingCutId = AcDbObjectId::kNull;
    // The view is moved first, so that a matrix worked out anew would differ from the kept one.
    view->setCoordSystem({0, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis);
    EXPECT_FALSE(view->updateViewMatrix(nullptr));
    EXPECT_EQ(view->viewMatrix, kept) << "nothing changes without the defining cut";
}

TEST_F(MiradexFiling, TheBarCutListChangesOnAViewOpenForRead) {
    // Opened for read on purpose: addBarCut and clearBarCuts have to gain write access themselves
    // and give it back.
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    // This id is not a bar cut's. Adding does not check the class; that is left to the reader when
    // the view is loaded.
    view->addBarCut(placementId);
    view->addBarCut(AcDbObjectId::kNull);
    view->addBarCut(placementId);
    EXPECT_FALSE(view->isWriteEnabled()) << "downgraded again";
    AcDbObjectIdArray ids;
    view->getBarCutIds(&ids);
    // The placement's id was added twice and the null id in between left no entry, which makes
    // two.
    EXPECT_EQ(ids.length(), 2) << "a null id is ignored, a repeat is not";
    view->clearBarCuts();
    EXPECT_TRUE(view->barCutIds.isEmpty());
    AcDbObjectIdArray views;
    view->getCutViewIds(&views);
    EXPECT_TRUE(views.contains(viewId)) << "a cut view is its own cut view";
}

} // namespace
