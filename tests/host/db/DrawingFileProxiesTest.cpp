// Objects whose class is not registered when a drawing opens come back as
// proxies that keep their data and save it back unchanged.
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbProxyEntity.h"
#include "host/db/AcDbProxyObject.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/ProxyContent.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using omrc::test::DrawingForm;
using omrc::test::openDrawing;
using omrc::test::openedByHandle;
using omrc::test::recordId;
using omrc::test::saveDrawing;

// Registered with the class in rxInit and compared with the reopened proxy's flags. Being nonzero,
// it can't be confused with a flag field left at zero.
constexpr int kProbeProxyFlags = 1;

// A module's entity class: a number and a link, filed in both formats, and a
// line drawn from the origin to (number, 1).
class ProbeEntity : public AcDbEntity {
public:
    // Looks the class up on each call instead of keeping a pointer, because the tests delete the
    // class and register it again, and a kept pointer would outlive the descriptor it named.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"ProbeEntity")); }
    AcRxClass* isA() const override { return desc(); }
    // Runs many times in one process: to bring the class back after deleteAcRxClass, but also
    // while it is still registered, as when TearDown follows a test that has already restored it.
    static void rxInit() {
        newAcRxClass(
            L"ProbeEntity", L"AcDbEntity", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
            kProbeProxyFlags, [] { return static_cast<AcRxObject*>(new ProbeEntity()); },
            L"PROBEENTITY", L"ProbeApp");
    }

    // The values go out as a bare sequence: base fields, number, link. dwgInFields must read them
    // in the same order and with the same types, so change both together.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
            return es;
        filer->writeInt32(number);
        filer->writeSoftPointerId(link);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
            return es;
        // The filer fills a soft pointer id while link is a plain AcDbObjectId, so the value
        // passes through a local.
        AcDbSoftPointerId read;
        filer->readInt32(&number);
        filer->readSoftPointerId(&read);
        link = read;
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
            return es;
        // The marker ends the base class's groups and must match the name dxfInFields looks for.
        filer->writeSubclassData(L"ProbeEntity");
        filer->writeInt32(AcDb::kDxfInt32, number);
        filer->writeObjectId(AcDb::kDxfSoftPointerId, link);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk)
            return es;
        // The base class has read its own groups by now, so the marker must come next. Without it
        // the function returns before number or link is touched.
        if (!filer->atSubclassData(L"ProbeEntity"))
            return Acad::eDxfSubclassMissing;
        resbuf item{};
        // Items are taken by position and not by group code: the first is the number, the second
        // the link, as dxfOutFields wrote them.
        filer->readItem(&item);
        number = item.resval.rlong;
        filer->readItem(&item);
        acdbGetObjectId(link, item.resval.rlname);
        return filer->filerStatus();
    }

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override {
        // For number 1234 the line runs from (0, 0, 0) to (1234, 1, 0). The fixed y of 1 gives the
        // line a length even when number is 0.
        const AcGePoint3d points[] = {{0, 0, 0}, {static_cast<double>(number), 1, 0}};
        worldDraw->geometry().polyline(/*nbPoints=*/2, points);
        return Adesk::kTrue;
    }

    // Zero in a new object, so the 1234 set by SetUp shows that a value was really read from the
    // file.
    Adesk::Int32 number = 0;
    AcDbObjectId link;
};

// The drawing of a module that is not loaded when the drawing opens again.
class ProxiesTest : public testing::TestWithParam<DrawingForm> {
protected:
    void SetUp() override {
        ProbeEntity::rxInit();
        auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
        AcDbBlockTableRecord* modelSpace = nullptr;
        acdbOpenObject(modelSpace, recordId(db.blockTableId(), L"*Model_Space"), AcDb::kForWrite);
        AcDbObjectId lineId;
        // Appending gives the line its id, which the probe's link needs, so the line must go in
        // before the probe is filled.
        modelSpace->appendAcDbEntity(lineId, line);
        line->close();
        auto* probe = new ProbeEntity();
        probe->number = 1234;
        probe->link = lineId;
        modelSpace->appendAcDbEntity(probeId, probe);
        probe->close();
        modelSpace->close();
        // Object ids belong to one open database, while handles are saved with the drawing. The
        // tests therefore find the same objects in a reopened drawing by these handles.
        lineHandle = lineId.handle();
        probeHandle = probeId.handle();
    }

    // A test may end, even at a failed assertion, with the class unregistered. The class is put
    // back while db, destroyed only after TearDown, still holds a live ProbeEntity.
    void TearDown() override { ProbeEntity::rxInit(); }

    // Needs the class to be registered at the call, since desc() looks it up. The probe already in
    // db stays a ProbeEntity; only drawings opened afterwards meet an unknown class.
    static void unloadProbeClass() { deleteAcRxClass(ProbeEntity::desc()); }

    std::string extension() const {
        return GetParam() == DrawingForm::container ? ".cdwg" : ".dxf";
    }

    AcDbDatabase db;
    AcDbObjectId probeId;
    AcDbHandle lineHandle;
    AcDbHandle probeHandle;
};

TEST_P(ProxiesTest, AnUnregisteredClassOpensAsAProxyThatSavesBackUnchanged) {
    TempFolder folder;
    // Saved while the class is still registered, so these bytes come from ProbeEntity's own output
    // and serve as the reference for the proxy's save.
    const auto saved = saveDrawing(db, GetParam(), folder.path() / ("a" + extension()));
    unloadProbeClass();

    auto reopened = openDrawing(GetParam(), folder.path() / ("a" + extension()));
    AcDbEntity* proxy = openedByHandle<AcDbEntity>(*reopened, probeHandle);
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->isAProxy());
    const auto* entityProxy = AcDbProxyEntity::cast(proxy);
    ASSERT_NE(entityProxy, nullptr);
    // The names and flags are those given in rxInit. The class was gone when the drawing opened,
    // so the proxy can only have them from the file.
    EXPECT_STREQ(entityProxy->originalClassName(), L"ProbeEntity");
    EXPECT_STREQ(entityProxy->originalDxfName(), L"PROBEENTITY");
    EXPECT_STREQ(entityProxy->applicationDescription(), L"ProbeApp");
    EXPECT_EQ(entityProxy->proxyFlags(), kProbeProxyFlags);
    // The graphics the save drew, which no later save can draw again: a
    // binary proxy holds them, a DXF one among its groups.
    const ProxyContent* content = ProxyContent::of(proxy);
    // The form of the content decides where to look: among the DXF items, a group with code 92
    // counts as the graphics; otherwise the graphics buffer must not be empty.
    const bool drawn = content->dxfForm
                           ? std::any_of(content->dxfData.begin(), content->dxfData.end(),
                                         [](const OwnedDxfItem& item) { return item.code == 92; })
                           : !content->graphics.empty();
    EXPECT_TRUE(drawn) << "the proxy lost the graphics it was saved with";
    EXPECT_EQ(proxy->ownerId(), recordId(reopened->blockTableId(), L"*Model_Space"));
    proxy->close();

    const auto savedAgain = saveDrawing(*reopened, GetParam(), folder.path() / ("b" + extension()));
    EXPECT_TRUE(saved == savedAgain) << "the proxy's save differs from the original";
}

TEST_P(ProxiesTest, AProxySavedInTheOtherFormComesBackWhenTheClassIsThere) {
    TempFolder folder;
    // For the container form the files go a.cdwg, b.dxf, c.cdwg; for DXF they go a.dxf, b.cdwg,
    // c.dxf. The first and last share a form, so their bytes can be compared.
    const DrawingForm other =
        GetParam() == DrawingForm::container ? DrawingForm::dxf : DrawingForm::container;
    const std::string otherExtension = GetParam() == DrawingForm::container ? ".dxf" : ".cdwg";
    const auto original = saveDrawing(db, GetParam(), folder.path() / ("a" + extension()));
    unloadProbeClass();

    auto proxies = openDrawing(GetParam(), folder.path() / ("a" + extension()));
    saveDrawing(*proxies, other, folder.path() / ("b" + otherExtension));
    auto stillProxies = openDrawing(other, folder.path() / ("b" + otherExtension));
    const auto back = saveDrawing(*stillProxies, GetParam(), folder.path() / ("c" + extension()));
    EXPECT_TRUE(original == back) << "a proxy lost data on the way through the other form";

    // The class returns only now, so both earlier openings had to make proxies and the last one
    // has to make a real ProbeEntity.
    ProbeEntity::rxInit();
    auto restored = openDrawing(GetParam(), folder.path() / ("c" + extension()));
    ProbeEntity* probe = openedByHandle<ProbeEntity>(*restored, probeHandle);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->isAProxy());
    EXPECT_EQ(probe->number, 1234);
    // Compared by handle, because the link's id belongs to the restored database and not to db.
    EXPECT_EQ(probe->link.handle(), lineHandle);
    probe->close();
}

// A drawing opened while the class is away and saved as DXF: once the class
// is there, the DXF file brings the object back as the binary form does,
// whichever form the proxy was read from.
TEST_P(ProxiesTest, AProxySavedAsDxfComesBackWhenTheClassIsThere) {
    TempFolder folder;
    const auto original = saveDrawing(db, GetParam(), folder.path() / ("a" + extension()));
    unloadProbeClass();
    auto proxies = openDrawing(GetParam(), folder.path() / ("a" + extension()));
    saveDrawing(*proxies, DrawingForm::dxf, folder.path() / "b.dxf");

    ProbeEntity::rxInit();
    auto restored = openDrawing(DrawingForm::dxf, folder.path() / "b.dxf");
    ProbeEntity* probe = openedByHandle<ProbeEntity>(*restored, probeHandle);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->isAProxy());
    EXPECT_EQ(probe->number, 1234);
    EXPECT_EQ(probe->link.handle(), lineHandle);
    EXPECT_EQ(probe->ownerId(), recordId(restored->blockTableId(), L"*Model_Space"));
    probe->close();
    // Comparing the whole file with the first save also covers data that the checks on number,
    // link and owner don't reach.
    EXPECT_TRUE(saveDrawing(*restored, GetParam(), folder.path() / ("c" + extension())) == original)
        << "the object lost data on its way through the proxy";
}

// The host's own classes are never written as proxies: a proxy record that
// names one stays the proxy the file gives, and saves back unchanged.
TEST(Proxies, AProxyRecordNamingAHostClassStaysAProxy) {
    ProbeEntity::rxInit();
    AcDbDatabase db;
    AcDbBlockTableRecord* modelSpace = nullptr;
    acdbOpenObject(modelSpace, recordId(db.blockTableId(), L"*Model_Space"), AcDb::kForWrite);
    AcDbObjectId probeId;
    auto* probe = new ProbeEntity();
    // The probe keeps its default number and null link; this test turns on the class name alone.
    modelSpace->appendAcDbEntity(probeId, probe);
    probe->close();
    modelSpace->close();
    TempFolder folder;
    saveDrawing(db, DrawingForm::container, folder.path() / "a.cdwg");
    deleteAcRxClass(ProbeEntity::desc());
    auto proxies = openDrawing(DrawingForm::container, folder.path() / "a.cdwg");
    const auto saved = saveDrawing(*proxies, DrawingForm::dxf, folder.path() / "b.dxf");
    // There is no fixture to restore the class here, so it is registered again before the first
    // assertion that could end the test.
    ProbeEntity::rxInit();
    std::string text(saved.begin(), saved.end());
    // Including the group code line limits the match to a group 1 value. Only the first match is
    // replaced below.
    const std::string className = "  1\nProbeEntity\n";
    ASSERT_NE(text.find(className), std::string::npos) << text;
    text.replace(text.find(className), className.size(), "  1\nAcDbLine\n");
    omrc::test::writeFileBytes(folder.path() / "c.dxf", {text.begin(), text.end()});

    auto reopened = openDrawing(DrawingForm::dxf, folder.path() / "c.dxf");
    AcDbEntity* proxy = openedByHandle<AcDbEntity>(*reopened, probeId.handle());
    ASSERT_NE(proxy, nullptr);
    // Both ProbeEntity and AcDbLine are registered at this point, so the object is not a proxy
    // merely for want of a class.
    EXPECT_TRUE(proxy->isAProxy());
    proxy->close();
    const auto again = saveDrawing(*reopened, DrawingForm::dxf, folder.path() / "d.dxf");
    // The expected text is the edited one that was opened, not the bytes saved before the edit.
    EXPECT_EQ(std::string(again.begin(), again.end()), text);
}

TEST_P(ProxiesTest, AProxyNamingAnErasedObjectSavesOpensAndSavesToTheSameFile) {
    TempFolder folder;
    saveDrawing(db, GetParam(), folder.path() / ("a" + extension()));
    unloadProbeClass();
    auto proxies = openDrawing(GetParam(), folder.path() / ("a" + extension()));
    // Opened for write because erase() changes the object.
    AcDbLine* line = openedByHandle<AcDbLine>(*proxies, lineHandle, AcDb::kForWrite);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->erase(), Acad::eOk);
    line->close();

    // The file holds no erased object, so the proxy's link to the line
    // cannot name it there.
    const auto saved = saveDrawing(*proxies, GetParam(), folder.path() / ("b" + extension()));
    auto reopened = openDrawing(GetParam(), folder.path() / ("b" + extension()));
    // The comparison starts from the first save after the erasure, since file a still holds the
    // line. The class stays unregistered, so both saves write a proxy.
    const auto savedAgain = saveDrawing(*reopened, GetParam(), folder.path() / ("c" + extension()));
    EXPECT_TRUE(saved == savedAgain) << "the second save differs from the first";
}

// Runs each TEST_P above once for each drawing form; the plain TEST cases choose their own forms.
INSTANTIATE_TEST_SUITE_P(Forms, ProxiesTest, testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

TEST(Proxies, AnObjectOfAnUnknownDxfRecordTypeIsKeptAsItWas) {
    // A file from another writer: an object of a type without a CLASSES
    // record, with groups this host knows nothing of, in a drawing with
    // only the model space.
    const std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\nA\n"
        "330\n0\n100\nAcDbSymbolTable\n 70\n1\n  0\nBLOCK_RECORD\n  5\nB\n330\nA\n"
        "100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
        "  2\n*Model_Space\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  "
        "5\n1\n330\n0\n100\nAcDbDictionary\n280\n0\n281\n1\n"
        "  3\nFOREIGN\n350\n2\n"
        "  0\nSTRANGEOBJECT\n  5\n2\n330\n1\n100\nAcDbStrange\n 40\n0.5\n  "
        "1\nkept\n 10\n1.0\n 20\n2.0\n 30\n3.0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    TempFolder folder;
    omrc::test::writeFileBytes(folder.path() / "foreign.dxf", {text.begin(), text.end()});
    auto db = openDrawing(DrawingForm::dxf, folder.path() / "foreign.dxf");
    // Handle 2 is the value of group 5 in the STRANGEOBJECT record, which stands in the OBJECTS
    // section and so is expected as an object proxy, not an entity one.
    AcDbProxyObject* proxy = openedByHandle<AcDbProxyObject>(*db, AcDbHandle(2));
    ASSERT_NE(proxy, nullptr);
    EXPECT_STREQ(proxy->originalDxfName(), L"STRANGEOBJECT");
    proxy->close();

    const auto saved = saveDrawing(*db, DrawingForm::dxf, folder.path() / "again.dxf");
    const std::string savedText(saved.begin(), saved.end());
    // Only the object's own record is compared, not the whole file. It must match to the
    // character, so 0.5 and 1.0 keep their spelling and the groups their order.
    EXPECT_NE(
        savedText.find(
            "  0\nSTRANGEOBJECT\n  5\n2\n330\n1\n100\nAcDbStrange\n 40\n0.5\n  1\nkept\n 10\n1.0\n"
            " 20\n2.0\n 30\n3.0\n"),
        std::string::npos)
        << savedText;
}

} // namespace
