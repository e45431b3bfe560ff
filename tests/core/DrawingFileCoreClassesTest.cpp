// The system's classes saved in whole drawings: byte-equal after a save, an
// open and a save in both forms, except where the system's own readers drop
// data by design (a null id in a DWG id array, the end of a fixed text that
// fills its block); those drawings reach the same bytes from the second save on.
#include "core/OmRcEntity.h"
#include "core/RegisteredClass.h"
#include "core/StringFiling.h"
#include "core/VxStringArray.h"
#include "fuzz/BaseClassProbes.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace omrc::test {

/// An entity with an id list (hard pointers) and a text in a fixed block of
/// 200 bytes, filed with the system's own helpers.
class ListAndTextProbe : public BaseProbe<OmRcEntity> {
    // This declaration is completed by OMRC_DEFINE_MEMBERS after the class; the two go together.
    ACRX_DECLARE_MEMBERS(ListAndTextProbe);

    // The size holds for the DWG form only. A text of 250 characters comes back from it as 199,
    // since the block also has to end the text, while the DXF form writes the text at its own
    // length.
    static constexpr int kTextBlock = 200;

    // The probe draws nothing. Answering kTrue tells the host that no drawing per viewport is
    // needed, so the empty subViewportDraw loses nothing.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}

    // The base's fields go first, then the ids, then the text. DWG data carries no group codes, so
    // dwgInFields has to read in exactly this order, and a change here needs the same change
    // there.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        if (Acad::ErrorStatus es = BaseProbe::dwgOutFields(filer); es != Acad::eOk)
            return es;
        dwgOutIdArray(ids.get(), filer, kHardPointerIds);
        return dwgOutFixedString(filer, text.c_str(), kTextBlock);
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (Acad::ErrorStatus es = BaseProbe::dwgInFields(filer); es != Acad::eOk)
            return es;
        // The helper gets the address of the pointer and may leave another array in it, so
        // ownership is given up first and taken back afterwards. If the unique_ptr still held the
        // array, the reset below would delete it even when the helper returned the same one.
        AcDbObjectIdArray* read = ids.release();
        dwgInIdArray(&read, filer, kHardPointerIds);
        ids.reset(read);
        // The block starts as zeros because the text is taken from it before the status is looked
        // at. A read that fails without writing anything then leaves an empty text rather than
        // stray characters.
        ACHAR block[kTextBlock] = {};
        const Acad::ErrorStatus es = dwgInFixedString(filer, block, kTextBlock);
        text = block;
        return es;
    }
    // Same order as the DWG form, but the text goes out as one string group with no fixed block,
    // which is why all 250 characters survive in this form.
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        if (Acad::ErrorStatus es = BaseProbe::dxfOutFields(filer); es != Acad::eOk)
            return es;
        dxfOutIdArray(ids.get(), filer, kHardPointerIds);
        return filer->writeString(AcDb::kDxfText, text.c_str());
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        if (Acad::ErrorStatus es = BaseProbe::dxfInFields(filer); es != Acad::eOk)
            return es;
        AcDbObjectIdArray* read = ids.release();
        // The status is kept and looked at only after the array is back in its unique_ptr;
        // returning before that would leak the array.
        const Acad::ErrorStatus es = dxfInIdArray(&read, filer, kHardPointerIds);
        ids.reset(read);
        if (es != Acad::eOk)
            return es;
        resbuf item{};
        // The text has to be the very next group after the ids. A failed read and a group of
        // another code both end the load with eUnexpectedDxfGroup, and the text keeps its old
        // value.
        if (filer->readItem(&item) != Acad::eOk || item.restype != AcDb::kDxfText)
            return Acad::eUnexpectedDxfGroup;
        text = item.resval.rstring;
        return filer->filerStatus();
    }

    // Null on a new probe, until a test sets it or a read puts an array there.
    std::unique_ptr<AcDbObjectIdArray> ids;
    std::wstring text;

protected:
    // Closing and erasing go straight to AcDbEntity, so anything the classes in between do at
    // these points is not run for this probe.
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return AcDbEntity::subErase(erasing);
    }
};

OMRC_DEFINE_MEMBERS(ListAndTextProbe)

} // namespace omrc::test

namespace {

using omrc::test::DrawingForm;
using omrc::test::ListAndTextProbe;

// The factory handed to newAcRxClass: opening a saved drawing needs it to make the probe again as
// an object of its own class. The caller owns the new object.
AcRxObject* makeListAndTextProbe() {
    return new ListAndTextProbe();
}

// Finds an object by its handle because an object id belongs to one database, while the handle is
// saved with the drawing and is the same in the reopened one. The result is null if the open gives
// no object, so tests check it first, and they must close what they get.
template <class T> T* openedByHandle(AcDbDatabase& db, AcDbHandle handle) {
    AcDbObjectId id;
    db.getAcDbObjectId(id, /*createIfNotFound=*/false, handle);
    T* object = nullptr;
    acdbOpenObject(object, id, AcDb::kForRead);
    return object;
}

// A drawing with an object of each of the system's classes there are so far.
class CoreClassesDrawing : public testing::Test {
protected:
    void SetUp() override {
        omrc::test::registerBaseClassProbes();
        // The class is registered before a probe is made or a drawing is opened. Its parent is
        // given by name and has to be the class the probe derives from.
        newAcRxClass(L"ListAndTextProbe", L"OmRcEntity", /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, &makeListAndTextProbe);

        AcDbBlockTableRecord* modelSpace = nullptr;
        acdbOpenObject(modelSpace,
                       AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space"),
                       AcDb::kForWrite);
        AcDbObjectId first;
        AcDbObjectId second;
        // These two lines exist to be pointed at: their ids go into the probe's list, and their
        // handles are what the reopened list is compared with.
        append(modelSpace, new AcDbLine({0, 0, 0}, {1, 0, 0}), first);
        append(modelSpace, new AcDbLine({0, 1, 0}, {1, 1, 0}), second);
        // These probes only have to be present in the saved bytes, so their ids are not kept.
        for (AcDbEntity* probe : {static_cast<AcDbEntity*>(new omrc::test::ProbeRcEntity()),
                                  static_cast<AcDbEntity*>(new omrc::test::ProbeShEntity())}) {
            AcDbObjectId ignored;
            append(modelSpace, probe, ignored);
        }
        auto* listProbe = new ListAndTextProbe();
        listProbe->ids = std::make_unique<AcDbObjectIdArray>();
        listProbe->ids->append(first);
        // The null id sits between two real ones, so the reopened list must close the gap: three
        // entries go in, and two come back with the lines at index 0 and 1.
        listProbe->ids->append(AcDbObjectId());
        listProbe->ids->append(second);
        // Longer than the block of 200 on purpose, so that the DWG form has to cut it and the DXF
        // form can show that it does not.
        listProbe->text = std::wstring(250, L'x');
        AcDbObjectId listProbeId;
        append(modelSpace, listProbe, listProbeId);
        // Model space is open for write up to here and has to be closed before anything else can
        // open it.
        modelSpace->close();
        listProbeHandle = listProbeId.handle();
        firstHandle = first.handle();
        secondHandle = second.handle();

        VxStringArray::rxInit();
        auto* names = new VxStringArray();
        names->append(L"Formwork \u017e 1");
        names->append(L"F2");
        fileNamed(L"VX_FORMWORK_NAMES", names);
        fileNamed(L"PROBE", new omrc::test::ProbeRcObject());
    }

    // The database owns the entity once it is appended, so the entity is closed here and not
    // deleted. The caller gets the new id through the last parameter.
    void append(AcDbBlockTableRecord* block, AcDbEntity* entity, AcDbObjectId& id) {
        block->appendAcDbEntity(id, entity);
        entity->close();
    }

    // Setting the object under a key gives it an id and makes it part of the drawing. Both the
    // object and the dictionary are closed again so that later opens succeed.
    void fileNamed(const ACHAR* key, AcDbObject* object) {
        AcDbDictionary* named = nullptr;
        db.getNamedObjectsDictionary(named, AcDb::kForWrite);
        AcDbObjectId id;
        named->setAt(key, object, id);
        object->close();
        named->close();
    }

    // The fixture is made anew for each test, so one test can change the drawing without the
    // others seeing it.
    AcDbDatabase db;
    AcDbHandle listProbeHandle;
    AcDbHandle firstHandle;
    AcDbHandle secondHandle;
};

TEST_F(CoreClassesDrawing, TheDxfFormKeepsTheFullTextAndDropsANullIdOnceAsTheContainerDoes) {
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(db, DrawingForm::dxf, folder.path());
    // The first save still holds the null id and the second, made from the reopened drawing, does
    // not, so the bytes must differ.
    EXPECT_FALSE(trip.first == trip.second) << "the null id should be gone";

    ListAndTextProbe* probe = openedByHandle<ListAndTextProbe>(*trip.reopened, listProbeHandle);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->ids->length(), 2);
    EXPECT_EQ((*probe->ids)[0].handle(), firstHandle);
    EXPECT_EQ((*probe->ids)[1].handle(), secondHandle);
    EXPECT_EQ(probe->text.size(), 250u);
    probe->close();
    // Opens the file the round trip left from its second save. With the null id already gone, a
    // further save has nothing to drop and must give the same bytes.
    const auto again = omrc::test::openDrawing(DrawingForm::dxf, folder.path() / "second.dxf");
    EXPECT_TRUE(omrc::test::saveDrawing(*again, DrawingForm::dxf, folder.path() / "third.dxf") ==
                trip.second);

    VxStringArray* names = nullptr;
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(trip.reopened->getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
    AcDbObjectId namesId;
    named->getAt(L"VX_FORMWORK_NAMES", namesId);
    named->close();
    ASSERT_EQ(acdbOpenObject(names, namesId, AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(names->at(0), L"Formwork \u017e 1");
    names->close();
}

TEST_F(CoreClassesDrawing, TheContainerDropsANullIdAndTheEndOfAFullTextOnceAndIsStableAfter) {
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(db, DrawingForm::container, folder.path());
    EXPECT_FALSE(trip.first == trip.second) << "the null id and the text's end should be gone";

    ListAndTextProbe* probe = openedByHandle<ListAndTextProbe>(*trip.reopened, listProbeHandle);
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->ids->length(), 2);
    EXPECT_EQ((*probe->ids)[0].handle(), firstHandle);
    EXPECT_EQ((*probe->ids)[1].handle(), secondHandle);
    // Of the 250 characters the block of 200 gives back 199, its last place being needed to end
    // the text.
    EXPECT_EQ(probe->text, std::wstring(199, L'x'));
    probe->close();

    const auto again =
        omrc::test::openDrawing(DrawingForm::container, folder.path() / "second.cdwg");
    const auto third =
        omrc::test::saveDrawing(*again, DrawingForm::container, folder.path() / "third.cdwg");
    EXPECT_TRUE(third == trip.second);
}

TEST_F(CoreClassesDrawing, WithoutTheDroppedCasesTheContainerSavesTheSameBytes) {
    ListAndTextProbe* probe = nullptr;
    AcDbObjectId id;
    db.getAcDbObjectId(id, /*createIfNotFound=*/false, listProbeHandle);
    ASSERT_EQ(acdbOpenObject(probe, id, AcDb::kForWrite), Acad::eOk);
    // Takes out both causes of a difference before the first save: the null id at index 1 and the
    // text that fills its block. The first and second saves must then be equal.
    probe->ids->removeAt(1);
    probe->text = L"short";
    probe->close();
    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(db, DrawingForm::container, folder.path());
    EXPECT_TRUE(trip.first == trip.second);
}

} // namespace
