// Id arrays in both formats: the kinds, null ids, replacing the caller's
// array, pushed-back groups and counts the stream cannot hold.
#include "core/OmVxEntity.h"

#include "core/OmVxObject.h"
#include "tests/support/DxfItemList.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;
using Ids = std::vector<AcDbObjectId>;

/// A DWG filer that notes which id operation each id went through.
class IdOperationRecorder : public DwgMemoryFiler {
public:
    // Each override lets DwgMemoryFiler do the real work, so the stream can be read back
    // afterwards, and only adds the name of the operation to the list.
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override {
        return note("hard pointer", DwgMemoryFiler::writeHardPointerId(id));
    }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override {
        return note("soft pointer", DwgMemoryFiler::writeSoftPointerId(id));
    }
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override {
        return note("hard ownership", DwgMemoryFiler::writeHardOwnershipId(id));
    }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override {
        return note("soft ownership", DwgMemoryFiler::writeSoftOwnershipId(id));
    }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override {
        return note("hard pointer", DwgMemoryFiler::readHardPointerId(id));
    }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override {
        return note("soft pointer", DwgMemoryFiler::readSoftPointerId(id));
    }
    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override {
        return note("hard ownership", DwgMemoryFiler::readHardOwnershipId(id));
    }
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override {
        return note("soft ownership", DwgMemoryFiler::readSoftOwnershipId(id));
    }

    // In call order, with writes and reads in the same list.
    std::vector<std::string> operations;

private:
    // The filer call is an argument here, so it has already run when the name is added. A failed
    // operation is noted too, and its status passes through unchanged.
    Acad::ErrorStatus note(const char* operation, Acad::ErrorStatus es) {
        operations.push_back(operation);
        return es;
    }
};

class IdArrayFiling : public testing::Test {
protected:
    // Both objects are left closed, so a test can later open b for writing in order to erase it.
    void SetUp() override {
        a = addClosed(db);
        b = addClosed(db);
    }

    // A null array and an empty one look the same here; a test that must tell them apart has to
    // check the pointer itself.
    static Ids idsOf(const AcDbObjectIdArray* array) {
        return array != nullptr ? Ids(array->begin(), array->end()) : Ids();
    }

    /// The soft pointer ids `dxf` holds, read from its start.
    static Ids readDxf(DxfMemoryFiler& dxf, OmVxEntity::NullIds nullIds) {
        dxf.rewind();
        // Starting from null makes the reader allocate the array, which then belongs to the caller
        // and is deleted below.
        AcDbObjectIdArray* read = nullptr;
        EXPECT_EQ(OmVxEntity::dxfInIdArray(&read, &dxf, OmVxEntity::kSoftPointerIds, nullIds),
                  Acad::eOk);
        const Ids ids = idsOf(read);
        delete read;
        return ids;
    }

    /// The soft pointer ids `dwg` holds, read from its start.
    static Ids readDwg(DwgMemoryFiler& dwg,
                       OmVxEntity::NullIds nullIds = OmVxEntity::NullIds::dropped) {
        // Writing leaves the position at the end, so the seek is needed before anything can be
        // read.
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbObjectIdArray* read = nullptr;
        EXPECT_EQ(OmVxEntity::dwgInIdArray(&read, &dwg, OmVxEntity::kSoftPointerIds, nullIds),
                  Acad::eOk);
        const Ids ids = idsOf(read);
        delete read;
        return ids;
    }

    // The null id stands between two real ones, so that dropping it, {a, b}, and keeping it in
    // place, {a, null, b}, give different lists.
    AcDbObjectIdArray withNull() const {
        AcDbObjectIdArray ids;
        ids.append(a);
        ids.append(AcDbObjectId::kNull);
        ids.append(b);
        return ids;
    }

    // As a member, the database outlives the filers a test body creates on it.
    AcDbDatabase db;
    AcDbObjectId a;
    AcDbObjectId b;
};

TEST_F(IdArrayFiling, EachKindHasItsFilerOperationAndDxfGroup) {
    struct Case {
        int kind;
        const char* operation;
        int group;
    } const cases[] = {
        {OmVxEntity::kHardPointerIds, "hard pointer", 340},
        {OmVxEntity::kSoftPointerIds, "soft pointer", 330},
        {OmVxEntity::kHardOwnershipIds, "hard ownership", 360},
        {OmVxEntity::kSoftOwnershipIds, "soft ownership", 350},
    };
    const AcDbObjectIdArray ids = withNull();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        IdOperationRecorder dwg;
        EXPECT_EQ(OmVxEntity::dwgOutIdArray(&ids, &dwg, c.kind), Acad::eOk);
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbObjectIdArray* read = nullptr;
        EXPECT_EQ(OmVxEntity::dwgInIdArray(&read, &dwg, c.kind), Acad::eOk);
        delete read;
        // Three ids written and three read make six operations. The null id counts in both
        // directions, so it is stored like any other and goes through the operation of its kind.
        EXPECT_EQ(dwg.operations, std::vector<std::string>(6, c.operation));

        DxfMemoryFiler dxf;
        EXPECT_EQ(OmVxEntity::dxfOutIdArray(&ids, &dxf, c.kind), Acad::eOk);
        // Group 90 carries the count, followed by one group per id, the null one included.
        EXPECT_EQ(listCodes(dxf), (std::vector<int>{90, c.group, c.group, c.group}));
    }
}

// The writers get no instruction and store the null id in both cases; only the argument given to
// the reader decides whether it shows up.
TEST_F(IdArrayFiling, BothFormsDropNullIdsUnlessTheReaderIsToldToKeepThemInPlace) {
    const AcDbObjectIdArray ids = withNull();
    const struct {
        OmVxEntity::NullIds nullIds;
        Ids read;
    } cases[] = {{OmVxEntity::NullIds::dropped, {a, b}},
                 {OmVxEntity::NullIds::kept, {a, AcDbObjectId::kNull, b}}};
    for (const auto& c : cases) {
        DwgMemoryFiler dwg(&db);
        OmVxEntity::dwgOutIdArray(&ids, &dwg, OmVxEntity::kSoftPointerIds);
        EXPECT_EQ(readDwg(dwg, c.nullIds), c.read);
        DxfMemoryFiler dxf(&db);
        OmVxEntity::dxfOutIdArray(&ids, &dxf, OmVxEntity::kSoftPointerIds);
        EXPECT_EQ(readDxf(dxf, c.nullIds), c.read);
    }
}

// A list far longer than the array's step of growth, as a cut view's list of
// bar cuts is, reads back whole and in order in both forms.
TEST_F(IdArrayFiling, AListOfThousandsOfIdsReadsBackInOrder) {
    AcDbObjectIdArray ids;
    Ids kept;
    Ids inPlace;
    for (int i = 0; i < 3000; ++i) {
        // Ids alternate between a and b, with a null wherever i % 7 is 3: the list starts a, b, a,
        // null, a. Of the 3000 entries 429 are null, so the list without nulls has 2571.
        const AcDbObjectId id = i % 7 == 3 ? AcDbObjectId::kNull : i % 2 == 0 ? a : b;
        ids.append(id);
        inPlace.push_back(id);
        if (!id.isNull())
            kept.push_back(id);
    }

    DwgMemoryFiler dwg(&db);
    OmVxEntity::dwgOutIdArray(&ids, &dwg, OmVxEntity::kSoftPointerIds);
    // The DWG form is read with the default, which drops nulls; the DXF form below is read both
    // ways.
    EXPECT_EQ(readDwg(dwg), kept);
    for (const auto& [nullIds, read] : {std::pair{OmVxEntity::NullIds::dropped, kept},
                                        std::pair{OmVxEntity::NullIds::kept, inPlace}}) {
        DxfMemoryFiler dxf(&db);
        OmVxEntity::dxfOutIdArray(&ids, &dxf, OmVxEntity::kSoftPointerIds);
        EXPECT_EQ(readDxf(dxf, nullIds), read);
    }
}

// A file holds no erased object: its id is left out of a file's array, or
// written null where the DXF reader keeps null ids in place, so the file
// reads back to the array it saves again. Undo keeps every id.
TEST_F(IdArrayFiling, AFileLeavesOutAnErasedObjectsIdAndUndoKeepsIt) {
    // Erasing needs the object open for write. After the close, b is still a non-null id, but one
    // of an erased object, which is what the writers have to notice.
    AcDbObject* erased = nullptr;
    ASSERT_EQ(acdbOpenObject(erased, b, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(erased->erase(), Acad::eOk);
    erased->close();
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(b);
    const struct {
        AcDb::FilerType filerType;
        OmVxEntity::NullIds nullIds;
        // The expected DWG list is {a} for both file cases, since the DWG calls below are not
        // given nullIds. Only the DXF list differs, with a null in place of b when nulls are kept.
        Ids dwg;
        Ids dxf;
    } cases[] = {
        {AcDb::kFileFiler, OmVxEntity::NullIds::dropped, {a}, {a}},
        {AcDb::kFileFiler, OmVxEntity::NullIds::kept, {a}, {a, AcDbObjectId::kNull}},
        {AcDb::kUndoFiler, OmVxEntity::NullIds::kept, {a, b}, {a, b}},
    };
    for (const auto& c : cases) {
        // Both enums are folded into one number so that a failure shows which case it belongs to.
        SCOPED_TRACE(static_cast<int>(c.filerType) * 10 + static_cast<int>(c.nullIds));
        DwgMemoryFiler dwg(&db, c.filerType);
        OmVxEntity::dwgOutIdArray(&ids, &dwg, OmVxEntity::kSoftPointerIds);
        EXPECT_EQ(readDwg(dwg), c.dwg);

        DxfMemoryFiler dxf(&db, c.filerType);
        // The writer is given the same choice as the reader: with nulls kept it writes a null in
        // the erased object's place, otherwise it leaves the entry out.
        OmVxEntity::dxfOutIdArray(&ids, &dxf, OmVxEntity::kSoftPointerIds, c.nullIds);
        // The extra one is the count group. For {a, null} there must be three groups, which shows
        // that the null is really in the stream and not made up by the reader.
        EXPECT_EQ(listCodes(dxf).size(), c.dxf.size() + 1);
        EXPECT_EQ(readDxf(dxf, c.nullIds), c.dxf);
    }
}

TEST_F(IdArrayFiling, ListsReadThroughOnePointerComeBackExactlyAsStored) {
    AcDbObjectIdArray two;
    two.append(a);
    two.append(b);
    AcDbObjectIdArray one;
    one.append(b);

    DwgMemoryFiler dwg(&db);
    DxfMemoryFiler dxf(&db);
    // The middle list is a null pointer, which must be stored so that the next list still starts
    // in the right place. A shorter list follows a longer one, so ids left over from an earlier
    // read would show.
    const AcDbObjectIdArray* lists[] = {&two, nullptr, &one};
    for (const AcDbObjectIdArray* list : lists) {
        OmVxObject::dwgOutIdArray(list, &dwg, OmVxEntity::kHardOwnershipIds);
        OmVxObject::dxfOutIdArray(list, &dxf, OmVxEntity::kHardOwnershipIds);
    }
    dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
    dxf.rewind();
    AcDbObjectIdArray* fromDwg = nullptr;
    AcDbObjectIdArray* fromDxf = nullptr;
    // Both pointers are carried through the three reads: null before the first, then holding the
    // previous list. Each read must replace that list, not add to it.
    for (const Ids& expected : {Ids{a, b}, Ids{}, Ids{b}}) {
        EXPECT_EQ(OmVxObject::dwgInIdArray(&fromDwg, &dwg, OmVxEntity::kHardOwnershipIds),
                  Acad::eOk);
        EXPECT_EQ(OmVxObject::dxfInIdArray(&fromDxf, &dxf, OmVxEntity::kHardOwnershipIds),
                  Acad::eOk);
        // Needed because idsOf turns null into an empty list: without this check a null pointer
        // would pass for the middle list, which must come back as an empty array.
        ASSERT_NE(fromDwg, nullptr);
        ASSERT_NE(fromDxf, nullptr);
        EXPECT_EQ(idsOf(fromDwg), expected);
        EXPECT_EQ(idsOf(fromDxf), expected);
    }
    delete fromDwg;
    delete fromDxf;
}

TEST_F(IdArrayFiling, DxfGroupsOfAnotherCodeArePushedBackWith51) {
    // The count group missing: the caller's array stays as it was.
    DxfMemoryFiler noCount;
    noCount.writeString(AcDb::kDxfText, L"next field");
    noCount.rewind();
    // Holds one id, so the test can see both that the pointer is the same and that the contents
    // were not cleared.
    auto* kept = new AcDbObjectIdArray();
    kept->append(a);
    AcDbObjectIdArray* ids = kept;
    EXPECT_EQ(OmVxEntity::dxfInIdArray(&ids, &noCount, OmVxEntity::kHardPointerIds),
              Acad::eUnexpectedDxfGroupPushedBack);
    EXPECT_EQ(ids, kept);
    EXPECT_EQ(idsOf(ids), (Ids{a}));
    // The text group was pushed back, so it is still there for whoever reads the next field.
    EXPECT_EQ(listItems(noCount).front().text, L"next field");

    // An id group of another kind: the ids before it stay, the group is next.
    DxfMemoryFiler wrongKind(&db);
    // The count promises three ids, but only one of the right kind follows.
    wrongKind.writeInt32(AcDb::kDxfInt32, /*value=*/3);
    wrongKind.writeObjectId(AcDb::kDxfHardPointerId, b);
    wrongKind.writeObjectId(AcDb::kDxfSoftPointerId, a);
    wrongKind.rewind();
    EXPECT_EQ(OmVxEntity::dxfInIdArray(&ids, &wrongKind, OmVxEntity::kHardPointerIds),
              Acad::eUnexpectedDxfGroupPushedBack);
    // Once a count has been read the old contents are given up: the {a} from the first part is
    // gone and only the b read before the mismatch remains.
    EXPECT_EQ(idsOf(ids), (Ids{b}));
    resbuf next{};
    EXPECT_EQ(wrongKind.readItem(&next), Acad::eOk);
    EXPECT_EQ(next.restype, AcDb::kDxfSoftPointerId);
    // A wrong group is reported by the return value alone; the filer stays usable, unlike when the
    // stream runs out.
    EXPECT_EQ(wrongKind.filerStatus(), Acad::eOk);
    delete ids;
}

TEST_F(IdArrayFiling, ACountTheStreamCannotHoldFailsTheFiler) {
    // The first count is just one more than the two ids in the DWG stream. The others are the
    // largest signed and unsigned 32-bit values, far too large to reserve room for on trust; the
    // last is -1 when read as signed.
    const Adesk::UInt32 counts[] = {3, 0x7FFFFFFF, 0xFFFFFFFF};
    for (Adesk::UInt32 count : counts) {
        SCOPED_TRACE(count);
        DwgMemoryFiler dwg(&db);
        dwg.writeUInt32(count);
        dwg.writeHardPointerId(a);
        dwg.writeHardPointerId(b);
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        AcDbObjectIdArray* fromDwg = nullptr;
        EXPECT_EQ(OmVxEntity::dwgInIdArray(&fromDwg, &dwg, OmVxEntity::kHardPointerIds),
                  Acad::eEndOfFile);
        EXPECT_EQ(dwg.filerStatus(), Acad::eEndOfFile);
        // The ids read before the stream ended stay in the array, which the caller must delete
        // despite the error.
        EXPECT_EQ(idsOf(fromDwg), (Ids{a, b}));
        delete fromDwg;

        DxfMemoryFiler dxf(&db);
        dxf.writeUInt32(AcDb::kDxfInt32, count);
        // One id only, so even the count of 3 falls short here as well.
        dxf.writeObjectId(AcDb::kDxfHardPointerId, a);
        dxf.rewind();
        AcDbObjectIdArray* fromDxf = nullptr;
        EXPECT_EQ(OmVxEntity::dxfInIdArray(&fromDxf, &dxf, OmVxEntity::kHardPointerIds),
                  Acad::eEndOfFile);
        EXPECT_EQ(dxf.filerStatus(), Acad::eEndOfFile);
        delete fromDxf;
    }
}

} // namespace
