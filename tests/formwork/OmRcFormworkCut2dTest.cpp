// The 2D formwork image: its filing, the mapping of its source cut's pieces,
// its drawing, the builders and its cut view's erase notice.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/RegisteredClass.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"
#include "tests/formwork/CutViewDoubles.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using omrc::test::MarkView;
using omrc::test::UtilityFixture;

// Checks how a 2D image files itself, maps its source cut's pieces into its own placement, draws
// them and answers the erasure of a cut view, and how the two builders treat input they cannot
// use. An image reaches its source by id, so the cuts are appended to a database before an image
// is made from them. It builds its own pieces when its extents or its drawing are asked for, which
// is why several tests ask for the extents first and look at the pieces afterwards.
class TestCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::pieces;
};

class OmRcFormworkCut2dTest : public UtilityFixture {
protected:
    /// A cut at (10, 0, 0) with world axes holding a line from its origin
    /// to (1, 0, 0) of its system, in model space.
    AcDbObjectId addSourceCut() const {
        auto* cut = new TestCut();
        cut->setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis);
        // Pieces are given in world coordinates, so 10 to 11 along world X is 0 to 1 in the cut's
        // system.
        cut->pieces.append(new OmShLine(AcGePoint3d(10, 0, 0), AcGePoint3d(11, 0, 0)));
        return appendToModelSpace(cut);
    }
};

TEST_F(OmRcFormworkCut2dTest, DwgFilesThePlacementAndOnlyACopyFilerThePieces) {
    const AcDbObjectId cutId = addSourceCut();
    const AcDbObjectId viewId = appendToModelSpace(new Miradex());
    // Both filers write the same fields up to the view's id; the copy filer goes on with the
    // pieces.
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler}) {
        SCOPED_TRACE(type);
        OmRcFormworkCut2d image(cutId, /*scale=*/2.0);
        image.setCoordSystem(AcGePoint3d(1, 2, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                             AcGeVector3d::kZAxis);
        image.setCutViewId(viewId);
        AcDbExtents extents;
        image.getGeomExtents(extents); // builds the pieces
        // The image must hold a piece before it is written, or the two filers could not be told
        // apart by the pieces read back.
        ASSERT_EQ(image.pieceList().length(), 1);

        DwgMemoryFiler out(db(), type);
        ASSERT_EQ(image.dwgOutFields(&out), Acad::eOk);
        DwgMemoryFiler in(db(), type);
        in.setBytes(out.bytes());
        // A plain entity reads the base class part, which leaves the filer at the first field of
        // the image's own class.
        AcDbEntity host;
        host.AcDbEntity::dwgInFields(&in);
        Adesk::UInt32 word = 0;
        for (Adesk::UInt32 expected : {23u, 1u, 23u, 1u, 23u, 0u}) {
            in.readUInt32(&word);
            EXPECT_EQ(word, expected);
        }
        AcDbSoftPointerId source;
        in.readSoftPointerId(&source);
        EXPECT_EQ(AcDbObjectId(source), cutId);
        AcGePoint3d origin;
        in.readPoint3d(&origin);
        EXPECT_EQ(origin, AcGePoint3d(1, 2, 0));
        AcGeVector3d vector;
        // All four vectors go into one variable, so the last one read is the one that is checked.
        for (int i = 0; i < 4; ++i)
            in.readVector3d(&vector);
        EXPECT_EQ(vector, AcGeVector3d(2, 0, 0)) << "the scale vector";
        AcDbHardPointerId view;
        in.readHardPointerId(&view);
        EXPECT_EQ(AcDbObjectId(view), viewId);
        // After the view's id a file filer has nothing left, while a copy filer still holds the
        // pieces.
        const bool atEnd = in.tell() == static_cast<Adesk::Int64>(out.bytes().size());
        EXPECT_EQ(atEnd, type == AcDb::kFileFiler);

        // Back to the start, since the image reads its base class part itself.
        in.seek(/*offset=*/0, AcDb::kSeekFromStart);
        // Built without a source and with another scale, so that the ids checked below can come
        // from the stream alone.
        OmRcFormworkCut2d copy(AcDbObjectId::kNull, /*scale=*/1.0);
        ASSERT_EQ(copy.dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(copy.sourceCut(), cutId);
        EXPECT_EQ(copy.cutViewId(), viewId);
        // An image read from a file starts without pieces and has to build them from its source
        // again.
        EXPECT_EQ(copy.pieceList().length(), type == AcDb::kCopyFiler ? 1 : 0);
    }
}

TEST_F(OmRcFormworkCut2dTest, DamagedCopyFilerPiecesEndTheReadWithoutPieces) {
    // The second case needs this name to be registered, so that the read fails because the class
    // is no entity and not because it is unknown.
    omrc::test::TestObject::rxInit();
    constexpr Adesk::UInt32 kHuge = 0xFFFFFFFF;
    struct Case {
        const char* name;
        Adesk::UInt32 pointCounts;
        Adesk::UInt32 pieces;
        const ACHAR* className;
    };
    const Case cases[] = {
        {"an unknown class", 0, 1, L"NoSuchClass"},
        {"a registered class that is no entity", 0, 1, L"TestObject"},
        {"a point count beyond the stream", kHuge, 0, nullptr},
        {"a piece count beyond the stream", 0, kHuge, L"AcDbSolid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcFormworkCut2d image(AcDbObjectId::kNull, /*scale=*/1.0);
        DwgMemoryFiler out(db(), AcDb::kCopyFiler);
        image.dwgOutFields(&out);
        // An image without pieces ends in two 32-bit counts, 8 bytes together. They are
        // overwritten in place, and the piece's class name and data follow them.
        out.seek(/*offset=*/-8, AcDb::kSeekFromEnd); // n and m
        out.writeUInt32(c.pointCounts);
        out.writeUInt32(c.pieces);
        if (c.className != nullptr) {
            out.writeString(c.className);
            // The data of a real solid stand behind each class name, so that the name or the count
            // is what is wrong and not the data.
            AcDbSolid().dwgOutFields(&out);
        }
        DwgMemoryFiler in(db(), AcDb::kCopyFiler);
        in.setBytes(out.bytes());
        OmRcFormworkCut2d copy(AcDbObjectId::kNull, /*scale=*/1.0);
        EXPECT_EQ(copy.dwgInFields(&in), Acad::eNewerDataVersion);
        // In the last case one whole solid follows the huge count, and even that one must not stay
        // in the list.
        EXPECT_TRUE(copy.pieceList().isEmpty());
    }
}

TEST_F(OmRcFormworkCut2dTest, DxfHoldsTheSevenValuesUnderItsMarker) {
    const AcDbObjectId cutId = addSourceCut();
    OmRcFormworkCut2d image(cutId, /*scale=*/3.0);
    image.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                         AcGeVector3d::kZAxis);
    DxfMemoryFiler filer(db());
    ASSERT_EQ(image.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    std::vector<short> groups;
    resbuf item{};
    bool marked = false;
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk) {
        // Each subclass marker switches the collecting on or off, so the groups of the base class,
        // which stand under other markers, are left out.
        if (item.restype == AcDb::kDxfSubclass)
            marked = std::wstring(item.resval.rstring) == L"OmRcFormworkCut2d";
        else if (marked)
            groups.push_back(item.restype);
    }
    // The order counts as well as the set. Groups 330 and 340 are the soft and the hard pointer of
    // DXF, as for the two ids in the binary form; 340 is written here although no view was set.
    EXPECT_EQ(groups, (std::vector<short>{10, 11, 12, 13, 14, 330, 340}));
    filer.rewind();
    OmRcFormworkCut2d copy(AcDbObjectId::kNull, /*scale=*/1.0);
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.sourceCut(), cutId);
    // The scale is held as a vector with its value in X, so a scale of 3 comes back as (3,0,0).
    EXPECT_EQ(copy.scaleVector(), AcGeVector3d(3, 0, 0));
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    copy.getCoordSystem(&origin, &x, &y, &z);
    EXPECT_EQ(origin, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(y, -AcGeVector3d::kXAxis);
}

TEST_F(OmRcFormworkCut2dTest, ATrueColourReachesTheSourceCutAndItsPiecesOnlyWhenAsked) {
    AcCmColor slate;
    slate.setRGB(/*red=*/51, /*green=*/102, /*blue=*/153);
    for (bool subents : {false, true}) {
        SCOPED_TRACE(subents);
        // A new cut for each pass, so that neither pass sees a colour left by the other.
        const AcDbObjectId cutId = addSourceCut();
        OmRcFormworkCut2d image(cutId, /*scale=*/1.0);
        EXPECT_EQ(image.setColor(slate, subents), Acad::eOk);
        // The image takes the colour in both passes; the flag decides only about the source cut
        // and its pieces.
        EXPECT_EQ(image.color(), slate);
        OmRcFormworkCut* cut = nullptr;
        ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(cut->color() == slate, subents);
        // The cast gives access to the list of pieces; the cut was created as this class by the
        // helper.
        EXPECT_EQ(static_cast<TestCut*>(cut)->pieces[0]->color() == slate, subents);
        cut->close();
    }
}

TEST_F(OmRcFormworkCut2dTest, PiecesAreMappedIntoThePlacementAtTheScale) {
    const AcDbObjectId cutId = addSourceCut();
    OmRcFormworkCut2d image(cutId, /*scale=*/1.0);
    // Set after construction, so the result below shows that the later scale counts and not the
    // one passed to the constructor.
    image.setScale(2.0);
    image.setCoordSystem(AcGePoint3d(5, 5, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                         AcGeVector3d::kZAxis);
    AcDbExtents extents;
    ASSERT_EQ(image.getGeomExtents(extents), Acad::eOk);
    ASSERT_EQ(image.pieceList().length(), 1);
    const auto* line = static_cast<const OmShLine*>(image.pieceList()[0]);
    EXPECT_TRUE(line->start.isEqualTo(AcGePoint3d(5, 5, 0)));
    // The source's end lies at 1 on its X axis. The scale makes that 2, and the image's X axis is
    // world Y, so the end is (5,5,0) plus (0,2,0).
    EXPECT_TRUE(line->end.isEqualTo(AcGePoint3d(5, 7, 0))) << "origin + 2 X";

    // Without pieces there is nothing to measure, so the extents shrink to the image's origin and
    // do not stay unset.
    const AcDbObjectId emptyCut = appendToModelSpace(new OmRcFormworkCut());
    OmRcFormworkCut2d empty(emptyCut, /*scale=*/1.0);
    empty.setCoordSystem(AcGePoint3d(3, 4, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis);
    AcDbExtents origin;
    empty.getGeomExtents(origin);
    EXPECT_EQ(origin.minPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(origin.maxPoint(), AcGePoint3d(3, 4, 0));
}

TEST_F(OmRcFormworkCut2dTest, ATransientImageDrawsItsPiecesWithoutMarkersAndAnAppendedOneWith) {
    const AcDbObjectId cutId = addSourceCut();
    AcDbObjectIdArray ids;
    ids.append(cutId);
    AcGePoint3dArray origins;
    origins.append(AcGePoint3d(0, 0, 0));
    AcDbVoidPtrArray images;
    ASSERT_EQ(makeCuts2d(ids, origins, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 1.0, images),
              Acad::eOk);
    ASSERT_EQ(images.length(), 1);
    // The builder hands over plain pointers. This image belongs to the test until it is appended
    // below, and to the database from then on.
    auto* image = static_cast<OmRcFormworkCut2d*>(images[0]);
    AcDbExtents extents;
    image->getGeomExtents(extents);

    RecordingDraw transient;
    image->viewportDraw(&transient.viewportDraw());
    EXPECT_FALSE(transient.primitives().empty());
    EXPECT_TRUE(transient.markers().empty());

    const AcDbObjectId imageId = appendToModelSpace(image);
    TestCut* cut = nullptr;
    ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForWrite), Acad::eOk);
    // Added after the image has built its single piece, so that the draw has to go back to the
    // source to show two. The cut is closed before that draw.
    cut->pieces.append(new OmShLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 1, 0)));
    cut->close();
    OmRcFormworkCut2d* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, imageId, AcDb::kForRead), Acad::eOk);
    RecordingDraw resident;
    open->viewportDraw(&resident.viewportDraw());
    EXPECT_EQ(open->pieceList().length(), 2) << "rebuilt from the source at the draw";
    // One marker for each of the two pieces, where the same image had none before it was appended.
    EXPECT_EQ(resident.markers().size(), 2u);
    open->close();

    AcGePoint3dArray twoOrigins = origins;
    twoOrigins.append(AcGePoint3d(1, 0, 0));
    // Makes three cuts against two origins. Each cut needs its own origin, so the whole call is
    // refused and no image is handed out.
    ids.append(cutId);
    ids.append(cutId);
    AcDbVoidPtrArray none;
    EXPECT_EQ(makeCuts2d(ids, twoOrigins, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 1.0, none),
              Acad::eInvalidInput);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(OmRcFormworkCut2dTest, OnlyTheCutViewClassItselfErasesTheImage) {
    const AcDbObjectId viewId = appendToModelSpace(new Miradex());
    const AcDbObjectId markId = appendToModelSpace(new MarkView());
    struct Case {
        const char* name;
        AcDbObjectId notifier;
        bool erases;
    };
    for (const Case& c : {Case{"Miradex", viewId, true}, Case{"MiradexMark", markId, false}}) {
        SCOPED_TRACE(c.name);
        // The image is given neither a source nor a view, so what happens depends on the class of
        // the notifier and not on an id the image holds.
        const AcDbObjectId imageId =
            appendToModelSpace(new OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0));
        AcDbObject* notifier = nullptr;
        ASSERT_EQ(acdbOpenObject(notifier, c.notifier, AcDb::kForRead), Acad::eOk);
        OmRcFormworkCut2d* image = nullptr;
        // Opened for read, as the notice may find it; the image has to manage its own erasure from
        // there.
        ASSERT_EQ(acdbOpenObject(image, imageId, AcDb::kForRead), Acad::eOk);
        image->relatedObjectErased(notifier, Adesk::kTrue);
        EXPECT_EQ(image->isErased(), c.erases);
        // Taking back the notifier's erasure brings the image back, and leaves the one that was
        // not erased as it was.
        image->relatedObjectErased(notifier, Adesk::kFalse);
        EXPECT_FALSE(image->isErased());
        image->close();
        notifier->close();
    }
}

TEST_F(OmRcFormworkCut2dTest, AddCuts2dDeletesAnImageItCannotAppendAndGoesOn) {
    const AcDbObjectId cutId = addSourceCut();
    AcDbObjectIdArray cutIds;
    cutIds.append(cutId);
    cutIds.append(cutId);
    AcGePoint3dArray origins;
    origins.append(AcGePoint3d(0, 0, 0));
    origins.append(AcGePoint3d(0, 100, 0));
    AcDbObjectIdArray imageIds;
    {
        // Model space held open for write elsewhere: no image goes in.
        AcDbObjectPointer<AcDbBlockTableRecord> modelSpace(
            AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space"), AcDb::kForWrite);
        ASSERT_EQ(modelSpace.openStatus(), Acad::eOk);
        // Neither image can be appended, so the error is returned and the list of ids stays empty.
        // The same list is used again for the second call, once the block has released model
        // space.
        EXPECT_EQ(addCuts2d(cutIds, origins, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, 1.0, imageIds),
                  Acad::eWasOpenForWrite);
        EXPECT_TRUE(imageIds.isEmpty());
    }
    EXPECT_EQ(addCuts2d(cutIds, origins, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        AcGeVector3d::kZAxis, 1.0, imageIds),
              Acad::eOk);
    ASSERT_EQ(imageIds.length(), 2);
    // Cuts and origins are paired by index, so the second image must stand at the second origin
    // although both show the same cut.
    AcDbObjectPointer<OmRcFormworkCut2d> second(imageIds[1], AcDb::kForRead);
    ASSERT_EQ(second.openStatus(), Acad::eOk);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    second->getCoordSystem(&origin, &x, &y, &z);
    EXPECT_EQ(origin, AcGePoint3d(0, 100, 0));
    AcDbObjectId formwork;
    // A cut that belongs to no formwork is no error: the call succeeds and gives a null id, so a
    // caller has to check the id too.
    EXPECT_EQ(second->getFormworkId(&formwork), Acad::eOk);
    EXPECT_TRUE(formwork.isNull());
}

} // namespace
