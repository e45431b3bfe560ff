// The bar cut's record: the DWG items after the bases' data, round trips in
// both formats, the older versions and a newer one, damaged streams, the DXF
// group order and the reader's answer to groups out of place.
#include "tests/support/CutDrawing.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A memory filer that also notes the kind of every value written.
class ItemLogFiler : public DwgMemoryFiler {
public:
    using DwgMemoryFiler::DwgMemoryFiler;
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override {
        return log("SoftPointer", DwgMemoryFiler::writeSoftPointerId(id));
    }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override {
        return log("HardPointer", DwgMemoryFiler::writeHardPointerId(id));
    }
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override {
        return log("Int8", DwgMemoryFiler::writeInt8(value));
    }
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override {
        return log("Int16", DwgMemoryFiler::writeInt16(value));
    }
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override {
        return log("UInt32", DwgMemoryFiler::writeUInt32(value));
    }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean value) override {
        return log("Boolean", DwgMemoryFiler::writeBoolean(value));
    }
    Acad::ErrorStatus writeBool(bool value) override {
        return log("bool", DwgMemoryFiler::writeBool(value));
    }
    Acad::ErrorStatus writeDouble(double value) override {
        return log("Double", DwgMemoryFiler::writeDouble(value));
    }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override {
        return log("Point3d", DwgMemoryFiler::writePoint3d(value));
    }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override {
        return log("Vector3d", DwgMemoryFiler::writeVector3d(value));
    }

    // One entry per logged write call, in call order. An entry is added whatever status the write
    // returned, so a failed write still shows up here.
    std::vector<std::string> items;

private:
    // The base class write has already run by the time this is entered, since its status is the
    // argument. The status passes through unchanged, so the code under test sees the same answers
    // as with a plain memory filer.
    Acad::ErrorStatus log(const char* kind, Acad::ErrorStatus es) {
        items.emplace_back(kind);
        return es;
    }
};

/// `count` copies of `kinds`, appended to `out`.
void repeat(std::vector<std::string>* out, int count, std::initializer_list<const char*> kinds) {
    // The whole group is appended each time, not each kind on its own: a count of 2 with Point3d
    // and Vector3d gives Point3d, Vector3d, Point3d, Vector3d.
    for (int i = 0; i < count; ++i)
        out->insert(out->end(), kinds.begin(), kinds.end());
}

// Turns cuts into record bytes and back. Records of earlier versions are written by hand here, so
// the reader is tested against a layout that does not shift when the current writer changes.
class OmRcBarCutFiling : public CutTest {
protected:
    // A failed write is reported by the expectation but does not stop the test, so the bytes
    // written up to then are still returned.
    std::vector<uint8_t> dwgOf(const OmRcBarCut& cut) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(cut.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }

    // Returns the status instead of checking it, because the tests of newer and truncated records
    // expect a failure.
    Acad::ErrorStatus dwgInto(OmRcBarCut& cut, const std::vector<uint8_t>& bytes) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return cut.dwgInFields(&filer);
    }

    /// The record as a cut of class version `version` stored it.
    std::vector<uint8_t> olderRecord(const OmRcBarCut& cut, Adesk::UInt32 version) {
        // The qualified call writes the base part alone and bypasses the cut's own override. What
        // follows is this function's own copy of the layout; an item moved here no longer matches
        // what the reader expects next.
        DwgMemoryFiler f(&drawing.db);
        cut.OmRcEntity::dwgOutFields(&f);
        // The class version is the second of two UInt32 values, so it starts 4 bytes after the
        // base data. The test of a newer version patches that byte.
        f.writeUInt32(23);
        f.writeUInt32(version);
        for (AcDbObjectId id :
             {cut.definitionId, cut.placementId, cut.formworkCutId, cut.cutViewId})
            f.writeSoftPointerId(id);
        // A matrix is stored as its origin and three axes: one point and three vectors, twelve
        // doubles in all. The order of the three matrices matters, because nothing in the stream
        // names them.
        for (const AcGeMatrix3d* matrix :
             {&cut.placementMatrix, &cut.viewPlacement, &cut.viewScale}) {
            AcGePoint3d origin;
            AcGeVector3d x, y, z;
            matrix->getCoordSystem(origin, x, y, z);
            f.writePoint3d(origin);
            f.writeVector3d(x);
            f.writeVector3d(y);
            f.writeVector3d(z);
        }
        for (const AcGePlane* plane : {&cut.cutPlane, &cut.depthPlane}) {
            f.writePoint3d(plane->pointOnPlane());
            f.writeVector3d(plane->normal());
        }
        f.writeVector3d(cut.viewDirection);
        f.writeBoolean(cut.wideSegments);
        // One signed byte each, so the style option of -1 in the filled cut keeps its sign.
        for (int value :
             {cut.crossing, cut.styleMode, cut.styleEnds, cut.styleOption, cut.styleDashed})
            f.writeInt8(static_cast<Adesk::Int8>(value));
        // Version 5 lists its annotations as hard pointers and the versions before it as soft
        // pointers. The kind applies to both id lists.
        const int kind = version >= 5 ? OmVxEntity::kHardPointerIds : OmVxEntity::kSoftPointerIds;
        OmVxEntity::dwgOutIdArray(cut.annotationIds, &f, kind);
        // Below version 3 there is no row dimension list, not even a zero count; the next item is
        // the segment flag.
        if (version >= 3)
            OmVxEntity::dwgOutIdArray(cut.rowDimensionIds, &f, kind);
        f.writeBoolean(cut.hasSegmentPoints);
        f.writeDouble(cut.diameter);
        // The count comes first, then eight values per vertex. An empty list is therefore just a
        // zero count, which the test with the huge count uses to find this position.
        const auto vertices = [&f](const OmRcBarVertexArray& list) {
            f.writeUInt32(static_cast<Adesk::UInt32>(list.length()));
            for (const OmRcBarVertex* v : list) {
                f.writePoint3d(v->point);
                f.writePoint3d(v->drawnPoint);
                f.writeDouble(v->offsetLength);
                f.writeVector3d(v->offsetDirection);
                f.writeBoolean(v->arcStart);
                f.writeBoolean(v->onBoundary);
                f.writeDouble(v->bendRadius);
                f.writeDouble(v->angle);
            }
        };
        vertices(*cut.drawVertices);
        // Below version 2 the record has only the drawn list. The working list, crossing points,
        // end flags, sizes and the two state flags are absent, so the reader has to fill or
        // rebuild them.
        if (version >= 2) {
            vertices(*cut.cutVertices);
            f.writeUInt32(static_cast<Adesk::UInt32>(cut.crossingPoints.length()));
            for (const AcGePoint3d& point : cut.crossingPoints)
                f.writePoint3d(point);
            f.writeBool(cut.endOpen[0]);
            f.writeBool(cut.endOpen[1]);
            f.writeDouble(cut.sizeFactor);
            f.writeDouble(cut.drawSize);
            f.writeBoolean(cut.erasingByView);
            f.writeBoolean(cut.computed);
        }
        for (const OmRcBarEnd& end : cut.barEnds) {
            f.writeInt16(static_cast<Adesk::Int16>(end.type));
            f.writeDouble(end.hookFactor);
            f.writeDouble(end.angle);
            f.writeVector3d(end.direction);
            f.writeDouble(end.length);
            f.writeDouble(end.lengthInDiameters);
        }
        // Versions 0 and 1 hold two segment points. The reader is expected to repeat them as the
        // other two, so point 2 equals point 0 and point 3 equals point 1.
        for (int i = 0; i < (version >= 2 ? 4 : 2); ++i)
            f.writePoint3d(cut.segmentPoints[i]);
        if (version >= 1)
            f.writeInt8(static_cast<Adesk::Int8>(cut.visibleInView));
        if (version >= 4)
            f.writeInt8(cut.shown ? 1 : 0);
        return f.bytes();
    }

    // The rewind is needed because the filer has just been written to its end. The loop stops at
    // the end of the data or at the first item that cannot be read.
    std::vector<int> dxfCodesOf(const OmRcBarCut& cut) {
        DxfMemoryFiler dxf(&drawing.db);
        EXPECT_EQ(cut.dxfOutFields(&dxf), Acad::eOk);
        dxf.rewind();
        std::vector<int> codes;
        resbuf item{};
        while (!dxf.atEOF() && dxf.readItem(&item) == Acad::eOk)
            codes.push_back(item.restype);
        return codes;
    }
};

TEST_F(OmRcBarCutFiling, WritesItsItemsAfterTheBasesDataInTheirOrder) {
    auto cut = makeFilled();
    delete cut->rowDimensionIds;
    cut->rowDimensionIds = nullptr; // written as an empty list
    // The base part is written alone to learn how many items it takes. That many are skipped in
    // the full log below, so the test does not depend on what the base classes store.
    ItemLogFiler base(&drawing.db);
    cut->OmRcEntity::dwgOutFields(&base);
    ItemLogFiler filer(&drawing.db);
    ASSERT_EQ(cut->dwgOutFields(&filer), Acad::eOk);
    EXPECT_EQ(cut->recomputes, 1) << "the derived data is brought up to date first";

    // The expected kinds follow the record: these two are the constant 23 and the class version,
    // then come the four links, three matrices, two planes, the view direction with the wide flag,
    // and five style bytes.
    std::vector<std::string> expected = {"UInt32", "UInt32"};
    repeat(&expected, /*count=*/4, {"SoftPointer"});
    repeat(&expected, /*count=*/3, {"Point3d", "Vector3d", "Vector3d", "Vector3d"});
    repeat(&expected, /*count=*/2, {"Point3d", "Vector3d"});
    repeat(&expected, /*count=*/1, {"Vector3d", "Boolean"});
    repeat(&expected, /*count=*/5, {"Int8"});
    // In order: the annotation count with its one hard pointer, the row dimension count, the
    // segment flag, the diameter and the drawn vertex count. The missing row dimension list leaves
    // a bare UInt32 with no pointer after it.
    repeat(&expected, /*count=*/1,
           {"UInt32", "HardPointer", "UInt32", "Boolean", "Double", "UInt32"});
    // The filled cut has two drawn vertices, and after the next count three working ones.
    // Different lengths make a swap of the two lists visible.
    repeat(&expected, /*count=*/2,
           {"Point3d", "Point3d", "Double", "Vector3d", "Boolean", "Boolean", "Double", "Double"});
    repeat(&expected, /*count=*/1, {"UInt32"});
    repeat(&expected, /*count=*/3,
           {"Point3d", "Point3d", "Double", "Vector3d", "Boolean", "Boolean", "Double", "Double"});
    // The crossing point count and its two points, then the end flags written as bool, two sizes,
    // and two flags written as Boolean. The log keeps bool and Boolean apart because they are
    // separate filer calls.
    repeat(
        &expected, /*count=*/1,
        {"UInt32", "Point3d", "Point3d", "bool", "bool", "Double", "Double", "Boolean", "Boolean"});
    repeat(&expected, /*count=*/2, {"Int16", "Double", "Double", "Vector3d", "Double", "Double"});
    repeat(&expected, /*count=*/4, {"Point3d"});
    repeat(&expected, /*count=*/2, {"Int8"});
    const std::vector<std::string> own(filer.items.begin() + static_cast<long>(base.items.size()),
                                       filer.items.end());
    EXPECT_EQ(own, expected);
}

TEST_F(OmRcBarCutFiling, ReadsBackACutThatComparesEqual) {
    auto written = makeFilled();
    // With an id in both lists, and a different one in each, a reader that mixed up the lists
    // would fail below.
    written->rowDimensionIds->append(formworkCutId);
    const std::vector<uint8_t> bytes = dwgOf(*written);

    CountingCut read;
    ASSERT_EQ(dwgInto(read, bytes), Acad::eOk);
    EXPECT_EQ(read.compareTo(written.get()), Acad::eOk);
    // Checked before the cut is written again below, because writing can itself bring the derived
    // data up to date and raise the count.
    EXPECT_EQ(read.recomputes, 0) << "a current record keeps its derived data";
    EXPECT_EQ(read.drawVertices->at(0)->bendRadius, 0.04);
    EXPECT_EQ(read.drawVertices->at(0)->offsetLength, 0.25);
    // Checked separately because the comparison leaves this flag out: a copy that is shown still
    // equals its hidden source.
    EXPECT_FALSE(read.shown);
    ASSERT_EQ(read.annotationIds->length(), 1);
    EXPECT_EQ(read.annotationIds->at(0), definitionId);
    ASSERT_EQ(read.rowDimensionIds->length(), 1);
    EXPECT_EQ(read.rowDimensionIds->at(0), formworkCutId);
    // Writing the read cut again has to give the same bytes, which also covers stored values that
    // the comparison may pass over.
    EXPECT_EQ(dwgOf(read), bytes);

    // Only the point of the third working vertex moves; its drawn point stays. That alone has to
    // make the cuts unequal.
    read.cutVertices->at(2)->point = AcGePoint3d(2, 0, 1);
    EXPECT_EQ(read.compareTo(written.get()), Acad::eProductRefused) << "a vertex differs";
}

TEST_F(OmRcBarCutFiling, ReadsEveryOlderVersion) {
    auto written = makeFilled();
    written->rowDimensionIds->append(formworkCutId);
    // Each limit is crossed once: version 1 adds the visibility in the view, 2 the working
    // geometry, 3 the row dimensions and 4 the shown flag. Version 5 changes the pointer kind and
    // is covered by the round trip.
    for (Adesk::UInt32 version = 0; version <= 4; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        CountingCut read;
        read.rowDimensionIds->append(definitionId); // replaced by what the record holds
        ASSERT_EQ(dwgInto(read, olderRecord(*written, version)), Acad::eOk);
        EXPECT_EQ(read.version, version);
        EXPECT_EQ(read.placementId, written->placementId);
        ASSERT_EQ(read.annotationIds->length(), 1) << "soft pointers below version 5";
        EXPECT_EQ(read.annotationIds->at(0), definitionId);
        EXPECT_EQ(read.rowDimensionIds->length(), version >= 3 ? 1 : 0);
        // The written cut holds 0 here. Version 0 does not store the value, so the reader's cut
        // keeps 1; the shown flag works the same way below version 4.
        EXPECT_EQ(read.visibleInView, version >= 1 ? 0 : 1);
        EXPECT_EQ(read.shown, version < 4);
        if (version < 2) {
            EXPECT_TRUE(read.cutVertices->isEqual(*read.drawVertices));
            EXPECT_EQ(read.segmentPoints[2], written->segmentPoints[0]);
            EXPECT_EQ(read.segmentPoints[3], written->segmentPoints[1]);
            EXPECT_TRUE(read.crossingPoints.isEmpty());
            EXPECT_EQ(read.recomputes, 1) << "the working list is rebuilt at once";
        } else {
            EXPECT_TRUE(read.cutVertices->isEqual(*written->cutVertices));
            EXPECT_EQ(read.segmentPoints[3], written->segmentPoints[3]);
            EXPECT_EQ(read.crossingPoints.length(), 2);
            EXPECT_EQ(read.recomputes, 0);
        }
        // The version read stays in the member, yet the writer has to store the current one. A cut
        // read from version 0 is thus written as version 5, in the layout that belongs to it.
        CountingCut again;
        ASSERT_EQ(dwgInto(again, dwgOf(read)), Acad::eOk);
        EXPECT_EQ(again.version, 5u) << "written back as the current version";
    }
}

TEST_F(OmRcBarCutFiling, RefusesANewerVersionAndKeepsWhatItRead) {
    auto written = makeFilled();
    std::vector<uint8_t> bytes = olderRecord(*written, /*version=*/5);
    // A fresh cut measures the length of the base part. This holds as long as that part is as long
    // for an empty cut as for the filled one.
    CountingCut base;
    DwgMemoryFiler baseBytes(&drawing.db);
    base.OmRcEntity::dwgOutFields(&baseBytes);
    // The 4 skips the UInt32 before the version. Values are stored low byte first, so changing
    // this byte from 5 to 6 changes the version and nothing else.
    bytes[baseBytes.bytes().size() + 4] = 6; // the version's low byte

    CountingCut read;
    EXPECT_EQ(dwgInto(read, bytes), Acad::eNewerDataVersion);
    EXPECT_EQ(read.version, 6u);
    EXPECT_TRUE(read.placementId.isNull()) << "nothing after the version is read";
}

TEST_F(OmRcBarCutFiling, ATruncatedRecordAnswersTheFilersStatus) {
    const std::vector<uint8_t> bytes = olderRecord(*makeFilled(), /*version=*/5);
    // Cut inside the id lists, the vertex lists, the crossing points and the
    // last items; and a vertex count far beyond what the stream holds.
    for (size_t keep : {bytes.size() - 1, bytes.size() - 200, bytes.size() / 2, size_t{300}}) {
        SCOPED_TRACE(testing::Message() << "keeping " << keep << " bytes");
        CountingCut read;
        EXPECT_EQ(dwgInto(read, {bytes.begin(), bytes.begin() + static_cast<long>(keep)}),
                  Acad::eEndOfFile);
    }
    auto huge = makeFilled();
    // This record is taken before the lists are emptied and the next one after. Both agree byte
    // for byte up to the first vertex count, which is 2 here and 0 there.
    std::vector<uint8_t> counted = olderRecord(*huge, /*version=*/5);
    DwgMemoryFiler probe(&drawing.db);
    huge->drawVertices->clear();
    huge->cutVertices->clear();
    huge->crossingPoints.setLogicalLength(0);
    const std::vector<uint8_t> empty = olderRecord(*huge, /*version=*/5);
    // The first vertex count sits where the shorter record has its zero.
    size_t at = 0;
    while (at < empty.size() && counted[at] == empty[at])
        ++at;
    ASSERT_LT(at, empty.size());
    // All four bytes of the count become 0xFF, which is 4294967295 vertices. The reader has to run
    // into the end of the stream and report it, not accept the count.
    for (size_t i = 0; i < 4; ++i)
        counted[at + i] = 0xFF;
    CountingCut read;
    EXPECT_EQ(dwgInto(read, counted), Acad::eEndOfFile);
}

TEST_F(OmRcBarCutFiling, WritesTheDxfGroupsInTheirOrder) {
    auto cut = makeFilled();
    std::vector<int> codes = dxfCodesOf(*cut);
    DxfMemoryFiler base(&drawing.db);
    cut->OmRcEntity::dxfOutFields(&base);
    base.rewind();
    size_t baseCount = 0;
    resbuf item{};
    while (!base.atEOF() && base.readItem(&item) == Acad::eOk)
        ++baseCount;
    const std::vector<int> own(codes.begin() + static_cast<long>(baseCount), codes.end());
    // Codes such as 10, 90 and 280 recur for different values, so the position tells them apart.
    // The one 340 is the annotation; the 90 after it is the empty row dimension count. No group
    // carries the vertex lists.
    const std::vector<int> expected = {100, 70,  70,  330, 330, 330, 330, 10,  11, 12,  13, 10,
                                       11,  12,  13,  10,  11,  12,  13,  10,  11, 10,  11, 10,
                                       280, 280, 281, 282, 283, 284, 90,  340, 90, 280, 280};
    EXPECT_EQ(own, expected);
}

TEST_F(OmRcBarCutFiling, ADxfRoundTripKeepsTheLinksAndStyleAndRebuildsTheRest) {
    auto written = makeFilled();
    written->rowDimensionIds->append(formworkCutId);
    DxfMemoryFiler dxf(&drawing.db);
    ASSERT_EQ(written->dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    CountingCut read;
    ASSERT_EQ(read.dxfInFields(&dxf), Acad::eOk);
    // The DXF record leaves out the derived geometry, so reading it has to trigger exactly one
    // recompute, unlike a current DWG record, which needs none.
    EXPECT_EQ(read.recomputes, 1);
    EXPECT_EQ(read.definitionId, written->definitionId);
    EXPECT_EQ(read.placementId, written->placementId);
    EXPECT_EQ(read.formworkCutId, written->formworkCutId);
    EXPECT_EQ(read.cutViewId, viewId);
    EXPECT_EQ(read.placementMatrix, written->placementMatrix);
    EXPECT_EQ(read.viewPlacement, written->viewPlacement);
    EXPECT_EQ(read.viewScale, written->viewScale);
    EXPECT_TRUE(read.cutPlane.isEqualTo(written->cutPlane));
    EXPECT_TRUE(read.depthPlane.isEqualTo(written->depthPlane));
    EXPECT_EQ(read.viewDirection, written->viewDirection);
    EXPECT_EQ(read.wideSegments, 1);
    EXPECT_EQ(read.crossing, 1);
    int mode, ends, option, dashed;
    read.getCutStyle(&mode, &ends, &option, &dashed);
    EXPECT_EQ(std::vector<int>({mode, ends, option, dashed}), std::vector<int>({2, 3, -1, 1}));
    EXPECT_EQ(*read.annotationIds, *written->annotationIds);
    EXPECT_EQ(*read.rowDimensionIds, *written->rowDimensionIds);
    EXPECT_EQ(read.visibleInView, 0);
    EXPECT_FALSE(read.shown);
    EXPECT_TRUE(read.drawVertices->isEmpty()) << "not carried: the failed recompute leaves none";
}

TEST_F(OmRcBarCutFiling, TheDxfReaderDropsAForeignGroupAndNeedsItsMarker) {
    auto written = makeFilled();
    DxfMemoryFiler good(&drawing.db);
    written->dxfOutFields(&good);
    good.rewind();
    // The same record with its first 330 replaced by a group of another code.
    DxfMemoryFiler edited(&drawing.db);
    resbuf item{};
    bool marked = false;
    bool replaced = false;
    while (!good.atEOF() && good.readItem(&item) == Acad::eOk) {
        // A subclass marker switches the flag on for the cut's own part and off for another class.
        // Pointers in the base part are thus copied untouched, and the first one replaced is the
        // definition link.
        if (item.restype == AcDb::kDxfSubclass)
            marked = std::wstring(item.resval.rstring) == L"OmRcBarCut";
        if (marked && !replaced && item.restype == AcDb::kDxfSoftPointerId) {
            edited.writeDouble(AcDb::kDxfReal, /*value=*/1.0);
            replaced = true;
        } else {
            edited.writeItem(item);
        }
    }
    edited.rewind();
    CountingCut read;
    ASSERT_EQ(read.dxfInFields(&edited), Acad::eOk);
    // The reader uses up the foreign group in place of the definition and moves on by one. If it
    // waited for a 330 instead, the placement id would land in the definition and each later link
    // would be one off.
    EXPECT_TRUE(read.definitionId.isNull()) << "the foreign group took its place";
    EXPECT_EQ(read.placementId, written->placementId) << "the rest still lines up";
    EXPECT_EQ(read.styleEnds, 3);

    DxfMemoryFiler baseOnly(&drawing.db);
    written->OmRcEntity::dxfOutFields(&baseOnly);
    // The number that normally follows the marker is written without it. The filer reads this
    // group without trouble, so the error has to come from the cut's own check for the marker.
    baseOnly.writeInt16(AcDb::kDxfInt16, /*value=*/23);
    baseOnly.rewind();
    CountingCut unmarked;
    const Acad::ErrorStatus es = unmarked.dxfInFields(&baseOnly);
    EXPECT_EQ(es, Acad::eDxfSubclassMissing) << "the filer itself has not failed";
    EXPECT_EQ(unmarked.recomputes, 0);
}

} // namespace
